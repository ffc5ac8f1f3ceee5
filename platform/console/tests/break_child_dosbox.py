"""A break while a started program runs belongs to that program: in DOSBox, a program of
the console (EXECTEST, whose handlers stay in force) starts BRKTOOL, which raises INT 23h
(as DOS does on Ctrl-C) or INT 1Bh (as the BIOS does on Ctrl-Break). The break must reach
the handler that was there before EXECTEST (BRKHOST's counters), and EXECTEST must not
end with 255 at its key check after the start. Vectors are the same before and after.
break_child_freedos.py runs the same commands and checks on FreeDOS.

usage: break_child_dosbox.py DOS_DIR
"""

import os
import shutil
import sys

from machines import dosbox
from machines.checks import check, scratch, verdict, written

PROGRAMS = ("BRKHOST.EXE", "EXECTEST.EXE", "BRKTOOL.EXE", "VECS.EXE")

# mode of BRKTOOL, what it raises, the calls BRKHOST's handlers must see (INT 1Bh, INT 23h)
CASES = (("C", "Ctrl-C (INT 23h)", "0 1"), ("B", "Ctrl-Break (INT 1Bh)", "1 0"))


def commands(drive):
    """The batch lines, run with the programs in the root of drive (a letter), which
    receives the outputs."""
    lines = [f"{drive}:", "VECS > V0.TXT"]
    for n, (mode, _, _) in enumerate(CASES, 1):
        lines += [f"BRKHOST {drive}:\\EXECTEST.EXE {drive}:\\BRKTOOL.EXE {mode} > OUT{n}.TXT",
                  f"VECS > V{n}.TXT"]
    return lines


def check_outputs(drive, read):
    """The checks over the outputs; read(name) gives a file's text ('' when absent)."""
    before = read("V0.TXT")
    check(len(before.split()) == 8, f"vectors before: {before.split()}")
    for n, (mode, what, calls) in enumerate(CASES, 1):
        lines = read(f"OUT{n}.TXT").splitlines()
        check(f"tool started {mode}" in lines, f"{what}: the tool ran: {lines}")
        check(f"exec {drive}:\\BRKTOOL.EXE 0 9" in lines,
              f"{what}: the starting program went on after the tool (no exit 255): {lines}")
        check(f"host {calls}" in lines,
              f"{what}: passed on to the handler from before the start: {lines}")
        after = read(f"V{n}.TXT")
        check(after == before, f"{what}: vectors as before: {after.split()}")


def main():
    dos_dir = sys.argv[1]
    with scratch("brkchild-") as work:
        for exe in PROGRAMS:
            shutil.copy(os.path.join(dos_dir, exe), work)
        check(dosbox.run_headless([f"mount c {work}"], commands("C"), timeout=40),
              "DOSBox ended by itself (no run hung)")
        check_outputs("C", lambda name: written(os.path.join(work, name)) or "")
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
