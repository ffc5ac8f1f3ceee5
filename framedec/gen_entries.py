#!/usr/bin/env python3
"""Checks FRAMEDEC.EXE against the routine table of its source and writes the entry
include files for assembly, C and Pascal players: where each routine sits in the code
image, how many argument bytes it removes, its declaration and the calling convention.

usage: gen_entries.py ROUTINES.ASM FRAMEDEC.EXE OUTDIR
"""
import re
import struct
import sys

HEADER_BYTES = 512
ROUTINE_COUNT = 9
ARG_BYTES = {"far_in": 4, "far_out": 4, "word": 2}
ENTRY_LINE = re.compile(r"\s*ENTRY\s+(\w+)\s*,\s*(\d+)\s*,\s*(\w+)\s*,([^;]*)")


class Routine:
    def __init__(self, place, name, arg_bytes, direction, args):
        self.place, self.name, self.arg_bytes = place, name, arg_bytes
        self.clears_df = direction == "cld"
        self.args = args  # (kind, name) in push order

    @property
    def offset(self):
        return 3 * (self.place - 1)


def read_table(asm_path):
    """The routines of the jump table in order; exits with a message on a bad row."""
    routines = []
    with open(asm_path, encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            m = ENTRY_LINE.match(line)
            if not m:
                continue
            where = f"{asm_path}:{number}"
            name, arg_bytes, direction = m.group(1), int(m.group(2)), m.group(3)
            args = [tuple(a.split()) for a in m.group(4).split(",")]
            if direction not in ("cld", "kept"):
                sys.exit(f"{where}: direction flag must be cld or kept, not {direction}")
            for a in args:
                if len(a) != 2 or a[0] not in ARG_BYTES:
                    sys.exit(f"{where}: argument {' '.join(a)!r} is not KIND Name "
                             f"with KIND one of {', '.join(ARG_BYTES)}")
            if sum(ARG_BYTES[kind] for kind, _ in args) != arg_bytes:
                sys.exit(f"{where}: the arguments of {name} add up to "
                         f"{sum(ARG_BYTES[kind] for kind, _ in args)} bytes, not {arg_bytes}")
            routines.append(Routine(len(routines) + 1, name, arg_bytes, direction, args))
    if len(routines) != ROUTINE_COUNT:
        sys.exit(f"{asm_path}: expected {ROUTINE_COUNT} ENTRY lines, found {len(routines)}")
    return routines


def check_image(exe, routines):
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
    previous = 3 * len(routines) - 1
    for r in routines:
        if image[r.offset] != 0xE9:
            return f"entry {r.place} ({r.name}) is not a near jump"
        target = (r.offset + 3 + struct.unpack_from("<h", image, r.offset + 1)[0]) & 0xFFFF
        if not previous < target < len(image):
            return f"entry {r.place} ({r.name}) jumps out of order or outside the image"
        previous = target
    return None


BANNER = "Generated from the routine table of the frame decoder image; do not edit."


def convention(routines):
    """The calling convention as lines of text, the same in every include file."""
    kept = [r.name for r in routines if not r.clears_df]
    return [
        "Loading: the first 512 bytes of FRAMEDEC.EXE are its MZ header. The code image",
        "is everything behind them; copy it unchanged to any segment and offset where it",
        "fits in the segment (it needs no fix-ups, holds no data and no stack). Entry",
        "offsets count from the first byte of the code image, not of the file: routine",
        "k is at the code image's segment:offset plus its entry offset.",
        "",
        "Calling convention, the same for every routine: far call; the arguments pushed",
        "in the order declared, a far pointer as its segment word and then its offset",
        "word, every other argument as one 16-bit word; the routine removes its",
        "argument bytes when it returns and returns nothing.",
        "Preserved: DS, BP, SS and SP (apart from the arguments removed), the caller's",
        "stack, the interrupt flag.",
        "Not preserved: AX, BX, CX, DX, SI, DI, ES and the other flags. A caller that",
        "keeps variables in SI or DI (register variables) must not rely on them",
        "across a call.",
        "Direction flag: cleared (string operations ascending) on entry by every",
        f"routine except {', '.join(kept)}, which leaves it as the caller set it."
        if kept else "Direction flag: cleared on entry by every routine.",
    ]


def c_type(kind):
    return {"far_in": "const unsigned char FRAMEDEC_FAR *",
            "far_out": "unsigned char FRAMEDEC_FAR *",
            "word": "unsigned short "}[kind]


def pascal_type(kind):
    return {"far_in": "Pointer", "far_out": "Pointer", "word": "Word"}[kind]


def arg_text(r):
    words = {"far_in": "far pointer, read", "far_out": "far pointer, written",
             "word": "word"}
    return "; ".join(f"{name}: {words[kind]}" for kind, name in r.args)


def opening(title, language, prefix, routines, usage):
    """The comment that opens an include: what it is, the loading rule and the
    convention, then how to use it; each line behind `prefix` (the first behind the
    title)."""
    text = [f"entry points and declarations of the frame decoder image, for {language}",
            "players.", BANNER, ""] + convention(routines) + [""] + usage
    first, rest = text[0], text[1:]
    return [f"{title}: {first}"] + [f"{prefix}{t}".rstrip() for t in rest]


def write_nasm(path, routines):
    lines = opening("; FRAMEDEC.INC", "NASM", "; ", routines, [
        "<Name>_ENTRY: offset in the code image; <Name>_ARGS: argument bytes",
        "removed; <Name>_CLD: 1 when the routine clears the direction flag."])
    lines += ["", f"FRAMEDEC_HEADER_BYTES equ {HEADER_BYTES}",
              f"FRAMEDEC_ROUTINES equ {len(routines)}"]
    for r in routines:
        lines += ["", f"; {r.name}: {arg_text(r)}",
                  f"{r.name}_ENTRY equ {r.offset}", f"{r.name}_ARGS equ {r.arg_bytes}",
                  f"{r.name}_CLD equ {int(r.clears_df)}"]
    write_dos_text(path, lines)


def write_c(path, routines):
    lines = opening("/* FRAMEDEC.H", "C", "   ", routines, [
        "Each routine has <Name>_ENTRY (offset in the code image), <Name>_ARGS",
        "(argument bytes removed), <Name>_CLD (1 when it clears the direction",
        "flag) and <Name>Proc, the type of a far pointer to it. For the code",
        "image placed at segment:offset:",
        "  DecodeByteRunProc decodeByteRun = FRAMEDEC_ENTRY_POINT(DecodeByteRunProc,",
        "      segment, offset, DecodeByteRun_ENTRY);",
        "  decodeByteRun(chunk, frame, 320, 200);"])
    lines += ["*/",
              "#ifndef FRAMEDEC_H",
              "#define FRAMEDEC_H",
              "",
              "/* A 16-bit compiler (16-bit int) gets far pointers and the pascal calling",
              "   convention (arguments pushed in the order declared, removed by the",
              "   routine); any other compiler sees the same declarations without them,",
              "   so that it can check this file. Define both beforehand for a compiler",
              "   that spells them otherwise. */",
              "#if !defined(FRAMEDEC_FAR) || !defined(FRAMEDEC_PASCAL)",
              "#include <limits.h>",
              "#endif",
              "#ifndef FRAMEDEC_FAR",
              "#if INT_MAX == 32767",
              "#define FRAMEDEC_FAR far",
              "#else",
              "#define FRAMEDEC_FAR",
              "#endif",
              "#endif",
              "#ifndef FRAMEDEC_PASCAL",
              "#if INT_MAX == 32767",
              "#define FRAMEDEC_PASCAL pascal",
              "#else",
              "#define FRAMEDEC_PASCAL",
              "#endif",
              "#endif",
              "",
              "/* A far pointer of the given type to the routine at `entry` of the code",
              "   image placed at segment:offset. */",
              "#define FRAMEDEC_ENTRY_POINT(type, segment, offset, entry) \\",
              "  ((type)(((unsigned long)(segment) << 16) + (unsigned)(offset) + (entry)))",
              "",
              f"#define FRAMEDEC_HEADER_BYTES {HEADER_BYTES}",
              f"#define FRAMEDEC_ROUTINES {len(routines)}"]
    for r in routines:
        params = ",\n    ".join(f"{c_type(kind)}{name}" for kind, name in r.args)
        lines += ["", f"/* {r.name}: {arg_text(r)} */",
                  f"#define {r.name}_ENTRY {r.offset}",
                  f"#define {r.name}_ARGS {r.arg_bytes}",
                  f"#define {r.name}_CLD {int(r.clears_df)}",
                  f"typedef void (FRAMEDEC_FAR FRAMEDEC_PASCAL *{r.name}Proc)(",
                  f"    {params});"]
    lines += ["", "#endif"]
    write_dos_text(path, lines)


def write_pascal(path, routines):
    lines = opening("{ FDCONST.PAS", "Pascal", "  ", routines, [
        "Each routine has <Name>Entry (offset in the code image), <Name>Args",
        "(argument bytes removed), <Name>ClearsDF and <Name>Proc, a procedure",
        "type (called far, pascal order) for it. For the code image placed at",
        "Segment:Offset:",
        "  var DecodeByteRun: DecodeByteRunProc;",
        "  @DecodeByteRun := Ptr(Segment, Offset + DecodeByteRunEntry);",
        "  DecodeByteRun(Chunk, Frame, 320, 200);"])
    lines[-1] += " }"
    lines += ["unit FDConst;",
              "",
              "interface",
              "",
              "const",
              f"  FrameDecHeaderBytes = {HEADER_BYTES};",
              f"  FrameDecRoutines = {len(routines)};"]
    for r in routines:
        lines += ["", f"  {{ {r.name}: {arg_text(r)} }}",
                  f"  {r.name}Entry = {r.offset};",
                  f"  {r.name}Args = {r.arg_bytes};",
                  f"  {r.name}ClearsDF = {'True' if r.clears_df else 'False'};"]
    lines += ["", "type"]
    for r in routines:
        params = "; ".join(f"{name}: {pascal_type(kind)}" for kind, name in r.args)
        lines.append(f"  {r.name}Proc = procedure({params});")
    lines += ["", "implementation", "", "end."]
    write_dos_text(path, lines)


def write_dos_text(path, lines):
    with open(path, "w", encoding="ascii", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")


def main():
    asm_path, exe_path, outdir = sys.argv[1:4]
    routines = read_table(asm_path)
    with open(exe_path, "rb") as f:
        error = check_image(f.read(), routines)
    if error:
        sys.exit(f"{exe_path}: {error}")
    write_nasm(f"{outdir}/FRAMEDEC.INC", routines)
    write_c(f"{outdir}/FRAMEDEC.H", routines)
    write_pascal(f"{outdir}/FDCONST.PAS", routines)


if __name__ == "__main__":
    main()
