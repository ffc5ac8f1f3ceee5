#!/usr/bin/env python3
"""The DOS run time's view of its command line, in DOSBox: parameters split at any
characters 0 to 32 (blanks, tabs), quotes without meaning, the program's own path from
the environment, the exit code passed to DOS, output redirected with CR LF."""

import sys

import machines
from machines.checks import check, verdict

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
    lines = []
    for i, (tail, _) in enumerate(CASES):
        lines += [f"C:\\SUB\\PARAMS.EXE {tail}> C:\\{i}.TXT", machines.ExitCode(f"rc{i}")]
    with machines.open(a.machine, {"c": {"SUB\\PARAMS.EXE": a.dos}}, lines) as m:
        if not check(m.wait_stopped(60), "DOSBox finished"):
            return verdict()
        for i, (tail, params) in enumerate(CASES):
            want = [f"count={len(params):02d}"] + [f"[{p}]" for p in params] + ["own=C:\\SUB\\PARAMS.EXE"]
            got = m.read_file("c", f"{i}.TXT")
            rc = m.rc(f"rc{i}")
            check(got == "".join(w + "\r\n" for w in want).encode() and rc == 3,
                  f"{tail!r}: {got!r}, exit code {rc}")
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
