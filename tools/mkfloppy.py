#!/usr/bin/env python3
"""Makes the service floppy: a 1.44 MB FAT12 image with the three deliverables (the
menu, the patcher, the frame decoder image with its object and entry includes), a
CONFIG.SYS and an AUTOEXEC.BAT that starts the menu.

usage: BUILD/bin/machines-python mkfloppy.py --build BUILD [--dos-image IMG] [--out SERVICE.IMG]

With a DOS system floppy image the disk boots: the image's boot code, kernel and
COMMAND.COM are taken over (see machines/diskimage.py). Without one (an empty
--dos-image) the disk holds everything else and the script says how to make it
bootable. `make floppy` runs this with the make variable DOS_IMAGE."""

import argparse
import os
import sys

from machines import diskimage

# What build/dos/ holds for the floppy: the programs, then the frame decoder's object
# and its entry includes for callers in assembly, C and Pascal.
DELIVERABLES = ["KERBEL.EXE", "DLYPATCH.EXE", "FRAMEDEC.EXE", "FRAMEDEC.OBJ",
                "FRAMEDEC.INC", "FRAMEDEC.H", "FDCONST.PAS"]

CONFIG_SYS = ["FILES=20", "BUFFERS=20", "SHELL=A:\\COMMAND.COM A:\\ /E:1024 /P"]
AUTOEXEC_BAT = ["@echo off", "A:\\KERBEL.EXE"]


def make_service_floppy(dos_dir, out, dos_image=None):
    """Writes the floppy image out; returns the system files taken from dos_image."""
    missing = [n for n in DELIVERABLES if not os.path.isfile(os.path.join(dos_dir, n))]
    if missing:
        raise FileNotFoundError(f"not built in {dos_dir}: {', '.join(missing)}")
    files = {n: os.path.join(dos_dir, n) for n in DELIVERABLES}
    files["CONFIG.SYS"] = diskimage.batch_file(CONFIG_SYS)
    files["AUTOEXEC.BAT"] = diskimage.batch_file(AUTOEXEC_BAT)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    return diskimage.make_floppy(out, files, dos_image, size_kb=1440, label="SERVICE")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--dos-image", default="", help="DOS system floppy image ('': none)")
    ap.add_argument("--out", help="default BUILD/floppy/SERVICE.IMG")
    a = ap.parse_args()
    out = a.out or os.path.join(a.build, "floppy", "SERVICE.IMG")
    if a.dos_image and not os.path.isfile(a.dos_image):
        print(f"mkfloppy: DOS image {a.dos_image} not found")
        return 1
    try:
        system = make_service_floppy(os.path.join(a.build, "dos"), out, a.dos_image or None)
    except (OSError, ValueError, RuntimeError) as e:
        print(f"mkfloppy: {e}")
        return 1
    if system:
        print(f"{out}: bootable service floppy (system files {', '.join(system)} "
              f"from {a.dos_image})")
    else:
        print(f"{out}: service floppy WITHOUT system files, it does not boot.\n"
              "  To make it bootable: on a DOS machine, put the written floppy in A: and run\n"
              "  SYS A: (from a DOS boot disk of your own), or build it again with a DOS\n"
              "  system floppy image: make floppy DOS_IMAGE=/path/to/dos-boot-floppy.img")
    return 0


if __name__ == "__main__":
    sys.exit(main())
