#!/usr/bin/env python3
"""The patcher's command line on real files: every way a run can end, the messages
(bytes, CR LF) and the files left behind. The same cases run against the Linux build
(--host BIN) and, all in one run of a DOS machine, against the DOS program
(dos_test.py cli, which takes the cases from here).

Names differ by platform only where the platform does: DOS upper-cases what is typed
and its tool is DLYPATCH.EXE; on Linux names stay as typed and the tool is dlypatch.
Linux adds what only it has: FIFOs and devices, names longer than a short string,
output pipes whose reader is gone, owners and groups. Cases that need root (another
user's files, device nodes) run with --as-root, and are skipped (77) without root.
"""

import argparse
import os
import shutil
import stat
import subprocess
import sys
import threading

from machines import checks

PATTERN = bytes.fromhex("F7D0F7D2B93700F7F1")
REPAIRED = bytes.fromhex("F7D0F7D2B83700 9090".replace(" ", ""))

MISSING = "File does not exist or couldn't be opened successfully. Exiting..."
REFUSED = "It's not allowed to bugfix this program. Exiting..."
NO_BACKUP = "Backup copy has not been created successfully. Exiting..."
BACKUP = "Backup copy has been created."
LOOKING = "Looking for the pattern to be changed. Please wait..."
NOT_FOUND = "The bug has not been found or I/O error has occured."
TOO_LONG = "The file name is too long: it and its backup name must fit in 255 characters. Exiting..."

# The Enter key of the usage line, "─┘": code page 437 bytes on DOS, UTF-8 on Linux.
ENTER_SIGN = {True: b"\xc4\xd9", False: "\u2500\u2518".encode("utf-8")}


def fixed(name):
    return "The bug has been fixed in the " + name + " file."


