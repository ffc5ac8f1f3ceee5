#!/usr/bin/env python3
"""`make web`: BUILD/web/, a static page that boots the service floppy in the visitor's
browser on the x86 emulator v86, with a hard disk C: of stand-in tools, the animation
player, its frame decoder and the project's animations.

usage: BUILD/bin/machines-python mkweb.py --build BUILD [--npm DIR] [--page-only DIR]

What the folder holds (nothing on the page comes from elsewhere):
  index.html page.js page.css   the page (web/ in the repository)
  v86/libv86.js v86.wasm        the emulator at the version web/package-lock.json pins,
                                libv86.js with the text-screen repair below; its LICENSE
  bios/bios.bin vgabios-stdvga.bin   SeaBIOS and its VGA BIOS (Debian's seabios)
  disks/SERVICE.IMG C.IMG       the service floppy (make floppy) and the hard disk C:

The emulator's files come from `npm ci` in DIR (default BUILD/npm) over the lock file.
--page-only writes the folder without disks elsewhere: the tests' browser PC brings its own.
"""

import argparse
import glob
import hashlib
import os
import shutil
import subprocess
import sys

from disk import diskimage
from machines import standin

SOURCE = os.path.dirname(os.path.abspath(__file__))
PAGE_FILES = ("index.html", "page.js", "page.css")
BIOS_DIR = "/usr/share/seabios"
BIOS_FILES = ("bios.bin", "vgabios-stdvga.bin")

# The emulator's text screen, drawn from the VGA font ("graphical text", the one way
# to show code page 866), keeps the foreground colour of the previous row's last run
# when it starts a row, so a row whose first cell has that colour gets no foreground at
# all: the shell screen lost the shell's banner. The repair starts every row with no
# colour. The build takes only the file it knows and checks what it wrote.
V86_FILE = "libv86.js"
V86_SHA256 = "8715206b8c5ab0a206f6e8913c5f705a15547df51d3e0c032e3d00439303c94c"
TEXT_ROW_START = "P.clearRect(0,xa,N,U);let Ia,Pa,Qa;"
TEXT_ROW_REPAIR = "P.clearRect(0,xa,N,U);let Ia,Pa,Qa;L=void 0;"
REPAIRED_SHA256 = "b54513b072290de75473b60a97ccf8f2835ca354becc0f6ad0250f09d94a124b"


class BuildError(Exception):
    """The page cannot be built (the message says why)."""


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def repaired_v86(original):
    """libv86.js with the text rows repaired; BuildError when it is not the pinned file
    or the repair did not come out as expected."""
    if sha256(original) != V86_SHA256:
        raise BuildError(f"{V86_FILE} is not the pinned one (sha256 {sha256(original)}, "
                         f"expected {V86_SHA256}): web/package-lock.json and this build "
                         "must change together")
    text = original.decode("utf-8")
    if text.count(TEXT_ROW_START) != 1:
        raise BuildError(f"{V86_FILE}: the start of a text row was not found once")
    out = text.replace(TEXT_ROW_START, TEXT_ROW_REPAIR).encode("utf-8")
    if sha256(out) != REPAIRED_SHA256:
        raise BuildError(f"{V86_FILE}: the repaired file has sha256 {sha256(out)}, "
                         f"expected {REPAIRED_SHA256}")
    return out


def npm_install(npm_dir):
    """node_modules in npm_dir from web/package-lock.json (npm ci), once per lock file."""
    os.makedirs(npm_dir, exist_ok=True)
    lock = open(os.path.join(SOURCE, "package-lock.json"), "rb").read()
    done = os.path.join(npm_dir, "installed-lock.json")
    if os.path.isfile(done) and open(done, "rb").read() == lock and \
            os.path.isdir(os.path.join(npm_dir, "node_modules", "v86")):
        return
    for name in ("package.json", "package-lock.json"):
        shutil.copy(os.path.join(SOURCE, name), npm_dir)
    if not shutil.which("npm"):
        raise BuildError("npm is not installed (Debian package nodejs)")
    run = subprocess.run(["npm", "ci", "--ignore-scripts", "--no-audit", "--no-fund"],
                         cwd=npm_dir, capture_output=True, text=True)
    if run.returncode:
        raise BuildError("npm ci failed:\n" + (run.stdout + run.stderr)[-2000:])
    with open(done, "wb") as f:
        f.write(lock)


