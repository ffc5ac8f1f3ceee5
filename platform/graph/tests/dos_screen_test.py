"""GRAPHTST.EXE in DOSBox against its host twin: the screenshot of the real VGA screen
must equal the twin's PNG pixel by pixel in RGB; after a key the program leaves
graphics and ends with exit code 0."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tests", "dosbox"))
sys.path.insert(0, HERE)
import dosbox  # noqa: E402
import pngrgb  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--twin", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()

    twin_png = os.path.join(args.out, "graph_scene_twin.png")
    subprocess.run([args.twin, twin_png], check=True)

    work = tempfile.mkdtemp(prefix="graphtst-")
    try:
        shutil.copy(args.exe, os.path.join(work, "GRAPHTST.EXE"))
        commands = ["c:", "GRAPHTST.EXE"] + dosbox.exit_code_lines("C:\\RC.TXT")
        with dosbox.Window([f"mount c {work}"], commands) as w:
            if not w.wait_title("GRAPHTST"):
                print("FAIL: GRAPHTST did not start")
                return 1
            if not dosbox.wait_for_file(os.path.join(work, "DRAWN.TXT"), 30):
                print("FAIL: the scene was not finished within 30 s")
                return 1
            time.sleep(0.5)
            dos_png = w.screenshot(os.path.join(args.out, "graph_scene_dos.png"))
            w.key("space")
            dosbox.wait_for_file(os.path.join(work, "RC.TXT"), 20)
            time.sleep(0.3)
        diff = pngrgb.differences(pngrgb.read_rgb(dos_png), pngrgb.read_rgb(twin_png))
        if diff:
            print(f"FAIL: {len(diff)} pixels differ between {dos_png} and {twin_png}; first:")
            for d in diff[:10]:
                print("  ", d)
            return 1
        rc_path = os.path.join(work, "RC.TXT")
        rc = open(rc_path).read().strip() if os.path.exists(rc_path) else "none"
        if rc != "0":
            print(f"FAIL: exit code {rc} after the key")
            return 1
        print(f"ok: {dos_png} equals {twin_png}")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
