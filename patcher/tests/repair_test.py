#!/usr/bin/env python3
"""The repair does what it is for: DELAYED.EXE, whose start-up calibration divides into
an overflow, stops with run-time error 200 before DLYPATCH and runs to its normal end
after it, in DOSBox at full speed. check_repair() holds the checks, for FreeDOS too
(dlypatch_freedos.py)."""

import argparse
import os
import shutil
import sys

from machines import dosbox
from machines.checks import check, exit_code, scratch, verdict, written


def check_repair(before, before_rc, patch, after, after_rc, backup, original):
    """What DELAYED.EXE wrote and its exit code before the repair and after it, what
    DLYPATCH wrote, and the backup it left beside the program of bytes original."""
    check(before.startswith(b"Runtime error 200"), f"before: run-time error 200 ({before!r})")
    check(before_rc == 200, f"before: exit code 200 ({before_rc})")
    check(b"The bug has been fixed in the DELAYED.EXE file." in patch, "patch reported")
    check(after == b"Delay calibrated, program started.\r\n", f"after: normal start ({after!r})")
    check(after_rc == 0, f"after: exit code 0 ({after_rc})")
    check(backup == original, "backup is the original")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dos", required=True)
    ap.add_argument("--fixture", required=True)
    a = ap.parse_args()
    with scratch("dlypatch-repair-") as top:
        shutil.copy(a.dos, os.path.join(top, "DLYPATCH.EXE"))
        shutil.copy(a.fixture, os.path.join(top, "DELAYED.EXE"))
        cmds = (["c:", "DELAYED.EXE > BEFORE.TXT"] + dosbox.exit_code_lines("BEFORE.RC") +
                ["DLYPATCH.EXE DELAYED.EXE > PATCH.TXT",
                 "DELAYED.EXE > AFTER.TXT"] + dosbox.exit_code_lines("AFTER.RC"))
        if not check(dosbox.run_headless([f"mount c {top}"], cmds, timeout=60), "DOSBox finished"):
            return verdict()

        def read(n):
            return written(os.path.join(top, n), binary=True) or b""
        with open(a.fixture, "rb") as f:
            original = f.read()
        check_repair(read("BEFORE.TXT"), exit_code(os.path.join(top, "BEFORE.RC")),
                     read("PATCH.TXT"), read("AFTER.TXT"), exit_code(os.path.join(top, "AFTER.RC")),
                     written(os.path.join(top, "DELAYED.BAK"), binary=True), original)
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
