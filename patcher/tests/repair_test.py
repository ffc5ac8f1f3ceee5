#!/usr/bin/env python3
"""The repair does what it is for: DELAYED.EXE, whose start-up calibration divides into
an overflow, stops with run-time error 200 before DLYPATCH and runs to its normal end
after it, in DOSBox at full speed."""

import argparse
import os
import shutil
import sys
import tempfile

import dosbox


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dos", required=True)
    ap.add_argument("--fixture", required=True)
    a = ap.parse_args()
    top = tempfile.mkdtemp(prefix="dlypatch-repair-")
    try:
        shutil.copy(a.dos, os.path.join(top, "DLYPATCH.EXE"))
        shutil.copy(a.fixture, os.path.join(top, "DELAYED.EXE"))
        cmds = (["c:", "DELAYED.EXE > BEFORE.TXT"] + dosbox.exit_code_lines("BEFORE.RC") +
                ["DLYPATCH.EXE DELAYED.EXE > PATCH.TXT",
                 "DELAYED.EXE > AFTER.TXT"] + dosbox.exit_code_lines("AFTER.RC"))
        if not dosbox.run_headless([f"mount c {top}"], cmds, timeout=60):
            print("FAIL DOSBox did not finish")
            return 1

        def read(n):
            return open(os.path.join(top, n), "rb").read()
        checks = [
            ("before: run-time error 200", read("BEFORE.TXT").startswith(b"Runtime error 200")),
            ("before: exit code 200", read("BEFORE.RC").split() == [b"200"]),
            ("patch reported", b"The bug has been fixed in the DELAYED.EXE file." in read("PATCH.TXT")),
            ("after: normal start", read("AFTER.TXT") == b"Delay calibrated, program started.\r\n"),
            ("after: exit code 0", read("AFTER.RC").split() == [b"0"]),
            ("backup is the original", read("DELAYED.BAK") == open(a.fixture, "rb").read()),
        ]
        failed = [name for name, ok in checks if not ok]
        for name in failed:
            print("FAIL", name)
        print(f"{len(checks) - len(failed)} passed, {len(failed)} failed")
        return 1 if failed else 0
    finally:
        shutil.rmtree(top)


if __name__ == "__main__":
    sys.exit(main())
