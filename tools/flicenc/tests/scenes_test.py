#!/usr/bin/env python3
"""The animations the build writes (build/flic) hold what the tests that play them rely
on: every chunk kind, a frame that changes nothing, runs across 255 pixels, a column
skip of 255, line skips over most of a frame (two skip words in a row), palette
packets around the wrap from entry 255 to 0, a DELTA_FLC word on the last pixel of an
odd-width line, the largest frame the DOS caller holds; and all of it in little room.

usage: scenes_test.py SCENE_DIR
"""
import os
import struct
import sys

from machines.checks import check, verdict

scene_dir = sys.argv[1]
FILES = ["SCENE.FLI", "SCENE.FLC", "ODD.FLC", "TALL.FLC"]


def records(data):
    """(frame number, [(kind, chunk data)]) of every frame record."""
    pos = struct.unpack_from("<I", data, 80)[0] if data[4:6] == b"\x12\xaf" else 128
    number = 0
    while pos < len(data):
        size, magic, count = struct.unpack_from("<IHH", data, pos)
        chunks, at = [], pos + 16
        for _ in range(count):
            csize, kind = struct.unpack_from("<IH", data, at)
            chunks.append((kind, data[at + 6:at + csize]))
            at += csize
        number += 1
        yield number, chunks
        pos += size


def palette_entries(chunk):
    """The entries a palette chunk's packets set."""
    count, = struct.unpack_from("<H", chunk, 0)
    at, entry, entries = 2, 0, []
    for _ in range(count):
        entry += chunk[at]
        n = chunk[at + 1] or 256
        entries += range(entry, entry + n)
        entry += n
        at += 2 + 3 * n
    return entries


def byte_run_longest_run(chunk, height):
    """The most pixels of one value that one line's run packets give in a row."""
    at, longest = 0, 0
    for _ in range(height):
        packets = chunk[at]
        at += 1
        value, length = None, 0
        for _ in range(packets):
            size = chunk[at]
            if size < 128:
                length = length + size if chunk[at + 1] == value else size
                value = chunk[at + 1]
                at += 2
            else:
                value, length = None, 0
                at += 1 + 256 - size
            longest = max(longest, length)
    return longest


def byte_delta_facts(chunk):
    """Lines skipped first, and the largest column skip byte."""
    skip, lines = struct.unpack_from("<HH", chunk, 0)
    at, widest = 4, 0
    for _ in range(lines):
        packets = chunk[at]
        at += 1
        for _ in range(packets):
            widest = max(widest, chunk[at])
            size = chunk[at + 1]
            at += 2 + (size if size < 128 else 1)
    return skip, widest


def word_delta_facts(chunk, width):
    """Most lines skipped by skip words in a row, and whether a packet writes the last
    pixel of a line of an odd width."""
    lines, = struct.unpack_from("<H", chunk, 0)
    at, done, run, most, last_pixel = 2, 0, 0, 0, False
    while done < lines:
        word, = struct.unpack_from("<H", chunk, at)
        at += 2
        if word & 0x8000:
            run += 0x10000 - word
            most = max(most, run)
            continue
        run, x = 0, 0
        for _ in range(word):
            x += chunk[at]
            size = chunk[at + 1]
            n = size if size < 128 else 256 - size
            last_pixel = last_pixel or (width % 2 == 1 and x <= width - 1 < x + 2 * n)
            x += 2 * n
            at += 2 + (2 * n if size < 128 else 2)
        done += 1
    return most, last_pixel


kinds, total = set(), 0
facts = {"empty frame": False, "wrapping palette": False, "run over 255": False,
         "column skip 255": False, "FLI line skip": False, "FLC skip words": False,
         "odd last pixel": False, "16384-line skips": False}
for name in FILES:
    path = os.path.join(scene_dir, name)
    if not check(os.path.exists(path), f"{name} written by the build"):
        continue
    data = open(path, "rb").read()
    total += len(data)
    width, height = struct.unpack_from("<HH", data, 8)
    for number, chunks in records(data):
        facts["empty frame"] |= not chunks
        for kind, chunk in chunks:
            kinds.add(kind)
            if kind in (4, 11):
                entries = palette_entries(chunk)
                facts["wrapping palette"] |= 0 in entries and 255 in entries and number > 1
            elif kind == 15:
                facts["run over 255"] |= byte_run_longest_run(chunk, height) > 255
            elif kind == 12:
                skip, widest = byte_delta_facts(chunk)
                facts["FLI line skip"] |= skip >= height * 3 // 4
                facts["column skip 255"] |= widest == 255
            elif kind == 7:
                most, last_pixel = word_delta_facts(chunk, width)
                facts["FLC skip words"] |= most >= height * 3 // 4
                facts["16384-line skips"] |= most > 16384
                facts["odd last pixel"] |= last_pixel
    if name == "SCENE.FLC":
        check(width * height == 0xFF00, "SCENE.FLC: the largest frame FDCALL holds (65280 bytes)")

names = {4: "COLOR_256", 7: "DELTA_FLC", 11: "COLOR_64", 12: "DELTA_FLI", 13: "BLACK",
         15: "BYTE_RUN", 16: "COPY"}
for kind, name in names.items():
    check(kind in kinds, f"a {name} chunk")
for what, seen in facts.items():
    check(seen, what)
check(total <= 300 * 1024, f"all files together {total} bytes, at most 300 KB")
sys.exit(verdict())
