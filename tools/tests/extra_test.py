"""`make floppy EXTRA=dir` (tools/mkfloppy.py --extra), looked at with mtools: the
operator's files on the floppy under their DOS names, their CONFIG.SYS and AUTOEXEC.BAT
lines merged with the floppy's own in the order DOS needs, and everything refused that
the 1.44 MB image or DOS cannot hold, with a message and the floppy made before kept.

usage: extra_test.py MKFLOPPY BUILD
(Booting such a floppy with drivers is floppy.pc_extra.)"""

import os
import re
import subprocess
import sys

from machines import checks
from machines import diskimage

OLD = b"the floppy made before"
# Root directory entries left to the operator: 224, less the volume label, the seven
# deliverables, CONFIG.SYS and AUTOEXEC.BAT.
ROOT_FREE = 224 - 10


def make(mkfloppy, build, out, extra):
    r = subprocess.run([sys.executable, mkfloppy, "--build", build, "--dos-image", "",
                        "--extra", extra, "--out", out], capture_output=True, text=True)
    return r.returncode, (r.stdout + r.stderr).strip()


def fill(directory, files):
    """Writes files {relative path: bytes} below directory."""
    for rel, data in files.items():
        path = os.path.join(directory, *rel.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def lines(image, name):
    return diskimage.read_file(image, name).decode("ascii").split("\r\n")[:-1]


def free_bytes(image):
    out = subprocess.run(["mdir", "-i", image, "::"], capture_output=True, text=True,
                         env=dict(os.environ, MTOOLS_SKIP_CHECK="1")).stdout
    return int(re.search(r"([\d ]+) bytes free", out).group(1).replace(" ", ""))


def main():
    try:
        scenario(*sys.argv[1:3])
    except checks.Stopped:
        pass
    return checks.verdict()


def scenario(mkfloppy, build):
    with checks.scratch("extra-") as work:
        image = os.path.join(work, "SERVICE.IMG")

        # The floppy's own start files, without EXTRA.
        rc, said = make(mkfloppy, build, image, "")
        checks.require(rc == 0, f"a floppy without EXTRA: {said}")
        own_config = lines(image, "CONFIG.SYS")
        checks.check(own_config == ["FILES=20", "BUFFERS=4", "SHELL=A:\\COMMAND.COM A:\\ /E:512 /P"],
                      f"the floppy's own CONFIG.SYS: {own_config}")
        checks.check(lines(image, "AUTOEXEC.BAT") == ["@echo off", "A:\\KERBEL.EXE"],
                      f"the floppy's own AUTOEXEC.BAT: {lines(image, 'AUTOEXEC.BAT')}")

        # The operator's drivers and programs: names in any case, LF line ends, a
        # Ctrl-Z at the end, settings that raise the floppy's and one that does not.
        extra = os.path.join(work, "extra")
        fill(extra, {
            "hello.sys": b"HELLO", "drivers/RamDisk.sys": b"RAM" * 1000,
            "PUTTOOL.EXE": b"MZ tool",
            "config.sys": b"DEVICE=A:\\HELLO.SYS\nfiles=30\nBUFFERS=2\nlastdrive=z\n"
                          b"DEVICE=A:\\DRIVERS\\RAMDISK.SYS\n\n\x1a",
            "Autoexec.Bat": b"@ECHO OFF\r\nA:\\PUTTOOL.EXE A:\\STANDIN.EXE VC\\VC.EXE\r\n"
                            b"SET TEMP=D:\\\r\n",
        })
        rc, said = make(mkfloppy, build, image, extra)
        checks.require(rc == 0, f"a floppy with EXTRA: {said}")
        config = lines(image, "CONFIG.SYS")
        checks.check(config == ["FILES=30", "BUFFERS=4", "LASTDRIVE=Z", "DEVICE=A:\\HELLO.SYS",
                                 "DEVICE=A:\\DRIVERS\\RAMDISK.SYS",
                                 "SHELL=A:\\COMMAND.COM A:\\ /E:512 /P"],
                      f"CONFIG.SYS: the bigger settings, the drivers in their order, the shell: {config}")
        autoexec = lines(image, "AUTOEXEC.BAT")
        checks.check(autoexec == ["@echo off", "A:\\PUTTOOL.EXE A:\\STANDIN.EXE VC\\VC.EXE",
                                   "SET TEMP=D:\\", "A:\\KERBEL.EXE"],
                      f"AUTOEXEC.BAT: the operator's lines before the menu, which is last: {autoexec}")
        root = set(diskimage.list_dir(image))
        checks.check({"HELLO.SYS", "PUTTOOL.EXE", "DRIVERS", "KERBEL.EXE"} <= root,
                      f"the operator's files beside the floppy's own: {sorted(root)}")
        checks.check(diskimage.read_file(image, "DRIVERS\\RAMDISK.SYS") == b"RAM" * 1000
                      and diskimage.read_file(image, "HELLO.SYS") == b"HELLO",
                      "the files as they were, under their DOS names")

        # What cannot go onto the floppy: refused before anything is written.
        probe = os.path.join(work, "probe")
        fill(probe, {"ONE.BIN": b"x"})
        rc, said = make(mkfloppy, build, image, probe)
        checks.require(rc == 0, f"a floppy with one small file: {said}")
        room = free_bytes(image) + 512  # the room ONE.BIN's cluster takes from it
        cases = [
            ("a name longer than 8.3", {"LONGNAME1.EXE": b"x"}, "LONGNAME1.EXE: DOS holds names"),
            ("a name with a blank", {"MY TOOL.EXE": b"x"}, "MY TOOL.EXE: DOS holds names"),
            ("two dots", {"A.B.C": b"x"}, "A.B.C: DOS holds names"),
            ("a directory name too long", {"DRIVERSDIR/CD.SYS": b"x"}, "DRIVERSDIR: DOS holds names"),
            ("a device's name", {"AUX.TXT": b"x"}, "AUX.TXT is the name of a DOS device"),
            ("the floppy's own program", {"kerbel.exe": b"x"}, "the floppy has its own KERBEL.EXE"),
            ("two names DOS holds as one", {"TOOL.EXE": b"x", "tool.exe": b"y"}, "are one name for DOS"),
            ("a shell of its own", {"CONFIG.SYS": b"SHELL=A:\\OTHER.COM\r\n"}, "leave SHELL out"),
            ("the menu started early", {"AUTOEXEC.BAT": b"A:\\KERBEL.EXE\r\nREM\r\n"},
             "starts the menu itself"),
            ("a CONFIG.SYS that is not text", {"CONFIG.SYS": "FILES=20 \u2014\n".encode()},
             "not plain ASCII text"),
            ("one byte more than the floppy holds", {"ONE.BIN": b"x" * (room + 1)},
             "bytes too many"),
            ("more entries than the root directory holds",
             {f"F{i:03d}.TXT": b"" for i in range(ROOT_FREE + 1)}, "root directory holds 224"),
        ]
        for what, files, reason in cases:
            case = os.path.join(work, "case")
            subprocess.run(["rm", "-rf", case])
            fill(case, files)
            with open(image, "wb") as f:
                f.write(OLD)
            rc, said = make(mkfloppy, build, image, case)
            with open(image, "rb") as f:
                kept = f.read() == OLD
            checks.check(rc == 1 and reason in said and "nothing written" in said and kept,
                          f"{what}: refused, the floppy made before kept: {rc}, {said!r}")
        checks.check(sorted(os.listdir(work)) == ["SERVICE.IMG", "case", "extra", "probe"],
                      f"nothing left beside the image: {sorted(os.listdir(work))}")

        # The limits themselves fit: a file that fills the floppy to its last byte, and
        # the root directory to its last entry.
        for what, files, check in (
                ("a file that fills the floppy", {"ONE.BIN": b"x" * room},
                 lambda: free_bytes(image) == 0),
                ("a full root directory", {f"F{i:03d}.TXT": b"" for i in range(ROOT_FREE)},
                 lambda: len(diskimage.list_dir(image)) == 224 - 1)):
            case = os.path.join(work, "case")
            subprocess.run(["rm", "-rf", case])
            fill(case, files)
            rc, said = make(mkfloppy, build, image, case)
            checks.check(rc == 0 and check(), f"{what}: made: {said!r}")

        rc, said = make(mkfloppy, build, image, os.path.join(work, "none"))
        checks.check(rc == 1 and "is not a directory" in said, f"EXTRA that is no directory: {said!r}")


if __name__ == "__main__":
    sys.exit(main())
