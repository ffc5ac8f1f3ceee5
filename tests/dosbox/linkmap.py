"""What a DOS program's GNU ld link map (build/dos-elf/NAME.map) says about its memory:
the values of the linker script's symbols and the bytes each object file puts into the
image."""

import os
import re

# The graphics layer's object files in a DOS image: its code (with the VGA driver) and
# the two linked stroked fonts.
GRAPHICS_GROUPS = {
    "graph.cc.o": "layer", "vga_driver.cc.o": "layer", "strokefont.cc.o": "layer",
    "font_images.cc.o": "fonts",
}


def symbols(map_path):
    """{name: value} of the symbols the linker script sets ('__stack_top = .')."""
    out = {}
    for line in open(map_path):
        m = re.match(r"^\s+0x([0-9a-f]+)\s+(\w+) = ", line)
        if m and m.group(2) not in out:
            out[m.group(2)] = int(m.group(1), 16)
    return out


def image_bytes(map_path, groups=GRAPHICS_GROUPS):
    """Bytes per group in the loaded sections (.text, .rodata, .data) of a map, and per
    object file of the groups."""
    sums = {g: 0 for g in groups.values()}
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
        name = os.path.basename(m.group(2))
        if name in groups:
            size = int(m.group(1), 16)
            sums[groups[name]] += size
            detail[name] = detail.get(name, 0) + size
    return sums, detail
