#!/usr/bin/env python3
"""The patcher's command line on real files: every way a run can end, the messages
(bytes, CR LF) and the files left behind. The same cases run against the Linux build
(--host BIN) and, all in one DOSBox session, against the DOS program (--dos EXE).

Names differ by platform only where the platform does: DOS upper-cases what is typed
and its tool is DLYPATCH.EXE; on Linux names stay as typed and the tool is dlypatch.
"""

import argparse
import os
import shutil
import subprocess
import sys

import dosbox
import dostest

PATTERN = bytes.fromhex("F7D0F7D2B93700F7F1")
REPAIRED = bytes.fromhex("F7D0F7D2B83700 9090".replace(" ", ""))

MISSING = "File does not exist or couldn't be opened successfully. Exiting..."
REFUSED = "It's not allowed to bugfix this program. Exiting..."
NO_BACKUP = "Backup copy has not been created successfully. Exiting..."
BACKUP = "Backup copy has been created."
LOOKING = "Looking for the pattern to be changed. Please wait..."
NOT_FOUND = "The bug has not been found or I/O error has occured."


def fixed(name):
    return "The bug has been fixed in the " + name + " file."


def usage(credit):
    lines = [b"Usage: DLYPATCH.EXE <EXE_FILE> <\xc4\xd9", b"",
             b"The program fixes sturtup Run-Time Error #200 caused by the CRT.Delay() bug.",
             b"Backup file is created automatically.", b"",
             b"IMPORTANT NOTE: CRT.DELAY() ROUTINE WON'T BE WAITING DESIRED MILLISECONDS",
             b" " * 16 + b"AFTER PATCHING!!!", b"", credit.encode()]
    return b"".join(line + b"\r\n" for line in lines)


def program(size=3000, at=(1500,)):
    """A file of the given size with the calibration sequence at the given offsets."""
    data = bytearray((i * 7) % 0xF0 for i in range(size))
    for p in at:
        data[p:p + 9] = PATTERN
    return bytes(data)


def repaired(data, at):
    data = bytearray(data)
    for p in at:
        data[p:p + 9] = REPAIRED
    return bytes(data)


class Case:
    def __init__(self, name, args, files, out, after=None, cwd=""):
        self.name, self.args, self.files, self.cwd = name, args, files, cwd
        self.out = out          # list of message lines, or raw bytes (usage screen)
        self.after = after if after is not None else dict(files)  # path -> bytes, or None: absent


def cases(dos, credit):
    """The cases for one platform. Paths use '/' here; DOS gets them with '\\'."""
    tool = "DLYPATCH.EXE" if dos else "dlypatch"
    up = (lambda s: s.upper()) if dos else (lambda s: s)
    sep = "\\" if dos else "/"
    prog = program()
    plain = program(at=())
    done = repaired(prog, (1500,))
    u = usage(credit)
    return [
        Case("no parameter", [], {"PROG.EXE": prog}, u),
        Case("two parameters", ["PROG.EXE", "OTHER"], {"PROG.EXE": prog}, u),
        Case("only /?", ["/?"], {"PROG.EXE": prog}, u),
        Case("/? and a word", ["/?", "PROG.EXE"], {"PROG.EXE": prog}, u),
        Case("missing file", ["NOPE.EXE"], {"PROG.EXE": prog}, [MISSING]),
        Case("a directory", ["SUB"], {"SUB/KEEP.TXT": b"x"}, [MISSING]),
        Case("missing file whose name would be refused", [tool], {}, [MISSING]),
        Case("own file by another path", [f"..{sep}..{sep}TOOLS{sep}{tool}"], {}, [REFUSED]),
        Case("another copy with the tool's name", [tool], {tool: prog}, [REFUSED]),
        Case("a name inside the tool's path is not refused", [up("patch")],
             {up("patch"): prog},
             [BACKUP, LOOKING, fixed(up("patch"))],
             {up("patch"): done, up("patch") + ".BAK": prog}),
        Case("success", ["PROG.EXE"], {"PROG.EXE": prog},
             [BACKUP, LOOKING, fixed("PROG.EXE")], {"PROG.EXE": done, "PROG.BAK": prog}),
        Case("lower-case name", ["prog.exe"], {up("prog.exe"): prog},
             [BACKUP, LOOKING, fixed(up("prog.exe"))],
             {up("prog.exe"): done, up("prog") + ".BAK": prog}),
        Case("no occurrence: exact copy, backup kept", ["PROG.EXE"], {"PROG.EXE": plain},
             [BACKUP, LOOKING, NOT_FOUND], {"PROG.EXE": plain, "PROG.BAK": plain}),
        Case("not an executable", ["README.TXT"], {"README.TXT": b"just text\r\n"},
             [BACKUP, LOOKING, NOT_FOUND], {"README.TXT": b"just text\r\n", "README.BAK": b"just text\r\n"}),
        Case("backup left from an earlier run", ["PROG.EXE"], {"PROG.EXE": prog, "PROG.BAK": b"old"},
             [NO_BACKUP]),
        Case("target named .BAK", ["PROG.BAK"], {"PROG.BAK": prog}, [NO_BACKUP]),
        Case("directory name with a dot", [f"V1.0{sep}PROG.EXE"], {"V1.0/PROG.EXE": prog},
             [BACKUP, LOOKING, fixed(f"V1.0{sep}PROG.EXE")],
             {"V1.0/PROG.EXE": done, "V1.0/PROG.BAK": prog, "V1.BAK": None}),
        Case("parent directory", [f"..{sep}PROG.EXE"], {"PROG.EXE": prog, "SUB/KEEP.TXT": b"x"},
             [BACKUP, LOOKING, fixed(f"..{sep}PROG.EXE")],
             {"PROG.EXE": done, "PROG.BAK": prog, "SUB/KEEP.TXT": b"x", "SUB/.BAK": None},
             cwd="SUB"),
        Case("no extension", ["PROG"], {"PROG": prog}, [BACKUP, LOOKING, fixed("PROG")],
             {"PROG": done, "PROG.BAK": prog}),
        Case("occurrence across a block boundary", ["BIG.EXE"], {"BIG.EXE": program(40000, (16380,))},
             [BACKUP, LOOKING, fixed("BIG.EXE")],
             {"BIG.EXE": repaired(program(40000, (16380,)), (16380,)), "BIG.BAK": program(40000, (16380,))}),
    ]


