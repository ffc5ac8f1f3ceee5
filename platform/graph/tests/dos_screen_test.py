"""GRAPHTST.EXE on a DOS machine against its host twin: the screen of the real VGA must
equal the twin's PNG pixel by pixel (as the machine's pictures compare: RGB in DOSBox,
the DAC's values on a PC), every step of the scene must have worked (GraphResult), and
the VGA registers must be back at the BIOS defaults after the last drawing call; after a
key the program leaves graphics and ends with exit code 0 (GRAPHTST NOGRAPH:
dos_nograph_test.py).

usage: dos_screen_test.py --machine NAME --exe GRAPHTST.EXE --twin graph_scene --out DIR
"""

import os
import subprocess
import sys

import machines
from machines import pngrgb
from machines.checks import check, verdict

# What the BIOS leaves in mode 12h and the driver must leave after every call:
# (name, register in DRAWN.TXT, bits compared, value).
DEFAULTS = [
    ("Set/Reset", "GC0", 0x0F, 0x00),
    ("Enable Set/Reset", "GC1", 0x0F, 0x00),
    ("Color Compare", "GC2", 0x0F, 0x00),
    ("Data Rotate / function", "GC3", 0x1F, 0x00),
    ("write mode", "GC5", 0x03, 0x00),
    ("read mode", "GC5", 0x08, 0x00),
    ("Color Don't Care", "GC7", 0x0F, 0x0F),
    ("Bit Mask", "GC8", 0xFF, 0xFF),
    ("Map Mask", "SEQ2", 0x0F, 0x0F),
]


def drawn_report(text):
    """DRAWN.TXT: the status line, then "GC v0 .. v8 SEQ2 v" in hex. Returns the status
    and a dict of register values (None when the line is missing or malformed)."""
    lines = text.splitlines()
    status = lines[0] if lines else ""
    words = lines[1].split() if len(lines) > 1 else []
    if len(words) != 12 or words[0] != "GC" or words[10] != "SEQ2":
        return status, None
    try:
        regs = {f"GC{i}": int(words[1 + i], 16) for i in range(9)}
        regs["SEQ2"] = int(words[11], 16)
    except ValueError:
        return status, None
    return status, regs


def check_registers(text):
    status, regs = drawn_report(text)
    if not check(regs is not None, f"DRAWN.TXT holds the VGA registers ({text!r})"):
        return
    for name, reg, mask, want in DEFAULTS:
        got = regs[reg] & mask
        check(got == want, f"{name} ({reg} & {mask:02X}h) is {got:02X}h after the scene, "
                           f"BIOS default {want:02X}h")


def scene(args, twin_png):
    lines = ["C:", "GRAPHTST.EXE", machines.ExitCode("scene")]
    with machines.open(args.machine, drives={"c": {"GRAPHTST.EXE": args.exe}}, lines=lines,
                       out=args.out, screen=True) as m:
        check(m.wait_program("GRAPHTST"), "GRAPHTST started")
        shot = m.wait_screen(pngrgb.read_rgb(twin_png), "the scene as the twin draws it",
                             timeout=60, dest="graph_scene_dos.png")
        pngrgb.write_png(os.path.join(args.out, "graph_scene_dos.png"), shot)
        check(True, f"the screen equals {twin_png}")
        m.key("spc")
        rc = m.wait_rc("scene")
        check(rc == 0, f"exit code {rc} after the key")
        check(m.wait_stopped(), "the machine switched off")
        text = (m.read_file("c", "DRAWN.TXT") or b"").decode("ascii", "replace")
        status, _ = drawn_report(text)
        check(status == "ok", f"every step of the scene worked (GraphResult: {status!r})")
        check_registers(text)


def main():
    ap = machines.scenario_arguments()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--twin", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    twin_png = os.path.join(args.out, "graph_scene_twin.png")
    subprocess.run([args.twin, twin_png], check=True)
    with machines.steps("GRAPHTST"):
        scene(args, twin_png)
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
