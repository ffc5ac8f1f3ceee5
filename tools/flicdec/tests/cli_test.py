#!/usr/bin/env python3
"""flicdec as a user runs it: a contact sheet from a whole animation, per-frame PNGs
from the image, and for damaged files and faulty command lines a clear message with
exit status 1 (file) or 2 (command line), written before any picture is; --image
finds FRAMEDEC.EXE beside flicdec, else in dos/ beside flicdec's folder, or where
--framedec says, and says where it looked when it is in neither place. The
animations are the project's own (build/flic); the damaged and the oversized ones are
made from them or by the shared generator (testsupport/flicgen.py).

usage: cli_test.py FLICDEC FRAMEDEC.EXE SCENE_DIR"""
import os
import resource
import shutil
import struct
import subprocess
import sys

from machines.checks import check, scratch, verdict
from testsupport import flicgen

flicdec, image, scene_dir = (os.path.abspath(p) for p in sys.argv[1:4])


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def scene(name):
    return os.path.join(scene_dir, name)


def fli_with_second_frame_skip(lines):
    """SCENE.FLI with the lines-to-skip of its second frame's DELTA_FLI chunk set."""
    with open(scene("SCENE.FLI"), "rb") as f:
        data = f.read()
    delta = flicgen.first_chunk(data, flicgen.BYTE_DELTA, frame=1)
    return flicgen.put(data, delta.at + 6, "<H", lines)


def larger_than_a_segment():
    """A 400x280 FLC of one picture in colour 5: more than one segment holds (and more
    than flicenc takes)."""
    picture = flicgen.Picture(bytes([5]) * (400 * 280), flicgen.grey_ramp())
    return flicgen.write([picture], 400, 280, form=flicgen.Form(ring=False))


def huge_header():
    """206 bytes: a FLI header that claims 65535 x 65535 and one frame of a BLACK chunk
    and a chunk of another kind."""
    data = flicgen.flic(flicgen.FLI, 65535, 65535, 5, [flicgen.record(
        [flicgen.chunk(flicgen.BLACK, b""), flicgen.chunk(99, bytes(50))])])
    assert len(data) == 206
    return data


def limit_memory():
    # A flicdec that allocates before checking its limits fails here at once instead of
    # taking the machine's memory.
    resource.setrlimit(resource.RLIMIT_AS, (4 << 30, 4 << 30))


def run(args):
    return subprocess.run([flicdec] + args, capture_output=True, text=True,
                          preexec_fn=limit_memory)


