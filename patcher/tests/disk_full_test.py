#!/usr/bin/env python3
"""A repair that runs out of disk space must leave the disk as it was: the original
under its own name, no backup, no partial copy. On Linux on a small tmpfs (needs root
to mount; skipped otherwise), on DOS on a small FAT floppy image made with mtools."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

import cli_test
import dosbox
import tmpfs

SKIP = 77  # CTest's SKIP_RETURN_CODE for this test

EXPECTED = [cli_test.BACKUP, cli_test.LOOKING, cli_test.NOT_FOUND]


# (tmpfs size, file size): the disk fills up at the end of the copy, and in its middle.
HOST_CASES = [("256k", 180 * 1024), ("1m", 700 * 1024)]


def host(binary):
    binary = os.path.abspath(binary)
    failed = 0
    try:
        for disk, size in HOST_CASES:
            with tmpfs.mounted(disk, "dlypatch-full-") as top:
                data = cli_test.program(size, (size - 30 * 1024,))
                with open(os.path.join(top, "prog.exe"), "wb") as f:
                    f.write(data)
                r = subprocess.run([binary, "prog.exe"], cwd=top, capture_output=True, timeout=30)
                print(f"{size // 1024} KiB on a {disk} disk:")
                failed += verdict(r.stdout, r.returncode, cli_test.tree(top), {"prog.exe": data})
    except tmpfs.Unavailable as e:
        print(f"skipped: {e}")
        return SKIP
    return 1 if failed else 0


def dos(exe):
    top = tempfile.mkdtemp(prefix="dlypatch-full-dos-")
    try:
        img = os.path.join(top, "FLOPPY.IMG")
        prog = os.path.join(top, "PROG.EXE")
        data = cli_test.program(200 * 1024, (190 * 1024,))
        with open(prog, "wb") as f:
            f.write(data)
        subprocess.run(["mformat", "-C", "-f", "360", "-i", img, "::"], check=True)
        subprocess.run(["mcopy", "-i", img, prog, "::PROG.EXE"], check=True)
        os.remove(prog)
        c = os.path.join(top, "c")
        os.makedirs(c)
        shutil.copy(exe, os.path.join(c, "DLYPATCH.EXE"))
        cmds = ["c:", "a:", "C:\\DLYPATCH.EXE PROG.EXE > C:\\OUT.TXT"] + dosbox.exit_code_lines("C:\\RC.TXT")
        if not dosbox.run_headless([f"mount c {c}", f"imgmount a {img} -t floppy"], cmds, timeout=60):
            print("FAIL DOSBox did not finish")
            return 1
        out_dir = os.path.join(top, "after")
        os.makedirs(out_dir)
        subprocess.run(["mcopy", "-n", "-i", img, "::*", out_dir], check=True, capture_output=True)
        out = open(os.path.join(c, "OUT.TXT"), "rb").read()
        rc = int(open(os.path.join(c, "RC.TXT")).read().split()[0])
        return verdict(out, rc, cli_test.tree(out_dir), {"PROG.EXE": data})
    finally:
        shutil.rmtree(top)


def verdict(out, rc, files, wanted):
    problems = []
    if out != cli_test.lines_bytes(EXPECTED):
        problems.append(f"output {out!r}")
    if rc != 0:
        problems.append(f"exit code {rc}")
    if set(files) != set(wanted):
        problems.append(f"files {sorted(files)}, wanted {sorted(wanted)}")
    elif any(files[n] != wanted[n] for n in wanted):
        problems.append("the original's content changed")
    for p in problems:
        print("FAIL", p)
    print(f"{0 if problems else 1} passed, {1 if problems else 0} failed")
    return 1 if problems else 0


if __name__ == "__main__":
    ap = argparse.ArgumentParser()
    ap.add_argument("--host")
    ap.add_argument("--dos")
    a = ap.parse_args()
    sys.exit(host(a.host) if a.host else dos(a.dos))
