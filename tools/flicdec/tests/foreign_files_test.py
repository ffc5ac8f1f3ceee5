#!/usr/bin/env python3
"""flicdec on files as writers that follow the format's published description make
them, by the twin and by the routine image: a 4x1 BYTE_RUN frame whose line count byte
is 0 shows its run's and its literal's colours (not colour 0), and an odd-width
DELTA_FLC frame with last-pixel words shows those pixels (not "packet writes outside
the frame"). The files come from the shared generator (testsupport/flicgen.py) in
those writers' forms.

usage: foreign_files_test.py FLICDEC
"""
import os
import subprocess
import sys

from machines import pngrgb
from machines.checks import check, scratch, verdict
from testsupport import flicgen

flicdec = sys.argv[1]

# Palette entries: 0 black, 1 red, 2 green, 3 blue, 4 white, 5 yellow.
COLOURS = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255), (255, 255, 0)]
PALETTE = bytes(sum(COLOURS, ())).ljust(768, b"\0")


def pixel_data(data, kind, frame):
    c = flicgen.first_chunk(data, kind, frame)
    return data[c.at + 6:c.at + c.size]


def made(width, height, pictures, form):
    return flicgen.write([flicgen.Picture(bytes(p), PALETTE) for p in pictures], width, height,
                         form=form)


# name: width, height, the pictures, the file, what the file must hold to be the case
runzero = made(4, 1, [[1, 1, 1, 2]], flicgen.Form(run_count="zero", ring=False))
lastpix = made(5, 2, [[4] * 10, [2, 3, 2, 3, 5, 4, 4, 4, 4, 1]],
               flicgen.Form(last_pixel=True, ring=False))
files = {
    # One line: a run of three pixels of colour 1 and a literal pixel 2, count byte 0.
    "runzero.flc": (4, 1, [[1, 1, 1, 2]], runzero,
                    pixel_data(runzero, flicgen.BYTE_RUN, 0)[:5] == bytes([0, 3, 1, 0xFF, 2])),
    # 5x2 all colour 4; then line 0 gets words of colours 2 3 2 3 and its last pixel 5
    # from a last-pixel word, line 1 only its last pixel 1 from one.
    "lastpix.flc": (5, 2, [[4] * 10, [2, 3, 2, 3, 5, 4, 4, 4, 4, 1]], lastpix,
                    pixel_data(lastpix, flicgen.WORD_DELTA, 1).count(b"\x05\x80") == 1 and
                    pixel_data(lastpix, flicgen.WORD_DELTA, 1).count(b"\x01\x80") == 1),
}

with scratch("flicdec-foreign-") as tmp:
    for name, (width, height, pictures, data, holds) in files.items():
        check(holds, f"{name}: the generator wrote the chunk the case is about")
        path = os.path.join(tmp, name)
        flicgen.save(path, data)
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
