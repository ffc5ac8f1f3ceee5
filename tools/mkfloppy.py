#!/usr/bin/env python3
"""Makes the service floppy: a 1.44 MB FAT12 image with the three deliverables (the
menu, the patcher, the frame decoder image with its object and entry includes), a
CONFIG.SYS and an AUTOEXEC.BAT that starts the menu.

usage: BUILD/bin/machines-python mkfloppy.py --build BUILD [--dos-image IMG] [--extra DIR]
                                                 [--out SERVICE.IMG]

With a DOS system floppy image the disk boots: the image's boot code, kernel and
COMMAND.COM are taken over (see machines/diskimage.py). Without one (an empty
--dos-image) the disk holds everything else and the script says how to make it
bootable. `make floppy` runs this with the make variables DOS_IMAGE and EXTRA.

--extra DIR puts the operator's own files onto the floppy: every file below DIR (its
subdirectories too) under the same names, except CONFIG.SYS and AUTOEXEC.BAT, whose
lines are merged with the floppy's own (see config_sys, autoexec_bat).
What does not fit the image, or a name DOS cannot hold, is refused before anything is
written: an older image stays as it was."""

import argparse
import os
import re
import sys

from machines import diskimage

# What build/dos/ holds for the floppy: the programs, then the frame decoder's object
# and its entry includes for callers in assembly, C and Pascal.
DELIVERABLES = ["KERBEL.EXE", "DLYPATCH.EXE", "FRAMEDEC.EXE", "FRAMEDEC.OBJ",
                "FRAMEDEC.INC", "FRAMEDEC.H", "FDCONST.PAS"]

# The settings of CONFIG.SYS, chosen for the memory the tools get (`make bench` prints
# it): 20 files, for installers that keep many open; 4 disk buffers, each of which would
# take some 470 bytes from the tools (20 took 7.4 KB), enough for the FAT and directory
# sectors of the floppy and a hard disk; the DOS's own last drive (E: on FreeDOS), which
# the operator's CONFIG.SYS can raise. The shell runs AUTOEXEC.BAT (/P) with an
# environment of 512 bytes, room for the operator's PATH and SET lines; every waiting
# copy of the menu holds a copy of what the environment uses.
CONFIG_SETTINGS = {"FILES": "20", "BUFFERS": "4"}
SHELL_LINE = "SHELL=A:\\COMMAND.COM A:\\ /E:512 /P"
MENU_LINE = "A:\\KERBEL.EXE"
ECHO_OFF = "@echo off"

# A 1.44 MB FAT12 floppy: 2880 sectors of 512 bytes, one a cluster, of which the boot
# sector, two FATs of 9 sectors and a root directory of 224 entries (14 sectors) take 33.
CLUSTER_BYTES = 512
DATA_CLUSTERS = 2880 - 1 - 2 * 9 - 14
ROOT_ENTRIES = 224
ENTRIES_PER_CLUSTER = CLUSTER_BYTES // 32

# What a DOS short name may hold: up to 8 characters, a dot and up to 3 more, from
# letters, digits and these signs; and names DOS keeps for its devices.
NAME_SIGNS = "!#$%&'()-@^_`{}~"
NAME_CHARS = "A-Z0-9" + re.escape(NAME_SIGNS)
SHORT_NAME = re.compile(rf"^[{NAME_CHARS}]{{1,8}}(\.[{NAME_CHARS}]{{1,3}})?$")
DEVICE_NAMES = {"CON", "PRN", "AUX", "NUL", "CLOCK$", *(f"COM{i}" for i in range(1, 5)),
                *(f"LPT{i}" for i in range(1, 4))}

# The directives of CONFIG.SYS whose numbers the floppy sets; an operator's bigger
# number wins (and a later LASTDRIVE letter), since their drivers may need it.
NUMBER_SETTINGS = ("FILES", "BUFFERS")


class Refused(Exception):
    """What the operator gave cannot go onto the floppy (the message says why)."""


def config_sys(extra_lines=()):
    """CONFIG.SYS: the floppy's settings (merged with the operator's), the operator's
    other lines in their order (device drivers), the shell last."""
    settings = dict(CONFIG_SETTINGS)
    others = []
    for line in extra_lines:
        key, sep, value = line.partition("=")
        key, value = key.strip().upper(), value.strip()
        if not sep or not key:
            others.append(line)
        elif key == "SHELL":
            raise Refused(f"CONFIG.SYS: '{line}': the floppy's own shell line starts the "
                          "menu; leave SHELL out")
        elif key in NUMBER_SETTINGS and value.isdigit():
            settings[key] = str(max(int(value), int(settings.get(key, "0"))))
        elif key == "LASTDRIVE" and len(value) == 1 and value.isalpha():
            settings[key] = max(value.upper(), settings.get(key, "A"))
        else:
            others.append(line)
    return [f"{k}={v}" for k, v in settings.items()] + others + [SHELL_LINE]


def autoexec_bat(extra_lines=()):
    """AUTOEXEC.BAT: echo off, the operator's lines (a CD-ROM extender, say) in their
    order, the menu last."""
    own = []
    for line in extra_lines:
        bare = line.strip().lstrip("@").strip().upper()
        if bare == "ECHO OFF":
            continue
        if bare.split(" ")[0].split("\\")[-1] in ("KERBEL", "KERBEL.EXE"):
            raise Refused(f"AUTOEXEC.BAT: '{line}': the floppy starts the menu itself, as "
                          "its last line")
        own.append(line)
    return [ECHO_OFF] + own + [MENU_LINE]


