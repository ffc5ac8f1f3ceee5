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
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "tests", "dosbox"))
import dosbox  # noqa: E402

failures = []
RUNS = (("K", "polling KeyPressed"), ("R", "waiting in ReadKey"), ("I", "INT 1Bh raised directly"))


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def read(work, name):
    path = os.path.join(work, name)
    return open(path).read() if os.path.exists(path) else ""


def main():
    dos_dir = sys.argv[1]
    work = tempfile.mkdtemp(prefix="break-")
    try:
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
            rc = read(work, f"RC{n}.TXT").strip() or "none"
            check(rc == "255", f"{what}: exit code {rc}")
            check(read(work, f"EXIT{n}.TXT") != "", f"{what}: the exit procedures ran")
            after = read(work, f"V{n}.TXT")
            check(after == before, f"{what}: VECS ran after it, vectors as before: {after.split()}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("FAILED" if failures else "PASSED")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
