#!/usr/bin/env python3
"""Makes the service floppy: a 1.44 MB FAT12 image with the three deliverables (the
menu, the patcher, the frame decoder image with its object and entry includes), a
CONFIG.SYS and an AUTOEXEC.BAT that starts the menu.

usage: BUILD/bin/machines-python mkfloppy.py --build BUILD [--dos-image IMG] [--extra DIR]
                                                 [--out SERVICE.IMG]

With a DOS system floppy image the disk boots: the image's boot code, kernel and
COMMAND.COM are taken over (see disk/diskimage.py). Without one (an empty
--dos-image) the disk holds everything else and the script says how to make it
bootable. `make floppy` runs this with the make variables DOS_IMAGE and EXTRA.

--extra DIR puts the operator's own files onto the floppy: every file below DIR (its
subdirectories too) under the same names, except CONFIG.SYS and AUTOEXEC.BAT, whose
lines are merged with the floppy's own (see config_sys, autoexec_bat).
What DOS would not find or could not run as given (a driver or program line whose file
is not on the floppy as built, two start files DOS sees as one, a name DOS cannot hold),
and what does not fit the image, is refused before anything is written, every fault of
the folder in one run, one line each: an older image stays as it was. A batch file that
AUTOEXEC.BAT starts without CALL gets its CALL, and a line says so."""

import argparse
import os
import re
import sys

from disk import diskimage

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


# The CONFIG.SYS directives that load a program from a file, and the AUTOEXEC.BAT
# commands whose next word is one; what DOS runs for a name given without extension.
PROGRAM_DIRECTIVES = ("DEVICE", "DEVICEHIGH", "INSTALL", "INSTALLHIGH")
LOADERS = ("CALL", "LH", "LOADHIGH")
# The commands COMMAND.COM runs itself, before any file of the same name.
INTERNAL_COMMANDS = {"BREAK", "CD", "CHDIR", "CHCP", "CLS", "COPY", "CTTY", "DATE", "DEL",
                     "DIR", "ECHO", "ERASE", "EXIT", "FOR", "GOTO", "IF", "MD", "MKDIR",
                     "PATH", "PAUSE", "PROMPT", "RD", "REM", "REN", "RENAME", "RMDIR", "SET",
                     "SHIFT", "TIME", "TYPE", "VER", "VERIFY", "VOL"}
SEARCH_ORDER = (".COM", ".EXE", ".BAT")


def directive(line):
    """(the directive in capitals, the text after its '=') of a CONFIG.SYS line;
    ('', line) for a line without '='. FreeDOS's '?' and '!' before a directive (ask,
    and do not ask) are no part of it."""
    key, sep, value = line.partition("=")
    if not sep:
        return "", line
    words = key.strip().lstrip("?!").split()
    return (words[0].upper() if words else ""), value.strip()


def program_word(text):
    """The first word of text that names a program: options (/L:1,12345) and a lone '='
    are passed over, and the word ends at a switch glued to it (CDEXT.EXE/D:CD1)."""
    for word in text.split():
        word = word.lstrip("=")
        if word and not word.startswith("/"):
            return word.split("/")[0]
    return ""


def on_floppy(path, relative_ok):
    """The floppy's own DOS path (capitals, no drive, no leading '\\') of a program path
    as DOS finds it at start, when that is on the floppy A:; None for another drive or,
    unless relative_ok, for a bare name that DOS looks for along PATH too."""
    upper = path.upper()
    if len(upper) >= 2 and upper[1] == ":":
        if upper[0] != "A" or not upper[2:].strip("\\"):
            return None
        upper = upper[2:]
    elif "\\" not in upper and not relative_ok:
        return None
    return upper.lstrip("\\")


def find_program(dos, names):
    """The file of names that DOS runs for the program path dos: the name itself when
    it has an extension, else the first of .COM, .EXE, .BAT; None when there is none."""
    if "." in dos.split("\\")[-1]:
        return dos if dos in names else None
    return next((dos + ext for ext in SEARCH_ORDER if dos + ext in names), None)


def near(dos, names):
    """' (the floppy has A:\\X)' when a file of dos's name is elsewhere on the floppy
    (for a name without extension, one of any extension); '' when none is."""
    base = dos.split("\\")[-1]
    same = sorted(n for n in names if n.split("\\")[-1] == base or
                  ("." not in base and n.split("\\")[-1].split(".")[0] == base))
    return f" (the floppy has A:\\{same[0]})" if same else ""


