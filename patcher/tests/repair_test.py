#!/usr/bin/env python3
"""The repair does what it is for: DELAYED.EXE, whose start-up calibration divides into
an overflow, stops with run-time error 200 before DLYPATCH and runs to its normal end
after it, in DOSBox at full speed."""

import argparse
import os
import shutil
import sys

import dosbox
from dostest import check, exit_code, scratch, verdict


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
            return open(os.path.join(top, n), "rb").read()
        check(read("BEFORE.TXT").startswith(b"Runtime error 200"), "before: run-time error 200")
        check(exit_code(os.path.join(top, "BEFORE.RC")) == 200, "before: exit code 200")
        check(b"The bug has been fixed in the DELAYED.EXE file." in read("PATCH.TXT"), "patch reported")
        check(read("AFTER.TXT") == b"Delay calibrated, program started.\r\n", "after: normal start")
        check(exit_code(os.path.join(top, "AFTER.RC")) == 0, "after: exit code 0")
        check(read("DELAYED.BAK") == open(a.fixture, "rb").read(), "backup is the original")
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
