"""A break while a started program runs belongs to that program: on a DOS machine, a
program of the console (EXECTEST, whose handlers stay in force) starts BRKTOOL, which
raises INT 23h (as DOS does on Ctrl-C) or INT 1Bh (as the BIOS does on Ctrl-Break). The
break must reach the handler that was there before EXECTEST (BRKHOST's counters), and
EXECTEST must not end with 255 at its key check after the start. Vectors are the same
before and after. On a PC the PSP that the Ctrl-C handler asks DOS for, and the program
start it looks at, are a real kernel's. The programs and their outputs are on drive A:.

usage: break_child_test.py --machine NAME DOS_DIR
"""

import os
import sys

import machines
from machines.checks import check, verdict

PROGRAMS = ("BRKHOST.EXE", "EXECTEST.EXE", "BRKTOOL.EXE", "VECS.EXE", "HOOK1B.COM")

# BRKHOST's option and BRKTOOL's mode, what it raises, what BRKHOST tells afterwards: the
# calls its handlers saw (INT 1Bh, INT 23h), or "null" when it left null vectors, to
# which EXECTEST's handlers must pass nothing on (a jump to 0000:0000 would hang).
CASES = (("C", "Ctrl-C (INT 23h)", "0 1"), ("B", "Ctrl-Break (INT 1Bh)", "1 0"),
         ("/N C", "Ctrl-C (INT 23h), null vectors before", "null"),
         ("/N B", "Ctrl-Break (INT 1Bh), null vectors before", "null"))


def commands(drive):
    """The batch lines, run with the programs in the root of drive (a letter), which
    receives the outputs."""
    lines = [f"{drive}:", "VECS > V0.TXT"]
    for n, (mode, _, _) in enumerate(CASES, 1):
        option, _, tool_mode = mode.rpartition(" ")
        lines += [f"BRKHOST {option} {drive}:\\EXECTEST.EXE {drive}:\\BRKTOOL.EXE {tool_mode} "
                  f"> OUT{n}.TXT", f"VECS > V{n}.TXT"]
    # A resident hooks INT 1Bh after EXECTEST, passing breaks on to EXECTEST's handler:
    # at its end EXECTEST puts back the vector it found all the same (kept, the hook
    # would pass the next break into freed memory).
    lines += [f"EXECTEST {drive}:\\HOOK1B.COM > HOOK.TXT", "VECS > VHOOK.TXT"]
    return lines


def check_outputs(drive, read):
    """The checks over the outputs; read(name) gives a file's text ('' when absent)."""
    before = read("V0.TXT")
    check(len(before.split()) == 8, f"vectors before: {before.split()}")
    for n, (mode, what, calls) in enumerate(CASES, 1):
        lines = read(f"OUT{n}.TXT").splitlines()
        check(f"tool started {mode.split()[-1]}" in lines, f"{what}: the tool ran: {lines}")
        check(f"exec {drive}:\\BRKTOOL.EXE 0 9" in lines,
              f"{what}: the starting program went on after the tool (no exit 255): {lines}")
        check(f"host {calls}" in lines,
              f"{what}: passed on to the handler from before the start: {lines}")
        after = read(f"V{n}.TXT")
        check(after == before, f"{what}: vectors as before: {after.split()}")
    lines = read("HOOK.TXT").splitlines()
    check(f"exec {drive}:\\HOOK1B.COM 0 0" in lines, f"the resident hook was installed: {lines}")
    after = read("VHOOK.TXT")
    check(after == before, f"after a resident hooked INT 1Bh behind EXECTEST, the vectors as "
                           f"before: {after.split()}")


def main():
    ap = machines.scenario_arguments()
    ap.add_argument("dos_dir")
    a = ap.parse_args()
    files = {exe: os.path.join(a.dos_dir, exe) for exe in PROGRAMS}
    with machines.steps("break in a started program"):
        with machines.open(a.machine, drives={"a": files}, lines=commands("A")) as m:
            if check(m.wait_stopped(120), "all runs ended and the machine switched off "
                                          "(no run hung)"):
                check_outputs(
                    "A", lambda name: (m.read_file("a", name) or b"").decode("ascii", "replace"))
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
