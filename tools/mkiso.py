#!/usr/bin/env python3
"""`make iso`: a CD image that boots the service floppy. The floppy image goes onto the CD
as its El Torito boot image in 1.44 MB floppy emulation: the PC's BIOS shows it as drive
A:, so DOS boots from it and the menu finds A:\\KERBEL.EXE, A:\\COMMAND.COM and its tools'
drives as from a floppy. The CD's own file system holds the floppy image as SERVICE.IMG.

usage: mkiso.py FLOPPY.IMG SERVICE.ISO

Made with xorriso (or genisoimage when only that is installed); the image is written
beside its place and put there when complete, so a failure leaves an older one as it was."""

import os
import shutil
import subprocess
import sys
import tempfile

FLOPPY_BYTES = 1440 * 1024  # the size the BIOS emulates as a 1.44 MB floppy
VOLUME = "SERVICE"


class IsoFailed(Exception):
    """The CD image could not be made (the message says why)."""


def iso_tool():
    """The command that writes the image in mkisofs's options, or None."""
    if shutil.which("xorriso"):
        return ["xorriso", "-as", "mkisofs"]
    if shutil.which("genisoimage"):
        return ["genisoimage"]
    return None


def make_iso(floppy, out):
    """Writes out, a CD image booting the floppy image floppy in floppy emulation."""
    if not os.path.isfile(floppy):
        raise IsoFailed(f"{floppy} is missing (make floppy writes it)")
    if os.path.getsize(floppy) != FLOPPY_BYTES:
        raise IsoFailed(f"{floppy} is {os.path.getsize(floppy)} bytes; a 1.44 MB floppy "
                        f"image has {FLOPPY_BYTES}")
    tool = iso_tool()
    if not tool:
        raise IsoFailed("neither xorriso nor genisoimage is installed")
    new = out + ".new"
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="mkiso-") as tree:
        shutil.copy(floppy, os.path.join(tree, "SERVICE.IMG"))
        # -b with an image of floppy size: El Torito floppy emulation (its default).
        r = subprocess.run(tool + ["-quiet", "-V", VOLUME, "-o", new, "-b", "SERVICE.IMG",
                                   "-c", "BOOT.CAT", tree], capture_output=True, text=True)
    try:
        if r.returncode != 0 or not os.path.isfile(new):
            raise IsoFailed(f"{tool[0]} failed: {(r.stderr or r.stdout).strip()}")
        os.replace(new, out)
    finally:
        if os.path.exists(new):
            os.remove(new)


def main():
    if len(sys.argv) != 3:
        print("usage: mkiso.py FLOPPY.IMG SERVICE.ISO")
        return 2
    try:
        make_iso(sys.argv[1], sys.argv[2])
    except (IsoFailed, OSError) as e:
        print(f"mkiso: {e}")
        return 1
    print(f"{sys.argv[2]}: a CD that boots {sys.argv[1]} as drive A: (El Torito, 1.44 MB "
          "floppy emulation)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