def config_sys(extra_lines=(), names=None, faults=None, shown="CONFIG.SYS"):
    """CONFIG.SYS: the floppy's settings (merged with the operator's), the operator's
    other lines in their order (device drivers), the shell last. With names (the DOS
    paths on the floppy as built), a driver or program line whose file is not among
    them is a fault, appended to faults, as is a SHELL line."""
    faults = [] if faults is None else faults
    settings = dict(CONFIG_SETTINGS)
    others = []
    for number, line in enumerate(extra_lines, 1):
        key, value = directive(line)
        where = f"{shown} line {number}: '{line.strip()}'"
        if key == "SHELL":
            faults.append(f"{where}: the floppy's own shell line starts the menu; leave "
                          "SHELL out")
        elif key in NUMBER_SETTINGS and value.isdigit():
            settings[key] = str(max(int(value), int(settings.get(key, "0"))))
        elif key == "LASTDRIVE" and len(value) == 1 and value.isalpha():
            settings[key] = max(value.upper(), settings.get(key, "A"))
        else:
            if key in PROGRAM_DIRECTIVES and names is not None:
                path = program_word(value)
                dos = on_floppy(path, relative_ok=True) if path else None
                if not path:
                    faults.append(f"{where}: names no file")
                elif dos is not None and dos not in names:
                    faults.append(f"{where}: {path} is not on the floppy{near(dos, names)}")
            others.append(line)
    return [f"{k}={v}" for k, v in settings.items()] + others + [SHELL_LINE]


def command_word(text):
    """The command a batch line starts with, as COMMAND.COM splits it off: up to a blank,
    a switch, '=', ';', ',' or a redirection."""
    return re.split(r"[\s/=;,<>|]", text.strip(), maxsplit=1)[0]


def autoexec_bat(extra_lines=(), names=None, faults=None, notes=None, shown="AUTOEXEC.BAT"):
    """AUTOEXEC.BAT: echo off, the operator's lines (a CD-ROM extender, say) in their
    order, the menu last. With names (the DOS paths on the floppy as built), a program
    given with a path on A: that is not there is a fault, and a batch file started
    without CALL, which would never come back to the menu's line, gets its CALL (a line
    of notes says so)."""
    faults = [] if faults is None else faults
    notes = [] if notes is None else notes
    own = []
    search = [""]  # the directories on A: that a bare name is looked for in
    for number, line in enumerate(extra_lines, 1):
        where = f"{shown} line {number}: '{line.strip()}'"
        lead = len(line) - len(line.lstrip(" \t@"))
        command = line[lead:]
        first = command_word(command)
        if " ".join(command.upper().split()) == "ECHO OFF":
            continue
        if first.upper().split("\\")[-1] in ("KERBEL", "KERBEL.EXE"):
            faults.append(f"{where}: the floppy starts the menu itself, as its last line")
            continue
        own.append(line)
        called = first.upper() in LOADERS
        path = program_word(command[len(first):]) if called else first
        path_set = re.match(r"(?i)^\s*(SET\s+)?PATH\s*[= \t]\s*(.*)$", command)
        if path_set:
            search = [""] + [d for d in (on_floppy(p.strip(), relative_ok=True)
                                         for p in path_set[2].split(";")) if d is not None]
        if names is None or not path or first.upper() in INTERNAL_COMMANDS:
            continue
        dos = on_floppy(path, relative_ok=False)
        found = find_program(dos, names) if dos is not None else None
        if dos is not None and found is None:
            faults.append(f"{where}: {path} is not on the floppy{near(dos, names)}")
        elif dos is None and on_floppy(path, relative_ok=True) is not None:
            # A bare name: looked for in the current directory, A:\, then along PATH.
            found = next(filter(None, (find_program("\\".join(filter(None, (d, path.upper()))),
                                                    names) for d in search)), None)
        if not called and found and found.endswith(".BAT"):
            own[-1] = line[:lead] + "CALL " + command
            notes.append(f"{where} starts a batch file: written as '{own[-1].strip()}' so "
                         "that the start comes back to the menu")
    return [ECHO_OFF] + own + [MENU_LINE]


def text_lines(path, faults):
    """The lines of a DOS text file (CR LF or LF, an end-of-file Ctrl-Z), without the
    empty ones at its end; a fault and no lines when it is not plain ASCII text."""
    raw = open(path, "rb").read().split(b"\x1a")[0]
    try:
        text = raw.decode("ascii")
    except UnicodeDecodeError:
        faults.append(f"{path}: not plain ASCII text")
        return []
    lines = [line.rstrip("\r") for line in text.split("\n")]
    while lines and not lines[-1].strip():
        lines.pop()
    return lines


