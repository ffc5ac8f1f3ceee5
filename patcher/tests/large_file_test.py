#!/usr/bin/env python3
"""A file beyond 4 GiB is repaired where its occurrences are: the copy must reach the
offsets above 2^32, including the rewrite of carry bytes that lie behind a block
boundary there. The source is a sparse file on a private tmpfs (data at its start and
around the occurrences, holes between); the copy is written out in full."""

import argparse
import os
import subprocess
import sys

import cli_test
from machines import checks
import tmpfs

GIB4 = 1 << 32
BLOCK = 16384
# Both straddle a block boundary, so the carry bytes already written are rewritten: one
# across 2^32 itself, one across the boundary at 2^32 + 16,384.
OCCURRENCES = (GIB4 - 3, GIB4 + BLOCK - 4)
SIZE = GIB4 + 3 * BLOCK + 1000
# Where the source holds data: its start (so that a write that lands low shows) and the
# stretch around the occurrences.
DATA = ((0, 64 * 1024), (GIB4 - 32 * 1024, SIZE))
DISK = "4160m"
MEMORY_NEEDED = 6 << 30  # the copy's 4 GiB on the tmpfs, and room for everything else
CHUNK = 16 << 20


def make_source(path):
    with open(path, "wb") as f:
        for start, end in DATA:
            data = bytearray(cli_test.program(end - start, ()))
            for o in OCCURRENCES:
                if start <= o < end:
                    data[o - start:o - start + 9] = cli_test.PATTERN
            f.seek(start)
            f.write(data)
        f.truncate(SIZE)


def differences(copy, source):
    """Where the copy differs from the source with each occurrence repaired, as a list
    of problems (empty when it is exact)."""
    problems = []
    if os.path.getsize(copy) != SIZE:
        problems.append(f"the copy has {os.path.getsize(copy)} bytes, the source {SIZE}")
    changed = {o + i: cli_test.REPAIRED[i] for o in OCCURRENCES for i in range(9)}
    with open(copy, "rb") as got, open(source, "rb") as want:
        at = 0
        while at < SIZE and len(problems) < 5:
            a, b = bytearray(got.read(CHUNK)), bytearray(want.read(CHUNK))
            for pos, value in changed.items():
                if at <= pos < at + len(b):
                    b[pos - at] = value
            if a != b:
                first = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
                problems.append(f"the copy differs first at offset {at + first}")
            at += CHUNK
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", required=True, help="the Linux build of the patcher")
    a = ap.parse_args()
    binary = os.path.abspath(a.host)
    if tmpfs.available_memory() < MEMORY_NEEDED:
        print(f"skipped: a copy of 4 GiB on a tmpfs needs {MEMORY_NEEDED >> 30} GiB of free memory")
        return checks.SKIP
    try:
        with tmpfs.mounted(DISK, "dlypatch-large-") as top:
            make_source(os.path.join(top, "prog.exe"))
            r = subprocess.run([binary, "prog.exe"], cwd=top, capture_output=True, timeout=600)
            problems = []
            want = cli_test.lines_bytes([cli_test.BACKUP, cli_test.LOOKING, cli_test.fixed("prog.exe")])
            if r.stdout != want:
                problems.append(f"output {r.stdout!r}")
            if r.returncode != 0:
                problems.append(f"exit code {r.returncode}")
            if sorted(os.listdir(top)) != ["prog.BAK", "prog.exe"]:
                problems.append(f"files {sorted(os.listdir(top))}")
            else:
                problems += differences(os.path.join(top, "prog.exe"), os.path.join(top, "prog.BAK"))
            checks.check(not problems, "the copy beyond 4 GiB is exact: " + "; ".join(problems)
                          if problems else "the copy beyond 4 GiB is exact")
    except tmpfs.Unavailable as e:
        print(f"skipped: {e}")
        return checks.SKIP
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
