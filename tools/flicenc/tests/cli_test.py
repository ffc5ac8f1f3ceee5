#!/usr/bin/env python3
"""flicenc as a user runs it: indexed PNG pictures become an FLC file (and 320x200 ones
an FLI file with --fli) that flicdec plays back to the same colours, picture by
picture; pictures it cannot take and faulty command lines give a message and exit
status 1 or 2, and no file.

usage: cli_test.py FLICENC FLICDEC
"""
import os
import struct
import subprocess
import sys
import zlib

from machines import pngrgb
from machines.checks import check, scratch, verdict

flicenc, flicdec = sys.argv[1], sys.argv[2]


def png(path, width, height, pixels, palette, colour_type=3):
    """Writes an 8-bit PNG: indexed with `palette` (colour type 3) or grey (type 0)."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + bytes(pixels[y * width:(y + 1) * width]) for y in range(height))
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8,
                                                              colour_type, 0, 0, 0))
    if colour_type == 3:
        data += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    data += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def widened(c):
    """A component as the DAC shows it in flicdec's pictures: 6 bits widened to 8."""
    v = c >> 2
    return v << 2 | v >> 4


def plays_back(tmp, name, width, height, frames, extra):
    paths = []
    for k, (pixels, palette) in enumerate(frames):
        paths.append(os.path.join(tmp, f"{name}{k}.png"))
        png(paths[-1], width, height, pixels, palette)
    flic = os.path.join(tmp, name + (".fli" if "--fli" in extra else ".flc"))
    r = subprocess.run([flicenc, *extra, "--out", flic, *paths], capture_output=True, text=True)
    check(r.returncode == 0 and os.path.exists(flic), f"{name}: written ({r.stderr.strip()!r})")
    out = os.path.join(tmp, name + "-frames")
    os.mkdir(out)
    r = subprocess.run([flicdec, "--image", "--out", out, flic], capture_output=True, text=True)
    check(r.returncode == 0, f"{name}: flicdec plays it ({r.stderr.strip()!r})")
    for k, (pixels, palette) in enumerate(frames):
        got = os.path.join(out, f"frame_{k + 1:04}.png")
        if not check(os.path.exists(got), f"{name}: frame {k + 1} decoded"):
            continue
        w, h, rgb = pngrgb.read_rgb(got)
        want = b"".join(bytes(widened(c) for c in palette[p]) for p in pixels)
        check((w, h) == (width, height) and rgb == want, f"{name}: frame {k + 1} as drawn")


with scratch("flicenc-") as tmp:
    grey = [(i, i, i) for i in range(256)]
    warm = [(i, 255 - i, i // 2) for i in range(256)]
    w, h = 7, 5
    first = [(x * 30 + y) % 256 for y in range(h) for x in range(w)]
    second = list(first)
    second[w * h - 1] = 200  # the last pixel of an odd width
    plays_back(tmp, "small", w, h, [(first, grey), (second, grey), (second, warm)], [])
    big = [(x // 8 + y // 8) % 256 for y in range(200) for x in range(320)]
    moved = [(x // 8 + y // 8 + (1 if 100 < x < 140 else 0)) % 256
             for y in range(200) for x in range(320)]
    plays_back(tmp, "wide", 320, 200, [(big, warm), (moved, warm)], ["--fli", "--speed", "50"])

    png(os.path.join(tmp, "a.png"), 4, 4, [1] * 16, grey)
    png(os.path.join(tmp, "b.png"), 4, 5, [1] * 20, grey)
    png(os.path.join(tmp, "grey.png"), 4, 4, [1] * 16, None, colour_type=0)
    with open(os.path.join(tmp, "text.png"), "w") as f:
        f.write("not a picture")

    def at(name):
        return os.path.join(tmp, name)

    out = at("out.flc")
    # name, arguments, exit status, words of the message
    cases = [
        ("no_out", [at("a.png")], 2, "no --out"),
        ("no_pictures", ["--out", out], 2, "no pictures"),
        ("unknown_option", ["--fast", "--out", out, at("a.png")], 2, "unknown option --fast"),
        ("speed_not_a_number", ["--speed", "x", "--out", out, at("a.png")], 2, "--speed"),
        ("out_without_value", [at("a.png"), "--out"], 2, "needs a value"),
        ("sizes_differ", ["--out", out, at("a.png"), at("b.png")], 1, "not the size"),
        ("not_indexed", ["--out", out, at("grey.png")], 1, "not an indexed"),
        ("not_a_png", ["--out", out, at("text.png")], 1, "not a readable PNG"),
        ("missing", ["--out", out, at("none.png")], 1, "cannot open"),
        ("fli_not_320x200", ["--fli", "--out", out, at("a.png")], 1, "320x200"),
    ]
    for name, args, status, words in cases:
        r = subprocess.run([flicenc, *args], capture_output=True, text=True)
        first_line = (r.stderr.splitlines() or [""])[0]
        check(r.returncode == status and first_line.startswith("flicenc: ") and words in first_line
              and not os.path.exists(out), f"{name}: exit {r.returncode}, {r.stderr.strip()!r}")

sys.exit(verdict())
