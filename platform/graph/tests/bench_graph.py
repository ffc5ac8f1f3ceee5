"""Figures of the graphics layer: bytes of the layer (driver, graph.cc, stroked text)
and of the two fonts in a DOS image, from its linker map; and the time GRAPHBEN takes
to draw the title and the menu frame on a slow machine (DOSBox, cycles=fixed 3000),
in BIOS timer ticks of 54.9 ms."""

import argparse
import os
import shutil
import sys

import dosbox
from linkmap import image_bytes
from dostest import scratch

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--map", required=True)
    ap.add_argument("--cycles", default="fixed 3000")
    args = ap.parse_args()

    sums, detail = image_bytes(args.map)
    print(f"image bytes ({os.path.basename(args.map)}):")
    for name, size in sorted(detail.items()):
        print(f"  {name:20} {size:6}")
    total = sums["layer"] + sums["fonts"]
    print(f"  layer {sums['layer']} + fonts {sums['fonts']} = {total} (budget 18657)")

    with scratch("graphben-") as work:
        shutil.copy(args.exe, os.path.join(work, "GRAPHBEN.EXE"))
        dosbox.run_headless([f"mount c {work}"], ["c:", "GRAPHBEN.EXE"], timeout=240,
                            cycles=args.cycles)
        out = os.path.join(work, "BENCH.TXT")
        if not os.path.exists(out):
            print("GRAPHBEN wrote no figures")
            return 1
        print(f"drawing time at cycles={args.cycles}, BIOS ticks (x 54.9 ms):")
        for line in open(out):
            parts = line.split()
            if len(parts) >= 2:
                ms = int(parts[1]) * 54.9
                print(f"  {parts[0]:12} {parts[1]:>5} ticks  ~{ms:7.0f} ms  {' '.join(parts[2:])}")
        return 0


if __name__ == "__main__":
    sys.exit(main())
