#!/usr/bin/env python3
"""The main job: the boot floppy's start menu KERBEL.EXE in DOSBox.

Drive A: is the boot floppy (the shipped programs of build/dos/ and a COMMAND.COM for
the DOS shell), drive C: a hard disk holding DELAYED.EXE, a program that stops with
run-time error 200 until DLYPATCH repairs it (Escape in the menu opens the shell).

With a display, DOSBox opens a window to use by hand. Without one, the menu runs on a
private X server: the script takes screenshots of the title with the menu and of a
moved highlight, and runs the patcher's repair of DELAYED.EXE headless."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

import machines  # make run puts the machines package on PYTHONPATH
from machines import dosbox

# Code page 866 (built into DOSBox, Latin typing stays the default) makes the Cyrillic
# header lines of the shell screen legible.
MENU = ["keyb ru 866 > nul", "kerbel.exe"]
REPAIR = ["c:", "echo --- DELAYED.EXE before the repair:", "DELAYED.EXE",
          "echo --- A:\\DLYPATCH.EXE DELAYED.EXE:", "A:\\DLYPATCH.EXE DELAYED.EXE",
          "echo --- DELAYED.EXE after the repair:", "DELAYED.EXE"]


def drives(build):
    """A: the shipped programs, C: DELAYED.EXE."""
    dos = os.path.join(build, "dos")
    return {"a": {name: os.path.join(dos, name) for name in os.listdir(dos)},
            "c": {"DELAYED.EXE": os.path.join(build, "patcher", "DELAYED.EXE")}}


def show_menu(build, out_dir):
    with machines.open("dosbox", drives(build), MENU, screen=True, out=out_dir) as m:
        if not m.wait_program("KERBEL"):
            print("KERBEL.EXE did not start")
            return 1
        first, _ = m.screendump("kerbel-menu.png")
        m.key("down", "down")
        second, _ = m.screendump("kerbel-moved.png")
    print(f"KERBEL.EXE ran in DOSBox; screenshots: {first}, {second}")
    return 0


def repair(build):
    """The patcher's repair of DELAYED.EXE, headless; its screen output."""
    lines = [REPAIR[0]] + [c + " >> C:\\REPAIR.TXT" for c in REPAIR[1:]]
    with machines.open("dosbox", drives(build), lines) as m:
        m.wait_stopped(60)
        return (m.read_file("c", "REPAIR.TXT") or b"").decode("cp437").replace("\r\n", "\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    if os.environ.get("DISPLAY"):
        # A window to use by hand, on the operator's display.
        session = dosbox.Session()
        try:
            work = tempfile.mkdtemp(prefix="bootdisk-", dir=session.dir)
            floppy, disk = os.path.join(work, "a"), os.path.join(work, "c")
            for letter, files in drives(build).items():
                os.makedirs(os.path.join(work, letter))
                for name, path in files.items():
                    shutil.copy(path, os.path.join(work, letter, name))
            conf = session.write_config([f"mount a {floppy} -t floppy", f"mount c {disk}"],
                                        ["copy z:\\command.com a:\\ > nul", "a:", *MENU])
            subprocess.run(["dosbox", "-conf", conf])
        finally:
            session.cleanup()
        return 0
    out_dir = os.path.join(build, "run")
    os.makedirs(out_dir, exist_ok=True)
    rc = show_menu(build, out_dir)
    sys.stdout.write(repair(build))
    return rc


if __name__ == "__main__":
    sys.exit(main())
