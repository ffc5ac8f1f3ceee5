"""Ctrl-Break in DOSBox ends a program of the console with exit code 255, through its
exit procedures, with the vectors it took back in place, and the machine goes on.

usage: break_dosbox.py DOS_DIR

DOSBox's keyboard produces no Ctrl-Break (neither Ctrl+Pause nor Ctrl+Scroll Lock reach
INT 1Bh), so BRKTEST raises the break from a timer-tick handler, at interrupt time as
the keyboard handler would, while it polls KeyPressed (K) or waits in ReadKey (R); a
third run (I) raises INT 1Bh directly. VECS writes the vectors 1Bh, 1Ch, 23h and 24h
before the first run and after each one.
"""

import os
import shutil
import sys

import machines
from machines import dosbox
from machines.checks import check, exit_code, scratch, verdict, written

RUNS = (("K", "polling KeyPressed"), ("R", "waiting in ReadKey"), ("I", "INT 1Bh raised directly"))


def read(work, name):
    return written(os.path.join(work, name)) or ""


def main():
    ap = machines.scenario_arguments(names=("dosbox",))
    ap.add_argument("dos_dir")
    dos_dir = ap.parse_args().dos_dir
    with scratch("break-") as work:
        for exe in ("BRKTEST.EXE", "VECS.EXE"):
            shutil.copy(os.path.join(dos_dir, exe), work)
        commands = ["c:", "VECS > V0.TXT"]
        for n, (mode, _) in enumerate(RUNS, 1):
            commands.append(f"BRKTEST {mode}")
            commands += dosbox.exit_code_lines(f"RC{n}.TXT")
            commands += [f"if exist BRKEXIT.TXT copy BRKEXIT.TXT EXIT{n}.TXT > NUL",
                         "if exist BRKEXIT.TXT del BRKEXIT.TXT", f"VECS > V{n}.TXT"]
        ended = dosbox.run_headless([f"mount c {work}"], commands, timeout=40)
        check(ended, "DOSBox ended by itself (no run hung)")
        before = read(work, "V0.TXT")
        check(len(before.split()) == 8, f"vectors before: {before.split()}")
        for n, (_, what) in enumerate(RUNS, 1):
            rc = exit_code(os.path.join(work, f"RC{n}.TXT"))
            check(rc == 255, f"{what}: exit code {rc}")
            check(read(work, f"EXIT{n}.TXT") != "", f"{what}: the exit procedures ran")
            after = read(work, f"V{n}.TXT")
            check(after == before, f"{what}: VECS ran after it, vectors as before: {after.split()}")
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
