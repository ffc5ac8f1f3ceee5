#!/usr/bin/env python3
"""The frame decoder called by a real DOS program: FDCALL.EXE loads FRAMEDEC.EXE from
disk at a segment and an odd offset, calls its routines far at the offsets of
FRAMEDEC.H, decodes every frame of the animation into memory, sets the palette through
the DAC and writes checksums of each frame's pixels, of the palette buffer and of the
DAC read back through ports 3C7h/3C9h, then of three colour-range and grey calls, and
the number of calls that broke the calling convention. The twin build of the same
caller (fdcall, the host twin of the routines) must write the same file.

usage: caller_test.py --where dosbox|freedos --dos FDCALL.EXE --image FRAMEDEC.EXE
                      --twin fdcall --flic APACHE.FLI
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

import dosbox
import dostest
import pc

SUMS = "SUMS.TXT"


def twin_sums(a, work):
    """The twin caller's lines, or None when it failed."""
    out = os.path.join(work, "twin.txt")
    run = subprocess.run([a.twin, a.flic, a.image, out], capture_output=True, text=True)
    dostest.check(run.returncode == 0, f"twin caller ends with 0 ({run.returncode} "
                  f"{run.stdout.strip()})")
    return dostest.written(out, binary=True)


def frame_count(flic):
    """Frames stored in the file: the frame count of the header plus the ring frame."""
    with open(flic, "rb") as f:
        header = f.read(8)
    return int.from_bytes(header[6:8], "little") + 1


def in_dosbox(a, work):
    """(exit code, lines written, message) of FDCALL.EXE in DOSBox."""
    drive = os.path.join(work, "c")
    os.makedirs(drive)
    for src, name in ((a.dos, "FDCALL.EXE"), (a.image, "FRAMEDEC.EXE"), (a.flic, "APACHE.FLI")):
        shutil.copy(src, os.path.join(drive, name))
    commands = ["c:", f"C:\\FDCALL.EXE C:\\APACHE.FLI C:\\FRAMEDEC.EXE C:\\{SUMS} > C:\\MSG.TXT",
                *dosbox.exit_code_lines("C:\\RC.TXT")]
    finished = dosbox.run_headless([f"mount c {drive}"], commands, timeout=300)
    dostest.check(finished, "DOSBox finished")
    return (dostest.exit_code(os.path.join(drive, "RC.TXT")),
            dostest.written(os.path.join(drive, SUMS), binary=True),
            dostest.written(os.path.join(drive, "MSG.TXT")))


def on_freedos(a):
    """(exit code, lines written, message) of FDCALL.EXE on FreeDOS in the PC emulator;
    the image and the caller on the boot floppy, the animation on the hard disk."""
    try:
        with pc.Machine({"FDCALL.EXE": a.dos, "FRAMEDEC.EXE": a.image},
                        hard_disk={"APACHE.FLI": a.flic},
                        autoexec=[f"A:\\FDCALL.EXE C:\\APACHE.FLI A:\\FRAMEDEC.EXE C:\\{SUMS} "
                                  "> C:\\MSG.TXT", *pc.rc_lines("fdcall"), "A:\\STOP.COM"]) as m:
            print(f"booted in {m.boot_seconds:.1f} s")
            rc = m.wait_rc("fdcall", timeout=300)
            dostest.check(m.wait_stopped(), "the PC switched off after the caller")
            message = (m.read_file("c", "MSG.TXT") or b"").decode("latin-1")
            return rc, m.read_file("c", SUMS), message
    except pc.Failed as e:
        return None, None, str(e)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--where", choices=("dosbox", "freedos"), required=True)
    for name in ("dos", "image", "twin", "flic"):
        ap.add_argument(f"--{name}", required=True)
    a = ap.parse_args()
    if a.where == "freedos":
        pc.require_dos_image()  # exits with 77 and the reason when there is none
    if not os.path.exists(a.flic):
        print(f"skipped: no animation at {a.flic}")
        return dostest.SKIP
    with dostest.scratch("fdcall-") as work:
        want = twin_sums(a, work)
        lines = (want or b"").decode("ascii").split("\r\n")
        frames = [l for l in lines if l.startswith("frame ")]
        dostest.check(len(frames) == frame_count(a.flic),
                      f"twin: a line for each of the {frame_count(a.flic)} frames ({len(frames)})")
        pixels = {re.search(r"pixels (\w+)", l).group(1) for l in frames}
        dostest.check(len(pixels) > len(frames) // 2, f"twin: frames differ ({len(pixels)} "
                      "distinct pixel checksums)")
        dostest.check("convention faults 0 last place 0" in lines, "twin: every chunk decoded")

        rc, got, message = in_dosbox(a, work) if a.where == "dosbox" else on_freedos(a)
        dostest.check(rc == 0, f"{a.where}: FDCALL.EXE ends with 0 ({rc}, {message!r})")
        same = got is not None and got == want
        dostest.check(same, f"{a.where}: checksums of every frame, palette and DAC equal the "
                      "twin's, no call broke the convention")
        if not same and got is not None:
            for mine, theirs in zip(got.decode("latin-1").split("\r\n"), lines):
                if mine != theirs:
                    print(f"     first difference: {mine!r} (twin: {theirs!r})")
                    break
    return dostest.verdict()


if __name__ == "__main__":
    sys.exit(main())
