#!/usr/bin/env python3
"""The independent FLIC generator (tests/support/flicgen.py) against flicdec, by the
twin and by the routine image: every file it writes (heavy content, noise, a typical
mix, scattered changes at odd sizes, in the plain form and in the other writers' forms)
plays back to its own pictures frame by frame, colours through the DAC included; and
every row of the table of damages is a file that differs from the good one, and
flicdec refuses it with one line where no player may show it, else plays it or refuses
it so; never ends by a signal.

usage: flicgen_test.py FLICDEC
"""
import os
import subprocess
import sys

from machines import pngrgb
from machines.checks import check, scratch, verdict
from tests.support import flicgen

flicdec = sys.argv[1]


def widened(c):
    """A component as flicdec's pictures show the DAC's 6 bits."""
    return c << 2 | c >> 4


def expected_rgb(picture, fli):
    dac = [c >> 2 for c in picture.palette]
    return b"".join(bytes(widened(dac[3 * v + k]) for k in range(3)) for v in picture.pixels)


# (name, maker, width, height, frames, fli, form)
FILES = [
    ("heavy_flc", flicgen.heavy, 320, 200, 3, False, "plain"),
    ("heavy_fli", flicgen.heavy, 320, 200, 3, True, "plain"),
    ("mix_fli", flicgen.mix, 320, 200, 4, True, "plain"),
    ("noise_flc", flicgen.noise, 64, 40, 3, False, "plain"),
    ("scattered_1x9", flicgen.scattered, 1, 9, 5, False, "plain"),
    ("scattered_5x7", flicgen.scattered, 5, 7, 5, False, "plain"),
    ("scattered_33x21", flicgen.scattered, 33, 21, 6, False, "last_pixel_words"),
    ("scattered_257x3", flicgen.scattered, 257, 3, 5, False, "plain"),
    ("mix_odd", flicgen.mix, 201, 121, 5, False, "last_pixel_words"),
    ("mix_counts_zero", flicgen.mix, 160, 100, 3, False, "counts_zero"),
    ("noise_counts_wrap", flicgen.noise, 320, 4, 2, False, "counts_wrap"),
    ("mix_no_ring", flicgen.mix, 100, 60, 4, True, "no_ring_copy_first"),
    ("heavy_runs_zero", flicgen.heavy, 320, 200, 3, False, "every_frame_run_counts_zero"),
    ("mix_runs_fli", flicgen.mix, 320, 200, 3, True, "every_frame_run"),
]


def plays_back(work, name, maker, width, height, frames, fli, form, image):
    pictures = maker(width, height, frames=frames)
    forms = dict(flicgen.OTHER_WRITERS, plain=flicgen.Form())
    path = os.path.join(work, name + (".fli" if fli else ".flc"))
    flicgen.save(path, flicgen.write(pictures, width, height, fli=fli, form=forms[form]))
    out = os.path.join(work, name + ("-image" if image else "-twin"))
    os.makedirs(out)
    run = subprocess.run([flicdec, *(["--image"] if image else []), "--out", out, path],
                         capture_output=True, text=True)
    by = "routine image" if image else "twin"
    if not check(run.returncode == 0, f"{name} ({form}): decoded by the {by} "
                 f"({run.stderr.strip()!r})"):
        return
    names = sorted(n for n in os.listdir(out) if n.startswith("frame_"))
    check(len(names) == frames, f"{name}: {frames} frames ({len(names)})")
    for k, n in enumerate(names):
        got = pngrgb.read_rgb(os.path.join(out, n))
        want = (width, height, expected_rgb(pictures[k], fli))
        if not check(got == want, f"{name}: frame {k + 1} by the {by} is the generator's "
                     "picture"):
            return


def damages(work):
    base = flicgen.base_files()
    names = set()
    for d in flicgen.DAMAGES:
        check(d.name not in names, f"damage {d.name}: a name of its own")
        names.add(d.name)
        data = d.make(base)
        check(all(data != good for good in base.values()), f"damage {d.name}: the file differs")
        path = os.path.join(work, d.name + ".flc")
        flicgen.save(path, data)
        out = os.path.join(work, d.name)
        os.makedirs(out)
        run = subprocess.run([flicdec, "--out", out, path], capture_output=True, text=True)
        said = run.stderr.strip().splitlines()
        refused = run.returncode == 1 and len(said) == 1
        if d.name in flicgen.MUST_REFUSE:
            check(refused, f"damage {d.name} ({d.what}): flicdec refuses it with exit "
                  f"status 1 and one line ({run.returncode}, {said[:2]})")
        else:
            check(run.returncode == 0 or refused,
                  f"damage {d.name} ({d.what}): flicdec plays it, or refuses it with one "
                  f"line ({run.returncode}, {said[:2]})")


def main():
    with scratch("flicgen-") as work:
        for row in FILES:
            plays_back(work, *row, image=False)
            if row[2] * row[3] <= 65536 - 3:
                plays_back(work, *row, image=True)
        damages(work)
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