def hard_disk_files(build):
    """C: of the page: the stand-in at the menu's tool paths, the player, its decoder
    and the build's animations (C:\\FLIC)."""
    files = standin.hard_disk(os.path.join(build, "dos-tests", "STANDIN.EXE"),
                              standin.menu_paths(build))
    for name in ("FDPLAY.EXE", "FRAMEDEC.EXE"):
        files[name] = os.path.join(build, "dos", name)
    for path in sorted(glob.glob(os.path.join(build, "flic", "*.FL[IC]"))):
        files["FLIC\\" + os.path.basename(path)] = path
    for path in files.values():
        if not os.path.isfile(path):
            raise BuildError(f"{path} is missing (make build makes it)")
    return files


def write_page(dest, npm_dir):
    """The page without its disks into the new folder dest: the page's files, the
    emulator (repaired), the BIOS and VGA BIOS."""
    for name in BIOS_FILES:
        if not os.path.isfile(os.path.join(BIOS_DIR, name)):
            raise BuildError(f"{BIOS_DIR}/{name} is missing (Debian package seabios)")
    npm_install(npm_dir)
    v86 = os.path.join(npm_dir, "node_modules", "v86")
    for sub in ("v86", "bios"):
        os.makedirs(os.path.join(dest, sub))
    for name in PAGE_FILES:
        shutil.copy(os.path.join(SOURCE, name), dest)
    with open(os.path.join(v86, "build", V86_FILE), "rb") as f:
        repaired = repaired_v86(f.read())
    with open(os.path.join(dest, "v86", V86_FILE), "wb") as f:
        f.write(repaired)
    shutil.copy(os.path.join(v86, "build", "v86.wasm"), os.path.join(dest, "v86"))
    shutil.copy(os.path.join(v86, "LICENSE"), os.path.join(dest, "v86", "LICENSE"))
    for name in BIOS_FILES:
        shutil.copy(os.path.join(BIOS_DIR, name), os.path.join(dest, "bios"))
    shutil.copy("/usr/share/doc/seabios/copyright", os.path.join(dest, "bios", "COPYRIGHT"))


def swap_in(staging, out):
    """The new folder in place of the old one, whole: a failed build leaves the last
    good page as it was."""
    shutil.rmtree(out, ignore_errors=True)
    os.rename(staging, out)
    return out


def build_page(build, npm_dir, out=None, disks=True):
    """Writes the page (out, default BUILD/web) with its disks or without; returns its
    path."""
    floppy = os.path.join(build, "floppy", "SERVICE.IMG")
    if disks:
        if not os.path.isfile(floppy):
            raise BuildError(f"{floppy} is missing (make floppy makes it)")
        if not diskimage.kernel_files(diskimage.list_dir(floppy)):
            raise BuildError(f"{floppy} has no DOS on it, and a page needs a floppy that "
                             "boots: make web DOS_IMAGE=/path/to/dos-floppy.img (see the README)")
    out = out or os.path.join(build, "web")
    staging = out + ".new"
    shutil.rmtree(staging, ignore_errors=True)
    write_page(staging, npm_dir)
    if disks:
        os.makedirs(os.path.join(staging, "disks"))
        shutil.copy(floppy, os.path.join(staging, "disks", "SERVICE.IMG"))
        diskimage.make_hard_disk(os.path.join(staging, "disks", "C.IMG"), hard_disk_files(build))
    return swap_in(staging, out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--npm", default=None)
    ap.add_argument("--page-only", metavar="DIR", default=None,
                    help="the page without disks into DIR (the browser PC of the tests)")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    try:
        out = build_page(build, a.npm or os.path.join(build, "npm"), a.page_only,
                         disks=not a.page_only)
    except (BuildError, OSError) as e:
        print(f"web: {e}")
        return 1
    files = [p for p in glob.glob(os.path.join(out, "**"), recursive=True) if os.path.isfile(p)]
    size = sum(os.path.getsize(p) for p in files)
    print(f"{out}: {len(files)} files, {size:,} bytes; libv86.js text rows repaired and checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
