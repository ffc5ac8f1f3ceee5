#!/usr/bin/env python3
"""FDPLAY.EXE on damaged files, on a DOS machine: every row of the table of damages
(testsupport/flicgen.py, made from files of the independent generator) and the good
files they come from. Each run goes under MEMGUARD.COM, which fills DOS's free memory
with a pattern first and afterwards compares it outside the blocks FDPLAY held. For
every file FDPLAY ends by itself (/N: bounds a file that plays) with a documented exit
code: 0 for the good files, 3 (not a FLIC file it can play) with its one line for the
damages no player may show (flicgen.MUST_REFUSE), 0 or 3 for the others; the video mode is the one it found; DOS's memory chain is intact and no byte
outside FDPLAY's blocks changed. After the last file a next program runs and finds the
chain intact.

usage: damaged_files_test.py --machine dosbox|qemu|bochs --dos FDPLAY.EXE
                             --image FRAMEDEC.EXE
"""

import os
import sys

import machines
from machines import checks
from testsupport import flicgen

FRAMES = 4  # /N: frames a file that plays is shown for
CODES = {0: "played", 3: "refused"}


def rows():
    """(DOS name, what, bytes, exit codes allowed): the good files, then the damages."""
    base = flicgen.base_files()
    out = [(f"G{k}.FLC", f"the good {name} file", data, (0,))
           for k, (name, data) in enumerate(base.items())]
    out += [(f"D{k:02}.FLC", f"{d.name} ({d.what})", d.make(base),
             (3,) if d.name in flicgen.MUST_REFUSE else (0, 3))
            for k, d in enumerate(flicgen.DAMAGES)]
    return out


def guard_report(text):
    """{"exit": n, "mode": (before, after), "chain": line, "memory": line} of
    MEMGUARD's report, None when it wrote none."""
    if text is None:
        return None
    lines = text.decode("latin-1").splitlines()
    if len(lines) != 4 or not lines[0].startswith("exit code "):
        return {"exit": None, "mode": None, "chain": repr(text), "memory": ""}
    words = lines[1].split()  # video mode XXh before, after YYh
    return {"exit": int(lines[0].split()[2]), "mode": (words[2].rstrip("h"), words[-1].rstrip("h")),
            "chain": lines[2], "memory": lines[3]}


def run(a, table, work):
    """Runs the rows on one machine until the end or the first row after which the
    machine goes on no more: ([(rc, lines said, guard report)] of the rows that ended,
    the report of the program run after the last row or None, the failure text of the
    row that did not end or None)."""
    lines = []
    for k, (name, _, _, _) in enumerate(table):
        lines += [f"A:\\MEMGUARD.COM C:\\R{k:02}.TXT A:\\FDPLAY.EXE C:\\{name} /N:{FRAMES}"
                  f" > C:\\S{k:02}.TXT", machines.ExitCode(f"row{k}")]
    lines += ["A:\\MEMGUARD.COM C:\\LAST.TXT", machines.ExitCode("last")]
    drives = {"a": {"FDPLAY.EXE": a.dos, "FRAMEDEC.EXE": a.image,
                    "MEMGUARD.COM": machines.program_path("MEMGUARD.COM")},
              "c": {name: data for name, _, data, _ in table}}
    ended, failure = len(table), None
    with machines.open(a.machine, drives=drives, lines=lines, out=work) as m:
        for k in range(len(table)):
            try:
                m.wait_rc(f"row{k}", timeout=30)
            except machines.Failed as e:
                ended, failure = k, str(e)
                break
        last_ran = False
        if failure is None:
            try:
                m.wait_rc("last", timeout=60)
                last_ran = m.wait_stopped()
            except machines.Failed as e:
                failure = f"the program after the last file: {e}"
        if not last_ran:
            m.stop()
        results = []
        for k in range(ended):
            said = (m.read_file("c", f"S{k:02}.TXT") or b"").decode("latin-1").splitlines()
            results.append((m.rc(f"row{k}"), said, guard_report(m.read_file("c", f"R{k:02}.TXT"))))
        last = guard_report(m.read_file("c", "LAST.TXT")) if last_ran else None
    return results, last, failure


def check_row(name, what, codes, rc, said, g):
    if not checks.check(g is not None and g["exit"] == rc,
                        f"{name}: MEMGUARD ran FDPLAY and reported ({g})"):
        return
    one = len(said) == (0 if rc == 0 else 1)
    checks.check(rc in codes and one,
                 f"{name}, {what}: {' or '.join(f'{CODES[c]} ({c})' for c in codes)} with "
                 f"one line when refused; got {rc} and {said}")
    checks.check(g["mode"] is not None and g["mode"][0] == g["mode"][1],
                 f"{name}: the video mode FDPLAY found is back ({g['mode']})")
    checks.check(g["chain"].startswith("MCB chain intact"), f"{name}: {g['chain']}")
    checks.check(g["memory"].startswith("memory intact"),
                 f"{name}: outside FDPLAY's blocks, {g['memory']}")


def main():
    ap = machines.scenario_arguments()
    ap.add_argument("--dos", required=True)
    ap.add_argument("--image", required=True)
    a = ap.parse_args()
    machines.require(a.machine)
    table = rows()
    with checks.scratch("fdplay-damaged-") as work:
        # A row after which DOS goes on no more (a halted kernel) fails, and the rows
        # after it run on a machine started afresh.
        while table:
            results, last, failure = run(a, table, work)
            for (name, what, _, codes), (rc, said, g) in zip(table, results):
                check_row(name, what, codes, rc, said, g)
            if failure is None:
                checks.check(last is not None and last["chain"].startswith("MCB chain intact"),
                             "a next program runs after the last file and finds the "
                             f"{last['chain'] if last else 'chain unread'}")
                break
            if len(results) == len(table):
                checks.check(False, failure)
                break
            name, what, _, _ = table[len(results)]
            checks.check(False, f"{name}, {what}: FDPLAY ends and DOS goes on ({failure})")
            table = table[len(results) + 1:]
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
