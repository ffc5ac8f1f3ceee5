#!/usr/bin/env python3
"""The frame decoder called by a real DOS program: FDCALL.EXE loads FRAMEDEC.EXE from
disk at a segment and an odd offset, calls its routines far at the offsets of
FRAMEDEC.H, decodes every frame of an animation into memory, sets the palette through
the DAC and writes checksums of each frame's pixels, of the palette buffer and of the
DAC read back through ports 3C7h/3C9h, then of three colour-range and grey calls, and
the number of calls that broke the calling convention. The twin build of the same
caller (fdcall, over the host twin of the routines) must write the same file, for each
animation given and for a small FLC of the shared generator (WORDS.FLC), on each DOS
machine: the image and the caller on drive A:, the animations and the results on C:.
The project's own animations come with --flic (paths); sample files of other writers
with --sample (names in the directory FLIC_DIR), which skips the test (exit 77) with
the reason when one is missing.

usage: caller_test.py --machine NAME --dos FDCALL.EXE --image FRAMEDEC.EXE
                      --twin fdcall [--flic FILE...] [--sample NAME...]
"""

import os
import random
import re
import struct
import subprocess
import sys

import machines
from machines import checks
from testsupport import flicgen

# Each animation the caller plays: the file's name on the DOS drives, and its path.
# Beside the files given, WORDS.FLC is made by word_delta_flc().
WORDS = "WORDS.FLC"


def word_delta_flc(path, width=101, height=50, frames=12, seed=5):
    """A small FLC of the shared generator (testsupport/flicgen.py): a first frame of
    COLOR_256 and BYTE_RUN, then DELTA_FLC frames of scattered pixels (skip words, runs
    and copies of words at odd and even columns of an odd line length, last pixels in
    words that stay inside the line) with a COLOR_256 chunk of some changed entries in
    every third."""
    rng = random.Random(seed)
    pictures = flicgen.scattered(width, height, frames=frames, seed=seed)
    palette = pictures[0].palette
    for k in range(3, frames, 3):
        changed = bytearray(palette)
        for start, count in ((rng.randint(0, 40), rng.randint(1, 20)),
                             (rng.randint(100, 200), rng.randint(1, 40))):
            changed[3 * start:3 * (start + count)] = bytes(rng.randrange(256)
                                                           for _ in range(3 * count))
        palette = bytes(changed)
        pictures[k:] = [flicgen.Picture(p.pixels, palette) for p in pictures[k:]]
    flicgen.save(path, flicgen.write(pictures, width, height, form=flicgen.Form(ring=False)))


def stored_frames(path):
    """The frame records (F1FAh) of a FLIC file."""
    data = open(path, "rb").read()
    pos = struct.unpack_from("<I", data, 80)[0] if data[4:6] == b"\x12\xaf" else 128
    count = 0
    while pos + 16 <= len(data):
        size, magic = struct.unpack_from("<IH", data, pos)
        count += magic == 0xF1FA
        pos += max(size, 16)
    return count


def twin_sums(a, name, path, work):
    """The twin caller's lines for one animation, checked to be worth comparing."""
    out = os.path.join(work, name + ".txt")
    run = subprocess.run([a.twin, path, a.image, out], capture_output=True, text=True)
    checks.check(run.returncode == 0, f"twin, {name}: ends with 0 ({run.returncode} "
                  f"{run.stdout.strip()})")
    sums = checks.written(out, binary=True) or b""
    lines = sums.decode("ascii").split("\r\n")
    frames = [l for l in lines if l.startswith("frame ")]
    checks.check(len(frames) == stored_frames(path),
                  f"twin, {name}: a line for each of the {stored_frames(path)} frames "
                  f"({len(frames)})")
    pixels = {re.search(r"pixels (\w+)", l).group(1) for l in frames}
    checks.check(len(pixels) > len(frames) // 2,
                  f"twin, {name}: frames differ ({len(pixels)} distinct pixel checksums)")
    checks.check("convention faults 0 last place 0" in lines,
                  f"twin, {name}: every chunk decoded")
    return sums


def run_caller(a, animations):
    """{name: (exit code, lines written, message)} of FDCALL.EXE on the machine."""
    lines = []
    for k, (_, name) in enumerate(animations):
        lines += [f"A:\\FDCALL.EXE C:\\{name} A:\\FRAMEDEC.EXE C:\\SUMS{k}.TXT > C:\\MSG{k}.TXT",
                  machines.ExitCode(f"fdcall{k}")]
    drives = {"a": {"FDCALL.EXE": a.dos, "FRAMEDEC.EXE": a.image},
              "c": {name: src for src, name in animations}}
    try:
        with machines.open(a.machine, drives=drives, lines=lines) as m:
            codes = [m.wait_rc(f"fdcall{k}", timeout=300) for k in range(len(animations))]
            checks.check(m.wait_stopped(), "the machine switched off after the caller")
            return {name: (codes[k], m.read_file("c", f"SUMS{k}.TXT"),
                           (m.read_file("c", f"MSG{k}.TXT") or b"").decode("latin-1"))
                    for k, (_, name) in enumerate(animations)}
    except machines.Failed as e:
        return {name: (None, None, str(e)) for _, name in animations}


def main():
    ap = machines.scenario_arguments()
    for name in ("dos", "image", "twin"):
        ap.add_argument(f"--{name}", required=True)
    ap.add_argument("--flic", nargs="*", default=[])
    ap.add_argument("--sample", nargs="*", default=[])
    a = ap.parse_args()
    machines.require(a.machine)  # exits with 77 and the reason when it cannot run here
    samples = checks.outside("FLIC_DIR", *a.sample) if a.sample else []  # else skipped
    with checks.scratch("fdcall-") as work:
        word_delta_flc(os.path.join(work, WORDS))
        animations = [(path, os.path.basename(path).upper()) for path in a.flic + samples]
        animations.append((os.path.join(work, WORDS), WORDS))
        want = {name: twin_sums(a, name, path, work) for path, name in animations}
        results = run_caller(a, animations)
        for _, name in animations:
            rc, got, message = results[name]
            checks.check(rc == 0, f"{a.machine}, {name}: FDCALL.EXE ends with 0 ({rc}, {message!r})")
            same = got is not None and got == want[name]
            checks.check(same, f"{a.machine}, {name}: checksums of every frame, palette and DAC "
                          "equal the twin's, no call broke the convention")
            if not same and got is not None:
                for mine, theirs in zip(got.decode("latin-1").split("\r\n"),
                                        want[name].decode("latin-1").split("\r\n")):
                    if mine != theirs:
                        print(f"     first difference: {mine!r} (twin: {theirs!r})")
                        break
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
