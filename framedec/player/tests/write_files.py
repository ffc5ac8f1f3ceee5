#!/usr/bin/env python3
"""Writes the animation files of the player's host tests into a folder: the good files
and every row of the table of damages of the independent generator
(testsupport/flicgen.py), listed in damages.txt as "file codes name" (codes: the exit
codes a player may end with), and files of other sizes and writers' forms, listed in
sizes.txt as "file width height".

usage: write_files.py OUT_DIR
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", ".."))
from testsupport import flicgen  # noqa: E402


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    base = flicgen.base_files()
    damages = [(f"G{k}.FLC", "0", f"good_{name}", data) for k, (name, data) in enumerate(base.items())]
    damages += [(f"D{k:02}.FLC", "3" if d.name in flicgen.MUST_REFUSE else "0,3", d.name, d.make(base))
                for k, d in enumerate(flicgen.DAMAGES)]
    with open(os.path.join(out, "damages.txt"), "w") as table:
        for name, codes, what, data in damages:
            flicgen.save(os.path.join(out, name), data)
            table.write(f"{name} {codes} {what}\n")

    # Sizes for every mode and for frames in bands, heavy content and other writers'
    # forms; a frame record over a segment (a COPY of 66,000 bytes and a palette).
    sizes = [
        ("S200.FLC", 320, 200, flicgen.mix(320, 200, frames=4), {}),
        ("S240.FLC", 320, 240, flicgen.mix(320, 240, frames=4), {}),
        ("S400.FLC", 320, 400, flicgen.heavy(320, 400, frames=3), {}),
        ("S480.FLC", 360, 480, flicgen.scattered(360, 480, frames=3), {}),
        ("BIG.FLC", 640, 480, flicgen.mix(640, 480, frames=4, seed=5), {}),
        ("HEAVY.FLC", 640, 480, flicgen.heavy(640, 480, frames=2), {}),
        ("BIGZERO.FLC", 640, 480, flicgen.mix(640, 480, frames=4),
         {"form": flicgen.OTHER_WRITERS["counts_zero"]}),
        ("BIG.FLI", 400, 280, flicgen.mix(400, 280, frames=4), {"fli": True}),
        ("ODDBIG.FLC", 641, 203, flicgen.scattered(641, 203, frames=5),
         {"form": flicgen.OTHER_WRITERS["last_pixel_words"]}),
        ("COPYREC.FLC", 330, 200, flicgen.mix(330, 200, frames=4),
         {"form": flicgen.OTHER_WRITERS["no_ring_copy_first"]}),
        ("TALL.FLC", 400, 600, flicgen.scattered(400, 600, frames=2), {}),
        ("SMALL.FLC", 33, 21, flicgen.scattered(33, 21, frames=6), {}),
    ]
    with open(os.path.join(out, "sizes.txt"), "w") as table:
        for name, width, height, pictures, options in sizes:
            flicgen.save(os.path.join(out, name), flicgen.write(pictures, width, height, **options))
            table.write(f"{name} {width} {height}\n")


if __name__ == "__main__":
    main()
