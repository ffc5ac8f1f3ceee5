#!/usr/bin/env python3
"""The DOS run time's view of its command line, in DOSBox: parameters split at any
characters 0 to 32 (blanks, tabs), quotes without meaning, the program's own path from
the environment, the exit code passed to DOS, output redirected with CR LF."""

import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests", "dosbox"))
import dosbox  # noqa: E402

CASES = [
    # (command tail as typed in the batch file, expected parameters)
    ("", []),
    ("one", ["one"]),
    ("   spaced    out   ", ["spaced", "out"]),
    ("tab\there", ["tab", "here"]),
    ('"quoted words" x', ['"quoted', 'words"', "x"]),
    ("/? PROG.EXE", ["/?", "PROG.EXE"]),
]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dos", required=True)
    a = ap.parse_args()
    top = tempfile.mkdtemp(prefix="params-")
    try:
        os.makedirs(os.path.join(top, "SUB"))
        shutil.copy(a.dos, os.path.join(top, "SUB", "PARAMS.EXE"))
        cmds = ["c:"]
        for i, (tail, _) in enumerate(CASES):
            cmds.append(f"C:\\SUB\\PARAMS.EXE {tail}> C:\\{i}.TXT")
            cmds += dosbox.exit_code_lines(f"C:\\{i}.RC")
        if not dosbox.run_headless([f"mount c {top}"], cmds, timeout=60):
            print("FAIL DOSBox did not finish")
            return 1
        failed = 0
        for i, (tail, params) in enumerate(CASES):
            want = [f"count={len(params):02d}"] + [f"[{p}]" for p in params] + ["own=C:\\SUB\\PARAMS.EXE"]
            got = open(os.path.join(top, f"{i}.TXT"), "rb").read()
            rc = open(os.path.join(top, f"{i}.RC")).read().split()
            if got != "".join(w + "\r\n" for w in want).encode() or rc != ["3"]:
                failed += 1
                print(f"FAIL {tail!r}: {got!r}, exit code {rc}")
        print(f"{len(CASES) - failed} passed, {failed} failed")
        return 1 if failed else 0
    finally:
        shutil.rmtree(top)


if __name__ == "__main__":
    sys.exit(main())
