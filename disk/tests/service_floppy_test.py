"""The service floppy as `make floppy` writes it (disk/mkfloppy.py), looked at with mtools:
what is on it, its boot sector, and what the build says.

usage: service_floppy_test.py MKFLOPPY BUILD

  with a DOS image       bootable: kernel and shell first, the DOS image's boot code, the
                         1.44 MB parameter block, the deliverables, CONFIG.SYS and an
                         AUTOEXEC.BAT that starts A:\\KERBEL.EXE
  without one            the same files but no system files, and the way to make it
                         bootable in the message
  an image without DOS   refused with a message, exit code 1, the floppy made before kept
(Booting it is the menu's start-up test on FreeDOS.)"""

import os
import subprocess
import sys

from disk import diskimage
from machines import checks

DELIVERABLES = {"KERBEL.EXE", "DLYPATCH.EXE", "FRAMEDEC.EXE", "FRAMEDEC.OBJ", "FRAMEDEC.INC",
                "FRAMEDEC.H", "FDCONST.PAS"}
# The parameter block of a 1.44 MB floppy: 512-byte sectors, 1 per cluster, 1 reserved,
# 2 FATs, 224 root entries, 2880 sectors, media F0h, 9 sectors per FAT, 18 per track,
# 2 heads.
BPB_1440 = bytes.fromhex("0002010100 02e000400bf0 0900 1200 0200".replace(" ", ""))


def make(mkfloppy, build, out, dos_image):
    r = subprocess.run([sys.executable, mkfloppy, "--build", build, "--dos-image", dos_image,
                        "--out", out], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def files_of(image, dos_dir=""):
    return set(diskimage.list_dir(image, dos_dir))


def main():
    mkfloppy, build = sys.argv[1], sys.argv[2]
    dos = os.path.join(build, "dos")
    with checks.scratch("floppy-") as work:
        # Without a DOS image.
        plain = os.path.join(work, "PLAIN.IMG")
        rc, said = make(mkfloppy, build, plain, "")
        checks.check(rc == 0 and os.path.getsize(plain) == 1440 * 1024, "a 1.44 MB image without DOS")
        checks.check(files_of(plain) == DELIVERABLES | {"CONFIG.SYS", "AUTOEXEC.BAT"},
                      f"the deliverables and the two start files, nothing else: {sorted(files_of(plain))}")
        checks.check("SYS A:" in said and "DOS_IMAGE=" in said, f"says how to make it bootable: {said!r}")
        checks.check(os.listdir(work) == ["PLAIN.IMG"],
                      f"nothing left beside the image: {sorted(os.listdir(work))}")
        for name in DELIVERABLES:
            with open(os.path.join(dos, name), "rb") as f:
                checks.check(diskimage.read_file(plain, name) == f.read(), f"{name} as built")
        autoexec = diskimage.read_file(plain, "AUTOEXEC.BAT").decode("ascii").upper().split("\r\n")
        checks.check("A:\\KERBEL.EXE" in autoexec, f"AUTOEXEC.BAT starts the menu: {autoexec}")
        config = diskimage.read_file(plain, "CONFIG.SYS").decode("ascii").upper()
        checks.check("SHELL=A:\\COMMAND.COM" in config and "/P" in config,
                      f"CONFIG.SYS: the shell from A:, running AUTOEXEC.BAT: {config!r}")

        # An image that holds no DOS.
        bogus = os.path.join(work, "BOGUS.IMG")
        diskimage.make_floppy(bogus, {"README.TXT": b"no system here"}, size_kb=720)
        refused = os.path.join(work, "REFUSED.IMG")
        with open(refused, "wb") as f:
            f.write(b"the floppy made before")
        rc, said = make(mkfloppy, build, refused, bogus)
        with open(refused, "rb") as f:
            kept = f.read() == b"the floppy made before"
        checks.check(rc == 1 and "no DOS kernel" in said and kept,
                      f"an image without DOS refused, the floppy made before kept: {rc}, "
                      f"{said.strip()!r}")

        # With the DOS image.
        missing = checks.outside_missing("DOS_IMAGE")
        if missing:
            print(f"not tried: a bootable floppy ({missing})")
            return checks.verdict()
        dos_image = diskimage.default_dos_image()
        boot = os.path.join(work, "SERVICE.IMG")
        rc, said = make(mkfloppy, build, boot, dos_image)
        checks.check(rc == 0 and "bootable" in said, f"made from the DOS image: {said.strip()!r}")
        checks.check(sorted(os.listdir(work)) == ["BOGUS.IMG", "PLAIN.IMG", "REFUSED.IMG", "SERVICE.IMG"],
                      f"nothing left beside the images: {sorted(os.listdir(work))}")
        checks.check(files_of(boot) == files_of(plain) | {"KERNEL.SYS", "COMMAND.COM"},
                      f"the same files plus the kernel and the shell: {sorted(files_of(boot))}")
        checks.check(diskimage.list_dir(boot)[:2] == ["KERNEL.SYS", "COMMAND.COM"],
                      "the kernel first in the root directory")
        for name in ("KERNEL.SYS", "COMMAND.COM"):
            checks.check(diskimage.read_file(boot, name) == diskimage.read_file(dos_image, name),
                          f"{name} as on the DOS image")
        with open(boot, "rb") as f:
            own = f.read(512)
        with open(dos_image, "rb") as f:
            theirs = f.read(512)
        checks.check(own[:0x0B] == theirs[:0x0B] and own[0x3E:] == theirs[0x3E:],
                      "the DOS image's jump, name and boot code")
        checks.check(own[0x0B:0x0B + len(BPB_1440)] == BPB_1440,
                      f"the parameter block of 1.44 MB: {own[0x0B:0x1C].hex()}")
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
