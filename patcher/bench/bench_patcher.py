#!/usr/bin/env python3
"""Figures of the patcher: the Linux build repairing a 256 MiB file against cp copying
it (best of several runs each, warm cache, same disk), and what DLYPATCH.EXE costs on
a DOS machine: its size and the memory its MZ header claims."""

import argparse
import os
import shutil
import struct
import subprocess
import tempfile
import time

SIZE = 256 * 1024 * 1024
PATTERN = bytes.fromhex("F7D0F7D2B93700F7F1")


def best_of(runs, setup, command):
    times = []
    for _ in range(runs):
        setup()
        t = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        times.append(time.perf_counter() - t)
    return min(times)


def mz_figures(exe):
    with open(exe, "rb") as f:
        h = f.read(32)
    last, pages, _, header_paras, minalloc, maxalloc = struct.unpack_from("<6H", h, 2)
    file_size = pages * 512 - (512 - last if last else 0)
    image = file_size - header_paras * 16
    claimed = 256 + ((image + 15) // 16 + minalloc) * 16
    return os.path.getsize(exe), image, minalloc, maxalloc, claimed


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", required=True)
    ap.add_argument("--dos", required=True)
    ap.add_argument("--runs", type=int, default=5)
    a = ap.parse_args()

    top = tempfile.mkdtemp(prefix="dlypatch-bench-", dir=os.path.dirname(os.path.abspath(a.host)))
    try:
        src = os.path.join(top, "BIG.EXE")
        block = bytes((i * 7) % 0xF0 for i in range(1 << 20))
        with open(src, "wb") as f:
            for i in range(SIZE // len(block)):
                f.write(block)
        with open(src, "r+b") as f:  # one occurrence per 16 KiB block would be unusual
            f.seek(SIZE // 2 + 5)
            f.write(PATTERN)
        pristine = os.path.join(top, "PRISTINE")
        os.rename(src, pristine)

        def fresh_target():
            for n in ("BIG.EXE", "BIG.BAK", "COPY"):
                p = os.path.join(top, n)
                if os.path.exists(p):
                    os.remove(p)
            os.link(pristine, src)  # the patcher renames it away; the data stays put

        patch = best_of(a.runs, fresh_target, [os.path.abspath(a.host), src])
        copy = best_of(a.runs, fresh_target, ["cp", src, os.path.join(top, "COPY")])
        dd = best_of(a.runs, fresh_target, ["dd", f"if={src}", f"of={os.path.join(top, 'COPY')}",
                                            "bs=16384", "status=none"])
        print(f"patch 256 MiB with dlypatch: {patch * 1000:8.1f} ms (best of {a.runs})")
        print(f"copy with dd, 16 KiB blocks: {dd * 1000:8.1f} ms (read and write through user space, as the patcher must)")
        print(f"copy 256 MiB with cp:        {copy * 1000:8.1f} ms (best of {a.runs}; may copy inside the kernel)")
        print(f"ratio dlypatch / cp:         {patch / copy:8.2f} (goal: at most 1.30)")
        print(f"ratio dlypatch / dd:         {patch / dd:8.2f}")
    finally:
        shutil.rmtree(top)

    size, image, minalloc, maxalloc, claimed = mz_figures(a.dos)
    print(f"DLYPATCH.EXE: {size} bytes on disk, image {image} bytes, "
          f"minalloc {minalloc} / maxalloc {maxalloc} paragraphs, "
          f"claims {claimed} bytes of conventional memory with its PSP")


if __name__ == "__main__":
    main()
