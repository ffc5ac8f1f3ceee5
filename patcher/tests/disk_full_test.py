#!/usr/bin/env python3
"""A repair that runs out of disk space must leave the disk as it was: the original
under its own name, no backup, no partial copy. On Linux on a small tmpfs (needs root
to mount; skipped otherwise); check_disk() holds the check, for the DOS machines too
(dos_test.py full, a small floppy that fills up)."""

import argparse
import os
import subprocess
import sys

import cli_test
from machines import checks
import tmpfs

EXPECTED = [cli_test.BACKUP, cli_test.LOOKING, cli_test.NOT_FOUND]


# (tmpfs size, file size): the disk fills up at the end of the copy, and in its middle.
HOST_CASES = [("256k", 180 * 1024), ("1m", 700 * 1024)]


def host(binary):
    binary = os.path.abspath(binary)
    try:
        for disk, size in HOST_CASES:
            with tmpfs.mounted(disk, "dlypatch-full-") as top:
                data = cli_test.program(size, (size - 30 * 1024,))
                with open(os.path.join(top, "prog.exe"), "wb") as f:
                    f.write(data)
                r = subprocess.run([binary, "prog.exe"], cwd=top, capture_output=True, timeout=30)
                check_disk(f"{size // 1024} KiB on a {disk} disk", r.stdout, r.returncode,
                           cli_test.tree(top), {"prog.exe": data})
    except tmpfs.Unavailable as e:
        print(f"skipped: {e}")
        return checks.SKIP
    return checks.verdict()


def check_disk(what, out, rc, files, wanted, expected=EXPECTED):
    """One check: the output lines expected (by default: the repair failed), exit code 0,
    and the files on the disk those wanted (by default: as they were)."""
    problems = []
    if out != cli_test.lines_bytes(expected):
        problems.append(f"output {out!r}")
    if rc != 0:
        problems.append(f"exit code {rc}")
    if set(files) != set(wanted):
        problems.append(f"files {sorted(files)}, wanted {sorted(wanted)}")
    elif any(files[n] != wanted[n] for n in wanted):
        problems.append("the original's content changed")
    checks.check(not problems, what + (": " + "; ".join(problems) if problems else ""))


if __name__ == "__main__":
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", required=True)
    a = ap.parse_args()
    sys.exit(host(a.host))
