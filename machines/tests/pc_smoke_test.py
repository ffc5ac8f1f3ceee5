"""The PC bench itself: FreeDOS boots from a floppy made for the test, runs one of our DOS
programs from AUTOEXEC.BAT, tells its exit code, switches the PC off, and the file the
program wrote comes back from the hard disk image.

usage: pc_smoke_test.py --machine NAME MARKER.EXE

MARKER.EXE writes its own path into C:\\RAN.TXT and ends with 0, or with 1 when it could
not write the file: without a hard disk there is no drive C: to write to.

PEEK.COM tells memory at the moment the batch comes to it: the text screen with a line
the batch echoed, and the BIOS's date at F000:FFF5 (MM/DD/YY), a segment and an offset
with hex letters.

At the shell's prompt, typed commands copy a file from a floppy put into B: while the
PC runs, after the floppy it booted with was taken out of B:.

A floppy whose CONFIG.SYS names a shell that is not there shows the screen of a kernel
that could not read its shell: the bench must recognise it, boot again, and give up
after its tries with the screen in the reason."""

import os
import re
import sys

import machines
from disk import diskimage
from machines import pc
from machines.checks import check, require, verdict

CASES = [
    # (what, hard disk C:, exit code, C:\RAN.TXT)
    ("with a hard disk C:", {"TMP\\KEEP.TXT": b"x"}, 0, b"A:\\MARKER.EXE"),
    ("without a drive C:", None, 1, None),
]


def main():
    ap = machines.scenario_arguments(names=("qemu",))
    ap.add_argument("marker")
    a = ap.parse_args()
    machines.require(a.machine)
    marker = a.marker
    for what, disk, want_rc, want_file in CASES:
        drives = {"a": {"MARKER.EXE": marker}, "c": disk}
        with machines.steps(what):
            with machines.open(a.machine, drives,
                               ["A:\\MARKER.EXE", machines.ExitCode("marker")]) as m:
                print(f"{what}: booted in {m.boot_seconds:.1f} s ({m.boots} boot(s))")
                rc = m.wait_rc("marker")
                require(m.wait_stopped(), f"{what}: STOP.COM switched the PC off")
                got = m.read_file("c", "RAN.TXT") if disk is not None else None
                check(rc == want_rc and got == want_file,
                      f"{what}: exit code {rc}, C:\\RAN.TXT {got!r} "
                      f"(wanted {want_rc}, {want_file!r})")
    with machines.steps("memory told by PEEK.COM"):
        lines = ["echo PEEK-SEES-THIS", machines.text_screen("screen"),
                 machines.Peek("date", 0xF000, 0xFFF5, 8)]
        with machines.open(a.machine, lines=lines) as m:
            shown = [line for line in machines.text_lines(m.wait_peeked("screen"))
                     if line.startswith("PEEK-SEES-THIS")]
            cells = machines.text_rows(m.peeked("screen"))
            check(len(cells) == 25 and shown,
                  f"the text screen told, 25 rows, the echoed line on it: {shown}")
            date = m.wait_peeked("date")
            check(re.fullmatch(rb"\d\d/\d\d/\d\d", date) is not None,
                  f"the BIOS date at F000:FFF5 told: {date!r}")
    with machines.steps("floppy changed in B:"):
        with machines.open(a.machine, {"b": machines.Floppy({"FIRST.TXT": b"first"}, 360)},
                           ["@echo off"], stop=False) as m:
            m.wait_text("A:\\>")
            other = os.path.join(m.dir, "other.img")
            diskimage.make_floppy(other, {"HELLO.TXT": b"from the second floppy"}, size_kb=720)
            m.eject("b")
            m.insert("b", other)
            m.type_text("copy B:\\HELLO.TXT A:\\GOT.TXT\n")
            m.type_text("A:\\TELL.COM copied\n")
            m.wait_told("copied")
            m.stop()
            got = m.read_file("a", "GOT.TXT")
            check(got == b"from the second floppy",
                  f"typed at the prompt, a file copied from the floppy put into B:: "
                  f"A:\\GOT.TXT {got!r}")
    try:
        with machines.open(a.machine, config_sys=["SHELL=A:\\NOSHELL.COM /P"],
                           boot_tries=2) as m:
            check(False, f"boot without the shell: booted ({m.told()})")
    except pc.BootFailed as e:
        ok = "could not load the shell" in str(e) and str(e).startswith("2 boots failed")
        check(ok, "a boot without the shell is recognised and retried: "
                  f"{str(e).splitlines()[0] if ok else e}")
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
