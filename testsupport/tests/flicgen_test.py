#!/usr/bin/env python3
"""The independent FLIC generator (testsupport/flicgen.py) against flicdec, by the
twin and by the routine image: every file it writes (heavy content, noise, a typical
mix, scattered changes at odd sizes, in the plain form and in the other writers' forms)
plays back to its own pictures frame by frame, colours through the DAC included; and
every row of the table of damages is a file that differs from the good one, and
flicdec refuses it with one line where no player may show it, else plays it or refuses
it so; never ends by a signal.

With --fdcall, the table of damages goes through the host build of the test caller
FDCALL instead (the players' shared chunk walk over the twin): where it plays a file,
no routine call may have met a chunk the twin refuses ("convention faults 0").

usage: flicgen_test.py --flicdec FLICDEC | --fdcall FDCALL
"""
import argparse
import os
import subprocess
import sys

from machines import pngrgb
from machines.checks import check, scratch, verdict
from testsupport import flicgen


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
    ("scattered_copy_3", flicgen.scattered, 33, 21, 5, False, "copy_frame_3"),
]


def plays_back(flicdec, work, name, maker, width, height, frames, fli, form, image):
    pictures = maker(width, height, frames=frames)
    forms = dict(flicgen.OTHER_WRITERS, plain=flicgen.Form(),
                 copy_frame_3=flicgen.Form(copy_frames=(3,)))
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


def flicdec_run(flicdec, path, work, name):
    """(exit status, lines on stderr, True) of flicdec on the file."""
    out = os.path.join(work, name)
    os.makedirs(out)
    run = subprocess.run([flicdec, "--out", out, path], capture_output=True, text=True)
    return run.returncode, run.stderr.strip().splitlines(), True


def fdcall_run(fdcall, path, work, name):
    """(exit status, lines on stdout, no convention fault) of the host FDCALL."""
    sums = os.path.join(work, name + ".txt")
    run = subprocess.run([fdcall, path, "-", sums], capture_output=True, text=True)
    faults = [line for line in open(sums) if line.startswith("convention faults")] \
        if os.path.exists(sums) else []
    clean = run.returncode != 0 or (len(faults) == 1 and faults[0].split()[2] == "0")
    return run.returncode, run.stdout.strip().splitlines(), clean


def damages(player, run_player, work):
    base = flicgen.base_files()
    names = set()
    for d in flicgen.DAMAGES:
        check(d.name not in names, f"damage {d.name}: a name of its own")
        names.add(d.name)
        data = d.make(base)
        check(all(data != good for good in base.values()), f"damage {d.name}: the file differs")
        path = os.path.join(work, d.name + ".flc")
        flicgen.save(path, data)
        rc, said, clean = run_player(path, work, d.name)
        refused = rc == 1 and len(said) == 1
        if d.name in flicgen.MUST_REFUSE:
            check(refused, f"damage {d.name} ({d.what}): {player} refuses it with exit "
                  f"status 1 and one line ({rc}, {said[:2]})")
        else:
            check((rc == 0 and clean) or refused,
                  f"damage {d.name} ({d.what}): {player} plays it{'' if clean else ' (with faults)'},"
                  f" or refuses it with one line ({rc}, {said[:2]})")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--flicdec")
    ap.add_argument("--fdcall")
    a = ap.parse_args()
    with scratch("flicgen-") as work:
        if a.flicdec:
            for row in FILES:
                plays_back(a.flicdec, work, *row, image=False)
                if row[2] * row[3] <= 65536 - 3:
                    plays_back(a.flicdec, work, *row, image=True)
            damages("flicdec", lambda *x: flicdec_run(a.flicdec, *x), work)
        if a.fdcall:
            damages("FDCALL", lambda *x: fdcall_run(a.fdcall, *x), work)
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
