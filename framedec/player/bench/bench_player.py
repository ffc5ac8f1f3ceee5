#!/usr/bin/env python3
"""Figures of FDPLAY.EXE on a 386SX-class PC (DOSBox at cycles=fixed 3000), measured by
the player itself from the timer chip (/T): for each animation, twice through its
frames, the time per frame to read the frame record, to check it (the chunk walk:
the checks and the repairs of other writers' chunks), to decode it (the routines) and
to copy it to the screen, the share of the
file's frame interval left idle, and the frames that came later than their time. Then
the player's size. The files: the build's own, the outside ones named, two of the
player test's files, and 320 x 200 files of the independent generator
(testsupport/flicgen.py) with heavy content and in other writers' forms, and the
same frames written by flicenc (...ENC.FLC/FLI) to compare with. A benchmark: it
prints figures and fails only when FDPLAY does.

usage: bench_player.py --dos FDPLAY.EXE --image FRAMEDEC.EXE [--flic NAME]... [--own DIR]
                       [--flicenc FLICENC]
(NAME: a file in the directory FLIC_DIR)
"""

import argparse
import os
import subprocess
import sys

import machines
from framedec.player.tests import flics
from machines import checks, dosmemory
from testsupport import flicgen

CYCLES = "fixed 3000"


# 320 x 200 files of the independent generator, 50 frames each: (name, pictures, FLI,
# form). HEAVY changes every pixel of every frame (in DELTA chunks of literal words,
# or in BYTE_RUN chunks), MIX is a typical animation; the forms of other writers
# beside the generator's own.
GENERATED = [
    ("HEAVY.FLC", "heavy", False, "plain"),
    ("HEAVY.FLI", "heavy", True, "plain"),
    ("MIX.FLC", "mix", False, "plain"),
    ("MIX.FLI", "mix", True, "plain"),
    ("MIXZERO.FLC", "mix", False, "counts_zero"),
    ("HEAVYNR.FLC", "heavy", False, "no_ring_copy_first"),
    ("HEAVYRUN.FLC", "heavy", False, "every_frame_run"),
    ("HEAVYRZ.FLC", "heavy", False, "every_frame_run_counts_zero"),
    ("HEAVYRUN.FLI", "heavy", True, "every_frame_run"),
]


def pngs(work, stem, pictures, size):
    """The paths of `pictures` saved as PNG files for flicenc."""
    paths = []
    for k, p in enumerate(pictures):
        paths.append(os.path.join(work, f"{stem}{k:02}.png"))
        flicgen.save_png(paths[-1], *size, p)
    return paths


def encoded(flicenc, work, name, paths, fli, speed):
    """The path of the pictures at `paths` written by flicenc as `name`."""
    out = os.path.join(work, name)
    subprocess.run([flicenc, *(["--fli"] if fli else []), "--speed", str(speed), "--out", out,
                    *paths], check=True, capture_output=True)
    return out


def generated_files(flicenc, work):
    """{DOS name: path} of the generated files and, with flicenc, the same frames of
    HEAVY, MIX and FOREIGN.FLC written by it (HEAVYENC.FLC, MIXENC.FLC, ...,
    FOREIGNE.FLC)."""
    files, made = {}, {}
    forms = dict(flicgen.OTHER_WRITERS, plain=flicgen.Form())
    for name, kind, fli, form in GENERATED:
        pictures = made.setdefault(kind, getattr(flicgen, kind)(320, 200, frames=50))
        files[name] = os.path.join(work, name)
        flicgen.save(files[name], flicgen.write(pictures, 320, 200, fli=fli, form=forms[form]))
    if not flicenc:
        return files
    for kind, pictures in made.items():
        paths = pngs(work, kind, pictures, (320, 200))
        for fli in (False, True):
            name = f"{kind.upper()}ENC.{'FLI' if fli else 'FLC'}"
            files[name] = encoded(flicenc, work, name, paths, fli, 70)
    paths = pngs(work, "foreign", flics.foreign_pictures(), flics.FOREIGN_SIZE)
    files["FOREIGNE.FLC"] = encoded(flicenc, work, "FOREIGNE.FLC", paths, False, 40)
    return files


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dos", required=True)
    ap.add_argument("--image", required=True)
    ap.add_argument("--flic", action="append", default=[],
                    help="an animation in the directory FLIC_DIR, measured when it is there")
    ap.add_argument("--own", action="append", default=[],
                    help="a directory of the project's own animation files")
    ap.add_argument("--flicenc", help="flicenc, to write the generated frames as the "
                    "project's writer does")
    a = ap.parse_args()
    machines.require("dosbox")
    with checks.scratch("fdplay-bench-") as work:
        files = {}
        for name in a.flic:
            missing = checks.outside_missing("FLIC_DIR", name)
            if missing:
                print(f"skipped: {missing}")
            else:
                files[name.upper()] = os.path.join(os.environ["FLIC_DIR"], name)
        for d in a.own:
            for n in sorted(os.listdir(d)) if os.path.isdir(d) else []:
                if n.upper().endswith((".FLI", ".FLC")):
                    files[n.upper()] = os.path.join(d, n)
        # Test files too: another writer's FLC, whose chunks are repaired before the
        # routines see them, a frame wider than the screen, and the larger sizes: in
        # the unchained modes, decoded in bands, records read chunk by chunk.
        for name, make in (("FOREIGN.FLC", flics.foreign_flc), ("WIDE.FLI", flics.wide_fli),
                           ("S320X240.FLC", lambda p: flics.sized_flc(p, 320, 240, seed=22)),
                           ("S640X480.FLC", lambda p: flics.sized_flc(p, 640, 480, seed=24)),
                           ("NOISE.FLC", flics.noise_flc)):
            files[name] = os.path.join(work, name)
            make(files[name])
        files.update(generated_files(a.flicenc, work))
        lines = []
        for k, (name, path) in enumerate(files.items()):
            frames = int.from_bytes(open(path, "rb").read(8)[6:8], "little") or 1
            lines += [f"A:\\FDPLAY.EXE C:\\{name} /N:{2 * frames + 2} /T > C:\\FIG{k}.TXT",
                      machines.ExitCode(f"fig{k}")]
        drives = {"a": {"FDPLAY.EXE": a.dos, "FRAMEDEC.EXE": a.image}, "c": files}
        print(f"FDPLAY.EXE in DOSBox at cycles={CYCLES}, each file twice through its frames:")
        failed = 0
        with machines.open("dosbox", drives=drives, lines=lines, cycles=CYCLES) as m:
            for k, name in enumerate(files):
                rc = m.wait_rc(f"fig{k}", timeout=600)
                said = (m.read_file("c", f"FIG{k}.TXT") or b"").decode("cp437").strip()
                print("  " + said.replace("\r\n", "\n  "))
                if rc != 0:
                    print(f"  FDPLAY.EXE ended with exit code {rc}")
                    failed += 1
        exe = os.path.getsize(a.dos)
        paragraphs = dosmemory.block_paragraphs(a.dos, "max")
        print(f"FDPLAY.EXE: {exe} bytes on disk, {paragraphs * 16} bytes of memory for its block "
              f"(prefix, code, data, stack); FRAMEDEC.EXE {os.path.getsize(a.image)} bytes; buffers from DOS: "
              "a segment of 65536 bytes for the chunks, the frame's block of at least one segment "
              "(64 KB past the start of its last band)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