def text_lines(path):
    """The lines of a DOS text file (CR LF or LF, an end-of-file Ctrl-Z), without the
    empty ones at its end; Refused when it is not plain ASCII text."""
    raw = open(path, "rb").read().split(b"\x1a")[0]
    try:
        text = raw.decode("ascii")
    except UnicodeDecodeError:
        raise Refused(f"{path}: not plain ASCII text")
    lines = [line.rstrip("\r") for line in text.split("\n")]
    while lines and not lines[-1].strip():
        lines.pop()
    return lines


def check_name(shown, name):
    """Refused unless DOS can hold name (a file's or a directory's), shown as shown."""
    upper = name.upper()
    if not SHORT_NAME.match(upper):
        raise Refused(f"{shown}: DOS holds names of up to 8 characters, a dot and up to 3 "
                      f"(letters, digits, {' '.join(NAME_SIGNS)})")
    if upper.split(".")[0] in DEVICE_NAMES:
        raise Refused(f"{shown}: {upper} is the name of a DOS device")


def extra_files(extra_dir, own_names):
    """{DOS path: host path} of the files below extra_dir, without CONFIG.SYS and
    AUTOEXEC.BAT at its top; Refused for a name DOS cannot hold, two names DOS holds as
    one, or a name of the floppy's own files."""
    files = {}
    for top, dirs, names in os.walk(extra_dir):
        dirs.sort()
        rel = os.path.relpath(top, extra_dir)
        parts = [] if rel == "." else rel.split(os.sep)
        if parts:
            check_name(top, parts[-1])
        for name in sorted(names):
            path = os.path.join(top, name)
            check_name(path, name)
            dos = "\\".join(p.upper() for p in parts + [name])
            if not parts and dos in ("CONFIG.SYS", "AUTOEXEC.BAT"):
                continue
            if dos in files:
                raise Refused(f"{path} and {files[dos]} are one name for DOS")
            if not parts and dos in own_names:
                raise Refused(f"{path}: the floppy has its own {dos}")
            if not os.path.isfile(path):
                raise Refused(f"{path}: not a regular file")
            files[dos] = path
    return files


def check_fits(files):
    """Refused unless the files (DOS path: bytes or host path) fit the 1.44 MB floppy:
    clusters for every file and every directory, entries in the root directory."""
    def size(content):
        return len(content) if isinstance(content, (bytes, bytearray)) else os.path.getsize(content)

    clusters = 0
    entries = {"": 1}  # the volume label takes an entry of the root
    for dos, content in files.items():
        clusters += -(-size(content) // CLUSTER_BYTES)
        parts = dos.split("\\")
        for i in range(len(parts)):
            parent = "\\".join(parts[:i])
            child = "\\".join(parts[:i + 1])
            if child not in entries:
                entries[parent] = entries.get(parent, 0) + 1
                if i < len(parts) - 1:
                    entries[child] = 2  # . and ..
    for d, n in entries.items():
        if d:
            clusters += -(-n // ENTRIES_PER_CLUSTER)
    if entries[""] > ROOT_ENTRIES:
        raise Refused(f"the floppy's root directory holds {ROOT_ENTRIES} entries; these files "
                      f"need {entries['']} (put some into a directory)")
    if clusters > DATA_CLUSTERS:
        need = (clusters - DATA_CLUSTERS) * CLUSTER_BYTES
        raise Refused(f"the files need {clusters * CLUSTER_BYTES} bytes and the 1.44 MB floppy "
                      f"holds {DATA_CLUSTERS * CLUSTER_BYTES}: {need} bytes too many")


def make_service_floppy(dos_dir, out, dos_image=None, extra_dir=None):
    """Writes the floppy image out; returns the system files taken from dos_image.
    Raises Refused for what extra_dir holds that cannot go onto it."""
    missing = [n for n in DELIVERABLES if not os.path.isfile(os.path.join(dos_dir, n))]
    if missing:
        raise FileNotFoundError(f"not built in {dos_dir}: {', '.join(missing)}")
    files = {n: os.path.join(dos_dir, n) for n in DELIVERABLES}
    config, autoexec = [], []
    system = dict(diskimage.system_files(dos_image)[1]) if dos_image else {}
    if extra_dir:
        if not os.path.isdir(extra_dir):
            raise Refused(f"{extra_dir} is not a directory")
        files.update(extra_files(extra_dir, set(files) | set(system)))
        for name, into in (("CONFIG.SYS", config), ("AUTOEXEC.BAT", autoexec)):
            found = [n for n in os.listdir(extra_dir) if n.upper() == name]
            if found:
                into += text_lines(os.path.join(extra_dir, found[0]))
    files["CONFIG.SYS"] = diskimage.batch_file(config_sys(config))
    files["AUTOEXEC.BAT"] = diskimage.batch_file(autoexec_bat(autoexec))
    check_fits({**system, **files})
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    return diskimage.make_floppy(out, files, dos_image, size_kb=1440, label="SERVICE")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--dos-image", default="", help="DOS system floppy image ('': none)")
    ap.add_argument("--extra", default="", help="a directory of the operator's own files")
    ap.add_argument("--out", help="default BUILD/floppy/SERVICE.IMG")
    a = ap.parse_args()
    out = a.out or os.path.join(a.build, "floppy", "SERVICE.IMG")
    if a.dos_image and not os.path.isfile(a.dos_image):
        print(f"mkfloppy: DOS image {a.dos_image} not found")
        return 1
    try:
        system = make_service_floppy(os.path.join(a.build, "dos"), out, a.dos_image or None,
                                     a.extra or None)
    except Refused as e:
        print(f"mkfloppy: EXTRA refused, nothing written: {e}")
        return 1
    except (OSError, ValueError, RuntimeError) as e:
        print(f"mkfloppy: {e}")
        return 1
    if a.extra:
        print(f"{out}: with the files of {a.extra}")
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
