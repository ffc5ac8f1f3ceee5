#!/usr/bin/env python3
"""The DOS run time's view of its command line, in DOSBox: parameters split at any
characters 0 to 32 (blanks, tabs), quotes without meaning, the program's own path from
the environment, the exit code passed to DOS, output redirected with CR LF."""

import os
import shutil
import sys

import machines
from machines import dosbox
from machines.checks import check, exit_code, scratch, verdict, written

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
    ap = machines.scenario_arguments(names=("dosbox",))
    ap.add_argument("--dos", required=True)
    a = ap.parse_args()
    with scratch("params-") as top:
        os.makedirs(os.path.join(top, "SUB"))
        shutil.copy(a.dos, os.path.join(top, "SUB", "PARAMS.EXE"))
        cmds = ["c:"]
        for i, (tail, _) in enumerate(CASES):
            cmds.append(f"C:\\SUB\\PARAMS.EXE {tail}> C:\\{i}.TXT")
            cmds += dosbox.exit_code_lines(f"C:\\{i}.RC")
        if not check(dosbox.run_headless([f"mount c {top}"], cmds, timeout=60), "DOSBox finished"):
            return verdict()
        for i, (tail, params) in enumerate(CASES):
            want = [f"count={len(params):02d}"] + [f"[{p}]" for p in params] + ["own=C:\\SUB\\PARAMS.EXE"]
            got = written(os.path.join(top, f"{i}.TXT"), binary=True)
            rc = exit_code(os.path.join(top, f"{i}.RC"))
            check(got == "".join(w + "\r\n" for w in want).encode() and rc == 3,
                  f"{tail!r}: {got!r}, exit code {rc}")
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
