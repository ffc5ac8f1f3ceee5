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
import sys

import machines
from machines.checks import check, verdict

RUNS = (("K", "polling KeyPressed"), ("R", "waiting in ReadKey"), ("I", "INT 1Bh raised directly"))


def main():
    ap = machines.scenario_arguments(names=("dosbox",))
    ap.add_argument("dos_dir")
    a = ap.parse_args()
    files = {exe: os.path.join(a.dos_dir, exe) for exe in ("BRKTEST.EXE", "VECS.EXE")}
    lines = ["VECS > V0.TXT"]
    for n, (mode, _) in enumerate(RUNS, 1):
        lines += [f"BRKTEST {mode}", machines.ExitCode(f"rc{n}"),
                  f"if exist BRKEXIT.TXT copy BRKEXIT.TXT EXIT{n}.TXT > NUL",
                  "if exist BRKEXIT.TXT del BRKEXIT.TXT", f"VECS > V{n}.TXT"]
    with machines.open(a.machine, {"c": files}, lines) as m:
        check(m.wait_stopped(40), "DOSBox ended by itself (no run hung)")

        def read(name):
            return (m.read_file("c", name) or b"").decode(errors="replace")
        before = read("V0.TXT")
        check(len(before.split()) == 8, f"vectors before: {before.split()}")
        for n, (_, what) in enumerate(RUNS, 1):
            rc = m.rc(f"rc{n}")
            check(rc == 255, f"{what}: exit code {rc}")
            check(read(f"EXIT{n}.TXT") != "", f"{what}: the exit procedures ran")
            after = read(f"V{n}.TXT")
            check(after == before, f"{what}: VECS ran after it, vectors as before: {after.split()}")
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