with scratch("flicdec-") as tmp:
    sheet = os.path.join(tmp, "sheet.png")
    r = run(["--sheet", sheet, "--columns", "5", scene("SCENE.FLC")])
    check(r.returncode == 0, "SCENE.FLC to a contact sheet: " + r.stderr.strip())
    # 16 frames in rows of 5: 5 columns, 4 rows of 320x204 with 2-pixel gaps.
    check(png_size(sheet) == (5 * 322 + 2, 4 * 206 + 2), f"sheet size {png_size(sheet)}")
    os.remove(sheet)

    frames_dir = os.path.join(tmp, "frames")
    os.mkdir(frames_dir)
    r = run(["--image", "--out", frames_dir, scene("SCENE.FLI")])
    check(r.returncode == 0 and "routine image" in r.stdout, "SCENE.FLI by the image")
    frames = sorted(f for f in os.listdir(frames_dir) if f.startswith("frame_"))
    check(len(frames) == 20 and png_size(os.path.join(frames_dir, frames[-1])) == (320, 200),
          f"20 frame pictures of 320x200, got {len(frames)}")

    fixtures = {
        "cut.fli": open(scene("SCENE.FLI"), "rb").read()[:20000],
        "skip199.fli": fli_with_second_frame_skip(199),
        "huge.fli": huge_header(),
        "big.flc": larger_than_a_segment(),
    }
    for name, data in fixtures.items():
        with open(os.path.join(tmp, name), "wb") as f:
            f.write(data)

    def fixture(name):
        return os.path.join(tmp, name)

    test = scene("SCENE.FLC")
    # name, arguments (SHEET and OUT stand for a fresh sheet path and output directory),
    # exit status, words of the message, whether nothing may be written
    cases = [
        ("columns_negative", ["--sheet", "SHEET", "--columns", "-1", test], 2, "--columns", True),
        ("columns_zero", ["--sheet", "SHEET", "--columns", "0", test], 2, "--columns", True),
        ("columns_not_a_number", ["--sheet", "SHEET", "--columns", "8x", test], 2,
         "--columns", True),
        ("columns_beyond_64_bits", ["--sheet", "SHEET", "--columns",
                                    "99999999999999999999999", test], 2, "--columns", True),
        ("columns_without_value", ["--sheet", "SHEET", test, "--columns"], 2,
         "needs a value", True),
        ("out_without_value", [test, "--out"], 2, "needs a value", True),
        ("framedec_without_value", [test, "--framedec"], 2, "needs a value", True),
        ("unknown_option", ["--colums", "4", test], 2, "unknown option --colums", True),
        ("no_input", ["--out", "OUT"], 2, "no input file", True),
        ("two_inputs", ["--out", "OUT", test, test], 2, "one input file", True),
        ("columns_too_wide_for_png", ["--sheet", "SHEET", "--columns", "100000", test], 1,
         "too large", True),
        ("columns_largest_64_bit", ["--sheet", "SHEET", "--columns", str(2**64 - 1), test], 1,
         "too large", True),
        ("sheet_too_many_pixels", ["--sheet", "SHEET", "--columns", "3000", test], 1,
         "too large", True),
        ("header_65535_square", ["--out", "OUT", fixture("huge.fli")], 1,
         "65535x65535 are larger", True),
        ("header_65535_square_sheet", ["--sheet", "SHEET", fixture("huge.fli")], 1,
         "65535x65535 are larger", True),
        ("header_65535_square_image", ["--image", "--out", "OUT", fixture("huge.fli")], 1,
         "65535x65535 are larger", True),
        ("cut_in_the_middle", ["--out", "OUT", fixture("cut.fli")], 1, "frame", True),
        ("missing_file", ["--out", "OUT", fixture("none.fli")], 1, "cannot read", True),
        ("image_refuses_400x280", ["--image", "--out", "OUT", fixture("big.flc")], 1,
         "segment", False),
        ("skip_199_by_twin", ["--out", "OUT", fixture("skip199.fli")], 1,
         "frame 2, chunk kind 12: packet writes outside the frame", False),
        ("skip_199_by_image", ["--image", "--out", "OUT", fixture("skip199.fli")], 1,
         "frame 2, chunk kind 12: packet writes outside the frame", False),
    ]
    for i, (name, args, status, words, writes_nothing) in enumerate(cases):
        out = os.path.join(tmp, f"out{i}")
        os.mkdir(out)
        sheet = os.path.join(tmp, f"sheet{i}.png")
        args = [out if a == "OUT" else sheet if a == "SHEET" else a for a in args]
        r = run(args)
        lines = r.stderr.splitlines()
        check(r.returncode == status and len(lines) >= 1 and lines[0].startswith("flicdec: ")
              and words in lines[0] and "decoded" not in r.stdout,
              f"{name}: exit {r.returncode}, {r.stderr.strip()!r}")
        if status == 2:
            check(any(l.startswith("usage: flicdec") for l in lines), f"{name}: usage shown")
        if writes_nothing:
            left = os.listdir(out) + ([sheet] if os.path.exists(sheet) else [])
            check(not left, f"{name}: nothing written, found {left}")

    # Where --image takes FRAMEDEC.EXE from, for a copy of flicdec in a folder bin/:
    # name, the files placed beside it (path: the build's image or other bytes), the
    # arguments before the input, exit status, words of the output (stdout when 0).
    not_an_image = b"these are not the routines\r\n" * 20
    placings = [
        ("image_beside_flicdec", {"bin/FRAMEDEC.EXE": image}, ["--image"], 0, "routine image"),
        ("image_in_dos_beside_bin", {"dos/FRAMEDEC.EXE": image}, ["--image"], 0, "routine image"),
        ("image_beside_before_dos", {"bin/FRAMEDEC.EXE": not_an_image, "dos/FRAMEDEC.EXE": image},
         ["--image"], 1, "not an MZ file"),
        ("image_nowhere", {"FRAMEDEC.EXE": image}, ["--image"], 1,
         "FRAMEDEC.EXE is neither beside flicdec"),
        ("image_given", {}, ["--framedec", image], 0, "routine image"),
        ("image_given_before_beside", {"bin/FRAMEDEC.EXE": not_an_image},
         ["--framedec", image], 0, "routine image"),
        ("image_given_missing", {"bin/FRAMEDEC.EXE": image}, ["--framedec", "NONE.EXE"], 1,
         "NONE.EXE: No such file"),
        ("twin_needs_no_image", {}, [], 0, "decoded,"),
    ]
    for name, files, args, status, words in placings:
        home = os.path.join(tmp, name)
        os.makedirs(os.path.join(home, "bin"))
        copy = os.path.join(home, "bin", "flicdec")
        shutil.copy(flicdec, copy)
        for where, source in files.items():
            os.makedirs(os.path.dirname(os.path.join(home, where)), exist_ok=True)
            if isinstance(source, bytes):
                with open(os.path.join(home, where), "wb") as f:
                    f.write(source)
            else:
                shutil.copy(source, os.path.join(home, where))
        out = os.path.join(home, "out")
        os.mkdir(out)
        args = [os.path.join(home, a) if a == "NONE.EXE" else a for a in args]
        r = subprocess.run([copy, *args, "--out", out, scene("SCENE.FLI")], capture_output=True,
                           text=True, cwd=home)
        said = r.stdout if status == 0 else r.stderr
        check(r.returncode == status and words in said and
              (status == 0 or said.startswith("flicdec: routine image: ")),
              f"{name}: exit {r.returncode}, {(r.stdout + r.stderr).strip()!r}")
        if name == "image_nowhere":
            check(os.path.join(home, "bin", "FRAMEDEC.EXE") in said and
                  os.path.join(home, "dos", "FRAMEDEC.EXE") in said and "--framedec FILE" in said,
                  f"{name}: the message names both places and --framedec")
        frames = len([f for f in os.listdir(out) if f.startswith("frame_")])
        check(frames == (20 if status == 0 else 0), f"{name}: {frames} frame pictures written")

sys.exit(verdict())
