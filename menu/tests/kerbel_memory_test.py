"""The memory of KERBEL.EXE as DOS sees it, from its MZ header and its link map: 9000
bytes of stack, a heap of at most 6000 bytes, a resident block of at most 3,642
paragraphs (PSP, image, uninitialised data, stack and the whole heap), a header minimum
that covers code, data and stack but no heap; and the graphics layer (driver and both
fonts) within its 18,657 bytes.

usage: kerbel_memory_test.py KERBEL.EXE kerbel.map
"""

import sys

from machines import dosmemory
from machines.checks import check, verdict

STACK_BYTES = 9000
HEAP_MOST = 6000
RESIDENT_PARAGRAPHS = 3642
GRAPHICS_BYTES = 18657

PSP_BYTES = 0x100  # the image is linked at 100h, after the PSP in the same segment


def main():
    exe, map_path = sys.argv[1:3]
    h = dosmemory.mz_header(exe)
    if not check(h is not None, f"{exe} has an MZ header"):
        return verdict()
    sym = dosmemory.symbols(map_path)
    need = ("__stack_bottom", "__stack_top", "__heap_start", "__heap_end")
    if not check(all(n in sym for n in need), f"the link map gives {', '.join(need)}"):
        return verdict()

    stack = sym["__stack_top"] - sym["__stack_bottom"]
    check(stack == STACK_BYTES, f"stack {stack} bytes (wanted {STACK_BYTES})")
    check(h["sp"] == sym["__stack_top"] & 0xFFFE,
          f"the header's SP {h['sp']:#x} is the stack's top {sym['__stack_top']:#x}")

    # DOS gives at most image + maxalloc paragraphs after the PSP, at least image + minalloc.
    most_end = PSP_BYTES + (h["image_paras"] + h["max"]) * 16
    least_end = PSP_BYTES + (h["image_paras"] + h["min"]) * 16
    heap_most = most_end - sym["__heap_start"]
    check(heap_most == HEAP_MOST, f"heap at most {heap_most} bytes as the header claims it "
                                  f"(wanted {HEAP_MOST})")
    check(sym["__heap_end"] - sym["__heap_start"] == HEAP_MOST,
          f"the linked heap is {sym['__heap_end'] - sym['__heap_start']} bytes")
    check(sym["__stack_top"] <= least_end < sym["__stack_top"] + 16,
          f"the header's minimum ends at {least_end:#x}: code, data and stack (top "
          f"{sym['__stack_top']:#x}), no heap")
    resident = dosmemory.block_paragraphs(exe, "max")
    check(resident <= RESIDENT_PARAGRAPHS,
          f"resident block {resident} paragraphs (at most {RESIDENT_PARAGRAPHS})")

    sums, detail = dosmemory.image_bytes(map_path)
    total = sum(sums.values())
    check(detail.get("font_images.cc.o", 0) > 0 and detail.get("graph.cc.o", 0) > 0,
          f"the map shows the graphics layer's objects: {sorted(detail)}")
    check(total <= GRAPHICS_BYTES,
          f"graphics layer and fonts {total} bytes ({sums}) (at most {GRAPHICS_BYTES})")
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
