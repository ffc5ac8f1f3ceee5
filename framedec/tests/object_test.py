#!/usr/bin/env python3
"""FRAMEDEC.OBJ as a linker reads it: one segment named CODE holding the same bytes as
the image, and the nine routine names PUBLIC at the offsets that FRAMEDEC.INC gives for
the jump table's targets. Also the MZ header of FRAMEDEC.EXE and the entry table of
FRAMEDEC.INC against the routine order and argument bytes that players rely on, and a
module header that names the source by its base name alone, so that the object is
the same wherever the tree was built."""
import os
import re
import struct
import sys

import interface
from machines.checks import check, verdict

obj_path, exe_path, inc_path, asm_dir = sys.argv[1:5]
obj = open(obj_path, "rb").read()
image = open(exe_path, "rb").read()[512:]

# Place k is at image offset 3 * (k - 1); the routine removes that many argument bytes.
ROUTINES = [(name, interface.arg_bytes(args)) for name, args, _ in interface.ROUTINES]


names, segments, publics, code, modules = [], [], {}, bytearray(), []
pos = 0
while pos < len(obj):
    kind, length = obj[pos], struct.unpack_from("<H", obj, pos + 1)[0]
    body = obj[pos + 3:pos + 3 + length - 1]  # without the checksum
    if kind == 0x80:  # THEADR: the module's name
        modules.append(body[1:1 + body[0]].decode("latin-1"))
    elif kind == 0x96:  # LNAMES
        i = 0
        while i < len(body):
            names.append(body[i + 1:i + 1 + body[i]].decode())
            i += 1 + body[i]
    elif kind == 0x98:  # SEGDEF: attributes, length, name index
        segments.append(names[body[3] - 1])
    elif kind == 0x90:  # PUBDEF: group, segment, then name/offset/type entries
        i = 2
        while i < len(body):
            n = body[i]
            publics[body[i + 1:i + 1 + n].decode()] = struct.unpack_from("<H", body, i + 1 + n)[0]
            i += 1 + n + 3
    elif kind == 0xA0:  # LEDATA: segment, offset, bytes
        offset = struct.unpack_from("<H", body, 1)[0]
        code[offset:offset + len(body) - 3] = body[3:]
    elif kind == 0x9C:  # FIXUPP: the image must need none
        check(False, "object holds a fix-up record")
    pos += 3 + length

check(len(modules) == 1 and os.path.basename(modules[0]) == modules[0]
      and os.path.isfile(os.path.join(asm_dir, modules[0])),
      f"module header names a source of {asm_dir} by its base name: {modules}")
for place in {os.path.abspath(asm_dir), os.path.abspath(os.path.dirname(obj_path))}:
    check(place.encode() not in obj, f"object holds no build path ({place})")
check(segments == ["CODE"], f"one segment named CODE: {segments}")
check(bytes(code) == image, "object code equals the image")
exe = open(exe_path, "rb").read()
(magic, last, pages, relocs, header_par, minalloc, maxalloc, ss, sp, _sum, ip, cs,
 reloc_at) = struct.unpack_from("<2s12H", exe, 0)
check(magic == b"MZ" and header_par == 32, "MZ header of 512 bytes")
check((pages - 1) * 512 + (last or 512) == len(exe), "page counts give the file size")
check(relocs == 0, "no relocation entries")
check((cs, ip, ss, sp) == (0, 0, 0, 0), "start address and stack 0:0")
check((minalloc, maxalloc) == (0, 0), "no extra memory claimed")

include = open(inc_path).read()
entries = re.findall(r"^(\w+)_ENTRY equ (\d+)", include, re.M)
args = re.findall(r"^(\w+)_ARGS equ (\d+)", include, re.M)
check([(n, int(o)) for n, o in entries] == [(n, 3 * k) for k, (n, _) in enumerate(ROUTINES)],
      "FRAMEDEC.INC: the nine routines in order at offsets 0, 3, ... 24")
check([(n, int(a)) for n, a in args] == ROUTINES, "FRAMEDEC.INC: argument bytes")
for name, offset in entries:
    offset = int(offset)
    target = (offset + 3 + struct.unpack_from("<h", image, offset + 1)[0]) & 0xFFFF
    check(publics.get(name) == target, f"{name} PUBLIC at the target of its jump")
sys.exit(verdict())
