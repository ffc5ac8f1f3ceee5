#!/usr/bin/env python3
"""DLYPATCH.EXE on a real DOS kernel: FreeDOS in the PC bench (QEMU), with the cases and
expectations of the DOSBox tests.

usage: dlypatch_freedos.py cli|full|repair --dos DLYPATCH.EXE [--credit TEXT] [--fixture DELAYED.EXE]

  cli     every case of cli_test.py (messages, the patch across a block boundary, the
          backup beside a target in a dotted directory, exit code 0...) on the hard
          disk C:, in one boot
  full    a 360 KB floppy in B: that fills up during the copy: the original back under
          its name, no backup, no partial copy
  repair  DELAYED.EXE stops with run-time error 200 before the repair, runs after it
"""

import argparse
import os
import sys

import cli_test
import disk_full_test
from machines import checks
from machines import pc
import repair_test


def cli(a):
    cases = cli_test.cases(True, a.credit)
    disk = {"TOOLS\\DLYPATCH.EXE": a.dos, "OUT\\KEEP.TXT": b""}
    lines = ["@echo off"]
    for i, case in enumerate(cases):
        for rel, data in case.files.items():
            disk[f"CASES\\C{i:02d}\\" + cli_test.dos_path(rel)] = data
        if not case.files:
            disk[f"CASES\\C{i:02d}\\KEEP.TMP"] = b""  # the directory must exist
        # One batch file per case: FreeCOM gets slower the deeper it reads into one.
        disk[f"RUN\\C{i:02d}.BAT"] = pc.batch_file([
            "@echo off", "C:", *cli_test.dos_lines(i, case), *pc.rc_lines(f"rc{i:02d}")])
        lines.append(f"call C:\\RUN\\C{i:02d}.BAT")
    lines.append("A:\\STOP.COM")
    with checks.scratch("dlypatch-freedos-") as top:
        with pc.Machine(hard_disk=disk, hard_disk_mb=8, autoexec=lines) as m:
            if not checks.check(m.wait_stopped(600), "all cases ran and the PC switched off"):
                return
            m.copy_out("c", "CASES", os.path.join(top, "CASES"))
            for i, case in enumerate(cases):
                root = os.path.join(top, "CASES", f"C{i:02d}")
                keep = os.path.join(root, "KEEP.TMP")
                if os.path.exists(keep):
                    os.remove(keep)
                out = m.read_file("c", f"OUT\\{i:02d}.TXT")
                rc = m.rc(f"rc{i:02d}")
                cli_test.check(case, root, out or b"", -1 if rc is None else rc)


def full(a):
    data = cli_test.program(200 * 1024, (190 * 1024,))
    lines = ["@echo off", "B:", "A:\\DLYPATCH.EXE PROG.EXE > A:\\OUT.TXT", *pc.rc_lines("rc"),
             "A:\\STOP.COM"]
    with checks.scratch("dlypatch-full-freedos-") as top:
        with pc.Machine({"DLYPATCH.EXE": a.dos}, autoexec=lines, floppy_b={"PROG.EXE": data},
                        floppy_b_kb=360) as m:
            if not checks.check(m.wait_stopped(300), "the repair ran and the PC switched off"):
                return
            m.copy_out("b", "", os.path.join(top, "B"))
            disk_full_test.check_disk("200 KiB on a full 360 KB floppy in B:",
                                      m.read_file("a", "OUT.TXT"), m.rc("rc"),
                                      cli_test.tree(os.path.join(top, "B")), {"PROG.EXE": data})


def repair(a):
    lines = ["@echo off", "C:", "DELAYED.EXE > BEFORE.TXT", *pc.rc_lines("before"),
             "A:\\DLYPATCH.EXE DELAYED.EXE > PATCH.TXT", "DELAYED.EXE > AFTER.TXT",
             *pc.rc_lines("after"), "A:\\STOP.COM"]
    with pc.Machine({"DLYPATCH.EXE": a.dos}, autoexec=lines,
                    hard_disk={"DELAYED.EXE": a.fixture}) as m:
        if not checks.check(m.wait_stopped(300), "the runs ended and the PC switched off"):
            return
        before, patch, after = (m.read_file("c", n) or b"" for n in
                                ("BEFORE.TXT", "PATCH.TXT", "AFTER.TXT"))
        with open(a.fixture, "rb") as f:
            original = f.read()
        repair_test.check_repair(before, m.rc("before"), patch, after, m.rc("after"),
                                 m.read_file("c", "DELAYED.BAK"), original)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("scenario", choices=["cli", "full", "repair"])
    ap.add_argument("--dos", required=True)
    ap.add_argument("--credit")
    ap.add_argument("--fixture")
    a = ap.parse_args()
    pc.require_dos_image()
    with pc.steps(a.scenario):
        {"cli": cli, "full": full, "repair": repair}[a.scenario](a)
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
