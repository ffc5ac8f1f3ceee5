"""GRAPHTST.EXE in DOSBox against its host twin: the screenshot of the real VGA screen
must equal the twin's PNG pixel by pixel in RGB; after a key the program leaves
graphics and ends with exit code 0."""

import argparse
import os
import shutil
import subprocess
import sys
import time

import dosbox
import pngrgb
from dostest import check, exit_code, scratch, verdict


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--twin", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()

    twin_png = os.path.join(args.out, "graph_scene_twin.png")
    subprocess.run([args.twin, twin_png], check=True)

    with scratch("graphtst-") as work:
        shutil.copy(args.exe, os.path.join(work, "GRAPHTST.EXE"))
        commands = ["c:", "GRAPHTST.EXE"] + dosbox.exit_code_lines("C:\\RC.TXT")
        with dosbox.Window([f"mount c {work}"], commands) as w:
            if not check(w.wait_title("GRAPHTST"), "GRAPHTST started"):
                return verdict()
            if not check(dosbox.wait_for_file(os.path.join(work, "DRAWN.TXT"), 30),
                         "the scene was finished within 30 s"):
                return verdict()
            time.sleep(0.5)
            dos_png = w.screenshot(os.path.join(args.out, "graph_scene_dos.png"))
            w.key("space")
            dosbox.wait_for_file(os.path.join(work, "RC.TXT"), 20)
            time.sleep(0.3)
        diff = pngrgb.differences(pngrgb.read_rgb(dos_png), pngrgb.read_rgb(twin_png))
        check(not diff, f"{dos_png} equals {twin_png}" if not diff else
              f"{len(diff)} pixels differ between {dos_png} and {twin_png}; first: {diff[:10]}")
        rc = exit_code(os.path.join(work, "RC.TXT"))
        check(rc == 0, f"exit code {rc} after the key")
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
