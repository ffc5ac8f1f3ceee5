#!/usr/bin/env python3
"""make play: an animation played by FDPLAY.EXE (over FRAMEDEC.EXE) in DOSBox.

With a display, DOSBox opens a window and FDPLAY plays the file until Escape. Without
one, DOSBox runs on a private X server: FDPLAY plays the file once through with its
figures printed, then holds a few frames, whose screenshots go to build/run/play-*.png.

The file: --file, else the first of the places given by --dir that is an animation or a
directory holding one (the project's own files first, then the outside ones)."""

import argparse
import os
import shutil
import subprocess
import sys
import time

import machines
from framedec.player.screens import choose_mode, shows
from machines import dosbox, pngrgb


def first_animation(dirs):
    """The first of the places that is an animation file, or a directory holding one
    (its first by name)."""
    for d in dirs:
        if d and os.path.isfile(d):
            return d
        if d and os.path.isdir(d):
            names = sorted(n for n in os.listdir(d) if n.upper().endswith((".FLI", ".FLC")))
            if names:
                return os.path.join(d, names[0])
    return None


def dos_name(path):
    """An 8.3 name for the file on drive C:."""
    base, ext = os.path.splitext(os.path.basename(path))
    keep = "".join(c for c in base.upper() if c.isalnum())[:8] or "ANIM"
    return keep + ext.upper()[:4]


def steady_screen(m, mode, timeout=60):
    """The screen once it shows `mode` and stays the same for half a second."""
    deadline = time.time() + timeout
    last = None
    while time.time() < deadline:
        shot = m.screen()
        if shows(shot[:2], mode) and shot == last:
            return shot
        last = shot
        time.sleep(0.5)
    raise machines.Failed("FDPLAY's frame did not come up")


def headless(build, path, name, frames, mode):
    out_dir = os.path.join(build, "run")
    os.makedirs(out_dir, exist_ok=True)
    holds = sorted({1, max(1, frames // 3), max(1, 2 * frames // 3), frames})
    lines = [f"A:\\FDPLAY.EXE C:\\{name} /N:{frames} /T > C:\\FIGURES.TXT",
             machines.ExitCode("once")]
    for k, shown in enumerate(holds):
        lines += [f"A:\\FDPLAY.EXE C:\\{name} /H:{shown}", machines.ExitCode(f"hold{k}")]
    drives = {"a": {"FDPLAY.EXE": os.path.join(build, "dos", "FDPLAY.EXE"),
                    "FRAMEDEC.EXE": os.path.join(build, "dos", "FRAMEDEC.EXE")},
              "c": {name: path}}
    stem = os.path.splitext(name)[0].lower()
    with machines.open("dosbox", drives=drives, lines=lines, screen=True) as m:
        rc = m.wait_rc("once", timeout=60 + frames)
        said = (m.read_file("c", "FIGURES.TXT") or b"").decode("cp437")
        sys.stdout.write(said.replace("\r\n", "\n"))
        if rc != 0:
            print(f"FDPLAY.EXE ended with exit code {rc}")
            return 1
        shots = []
        for k, shown in enumerate(holds):
            m.wait_program("FDPLAY")
            shot = steady_screen(m, mode)
            shots.append(pngrgb.write_png(os.path.join(out_dir, f"play-{stem}-{shown}.png"), shot))
            m.key("esc")
            m.wait_rc(f"hold{k}", timeout=30)
    print("frames shown: " + ", ".join(shots))
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--file", default="")
    ap.add_argument("--dir", action="append", default=[], help="an animation or a directory")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    path = a.file or first_animation(a.dir)
    if not path or not os.path.isfile(path):
        print(f"make play: no animation ({a.file or 'none in ' + ', '.join(a.dir)}); "
              "give one with FILE=path")
        return 1
    name = dos_name(path)
    header = open(path, "rb").read(12)
    frames = int.from_bytes(header[6:8], "little") or 1
    mode = choose_mode(int.from_bytes(header[8:10], "little"), int.from_bytes(header[10:12], "little"))
    print(f"playing {path} as C:\\{name}")
    if os.environ.get("DISPLAY"):
        session = dosbox.Session()
        try:
            shutil.copy(path, os.path.join(session.dir, name))
            for exe in ("FDPLAY.EXE", "FRAMEDEC.EXE"):
                shutil.copy(os.path.join(build, "dos", exe), session.dir)
            conf = session.write_config([f"mount c {session.dir}"],
                                        ["c:", f"FDPLAY.EXE {name}", "exit"])
            subprocess.run(["dosbox", "-conf", conf])
        finally:
            session.cleanup()
        return 0
    try:
        return headless(build, path, name, frames, mode)
    except machines.Failed as e:
        print(f"make play: {e}")
        return 1


if __name__ == "__main__":
    sys.exit(main())
