#!/usr/bin/env python3
"""Checks FRAMEDEC.EXE against the jump table of its source and writes the entry
include files for assembly, C and Pascal players.

usage: gen_entries.py ROUTINES.ASM FRAMEDEC.EXE OUTDIR
"""
import re
import struct
import sys

HEADER_BYTES = 512


def read_entries(asm_path):
    entries = []
    with open(asm_path, encoding="ascii") as f:
        for line in f:
            m = re.match(r"\s*ENTRY\s+(\w+)\s*,\s*(\d+)", line)
            if m:
                entries.append((m.group(1), int(m.group(2))))
    return entries


def check_image(exe, entries):
    """Returns an error text, or None when the image is as players expect it."""
    if len(exe) < HEADER_BYTES or exe[:2] != b"MZ":
        return "no MZ header"
    (last, pages, relocs, hdr_par, minalloc, maxalloc, ss, sp, _sum, ip, cs) = \
        struct.unpack_from("<11H", exe, 2)
    if hdr_par * 16 != HEADER_BYTES:
        return "header is not 512 bytes"
    if relocs or minalloc or maxalloc or ss or sp or ip or cs:
        return "relocations, memory claims or start/stack other than 0:0"
    size = (pages - 1) * 512 + (last or 512)
    if size != len(exe):
        return f"header says {size} bytes, file has {len(exe)}"
    image = exe[HEADER_BYTES:]
    previous = 3 * len(entries) - 1
    for k, (name, _) in enumerate(entries):
        if image[3 * k] != 0xE9:
            return f"entry {k + 1} ({name}) is not a near jump"
        target = (3 * k + 3 + struct.unpack_from("<h", image, 3 * k + 1)[0]) & 0xFFFF
        if not previous < target < len(image):
            return f"entry {k + 1} ({name}) jumps out of order or outside the image"
        previous = target
    return None


def main():
    asm_path, exe_path, outdir = sys.argv[1:4]
    entries = read_entries(asm_path)
    if len(entries) != 9:
        sys.exit(f"{asm_path}: expected nine ENTRY lines, found {len(entries)}")
    with open(exe_path, "rb") as f:
        error = check_image(f.read(), entries)
    if error:
        sys.exit(f"{exe_path}: {error}")

    banner = "generated from the jump table of the frame decoder image; do not edit"
    rows = [(name, 3 * k, args) for k, (name, args) in enumerate(entries)]
    with open(f"{outdir}/FRAMEDEC.INC", "w", encoding="ascii", newline="\r\n") as f:
        f.write(f"; {banner}\n; <Name>_ENTRY = offset in the image, <Name>_ARGS = bytes removed\n")
        for name, off, args in rows:
            f.write(f"{name}_ENTRY equ {off}\n{name}_ARGS equ {args}\n")
    with open(f"{outdir}/FRAMEDEC.H", "w", encoding="ascii", newline="\r\n") as f:
        f.write(f"/* {banner} */\n#ifndef FRAMEDEC_ENTRIES_H\n#define FRAMEDEC_ENTRIES_H\n")
        f.write(f"#define FRAMEDEC_ROUTINES {len(rows)}\n")
        for name, off, args in rows:
            f.write(f"#define {name}_ENTRY {off}\n#define {name}_ARGS {args}\n")
        f.write("#endif\n")
    with open(f"{outdir}/FDCONST.PAS", "w", encoding="ascii", newline="\r\n") as f:
        f.write(f"{{ {banner} }}\nconst\n")
        for name, off, args in rows:
            f.write(f"  {name}Entry = {off};\n  {name}Args = {args};\n")


if __name__ == "__main__":
    main()
