#!/usr/bin/env python3
"""A break during the copy is held: the repair is either complete, or the original is
back under its own name with no backup and no partial copy, and a line says so. Here on
Linux: SIGINT, SIGTERM and SIGHUP as the first, the third and the last block is read
(the preloaded library sends them), and a run without a signal, which repairs the file.
The same on DOS: dos_test.py break.

usage: break_test.py --host dlypatch --preload libsignal_at_read.so
"""

import argparse
import os
import signal
import subprocess
import sys

import cli_test
import disk_full_test
from machines import checks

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
        with checks.scratch("dlypatch-break-") as top:
            with open(os.path.join(top, "PROG.EXE"), "wb") as f:
                f.write(data)
            env = dict(os.environ, LD_PRELOAD=os.path.abspath(a.preload))
            if sig is not None:
                env["SIGNAL_AT_READ"] = f"{int(sig)} {block}"
            r = subprocess.run([os.path.abspath(a.host), "PROG.EXE"], cwd=top, env=env,
                               capture_output=True, timeout=30)
            rc = r.returncode if r.returncode >= 0 else f"killed by {signal.Signals(-r.returncode).name}"
            check_result(what, r.stdout, rc, cli_test.tree(top), "PROG.EXE", data, sig is not None)
    return checks.verdict()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", required=True)
    ap.add_argument("--preload", required=True)
    return host(ap.parse_args())


if __name__ == "__main__":
    sys.exit(main())
