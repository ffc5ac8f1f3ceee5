"""The settings make keeps, on a build folder of its own (BUILD=): `make floppy EXTRA=dir
DOS_IMAGE=img`, then `make iso` and `make boot` without settings use the same floppy;
each prints the settings it used and where they came from; `EXTRA=` sets one back to
its default; a DOS image that is not there is refused and not kept; `make boot` without
a DOS image stops before anything is installed or built, and `make iso` says that its
CD does not boot.

usage: settings_test.py SOURCE_DIR BUILD

The settings come from the command line (the environment's only where a row says so).
The scratch build folder borrows BUILD's programs (bin/, dos/); make runs with the
build itself taken as done (-o build). The PC is not started: `make boot` runs with a
MACHINES_PYTHON that runs every tool but boot_qemu.py, whose arguments it prints. The
DOS image is one made here with a kernel and a shell of a few bytes (it is never
booted)."""

import os
import stat
import subprocess
import sys

from disk import diskimage
from machines import checks


def floppy_files(image):
    """{DOS name: bytes} of the root directory of a floppy image."""
    return {n: diskimage.read_file(image, n) for n in diskimage.list_dir(image)
            if n != "BIN"}


def main():
    source, build = map(os.path.abspath, sys.argv[1:3])
    with checks.scratch("settings-") as work:
        scratch = os.path.join(work, "build")
        os.mkdir(scratch)
        for d in ("bin", "dos"):
            os.symlink(os.path.join(build, d), os.path.join(scratch, d))
        settings_file = os.path.join(scratch, "settings.mk")
        dos_image = os.path.join(work, "dos.img")
        diskimage.make_floppy(dos_image, {"KERNEL.SYS": b"a kernel", "COMMAND.COM": b"a shell"})
        extra = os.path.join(work, "extra")
        os.mkdir(extra)
        with open(os.path.join(extra, "NOTE.TXT"), "wb") as f:
            f.write(b"the operator's file")
        with open(os.path.join(extra, "AUTOEXEC.BAT"), "wb") as f:
            f.write(b"SET OPERATOR=1\r\n")
        python = os.path.join(work, "python")
        with open(python, "w") as f:
            f.write("#!/bin/sh\ncase \"$1\" in *boot_qemu.py) echo \"boot_qemu.py $*\"; exit 0;; "
                    f"esac\nexec {os.path.join(build, 'bin', 'machines-python')} \"$@\"\n")
        os.chmod(python, os.stat(python).st_mode | stat.S_IXUSR)
        image = os.path.join(scratch, "floppy", "SERVICE.IMG")

        def make(goal, *settings, done=True, environment=None):
            cmd = ["make", "--no-print-directory", goal, f"BUILD={scratch}",
                   f"MACHINES_PYTHON={python}", *settings]
            if done:
                cmd[1:1] = ["-o", "build", "-o", "deps"]
            env = {k: v for k, v in os.environ.items() if k not in ("DOS_IMAGE", "FLIC_DIR", "EXTRA")}
            env.update(environment or {})
            r = subprocess.run(cmd, cwd=source, capture_output=True, text=True, env=env)
            return r.returncode, r.stdout + r.stderr

        def settings_line(goal, said):
            return next((l for l in said.splitlines()
                         if l.startswith(f"make {goal}: the service floppy with ")), None)

        rc, said = make("floppy", f"EXTRA={extra}", f"DOS_IMAGE={dos_image}")
        checks.require(rc == 0, f"make floppy EXTRA=dir DOS_IMAGE=img: {said!r}")
        checks.check(settings_line("floppy", said) == f"make floppy: the service floppy with "
                     f"DOS_IMAGE={dos_image} (given now), EXTRA={extra} (given now), "
                     "MENU=menu/default.menu (default)",
                     f"make floppy names the settings it was given: {said!r}")
        made = floppy_files(image)
        checks.require(made.get("KERNEL.SYS") == b"a kernel" and "NOTE.TXT" in made and
                       b"SET OPERATOR=1" in made.get("AUTOEXEC.BAT", b""),
                       f"the floppy has the DOS image's kernel and the folder's files: {sorted(made)}")

        for goal in ("iso", "boot"):
            os.remove(image)
            rc, said = make(goal)
            checks.check(rc == 0 and settings_line(goal, said) ==
                         f"make {goal}: the service floppy with DOS_IMAGE={dos_image} (kept), "
                         f"EXTRA={extra} (kept), MENU=menu/default.menu (default)",
                         f"make {goal} says it keeps them: {said!r}")
            checks.check(os.path.isfile(image) and floppy_files(image) == made,
                         f"make {goal} makes the same floppy: "
                         f"{sorted(floppy_files(image)) if os.path.isfile(image) else 'none'}")
        checks.check(f"boot_qemu.py scripts/boot_qemu.py --build {scratch}" in said,
                     f"make boot boots it: {said!r}")
        emulation, boots = diskimage.iso_boot_image(os.path.join(scratch, "floppy", "SERVICE.ISO"))
        on_cd = os.path.join(work, "ON-CD.IMG")
        with open(on_cd, "wb") as f:
            f.write(boots)
        checks.check(emulation == "1.44 MB floppy" and floppy_files(on_cd) == made,
                     f"the CD of make iso boots that floppy: {emulation}, {sorted(floppy_files(on_cd))}")

        rc, said = make("floppy", "DOS_IMAGE=/no/such/dos.img")
        checks.check(rc != 0 and "DOS image /no/such/dos.img not found" in said and
                     "mkfloppy" not in said, f"a DOS image that is not there: refused: {said!r}")
        rc, said = make("iso")
        checks.check(rc == 0 and f"DOS_IMAGE={dos_image} (kept)" in said,
                     f"... and the one kept before stays: {said!r}")

        rc, said = make("iso", environment={"EXTRA": work, "DOS_IMAGE": "/no/env.img"})
        checks.check(rc == 0 and f"DOS_IMAGE={dos_image} (kept), EXTRA={extra} (kept)" in said,
                     f"kept settings before the environment's: {said!r}")

        rc, said = make("floppy", "EXTRA=")
        checks.check(rc == 0 and f"DOS_IMAGE={dos_image} (kept), EXTRA=none (default)" in said
                     and "NOTE.TXT" not in floppy_files(image)
                     and floppy_files(image).get("KERNEL.SYS") == b"a kernel",
                     f"EXTRA= sets the folder back to none, the DOS image stays: {said!r}")
        with open(settings_file) as f:
            kept = f.read()
        checks.check(f"kept_DOS_IMAGE = {dos_image}\n" in kept and "kept_EXTRA" not in kept,
                     f"the file of kept settings: {kept!r}")

        # Without a DOS image (none kept, the default not there): make boot stops at
        # once, before the packages and the build (not taken as done here).
        rc, said = make("boot", "DOS_IMAGE=", "default_DOS_IMAGE=/no/default.img", done=False)
        checks.check(rc != 0 and "make boot: without a DOS image the floppy does not boot" in said
                     and "cmake" not in said and "mkfloppy" not in said,
                     f"make boot without a DOS image stops first: {said!r}")
        rc, said = make("iso", "DOS_IMAGE=", "default_DOS_IMAGE=/no/default.img")
        checks.check(rc == 0 and "the CD does not boot either" in said and
                     "a CD that boots" not in said,
                     f"make iso without a DOS image says that the CD does not boot: {said!r}")
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
