"""The PC bench itself: FreeDOS boots from a floppy made for the test, runs one of our DOS
programs from AUTOEXEC.BAT, tells its exit code, switches the PC off, and the file the
program wrote comes back from the hard disk image.

usage: pc_smoke_test.py MARKER.EXE

MARKER.EXE writes its own path into C:\\RAN.TXT and ends with 0, or with 1 when it could
not write the file: without a hard disk there is no drive C: to write to."""

import sys

import pc

CASES = [
    # (what, hard disk C:, exit code, C:\RAN.TXT)
    ("with a hard disk C:", {"TMP\\KEEP.TXT": b"x"}, 0, b"A:\\MARKER.EXE"),
    ("without a drive C:", None, 1, None),
]


def main():
    pc.require_dos_image()
    marker = sys.argv[1]
    failed = 0
    for what, disk, want_rc, want_file in CASES:
        try:
            with pc.Machine({"MARKER.EXE": marker}, hard_disk=disk,
                            autoexec=["A:\\MARKER.EXE", *pc.rc_lines("marker"),
                                      "A:\\STOP.COM"]) as m:
                print(f"{what}: booted in {m.boot_seconds:.1f} s ({m.boots} boot(s))")
                rc = m.wait_rc("marker")
                if not m.wait_stopped():
                    raise pc.Failed("STOP.COM did not switch the PC off")
                got = m.read_file("c", "RAN.TXT") if disk is not None else None
                if rc != want_rc or got != want_file:
                    raise pc.Failed(f"exit code {rc}, C:\\RAN.TXT {got!r}; "
                                    f"wanted {want_rc}, {want_file!r}")
                print(f"ok: {what}: exit code {rc}, C:\\RAN.TXT {got!r}")
        except pc.Failed as e:
            print(f"FAIL: {what}: {e}")
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
