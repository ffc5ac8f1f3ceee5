"""Runs a scenario script and, when it failed only because the machine's debugger did
not answer (Bochs under a loaded host now and then takes no SIGINT), once more.

A failure of any check of the programs under test is never run again: only the
harness's own marker line, which no check prints, gives the second run.

usage: python3 -m machines.rerun SCRIPT [ARGS...]
"""

import subprocess
import sys

from machines.bochs import DEBUGGER_SILENT


def run(command):
    proc = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    out = proc.stdout.decode(errors="replace")
    sys.stdout.write(out)
    sys.stdout.flush()
    return proc.returncode, out


def main():
    command = [sys.executable] + sys.argv[1:]
    rc, out = run(command)
    if rc not in (0, 77) and DEBUGGER_SILENT in out:
        print("the machine's debugger did not answer: the scenario runs once more", flush=True)
        rc, _ = run(command)
    return rc


if __name__ == "__main__":
    sys.exit(main())
