"""What a DOS program's MZ header and its GNU ld link map (build/dos-elf/NAME.map) say
about its memory: the load image and the paragraphs DOS gives at least and at most, the
values of the linker script's symbols, and the bytes the graphics layer puts into the
image."""

import os
import re
import struct

PSP_PARAGRAPHS = 16


def mz_header(exe_path):
    """{"image": bytes of the load image, "image_paras", "min", "max" (minalloc and
    maxalloc), "sp"} of an MZ file, or None when it is not one."""
    raw = open(exe_path, "rb").read(0x1C)
    if raw[:2] != b"MZ" or len(raw) < 0x1C:
        return None
    last, pages, _, header_paras, min_extra, max_extra, _, sp = struct.unpack_from("<8H", raw, 2)
    image = (pages - 1) * 512 + (last or 512) - header_paras * 16
    return {"image": image, "image_paras": (image + 15) // 16, "min": min_extra,
            "max": max_extra, "sp": sp}


def block_paragraphs(exe_path, extra):
    """Paragraphs of the program's block, prefix included, with extra paragraphs beyond
    its image ("min" or "max" of the header, or a number)."""
    h = mz_header(exe_path)
    more = h[extra] if isinstance(extra, str) else extra
    return PSP_PARAGRAPHS + h["image_paras"] + more

# The graphics layer's object files in a DOS image, by the path the map gives them (its
# code with the VGA driver), and the two linked stroked fonts.
GRAPHICS_LAYER = re.compile(r"platform/graph/CMakeFiles/graph_dos\.dir/")
FONTS = "font_images.cc.o"


def symbols(map_path):
    """{name: value} of the symbols the linker script sets ('__stack_top = .')."""
    out = {}
    for line in open(map_path):
        m = re.match(r"^\s+0x([0-9a-f]+)\s+(\w+) = ", line)
        if m and m.group(2) not in out:
            out[m.group(2)] = int(m.group(1), 16)
    return out


def image_bytes(map_path):
    """Bytes of the graphics layer and the fonts in the loaded sections (.text, .rodata,
    .data) of a map, as {"layer": n, "fonts": n}, and per object."""
    sums = {"layer": 0, "fonts": 0}
    detail = {}
    section = None
    for line in open(map_path):
        m = re.match(r"^(\.\w+)\s", line)
        if m:
            section = m.group(1)
        if section not in (".text", ".rodata", ".data"):
            continue
        m = re.match(r"^\s+(?:\S+\s+)?0x[0-9a-f]+\s+(0x[0-9a-f]+)\s+(\S+\.o)\s*$", line)
        if not m:
            continue
        path, size = m.group(2), int(m.group(1), 16)
        if GRAPHICS_LAYER.search(path):
            group, name = "layer", path.split(".dir/")[1]
        elif os.path.basename(path) == FONTS:
            group, name = "fonts", FONTS
        else:
            continue
        sums[group] += size
        detail[name] = detail.get(name, 0) + size
    return sums, detail