def usage(credit, dos):
    lines = [b"Usage: DLYPATCH.EXE <EXE_FILE> <" + ENTER_SIGN[dos], b"",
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


class Node:
    """A file that is not a regular one, placed and found by its kind, never opened."""

    def __init__(self, kind):
        self.kind = kind

    def __repr__(self):
        return self.kind


FIFO = Node("FIFO")  # watched: a writer waits on it, so any open of it shows
NULL_DEVICE = Node("character device")  # the null device's node, made where the case is


class Case:
    def __init__(self, name, args, files, out, after=None, cwd="", owners=None, owners_after=None,
                 user=None, output_closed=False):
        self.name, self.args, self.files, self.cwd = name, args, files, cwd
        self.out = out          # list of message lines, raw bytes (usage screen), or None: unread
        self.after = after if after is not None else dict(files)  # path -> bytes or Node, or None: absent
        # Linux only: path -> (uid, gid, mode) set before the run, and wanted after it;
        # user: (uid, gid, supplementary groups) to run the tool as, instead of root.
        self.owners, self.owners_after, self.user = owners or {}, owners_after or {}, user
        self.output_closed = output_closed  # standard output: a pipe whose reader is gone

    def needs_root(self):
        return bool(self.owners or self.user or NULL_DEVICE in self.files.values())


def long_name(length, ext):
    """A relative path of the given length ending in ext, in directories of 100 characters."""
    dirs = ""
    while length - len(dirs) - len(ext) > 150:
        dirs += "d" * 99 + "/"
    return dirs + "n" * (length - len(dirs) - len(ext)) + ext


def fixed_run(target, backup, before, after, **kw):
    """A successful repair of target, backed up under backup."""
    out = kw.pop("out", [BACKUP, LOOKING, fixed(target)])
    return Case(kw.pop("name"), [target], {target: before}, out, {target: after, backup: before}, **kw)


def cases(dos, credit):
    """The cases for one platform. Paths use '/' here; DOS gets them with '\\'."""
    tool = "DLYPATCH.EXE" if dos else "dlypatch"
    up = (lambda s: s.upper()) if dos else (lambda s: s)
    sep = "\\" if dos else "/"
    prog = program()
    plain = program(at=())
    done = repaired(prog, (1500,))
    u = usage(credit, dos)
    common = [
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
    if dos:
        return common
    root_file = {"PROG.EXE": (1234, 1235, 0o600)}
    stranger = (3000, 3000, [])
    return common + [
        Case("a FIFO is no file: refused at once, never opened", ["PIPE.EXE"], {"PIPE.EXE": FIFO}, [MISSING]),
        Case("a device node is no file", ["NULL.EXE"], {"NULL.EXE": NULL_DEVICE}, [MISSING]),
        fixed_run("PROG.EXE", "PROG.BAK", prog, done, name="output pipe closed before the first message",
                  out=None, output_closed=True),
        # A short string holds 255 characters: the name, and the backup's name made
        # from it, must both fit.
        fixed_run(long_name(255, ".EXE"), long_name(255, ".BAK"), prog, done,
                  name="255 characters with an extension: both names fit"),
        Case("256 characters: the name does not fit", [long_name(256, ".EXE")],
             {long_name(256, ".EXE"): prog}, [TOO_LONG]),
        Case("256 characters, missing: still too long, not missing", [long_name(256, ".EXE")], {}, [TOO_LONG]),
        Case("262 characters whose first 255 end in a long extension", [long_name(262, ".EXECUTABLE")],
             {long_name(262, ".EXECUTABLE"): prog}, [TOO_LONG]),
        fixed_run(long_name(251, ""), long_name(251, "") + ".BAK", prog, done,
                  name="251 characters without a dot: the backup's name just fits"),
        Case("252 characters without a dot: the backup's name would not fit", [long_name(252, "")],
             {long_name(252, ""): prog}, [TOO_LONG]),
        Case("254 characters with a one-letter extension: the backup's name would not fit",
             [long_name(254, ".X")], {long_name(254, ".X"): prog}, [TOO_LONG]),
        # Owner, group and mode: kept where the system lets the tool give them, and a
        # set-ID bit only together with the owner or group it names.
        fixed_run("PROG.EXE", "PROG.BAK", prog, done, name="another user's 0600 file repaired by root",
                  owners=root_file, owners_after={"PROG.EXE": root_file["PROG.EXE"], "PROG.BAK": root_file["PROG.EXE"]}),
        fixed_run("PROG.EXE", "PROG.BAK", prog, done, name="another user's set-ID file repaired by root",
                  owners={"PROG.EXE": (1234, 1235, 0o6751)}, owners_after={"PROG.EXE": (1234, 1235, 0o6751)}),
        fixed_run("PROG.EXE", "PROG.BAK", prog, done, name="a user's own set-user-ID file",
                  owners={"PROG.EXE": (3000, 3000, 0o4750)}, owners_after={"PROG.EXE": (3000, 3000, 0o4750)},
                  user=stranger),
        fixed_run("PROG.EXE", "PROG.BAK", prog, done, name="another user's file: the new one is the repairer's",
                  owners={"PROG.EXE": (1234, 1235, 0o644)}, owners_after={"PROG.EXE": (3000, 3000, 0o644)},
                  user=stranger),
        fixed_run("PROG.EXE", "PROG.BAK", prog, done, name="another user's set-ID file loses both set-ID bits",
                  owners={"PROG.EXE": (1234, 1235, 0o6755)}, owners_after={"PROG.EXE": (3000, 3000, 0o755)},
                  user=stranger),
        fixed_run("PROG.EXE", "PROG.BAK", prog, done, name="a member of the file's group keeps the group",
                  owners={"PROG.EXE": (1234, 1235, 0o6755)}, owners_after={"PROG.EXE": (3000, 1235, 0o2755)},
                  user=(3000, 3000, [1235])),
    ]


def lines_bytes(out):
    return out if isinstance(out, bytes) else b"".join(line.encode() + b"\r\n" for line in out)


def place(root, files):
    for rel, data in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if data is FIFO:
            os.mkfifo(path)
        elif data is NULL_DEVICE:
            os.mknod(path, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
        else:
            with open(path, "wb") as f:
                f.write(data)


def tree(root):
    """path -> bytes for every file below root; a Node for a FIFO or a device."""
    found = {}
    for dirpath, _, names in os.walk(root):
        for n in names:
            p = os.path.join(dirpath, n)
            mode = os.lstat(p).st_mode
            if stat.S_ISFIFO(mode):
                found[os.path.relpath(p, root)] = FIFO
            elif stat.S_ISCHR(mode):
                found[os.path.relpath(p, root)] = NULL_DEVICE
            else:
                with open(p, "rb") as f:
                    found[os.path.relpath(p, root)] = f.read()
    return found


def check(case, root, out, rc):
    problems = []
    if case.out is not None and out != lines_bytes(case.out):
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
    for rel, want in case.owners_after.items():
        st = os.stat(os.path.join(root, rel)) if rel in have else None
        got = st and (st.st_uid, st.st_gid, stat.S_IMODE(st.st_mode))
        if got != want:
            problems.append(f"{rel}: owner, group, mode {got}, wanted {want}")
    checks.check(not problems, f"{case.name}: " + "; ".join(problems) if problems else case.name)


class OpenWatch:
    """Notices whether anybody opens a FIFO for reading: a writer waits in its open,
    which returns only once a reader has opened the FIFO."""

    def __init__(self, path):
        self.path, self.opened = path, threading.Event()
        self.thread = threading.Thread(target=self._wait, daemon=True)
        self.thread.start()

    def _wait(self):
        os.close(os.open(self.path, os.O_WRONLY))
        self.opened.set()

    def stop(self):
        """True when the FIFO was opened before this call."""
        opened = self.opened.wait(0.2)  # a writer just released gets the time to say so
        if not opened:  # release the writer with an open of our own
            try:
                os.close(os.open(self.path, os.O_RDONLY | os.O_NONBLOCK))
            except OSError:  # the FIFO has gone from its name: the tool moved it
                return True
        self.thread.join()
        return opened


def run_tool(command, cwd, case):
    """Runs the host tool for a case: (stdout bytes, exit code), or None when it hung."""
    stdout, closed_end = subprocess.PIPE, None
    if case.output_closed:
        read_end, closed_end = os.pipe()
        os.close(read_end)
        stdout = closed_end
    user = {}
    if case.user:
        user = {"user": case.user[0], "group": case.user[1], "extra_groups": case.user[2]}
    try:
        r = subprocess.run(command, cwd=cwd, stdout=stdout, stderr=subprocess.PIPE, timeout=30, **user)
    except subprocess.TimeoutExpired:
        return None
    finally:
        if closed_end is not None:
            os.close(closed_end)
    return r.stdout or b"", r.returncode


def run_host(binary, credit, as_root):
    """The Linux cases: those that need root (as_root) or the others."""
    for case in [c for c in cases(False, credit) if c.needs_root() == as_root]:
        with checks.scratch("dlypatch-") as top:
            tools, root = os.path.join(top, "TOOLS"), os.path.join(top, "CASES", "C")
            os.makedirs(tools)
            os.makedirs(root)
            shutil.copy(binary, os.path.join(tools, "dlypatch"))
            place(root, case.files)
            for rel, (uid, gid, mode) in case.owners.items():
                os.chown(os.path.join(root, rel), uid, gid)
                os.chmod(os.path.join(root, rel), mode)  # after chown, which clears set-ID bits
            if case.user:  # the other user reaches the tool and may write where the case is
                os.chmod(top, 0o755)
                os.chmod(os.path.join(root, case.cwd), 0o777)
            watches = {rel: OpenWatch(os.path.join(root, rel)) for rel, d in case.files.items() if d is FIFO}
            ran = run_tool([os.path.join(tools, "dlypatch")] + case.args, os.path.join(root, case.cwd), case)
            opened = [rel for rel, w in watches.items() if w.stop()]
            if ran is None:
                checks.check(False, f"{case.name}: still running after 30 s")
            elif opened:
                checks.check(False, f"{case.name}: the tool opened {opened}")
            else:
                check(case, root, ran[0], ran[1])


def dos_path(p):
    return p.replace("/", "\\")


def dos_lines(i, case):
    """The batch lines that run case i on DOS: into its directory C:\\CASES\\Cnn (and
    the case's own below it), then C:\\TOOLS\\DLYPATCH.EXE, its messages into
    C:\\OUT\\nn.TXT."""
    return [dos_path(f"cd \\CASES\\C{i:02d}\\{case.cwd}").rstrip("\\"),
            f"C:\\TOOLS\\DLYPATCH.EXE {' '.join(case.args)} > C:\\OUT\\{i:02d}.TXT".replace("  ", " ")]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", required=True, help="the Linux build of the patcher")
    ap.add_argument("--credit", required=True, help="the credit line the build was given")
    ap.add_argument("--as-root", action="store_true", help="the Linux cases that need root")
    a = ap.parse_args()
    if a.as_root and os.geteuid() != 0:
        print("skipped: these cases give files to other users and make device nodes, which needs root")
        return checks.SKIP
    run_host(a.host, a.credit, a.as_root)
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
