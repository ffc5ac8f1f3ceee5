"""`make floppy EXTRA=dir` (disk/mkfloppy.py --extra), looked at with mtools: the
operator's files on the floppy under their DOS names, their CONFIG.SYS and AUTOEXEC.BAT
lines merged with the floppy's own in the order DOS needs, the forms operators write
them in (a table: what DOS runs, or each fault of the folder on a line of its own), and
everything refused that the 1.44 MB image or DOS cannot hold, with a message and the
floppy made before kept.

usage: extra_test.py MKFLOPPY BUILD
(Booting such a floppy with drivers is floppy.pc_extra.)"""

import os
import re
import subprocess
import sys

from machines import checks
from disk import diskimage

OLD = b"the floppy made before"
# Root directory entries left to the operator: 224, less the volume label, the seven
# deliverables, CONFIG.SYS and AUTOEXEC.BAT.
ROOT_FREE = 224 - 10


SHELL = "SHELL=A:\\COMMAND.COM A:\\ /E:512 /P"
OWN_SETTINGS = ["FILES=20", "BUFFERS=4"]


class Runs:
    """A folder made into a floppy: the CONFIG.SYS and AUTOEXEC.BAT lines DOS runs
    between the floppy's own, the lines the build says about them."""

    def __init__(self, config=(), autoexec=(), notes=(), settings=OWN_SETTINGS):
        self.config, self.autoexec = list(config), list(autoexec)
        self.notes, self.settings = list(notes), list(settings)

    def __repr__(self):
        return f"CONFIG.SYS {self.config}, AUTOEXEC.BAT {self.autoexec}, notes {self.notes}"


# The operator's files of every row below: a CD driver in a subfolder, a resident
# program, a tool and a batch file in another.
FORM_FILES = {"drivers/xdrv.sys": b"driver", "bin/tsr.com": b"tsr", "bin/TOOL.EXE": b"MZ",
              "bin/init.bat": b"@echo off\r\n", "Xdrv.sys": b"driver"}
