#!/usr/bin/env python3
"""`make iso`: a CD image that boots the service floppy. The floppy image goes onto the CD
as its El Torito boot image in 1.44 MB floppy emulation: the PC's BIOS shows it as drive
A:, so DOS boots from it and the menu finds A:\\KERBEL.EXE, A:\\COMMAND.COM and its tools'
drives as from a floppy. The CD's own file system holds the floppy image as SERVICE.IMG.

usage: BUILD/bin/machines-python mkiso.py FLOPPY.IMG SERVICE.ISO

Made with xorriso (or genisoimage when only that is installed, see
disk/diskimage.py); a failure leaves an older image as it was. A floppy without
system files makes a CD that does not boot either, and the last line says so."""

import os
import sys

from disk import diskimage


def main():
    if len(sys.argv) != 3:
        print("usage: mkiso.py FLOPPY.IMG SERVICE.ISO")
        return 2
    floppy, out = sys.argv[1:3]
    if not os.path.isfile(floppy):
        print(f"mkiso: {floppy} is missing (make floppy writes it)")
        return 1
    try:
        diskimage.make_iso(floppy, out)
        bootable = diskimage.kernel_files(diskimage.list_dir(floppy))
    except (OSError, ValueError, RuntimeError) as e:
        print(f"mkiso: {e}")
        return 1
    if bootable:
        print(f"{out}: a CD that boots {floppy} as drive A: (El Torito, 1.44 MB floppy emulation)")
    else:
        print(f"{out}: a CD with {floppy} as its boot image, which has no DOS on it: the CD "
              "does not boot either (make iso DOS_IMAGE=... makes both bootable)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
