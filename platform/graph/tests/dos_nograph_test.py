"""GRAPHTST.EXE NOGRAPH in DOSBox: drawing without a graphics start gets the graphics
layer's one line on standard output (redirected to a file) and exit code 1, and the
program goes no further."""

import argparse
import os
import shutil
import sys

import dosbox
from dostest import check, exit_code, scratch, verdict, written

MESSAGE = b"BGI Error: Graphics not initialized (use InitGraph)\r\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    args = ap.parse_args()

    with scratch("graphoff-") as work:
        shutil.copy(args.exe, os.path.join(work, "GRAPHTST.EXE"))
        commands = (["c:", "GRAPHTST.EXE NOGRAPH > C:\\OUT.TXT"]
                    + dosbox.exit_code_lines("C:\\RC.TXT"))
        if not check(dosbox.run_headless([f"mount c {work}"], commands, timeout=60),
                     "DOSBox ended: the program neither waited nor hung"):
            return verdict()
        out = written(os.path.join(work, "OUT.TXT"), binary=True)
        check(out == MESSAGE, f"standard output {out!r}, wanted {MESSAGE!r}")
        rc = exit_code(os.path.join(work, "RC.TXT"))
        check(rc == 1, f"exit code {rc}, wanted 1")
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
