#!/usr/bin/env python3
"""`make boot`: the service floppy build/floppy/SERVICE.IMG in a PC (QEMU, FreeDOS or the
DOS it was made with), with a small FAT16 hard disk C: that holds a stand-in tool at each
of the menu's tool paths (the build's menu file), so that every item starts something. The stand-in shows where
it was started from and how much memory it got, and ends at a key; then the menu's fresh
copy comes up.

usage: BUILD/bin/machines-python boot_qemu.py --build BUILD [--media floppy|iso]

--media iso boots the CD image build/floppy/SERVICE.ISO (`make iso`) from the CD drive
instead, where the BIOS shows the floppy it holds as A:.

With a display, QEMU opens a window: close it (or Ctrl+Alt+Q) to leave. Without one, the
script runs a short tour headless and writes its screenshots to BUILD/run/."""

import argparse
import os
import sys

import machines
from disk import diskimage
from machines import pngrgb, standin


def tour(m, out_dir, items):
    """Menu, a tool (item 3, or the last of a shorter menu), the fresh copy, the shell and
    back; one screenshot of each."""
    item = min(3, items)
    shots = []

    def shot(name, screen):
        path = pngrgb.write_png(os.path.join(out_dir, name), screen)
        shots.append(path)
        return screen

    menu = shot("boot-menu.png", m.wait_steady("the menu after boot", 60, size=(640, 480)))
    print(f"AUTOEXEC.BAT reached {m.boot_seconds:.1f} s after the start ({m.boots} boot(s))")
    if item > 1:
        m.key(*["down"] * (item - 1))
        shot(f"boot-item{item}.png", m.wait_steady(f"item {item} highlighted", 20,
                                                   size=(640, 480), unlike=menu))
    m.key("ret")
    path, free = standin.wait_screen(m)
    shot("boot-tool.png", m.screen())
    print(f"item {item} started {path}, which got {free} paragraphs of memory")
    m.key("spc")
    shot("boot-fresh-copy.png", m.wait_steady("the fresh copy's menu", 30, size=(640, 480)))
    m.key("esc")
    lines = m.wait_text("A:\\>", 30)
    shot("boot-shell.png", m.screen())
    m.type_text("EXIT\n")
    shot("boot-after-exit.png", m.wait_steady("the menu after EXIT", 30, size=(640, 480)))
    print("screenshots:", *shots, sep="\n  ")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--media", choices=("floppy", "iso"), default="floppy")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    image = os.path.join(build, "floppy", "SERVICE.IMG")
    standin_exe = os.path.join(build, "dos-tests", "STANDIN.EXE")
    iso = os.path.join(build, "floppy", "SERVICE.ISO")
    paths_file = os.path.join(build, "menu", "items", "build.paths")
    for f, made_by in ((image, "floppy"), (standin_exe, "floppy"), (paths_file, "floppy"),
                       (iso, "iso")):
        if (made_by != "iso" or a.media == "iso") and not os.path.isfile(f):
            print(f"boot: {f} is missing (make {made_by} builds it)")
            return 1
    if not diskimage.kernel_files(diskimage.list_dir(image)):
        print(f"boot: {image} has no DOS on it; make floppy DOS_IMAGE=... makes it bootable")
        return 1
    paths = standin.menu_paths(build)
    window = bool(os.environ.get("DISPLAY"))
    try:
        # From the CD, the PC boots the floppy of its boot entry, plus the bench's
        # programs, which the machine puts onto it before it writes a CD of its own.
        with machines.open("qemu", {"c": standin.hard_disk(standin_exe, paths)}, stop=False,
                           boot_image=iso if a.media == "iso" else image,
                           display="gtk" if window else None, boot_cd=a.media == "iso") as m:
            if window:
                print(f"QEMU runs the service {'CD' if a.media == 'iso' else 'floppy'}; close its "
                      "window (Ctrl+Alt+Q) to leave.")
                m.proc.wait()
                return 0
            out_dir = os.path.join(build, "run")
            os.makedirs(out_dir, exist_ok=True)
            tour(m, out_dir, len(paths))
            m.stop()
        return 0
    except machines.Failed as e:
        print(f"boot: {e}")
        return 1


if __name__ == "__main__":
    sys.exit(main())
