#!/usr/bin/env python3
"""A break during the copy is held: the repair is either complete, or the original is
back under its own name with no backup and no partial copy, and a line says so.

usage: break_test.py host --host dlypatch --preload libsignal_at_read.so
       break_test.py dosbox --dos DLYPATCH.EXE --brkwrite BRKWRITE.COM
       break_test.py freedos --dos DLYPATCH.EXE --brkwrite BRKWRITE.COM

  host     SIGINT, SIGTERM and SIGHUP as the first, the third and the last block is
           read (the preloaded library sends them)
  dosbox   BRKWRITE raises INT 1Bh (Ctrl-Break) or INT 23h (DOS's Ctrl-C) at the third
           block: DOSBox itself notices no break
  freedos  on FreeDOS with BREAK=ON: a Ctrl-C typed, and a Ctrl-Break, at the third
           block; with BREAK=OFF a Ctrl-Break (which DOS does not look for during file
           calls) at the third block
Each has a run in which the break never comes, which repairs the file.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys

import cli_test
import disk_full_test
import dosbox
import dostest

SIZE = 200 * 1024        # 13 blocks of 16,384 bytes, the last one short
BLOCKS = -(-SIZE // 16384)
AT = (190 * 1024,)       # the pattern in block 12: a copy cut short never reaches it
INTERRUPTED = "Interrupted: the file is left as it was, no backup kept."


def check_result(what, out, rc, files, name, data, interrupted):
    """The output lines, exit code 0, and the files the outcome leaves."""
    if interrupted:
        want_out = [cli_test.BACKUP, cli_test.LOOKING, INTERRUPTED]
        want_files = {name: data}
    else:
        want_out = [cli_test.BACKUP, cli_test.LOOKING, cli_test.fixed(name)]
        want_files = {name: cli_test.repaired(data, AT), name[:-4] + ".BAK": data}
    disk_full_test.check_disk(what, out, rc, files, want_files, expected=want_out)


def host(a):
    data = cli_test.program(SIZE, AT)
    runs = [(None, None)] + [(s, n) for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)
                             for n in (1, 3, BLOCKS)]
    for sig, block in runs:
        what = "no signal" if sig is None else f"{sig.name} at block {block}"
        with dostest.scratch("dlypatch-break-") as top:
            with open(os.path.join(top, "PROG.EXE"), "wb") as f:
                f.write(data)
            env = dict(os.environ, LD_PRELOAD=os.path.abspath(a.preload))
            if sig is not None:
                env["SIGNAL_AT_READ"] = f"{int(sig)} {block}"
            r = subprocess.run([os.path.abspath(a.host), "PROG.EXE"], cwd=top, env=env,
                               capture_output=True, timeout=30)
            rc = r.returncode if r.returncode >= 0 else f"killed by {signal.Signals(-r.returncode).name}"
            check_result(what, r.stdout, rc, cli_test.tree(top), "PROG.EXE", data, sig is not None)
    return dostest.verdict()


# (BRKWRITE's arguments, what it stands for, whether the copy is interrupted)
DOSBOX_CASES = [("99 B", "no break (the file has fewer blocks)", False),
                ("3 B", "Ctrl-Break (INT 1Bh) at block 3", True),
                ("3 I", "DOS's Ctrl-C (INT 23h) at block 3", True)]


def dosbox_runs(a):
    data = cli_test.program(SIZE, AT)
    for args, what, interrupted in DOSBOX_CASES:
        with dostest.scratch("dlypatch-break-dos-") as top:
            shutil.copy(a.dos, os.path.join(top, "DLYPATCH.EXE"))
            shutil.copy(a.brkwrite, os.path.join(top, "BRKWRITE.COM"))
            work = os.path.join(top, "W")
            os.makedirs(work)
            with open(os.path.join(work, "PROG.EXE"), "wb") as f:
                f.write(data)
            cmds = ["c:", f"BRKWRITE {args}", "cd W", "C:\\DLYPATCH.EXE PROG.EXE > C:\\OUT.TXT",
                    *dosbox.exit_code_lines("C:\\RC.TXT")]
            if not dostest.check(dosbox.run_headless([f"mount c {top}"], cmds, timeout=60),
                                 f"{what}: DOSBox finished"):
                continue
            check_result(what, dostest.written(os.path.join(top, "OUT.TXT"), binary=True),
                         dostest.exit_code(os.path.join(top, "RC.TXT")), cli_test.tree(work),
                         "PROG.EXE", data, interrupted)
    return dostest.verdict()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("where", choices=["host", "dosbox"])
    ap.add_argument("--host")
    ap.add_argument("--preload")
    ap.add_argument("--dos")
    ap.add_argument("--brkwrite")
    a = ap.parse_args()
    return host(a) if a.where == "host" else dosbox_runs(a)


if __name__ == "__main__":
    sys.exit(main())
