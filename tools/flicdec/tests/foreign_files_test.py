#!/usr/bin/env python3
"""flicdec on files as writers that follow the format's published description make
them, by the twin and by the routine image: a 2x1 BYTE_RUN frame whose line count byte
is 0 shows its run's colour (not colour 0), and an odd-width DELTA_FLC frame with
last-pixel words shows those pixels (not "packet writes outside the frame").

usage: foreign_files_test.py FLICDEC
"""
import os
import struct
import subprocess
import sys

from machines import pngrgb
from machines.checks import check, scratch, verdict

flicdec = sys.argv[1]

# COLOR_256 entries: 0 black, 1 red, 2 green, 3 blue, 4 white, 5 yellow.
COLOURS = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255), (255, 255, 0)]


def chunk(kind, data):
    if len(data) % 2:
        data += b"\0"
    return struct.pack("<IH", 6 + len(data), kind) + data


def frame(*chunks):
    body = b"".join(chunks)
    return struct.pack("<IHH8x", 16 + len(body), 0xF1FA, len(chunks)) + body


def flc(width, height, frames):
    body = b"".join(frames)
    header = bytearray(128)
    struct.pack_into("<IHHHHHH", header, 0, 128 + len(body), 0xAF12, len(frames), width,
                     height, 8, 0)
    struct.pack_into("<I", header, 80, 128)
    return bytes(header) + body


palette = chunk(4, struct.pack("<HBB", 1, 0, len(COLOURS)) + bytes(sum(COLOURS, ())))

files = {
    # One line, count byte 0, a run of two pixels of colour 1.
    "runzero.flc": (2, 1, flc(2, 1, [frame(palette, chunk(15, bytes([0x00, 0x02, 0x01])))]),
                    [[1, 1]]),
    # 5x2, all colour 4 by BYTE_RUN; then line 0 gets words of colours 2 3 2 3 and its
    # last pixel 5 from a last-pixel word, line 1 only its last pixel 1.
    "lastpix.flc": (5, 2, flc(5, 2, [
        frame(palette, chunk(15, bytes([0x01, 0x05, 0x04] * 2))),
        frame(chunk(7, bytes([0x02, 0x00, 0x05, 0x80, 0x01, 0x00, 0x00, 0x02, 2, 3, 2, 3,
                              0x01, 0x80, 0x00, 0x00])))]),
                    [[4] * 10, [2, 3, 2, 3, 5, 4, 4, 4, 4, 1]]),
}

with scratch("flicdec-foreign-") as tmp:
    for name, (width, height, data, pictures) in files.items():
        path = os.path.join(tmp, name)
        with open(path, "wb") as f:
            f.write(data)
        for by in ([], ["--image"]):
            out = os.path.join(tmp, name + ("-image" if by else "-twin"))
            os.mkdir(out)
            r = subprocess.run([flicdec, *by, "--out", out, path], capture_output=True,
                               text=True)
            what = f"{name} {'by the image' if by else 'by the twin'}"
            check(r.returncode == 0, f"{what}: exit 0 ({r.returncode}, {r.stderr.strip()!r})")
            for k, want in enumerate(pictures):
                png = os.path.join(out, f"frame_{k + 1:04}.png")
                if not os.path.exists(png):
                    check(False, f"{what}: frame {k + 1} written")
                    continue
                w, h, rgb = pngrgb.read_rgb(png)
                got = [rgb[3 * i:3 * i + 3] for i in range(w * h)]
                check((w, h) == (width, height) and got == [bytes(COLOURS[c]) for c in want],
                      f"{what}: frame {k + 1} shows colours {want}")

sys.exit(verdict())
