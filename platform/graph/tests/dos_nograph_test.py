"""GRAPHTST.EXE NOGRAPH in DOSBox: drawing without a graphics start gets the graphics
layer's one line on standard output (redirected to a file) and exit code 1, and the
program goes no further."""

import argparse
import os
import shutil
import sys
import tempfile

import dosbox

MESSAGE = b"BGI Error: Graphics not initialized (use InitGraph)\r\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    args = ap.parse_args()

    work = tempfile.mkdtemp(prefix="graphoff-")
    try:
        shutil.copy(args.exe, os.path.join(work, "GRAPHTST.EXE"))
        commands = (["c:", "GRAPHTST.EXE NOGRAPH > C:\\OUT.TXT"]
                    + dosbox.exit_code_lines("C:\\RC.TXT"))
        if not dosbox.run_headless([f"mount c {work}"], commands, timeout=60):
            print("FAIL: DOSBox did not end: the program waited or hung")
            return 1
        out_path, rc_path = os.path.join(work, "OUT.TXT"), os.path.join(work, "RC.TXT")
        out = open(out_path, "rb").read() if os.path.exists(out_path) else None
        rc = open(rc_path).read().strip() if os.path.exists(rc_path) else None
        failed = False
        if out != MESSAGE:
            print(f"FAIL: standard output {out!r}, wanted {MESSAGE!r}")
            failed = True
        if rc != "1":
            print(f"FAIL: exit code {rc}, wanted 1")
            failed = True
        if not failed:
            print(f"ok: {MESSAGE!r} and exit code 1")
        return 1 if failed else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
