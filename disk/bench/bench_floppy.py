"""`make bench`: what the service floppy costs and leaves.

1. The shell screen's text font in KERBEL.EXE: its glyphs and runs, the code that loads
   them, and the resident block of the menu (from the MZ header and the link map).
2. The memory the first tool gets, in paragraphs, from the stand-in tool started by the
   menu of the service floppy on FreeDOS in QEMU: with CONFIG.SYS as the floppy had it
   before, as it is now, and with the least the DOS image takes (every value at its
   lowest, no interrupt stacks) as the bound no choice of values goes beyond.

usage: bench_floppy.py --build BUILD
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import threading

import machines
from disk import diskimage
from machines import checks, dosmemory, pc, qemu, standin

DISK = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

CONFIGS = [
    ("before (FILES=20, BUFFERS=20, /E:1024)",
     ["FILES=20", "BUFFERS=20", "SHELL=A:\\COMMAND.COM A:\\ /E:1024 /P"]),
    ("as built", None),
    ("least the DOS allows (FILES=5, BUFFERS=1, LASTDRIVE=C, STACKS=0,0, /E:160)",
     ["FILES=5", "BUFFERS=1", "LASTDRIVE=C", "STACKS=0,0", "SHELL=A:\\COMMAND.COM A:\\ /E:160 /P"]),
]

# What the text font puts into the image: its object (glyphs, runs, the font's record)
# and the two routines that load it.
FONT_OBJECT = re.compile(r"/text_font\.cc\.o$")
FONT_CODE = re.compile(r"^\.text\._ZN(3Crt8LoadFont|10TextDevice10LoadGlyphs)")


def font_bytes(map_path):
    """(data bytes, code bytes) of the text font in a link map."""
    data = code = 0
    section = None
    for line in open(map_path):
        m = re.match(r"^ (\.\S+)", line)
        if m:
            section = m.group(1)
        m = re.match(r"^(?: \.\S+)?\s+0x[0-9a-f]+\s+(0x[0-9a-f]+)\s+(\S+\.o)\s*$", line)
        if not m or not section or not re.match(r"\.(text|rodata|data)", section):
            continue
        size, obj = int(m.group(1), 16), m.group(2)
        if FONT_OBJECT.search(obj):
            data += size
        elif FONT_CODE.match(section):
            code += size
    return data, code


def first_tool(image, config, standin_exe, results, key):
    """Boots a copy of the floppy (with config as its CONFIG.SYS when given) and notes
    the paragraphs the stand-in tool of item 3 gets."""
    try:
        with checks.scratch("bench-floppy-") as work:
            own = os.path.join(work, "SERVICE.IMG")
            shutil.copy(image, own)
            if config:
                diskimage.put_files(own, {"CONFIG.SYS": diskimage.batch_file(config)})
            with machines.open("qemu", {"c": standin.hard_disk(standin_exe)}, boot_image=own,
                               stop=False) as m:
                m.wait_steady("the menu", 60, size=(640, 480))
                m.key("down", "down", "ret")
                results[key] = standin.wait_screen(m)[1]
    except machines.Failed as e:
        results[key] = f"not measured: {e}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    a = ap.parse_args()
    kerbel = os.path.join(a.build, "dos", "KERBEL.EXE")
    data, code = font_bytes(os.path.join(a.build, "dos-elf", "kerbel.map"))
    print(f"text font of the shell screen in KERBEL.EXE: {data + code} bytes "
          f"({data} of glyphs and runs, {code} of code that loads them)")
    print(f"KERBEL.EXE resident block: {dosmemory.block_paragraphs(kerbel, 'max')} paragraphs "
          f"(budget 3642)")

    dos_image = pc.dos_image()
    if not dos_image or qemu.unavailable():
        print(f"memory for the first tool skipped: {qemu.unavailable() or 'no DOS image'}")
        return 0
    with checks.scratch("bench-floppy-") as work:
        image = os.path.join(work, "SERVICE.IMG")
        r = subprocess.run([sys.executable, os.path.join(DISK, "mkfloppy.py"), "--build", a.build,
                            "--dos-image", dos_image, "--out", image], capture_output=True, text=True)
        if r.returncode != 0:
            print(f"memory for the first tool: the floppy was not made: {r.stdout.strip()}")
            return 1
        config = diskimage.read_file(image, "CONFIG.SYS").decode("ascii").split("\r\n")[:-1]
        results = {}
        runs = [threading.Thread(target=first_tool, args=(image, c, os.path.join(
            a.build, "dos-tests", "STANDIN.EXE"), results, n)) for n, (_, c) in enumerate(CONFIGS)]
        for t in runs:
            t.start()
        for t in runs:
            t.join()
    print("memory the first tool gets (paragraphs, stand-in of item 3 on FreeDOS):")
    for n, (what, _) in enumerate(CONFIGS):
        shown = what if n != 1 else f"as built ({', '.join(config)})"
        got = results.get(n)
        extra = f" ({got - results[0]:+d})" if isinstance(got, int) and isinstance(results.get(0), int) and n else ""
        print(f"  {shown}: {got}{extra}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