def name_fault(shown, name):
    """Why DOS cannot hold name (a file's or a directory's), shown as shown; None when
    it can."""
    upper = name.upper()
    if not SHORT_NAME.match(upper):
        return (f"{shown}: DOS holds names of up to 8 characters, a dot and up to 3 "
                f"(letters, digits, {' '.join(NAME_SIGNS)})")
    if upper.split(".")[0] in DEVICE_NAMES:
        return f"{shown}: {upper} is the name of a DOS device"
    return None


START_FILES = ("CONFIG.SYS", "AUTOEXEC.BAT")


def extra_files(extra_dir, own_names, faults):
    """({DOS path: host path} of the files below extra_dir, without the start files at
    its top; {start file: host path} of those). Faults: a name DOS cannot hold, two names
    DOS holds as one, a name of the floppy's own files, what is not a regular file."""
    files, starts = {}, {}
    for top, dirs, names in os.walk(extra_dir):
        dirs.sort()
        rel = os.path.relpath(top, extra_dir)
        parts = [] if rel == "." else rel.split(os.sep)
        if parts:
            fault = name_fault(top, parts[-1])
            if fault:
                faults.append(fault)
                dirs[:] = []
                continue
        for name in sorted(names):
            path = os.path.join(top, name)
            fault = name_fault(path, name)
            dos = "\\".join(p.upper() for p in parts + [name])
            into = starts if not parts and dos in START_FILES else files
            if fault:
                faults.append(fault)
            elif dos in into:
                faults.append(f"{path} and {into[dos]} are one name for DOS")
            elif into is files and not parts and dos in own_names:
                faults.append(f"{path}: the floppy has its own {dos}")
            elif not os.path.isfile(path):
                faults.append(f"{path}: not a regular file")
            else:
                into[dos] = path
    return files, starts


def fit_faults(files):
    """Why the files (DOS path: bytes or host path) do not fit the 1.44 MB floppy:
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
    faults = []
    if entries[""] > ROOT_ENTRIES:
        faults.append(f"the floppy's root directory holds {ROOT_ENTRIES} entries; these files "
                      f"need {entries['']} (put some into a directory)")
    if clusters > DATA_CLUSTERS:
        need = (clusters - DATA_CLUSTERS) * CLUSTER_BYTES
        faults.append(f"the files need {clusters * CLUSTER_BYTES} bytes and the 1.44 MB floppy "
                      f"holds {DATA_CLUSTERS * CLUSTER_BYTES}: {need} bytes too many")
    return faults


def make_service_floppy(dos_dir, out, dos_image=None, extra_dir=None):
    """Writes the floppy image out unless extra_dir holds what cannot go onto it.
    Returns (the system files taken from dos_image, the faults of extra_dir, one line
    each, all of them; the notes on what was written other than given)."""
    missing = [n for n in DELIVERABLES if not os.path.isfile(os.path.join(dos_dir, n))]
    if missing:
        raise FileNotFoundError(f"not built in {dos_dir}: {', '.join(missing)}")
    files = {n: os.path.join(dos_dir, n) for n in DELIVERABLES}
    config, autoexec = [], []
    faults, notes = [], []
    system = dict(diskimage.system_files(dos_image)[1]) if dos_image else {}
    shown = {}
    if extra_dir:
        if not os.path.isdir(extra_dir):
            return system, [f"{extra_dir} is not a directory"], notes
        theirs, starts = extra_files(extra_dir, set(files) | set(system), faults)
        files.update(theirs)
        for name, into in (("CONFIG.SYS", config), ("AUTOEXEC.BAT", autoexec)):
            if name in starts:
                shown[name] = os.path.basename(starts[name])
                into += text_lines(starts[name], faults)
    names = set(files) | set(system) | set(START_FILES)
    files["CONFIG.SYS"] = diskimage.batch_file(
        config_sys(config, names, faults, shown.get("CONFIG.SYS", "CONFIG.SYS")))
    files["AUTOEXEC.BAT"] = diskimage.batch_file(
        autoexec_bat(autoexec, names, faults, notes, shown.get("AUTOEXEC.BAT", "AUTOEXEC.BAT")))
    faults += fit_faults({**system, **files})
    if faults:
        return system, faults, notes
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    return diskimage.make_floppy(out, files, dos_image, size_kb=1440, label="SERVICE"), [], notes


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
        system, faults, notes = make_service_floppy(os.path.join(a.build, "dos"), out,
                                                    a.dos_image or None, a.extra or None)
    except (OSError, ValueError, RuntimeError) as e:
        print(f"mkfloppy: {e}")
        return 1
    if faults:
        print(f"mkfloppy: EXTRA refused, nothing written ({len(faults)} "
              f"fault{'s' if len(faults) > 1 else ''}):", *faults, sep="\n  ")
        return 1
    for note in notes:
        print(f"mkfloppy: {note}")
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
