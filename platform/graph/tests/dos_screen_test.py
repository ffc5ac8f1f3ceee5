"""GRAPHTST.EXE on a DOS machine against its host twin: the screen of the real VGA must
equal the twin's PNG pixel by pixel, every step of the scene must have worked
(GraphResult); after a key the program leaves graphics and ends with exit code 0.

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


def on_dosbox(args, twin_png):
    with scratch("graphtst-") as work:
        shutil.copy(args.exe, os.path.join(work, "GRAPHTST.EXE"))
        commands = ["c:", "GRAPHTST.EXE"] + dosbox.exit_code_lines("C:\\RC.TXT")
        with dosbox.Window([f"mount c {work}"], commands) as w:
            if not check(w.wait_title("GRAPHTST"), "GRAPHTST started"):
                return
            # GRAPHTST writes its verdict in one piece, "ok" or "failed".
            drawn = os.path.join(work, "DRAWN.TXT")
            status = dosbox.wait_for_content(drawn, lambda t: t in ("ok", "failed"), 30)
            if not check(status is not None, "the scene was finished within 30 s "
                                             f"(DRAWN.TXT: {written(drawn)!r})"):
                return
            check(status == "ok", f"every step of the scene worked (GraphResult: {status!r})")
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
    want = pngrgb.dac_values(pngrgb.read_rgb(twin_png))
    autoexec = ["C:", "A:\\GRAPHTST.EXE", *pc.rc_lines("scene"),
                "A:\\GRAPHTST.EXE NOGRAPH > C:\\OUT.TXT", *pc.rc_lines("nograph"),
                "A:\\STOP.COM"]
    try:
        with pc.Machine({"GRAPHTST.EXE": args.exe}, hard_disk={"TMP\\KEEP.TXT": b"x"},
                        autoexec=autoexec, out=args.out) as m:
            try:
                m.wait_for(lambda: pngrgb.dac_values(m.screen()) == want,
                           "the scene as the twin draws it", timeout=60, every=0.3)
                check(True, f"the screen equals {twin_png} in DAC values")
            except pc.Failed as e:
                path, shot = m.screendump("graph_scene_pc.png")
                got = pngrgb.dac_values(shot)
                diff = pngrgb.differences(got, want) if got[:2] == want[:2] else "size"
                check(False, f"{e}: {len(diff)} pixels differ, first {diff[:5]}; {path}")
                return
            m.key("spc")
            rc = m.wait_rc("scene")
            check(rc == 0, f"exit code {rc} after the key")
            rc = m.wait_rc("nograph")
            check(rc == 1, f"GRAPHTST NOGRAPH ended with exit code {rc}, wanted 1")
            check(m.wait_stopped(), "the PC switched off")
            status = m.read_file("c", "DRAWN.TXT")
            check(status == b"ok", f"every step of the scene worked (GraphResult: {status!r})")
            out = m.read_file("c", "OUT.TXT")
            check(out == MESSAGE, f"standard output {out!r}, wanted {MESSAGE!r}")
    except pc.Failed as e:
        check(False, str(e))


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
