#!/usr/bin/env python3
"""flicdec as a user runs it: a contact sheet from a real file, per-frame PNGs from the
image, and a clear message with a failing exit code for a damaged file."""
import os
import struct
import subprocess
import sys
import tempfile

flicdec, flic_dir = sys.argv[1], sys.argv[2]
failures = 0


def check(ok, what):
    global failures
    print(("ok   " if ok else "FAIL ") + what)
    failures += not ok


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


with tempfile.TemporaryDirectory() as tmp:
    sheet = os.path.join(tmp, "sheet.png")
    run = subprocess.run([flicdec, "--sheet", sheet, "--columns", "8",
                          os.path.join(flic_dir, "TEST.FLC")], capture_output=True, text=True)
    check(run.returncode == 0, "TEST.FLC to a contact sheet: " + run.stderr.strip())
    # 61 frames in rows of 8: 8 columns, 8 rows of 320x240 with 2-pixel gaps.
    check(png_size(sheet) == (8 * 322 + 2, 8 * 242 + 2), f"sheet size {png_size(sheet)}")

    run = subprocess.run([flicdec, "--image", "--out", tmp,
                          os.path.join(flic_dir, "APACHE.FLI")], capture_output=True, text=True)
    check(run.returncode == 0 and "routine image" in run.stdout, "APACHE.FLI by the image")
    frames = sorted(f for f in os.listdir(tmp) if f.startswith("frame_"))
    check(len(frames) == 64 and png_size(os.path.join(tmp, frames[-1])) == (320, 200),
          f"64 frame pictures of 320x200, got {len(frames)}")

    damaged = os.path.join(tmp, "cut.fli")
    with open(os.path.join(flic_dir, "APACHE.FLI"), "rb") as f:
        data = f.read()
    with open(damaged, "wb") as f:
        f.write(data[:200000])
    run = subprocess.run([flicdec, damaged], capture_output=True, text=True)
    check(run.returncode == 1 and run.stderr.startswith("flicdec: ") and "frame" in run.stderr,
          "damaged file: " + run.stderr.strip())

    run = subprocess.run([flicdec, "--image", os.path.join(flic_dir, "COPY.FLC")],
                         capture_output=True, text=True)
    check(run.returncode == 1 and "segment" in run.stderr, "image refuses 400x280: " +
          run.stderr.strip())

print(f"{5 - failures} passed, {failures} failed")
sys.exit(1 if failures else 0)
