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

from machines import dosbox  # make run puts the machines package on PYTHONPATH

# Code page 866 (built into DOSBox, Latin typing stays the default) makes the Cyrillic
# header lines of the shell screen legible.
MENU = ["keyb ru 866 > nul", "copy z:\\command.com a:\\ > nul", "a:", "kerbel.exe"]
REPAIR = ["c:", "echo --- DELAYED.EXE before the repair:", "DELAYED.EXE",
          "echo --- A:\\DLYPATCH.EXE DELAYED.EXE:", "A:\\DLYPATCH.EXE DELAYED.EXE",
          "echo --- DELAYED.EXE after the repair:", "DELAYED.EXE"]


def prepare(build, work):
    floppy, disk = os.path.join(work, "a"), os.path.join(work, "c")
    shutil.copytree(os.path.join(build, "dos"), floppy)
    os.makedirs(disk)
    shutil.copy(os.path.join(build, "patcher", "DELAYED.EXE"), disk)
    return [f"mount a {floppy} -t floppy", f"mount c {disk}"], disk


def show_menu(mounts, out_dir):
    with dosbox.Window(mounts, MENU) as w:
        if not w.wait_title("KERBEL"):
            print("KERBEL.EXE did not start")
            return 1
        first = w.screenshot(os.path.join(out_dir, "kerbel-menu.png"))
        w.key("Down", "Down")
        second = w.screenshot(os.path.join(out_dir, "kerbel-item3.png"))
    print(f"KERBEL.EXE ran in DOSBox; screenshots: {first}, {second}")
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    work = tempfile.mkdtemp(prefix="bootdisk-")
    try:
        mounts, disk = prepare(build, work)
        if os.environ.get("DISPLAY"):
            session = dosbox.Session()
            try:
                subprocess.run(["dosbox", "-conf", session.write_config(mounts, MENU)])
            finally:
                session.cleanup()
            return 0
        out_dir = os.path.join(build, "run")
        os.makedirs(out_dir, exist_ok=True)
        rc = show_menu(mounts, out_dir)
        log = os.path.join(disk, "REPAIR.TXT")
        dosbox.run_headless(mounts, [REPAIR[0]] + [c + " >> C:\\REPAIR.TXT" for c in REPAIR[1:]], timeout=60)
        sys.stdout.write(open(log, "rb").read().decode("cp437").replace("\r\n", "\n"))
        return rc
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