def lines_bytes(out):
    return out if isinstance(out, bytes) else b"".join(line.encode() + b"\r\n" for line in out)


def place(root, files):
    for rel, data in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def tree(root):
    """path -> bytes for every file below root."""
    found = {}
    for dirpath, _, names in os.walk(root):
        for n in names:
            p = os.path.join(dirpath, n)
            with open(p, "rb") as f:
                found[os.path.relpath(p, root)] = f.read()
    return found


def check(case, root, out, rc):
    problems = []
    if out != lines_bytes(case.out):
        problems.append(f"output {out!r}\n   wanted {lines_bytes(case.out)!r}")
    if rc != 0:
        problems.append(f"exit code {rc}")
    have = tree(root)
    for rel, want in case.after.items():
        if want is None:
            if rel in have:
                problems.append(f"{rel} should not exist")
        elif have.get(rel) != want:
            problems.append(f"{rel}: {'missing' if rel not in have else 'wrong content'}")
    extra = set(have) - {r for r, w in case.after.items() if w is not None}
    if extra:
        problems.append(f"unexpected files {sorted(extra)}")
    dostest.check(not problems, f"{case.name}: " + "; ".join(problems) if problems else case.name)


def run_host(binary, credit):
    for case in cases(False, credit):
        with dostest.scratch("dlypatch-") as top:
            tools, root = os.path.join(top, "TOOLS"), os.path.join(top, "CASES", "C")
            os.makedirs(tools)
            os.makedirs(root)
            shutil.copy(binary, os.path.join(tools, "dlypatch"))
            place(root, case.files)
            r = subprocess.run([os.path.join(tools, "dlypatch")] + case.args,
                               cwd=os.path.join(root, case.cwd), capture_output=True, timeout=30)
            check(case, root, r.stdout, r.returncode)


def dos_path(p):
    return p.replace("/", "\\")


def run_dos(exe, credit):
    all_cases = cases(True, credit)
    with dostest.scratch("dlypatch-dos-") as top:
        os.makedirs(os.path.join(top, "TOOLS"))
        os.makedirs(os.path.join(top, "OUT"))
        shutil.copy(exe, os.path.join(top, "TOOLS", "DLYPATCH.EXE"))
        commands = ["c:"]
        for i, case in enumerate(all_cases):
            root = os.path.join(top, "CASES", f"C{i:02d}")
            os.makedirs(root)
            place(root, case.files)
            commands.append(dos_path(f"cd \\CASES\\C{i:02d}\\{case.cwd}"))
            commands.append(f"C:\\TOOLS\\DLYPATCH.EXE {' '.join(case.args)} > C:\\OUT\\{i:02d}.TXT".replace("  ", " "))
            commands += dosbox.exit_code_lines(f"C:\\OUT\\{i:02d}.RC")
        if not dostest.check(dosbox.run_headless([f"mount c {top}"], commands, timeout=120),
                             "DOSBox finished"):
            return
        for i, case in enumerate(all_cases):
            out = dostest.written(os.path.join(top, "OUT", f"{i:02d}.TXT"), binary=True)
            rc = dostest.exit_code(os.path.join(top, "OUT", f"{i:02d}.RC"))
            check(case, os.path.join(top, "CASES", f"C{i:02d}"), out or b"", -1 if rc is None else rc)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", help="the Linux build of the patcher")
    ap.add_argument("--dos", help="DLYPATCH.EXE, run in DOSBox")
    ap.add_argument("--credit", required=True, help="the credit line the build was given")
    a = ap.parse_args()
    if a.host:
        run_host(a.host, a.credit)
    else:
        run_dos(a.dos, a.credit)
    return dostest.verdict()


if __name__ == "__main__":
    sys.exit(main())
