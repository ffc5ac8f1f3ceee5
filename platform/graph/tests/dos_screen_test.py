"""GRAPHTST.EXE on a DOS machine against its host twin: the screen of the real VGA must
equal the twin's PNG pixel by pixel, every step of the scene must have worked
(GraphResult), and the VGA registers must be back at the BIOS defaults after the last
drawing call; after a key the program leaves graphics and ends with exit code 0.

  --machine dosbox  in DOSBox, compared in RGB
  --machine pc      on a real DOS kernel in the PC emulator (standard VGA), compared in the
                    DAC's values; there GRAPHTST NOGRAPH must also write the graphics
                    layer's one line to standard output (redirected to a file) and end
                    with exit code 1
"""

import argparse
import os
import shutil
import subprocess
import sys

import dosbox
import pc
import pngrgb
from dostest import check, exit_code, scratch, verdict, written

MESSAGE = b"BGI Error: Graphics not initialized (use InitGraph)\r\n"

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


def on_dosbox(args, twin_png):
    with scratch("graphtst-") as work:
        shutil.copy(args.exe, os.path.join(work, "GRAPHTST.EXE"))
        commands = ["c:", "GRAPHTST.EXE"] + dosbox.exit_code_lines("C:\\RC.TXT")
        with dosbox.Window([f"mount c {work}"], commands) as w:
            if not check(w.wait_title("GRAPHTST"), "GRAPHTST started"):
                return
            # GRAPHTST writes its verdict in one piece, complete with its last line end.
            drawn = os.path.join(work, "DRAWN.TXT")
            text = dosbox.wait_for_content(drawn, lambda t: t.endswith("\n"), 30)
            if not check(text is not None, "the scene was finished within 30 s "
                                           f"(DRAWN.TXT: {written(drawn)!r})"):
                return
            status, _ = drawn_report(text)
            check(status == "ok", f"every step of the scene worked (GraphResult: {status!r})")
            check_registers(text)
            dos_png = w.screenshot(os.path.join(args.out, "graph_scene_dos.png"))
            w.key("space")
            # The exit code line is complete with its line end.
            dosbox.wait_for_content(os.path.join(work, "RC.TXT"), lambda t: t.endswith("\n"), 20)
        diff = pngrgb.differences(pngrgb.read_rgb(dos_png), pngrgb.read_rgb(twin_png))
        check(not diff, f"{dos_png} equals {twin_png}" if not diff else
              f"{len(diff)} pixels differ between {dos_png} and {twin_png}; first: {diff[:10]}")
        rc = exit_code(os.path.join(work, "RC.TXT"))
        check(rc == 0, f"exit code {rc} after the key")


def on_pc(args, twin_png):
    pc.require_dos_image()
    autoexec = ["C:", "A:\\GRAPHTST.EXE", *pc.rc_lines("scene"),
                "A:\\GRAPHTST.EXE NOGRAPH > C:\\OUT.TXT", *pc.rc_lines("nograph"),
                "A:\\STOP.COM"]
    with pc.steps("GRAPHTST on the PC"):
        with pc.Machine({"GRAPHTST.EXE": args.exe}, hard_disk={"TMP\\KEEP.TXT": b"x"},
                        autoexec=autoexec, out=args.out) as m:
            m.wait_screen(pngrgb.read_rgb(twin_png), "the scene as the twin draws it",
                          timeout=60, dest="graph_scene_pc.png")
            check(True, f"the screen equals {twin_png} in DAC values")
            m.key("spc")
            rc = m.wait_rc("scene")
            check(rc == 0, f"exit code {rc} after the key")
            rc = m.wait_rc("nograph")
            check(rc == 1, f"GRAPHTST NOGRAPH ended with exit code {rc}, wanted 1")
            check(m.wait_stopped(), "the PC switched off")
            text = (m.read_file("c", "DRAWN.TXT") or b"").decode("ascii", "replace")
            status, _ = drawn_report(text)
            check(status == "ok", f"every step of the scene worked (GraphResult: {status!r})")
            check_registers(text)
            out = m.read_file("c", "OUT.TXT")
            check(out == MESSAGE, f"standard output {out!r}, wanted {MESSAGE!r}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--machine", choices=["dosbox", "pc"], default="dosbox")
    ap.add_argument("--exe", required=True)
    ap.add_argument("--twin", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    twin_png = os.path.join(args.out, "graph_scene_twin.png")
    subprocess.run([args.twin, twin_png], check=True)
    (on_pc if args.machine == "pc" else on_dosbox)(args, twin_png)
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
