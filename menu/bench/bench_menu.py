"""The menu on a slow PC (DOSBox at cycles=fixed 3000 by default), in BIOS timer ticks.

1. KERBEL.EXE as shipped, timed from outside by POLLPROB.COM, a resident probe: from the
   graphics start (INT 10h, mode 12h) to the menu's keyboard polls after the title and
   frame and after the list; and per highlight move, from the poll that sees a cursor key
   to the next poll after the redraw.
2. GRAPHBEN: the menu's own drawing steps one by one, beside the least work each needs
   (menu_lower_bound: video bytes the step changes, from the same code on the host, and
   processor cycles for them in its model).
3. The bytes of the graphics layer (driver, graph.cc, stroked text) and the two fonts in
   KERBEL.EXE, and KERBEL.EXE's resident block (program prefix, image, the memory the MZ
   header claims above it).
"""

import argparse
import os
import re
import struct
import subprocess
import sys

import machines
from machines.dosmemory import block_paragraphs, image_bytes, mz_header

TICK_MS = 1000 / 18.2065
LAYER_BUDGET = 18657
GOAL_SHOWN, GOAL_MOVE = 6, 2


def run_graphben(exe, cycles):
    """{step: (ticks, status)} from GRAPHBEN's BENCH.TXT."""
    with machines.open("dosbox", {"c": {"GRAPHBEN.EXE": exe}}, ["GRAPHBEN.EXE"],
                       cycles=cycles) as m:
        m.wait_stopped(240)
        out = m.read_file("c", "BENCH.TXT")
        if out is None:
            return None
        steps = {}
        for line in out.decode(errors="replace").splitlines():
            parts = line.split()
            if len(parts) == 3:
                steps[parts[0]] = (int(parts[1]) / 65536, parts[2])
        return steps


def written_out(data):
    """True once the probe's file holds all the records its header counts."""
    if len(data) < 6 or data[:4] != b"PRB1":
        return len(data) >= 6
    return len(data) >= 6 + 8 * struct.unpack_from("<H", data, 4)[0]


def run_probe(kerbel, probe, cycles):
    """The probe's records [(kind, time in ticks)], or None."""
    # The menu never ends: DOSBox is stopped once the probe has written its file.
    files = {"KERBEL.EXE": kerbel, "POLLPROB.COM": probe}
    with machines.open("dosbox", {"c": files}, ["POLLPROB.COM", "KERBEL.EXE"],
                       cycles=cycles) as m:
        try:
            data = m.wait_file("c", "PROBE.DAT", written_out, timeout=240)
        except machines.Failed:
            return None
        if data[:4] != b"PRB1":
            return None
        (count,) = struct.unpack_from("<H", data, 4)
        records = []
        for i in range(count):
            kind, _, ticks, pit = struct.unpack_from("<BBIH", data, 6 + 8 * i)
            records.append((chr(kind), ticks + ((65536 - pit) & 0xFFFF) / 65536))
        return records


def lower_bounds(tool, cycles):
    """{step: (bytes, ticks)} at the given fixed cycles per millisecond."""
    per_tick = int(re.sub(r"\D", "", cycles) or 3000) * TICK_MS
    out = subprocess.run([tool], capture_output=True, text=True, check=True).stdout
    bounds = {}
    for line in out.splitlines():
        name, nbytes, ncycles = line.split()
        bounds[name] = (int(nbytes), int(ncycles) / per_tick)
    return bounds


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--kerbel", required=True)
    ap.add_argument("--kerbel-map", required=True)
    ap.add_argument("--graphben", required=True)
    ap.add_argument("--probe", required=True)
    ap.add_argument("--lower-bound", required=True)
    ap.add_argument("--cycles", default="fixed 3000")
    ap.add_argument("--items", default="the build's menu", help="which menu, for the heading")
    args = ap.parse_args()
    failed = False

    bounds = lower_bounds(args.lower_bound, args.cycles)
    steps = run_graphben(args.graphben, args.cycles)
    records = run_probe(args.kerbel, args.probe, args.cycles)

    print(f"KERBEL.EXE with {args.items} at cycles={args.cycles}, timed by the resident probe (ticks of "
          f"{TICK_MS:.1f} ms):")
    if not records:
        print("  the probe wrote no figures")
        failed = True
    else:
        start = next(t for k, t in records if k == "M")
        polls = [t for k, t in records if k == "F"]
        moves = [p - k for (a, k), (b, p) in zip(records, records[1:]) if a == "K" and b == "P"]
        print(f"  {'graphics start -> first poll (title, frame)':46} {polls[0] - start:6.2f}")
        shown = polls[1] - start
        print(f"  {'graphics start -> poll after the list (shown)':46} {shown:6.2f}"
              f"   goal <= {GOAL_SHOWN}")
        worst = max(moves)
        print(f"  {'one highlight move, key seen -> next poll':46} {worst:6.2f}"
              f"   goal <= {GOAL_MOVE}   (worst of {len(moves)}: "
              + " ".join(f"{m:.2f}" for m in moves) + ")")
        print(f"  within the goal: shown {'yes' if shown <= GOAL_SHOWN else 'NO'}, "
              f"move {'yes' if worst <= GOAL_MOVE else 'NO'}")

    print(f"GRAPHBEN, the menu's drawing steps at cycles={args.cycles}, ticks:")
    if not steps:
        print("  GRAPHBEN wrote no figures")
        failed = True
    else:
        print(f"  {'step':12} {'measured':>9} {'lower bound':>12} {'video bytes':>12}  result")
        for name, (ticks, status) in steps.items():
            nbytes, bound = bounds.get(name, (0, 0.0))
            shown = f"{bound:12.2f}" if name in bounds else f"{'':12}"
            nb = f"{nbytes:12}" if name in bounds else f"{'':12}"
            result = "ok" if status == "ok" else f"GraphResult {status}"
            print(f"  {name:12} {ticks:9.2f} {shown} {nb}  {result}")
        menu = ("outlines", "fills", "credit", "frame", "list")
        total = sum(steps[n][0] for n in menu if n in steps)
        bound = sum(bounds[n][1] for n in menu if n in bounds)
        print(f"  {'title+frame+list':12} {total:9.2f} {bound:12.2f}")

    sums, detail = image_bytes(args.kerbel_map)
    total = sums["layer"] + sums["fonts"]
    print(f"graphics layer in KERBEL.EXE: layer {sums['layer']} + fonts {sums['fonts']} = "
          f"{total} bytes (budget {LAYER_BUDGET})  "
          + ", ".join(f"{n} {s}" for n, s in sorted(detail.items())))
    h = mz_header(args.kerbel)
    most, least = block_paragraphs(args.kerbel, "max"), block_paragraphs(args.kerbel, "min")
    print(f"KERBEL.EXE resident block: {most} paragraphs ({most * 16} bytes) at most, "
          f"{least} ({least * 16} bytes, no heap) at least: image {h['image']}, "
          f"minalloc {h['min']}, maxalloc {h['max']} paragraphs")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