CALLED = "starts a batch file: written as '{}' so that the start comes back to the menu"
OPERATOR_FORMS = [
    ("lower case, blanks around '=', tabs, LF ends, a Ctrl-Z end",
     {"config.sys": b"device = a:\\drivers\\xdrv.sys /d:mscd001\n\tfiles\t=\t30\n\x1a",
      "autoexec.bat": b"\ta:\\bin\\tool.exe\t/q\n\x1a"},
     Runs(["device = a:\\drivers\\xdrv.sys /d:mscd001"], ["\ta:\\bin\\tool.exe\t/q"],
          settings=["FILES=30", "BUFFERS=4"])),
    ("DEVICEHIGH, INSTALL and LH of files in subfolders, a switch glued to the name",
     {"CONFIG.SYS": b"DEVICEHIGH=A:\\DRIVERS\\XDRV.SYS/D:CD1\r\nINSTALL=A:\\BIN\\TSR.COM /Q\r\n",
      "AUTOEXEC.BAT": b"LH A:\\BIN\\TSR.COM\r\nLOADHIGH /L:1 \\BIN\\TSR.COM\r\n"},
     Runs(["DEVICEHIGH=A:\\DRIVERS\\XDRV.SYS/D:CD1", "INSTALL=A:\\BIN\\TSR.COM /Q"],
          ["LH A:\\BIN\\TSR.COM", "LOADHIGH /L:1 \\BIN\\TSR.COM"])),
    ("drivers named from the root of the boot drive, and on a hard disk",
     {"CONFIG.SYS": b"DEVICE=XDRV.SYS\r\nDEVICE=\\DRIVERS\\XDRV.SYS\r\nDEVICE=C:\\DOS\\HIMEM.SYS\r\n"},
     Runs(["DEVICE=XDRV.SYS", "DEVICE=\\DRIVERS\\XDRV.SYS", "DEVICE=C:\\DOS\\HIMEM.SYS"])),
    ("a driver in a folder the floppy does not have",
     {"CONFIG.SYS": b"FILES=30\r\nDEVICE=A:\\DRIVER\\XDRV.SYS /D:MSCD001\r\n"},
     ["CONFIG.SYS line 2: 'DEVICE=A:\\DRIVER\\XDRV.SYS /D:MSCD001': A:\\DRIVER\\XDRV.SYS "
      "is not on the floppy (the floppy has A:\\DRIVERS\\XDRV.SYS)"]),
    ("DEVICEHIGH, INSTALL and a relative driver of no file, in one run",
     {"config.sys": b"devicehigh /L:1 =A:\\CD.SYS\r\nINSTALL=A:\\BIN\\SHARE.EXE\r\n"
                    b"DEVICE=DRIVERS\\NONE.SYS\r\n"},
     ["config.sys line 1: 'devicehigh /L:1 =A:\\CD.SYS': A:\\CD.SYS is not on the floppy",
      "config.sys line 2: 'INSTALL=A:\\BIN\\SHARE.EXE': A:\\BIN\\SHARE.EXE is not on the floppy",
      "config.sys line 3: 'DEVICE=DRIVERS\\NONE.SYS': DRIVERS\\NONE.SYS is not on the floppy"]),
    ("programs with a path on A:, with and without extension, and the missing ones",
     {"AUTOEXEC.BAT": b"A:\\BIN\\TOOL\r\nA:\\BIN\\CDEXT.EXE /D:CD1\r\nbin\\tol\r\n"
                      b"LH A:\\MOUSE.COM\r\nCALL A:\\BIN\\SETUP.BAT\r\n"},
     ["AUTOEXEC.BAT line 2: 'A:\\BIN\\CDEXT.EXE /D:CD1': A:\\BIN\\CDEXT.EXE is not on the floppy",
      "AUTOEXEC.BAT line 3: 'bin\\tol': bin\\tol is not on the floppy",
      "AUTOEXEC.BAT line 4: 'LH A:\\MOUSE.COM': A:\\MOUSE.COM is not on the floppy",
      "AUTOEXEC.BAT line 5: 'CALL A:\\BIN\\SETUP.BAT': A:\\BIN\\SETUP.BAT is not on the floppy"]),
    ("a batch file started without CALL, by its path, without extension, and along PATH",
     {"AUTOEXEC.BAT": b"A:\\BIN\\INIT.BAT\r\n@a:\\bin\\init\r\nPATH A:\\BIN;C:\\DOS\r\ninit /q\r\n"
                      b"CALL A:\\BIN\\INIT.BAT\r\n"},
     Runs([], ["CALL A:\\BIN\\INIT.BAT", "@CALL a:\\bin\\init", "PATH A:\\BIN;C:\\DOS",
               "CALL init /q", "CALL A:\\BIN\\INIT.BAT"],
          ["AUTOEXEC.BAT line 1: 'A:\\BIN\\INIT.BAT' " + CALLED.format("CALL A:\\BIN\\INIT.BAT"),
           "AUTOEXEC.BAT line 2: '@a:\\bin\\init' " + CALLED.format("@CALL a:\\bin\\init"),
           "AUTOEXEC.BAT line 4: 'init /q' " + CALLED.format("CALL init /q")])),
    ("SET, PATH, a drive change and programs of other drives, as they are",
     {"AUTOEXEC.BAT": b"SET TEMP=C:\\TEMP\r\nset blaster=A220 I5\r\nPATH=A:\\;C:\\DOS\r\n"
                      b"C:\r\nMSCDEX /D:CD1\r\nC:\\DOS\\SMARTDRV.EXE\r\nIF EXIST A:\\X.BAT A:\\X.BAT\r\n"},
     Runs([], ["SET TEMP=C:\\TEMP", "set blaster=A220 I5", "PATH=A:\\;C:\\DOS", "C:",
               "MSCDEX /D:CD1", "C:\\DOS\\SMARTDRV.EXE", "IF EXIST A:\\X.BAT A:\\X.BAT"])),
    ("config.sys and CONFIG.SYS side by side",
     {"config.sys": b"FILES=30\n", "CONFIG.SYS": b"FILES=40\r\n"}, ["are one name for DOS"]),
    ("AUTOEXEC.BAT and autoexec.bat side by side",
     {"AUTOEXEC.BAT": b"SET A=1\r\n", "autoexec.bat": b"SET A=2\n"}, ["are one name for DOS"]),
    ("every fault of a folder named at once",
     {"CONFIG.SYS": b"SHELL=A:\\COMMAND.COM\r\nDEVICE=A:\\CD.SYS\r\n",
      "AUTOEXEC.BAT": b"A:\\KERBEL.EXE\r\n", "LONGNAME1.EXE": b"x", "bin/aux.com": b"x"},
     ["CONFIG.SYS line 1: 'SHELL=A:\\COMMAND.COM': the floppy's own shell line",
      "CONFIG.SYS line 2: 'DEVICE=A:\\CD.SYS': A:\\CD.SYS is not on the floppy",
      "AUTOEXEC.BAT line 1: 'A:\\KERBEL.EXE': the floppy starts the menu itself",
      "LONGNAME1.EXE: DOS holds names", "AUX.COM is the name of a DOS device"]),
]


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

        # The forms operators write their start files in, each row a folder: what DOS
        # then runs (the operator's lines of CONFIG.SYS and AUTOEXEC.BAT, the notes of
        # the build), or that it is refused, one line for each fault.
        for what, files, want in OPERATOR_FORMS:
            case = os.path.join(work, "form")
            subprocess.run(["rm", "-rf", case])
            fill(case, {**FORM_FILES, **files})
            with open(image, "wb") as f:
                f.write(OLD)
            rc, said = make(mkfloppy, build, image, case)
            if isinstance(want, Runs):
                config = lines(image, "CONFIG.SYS") if rc == 0 else None
                autoexec = lines(image, "AUTOEXEC.BAT") if rc == 0 else None
                notes = [l[len("mkfloppy: "):] for l in said.splitlines()
                         if l.startswith("mkfloppy: ")]
                checks.check(rc == 0 and config == [*want.settings, *want.config, SHELL] and
                             autoexec == ["@echo off", *want.autoexec, "A:\\KERBEL.EXE"] and
                             notes == want.notes,
                             f"{what}: DOS runs {want}: {rc}, {config}, {autoexec}, {said!r}")
            else:
                faults = said.splitlines()[1:]
                with open(image, "rb") as f:
                    kept = f.read() == OLD
                checks.check(rc == 1 and kept and "nothing written" in said.splitlines()[0] and
                             len(faults) == len(want) and
                             all(any(w in line for line in faults) for w in want),
                             f"{what}: refused, each fault on a line of its own: {rc}, {said!r}")
        subprocess.run(["rm", "-rf", os.path.join(work, "form")])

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
