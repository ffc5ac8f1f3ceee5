#!/usr/bin/env python3
"""DLYPATCH.EXE on a DOS machine, one scenario a run:

  cli     every case of cli_test.py (messages, the patch across a block boundary, the
          backup beside a target in a dotted directory, exit code 0...) on drive C:, in
          one run of the machine, each case a batch file of its own (FreeCOM reads a long
          batch file more slowly the further it gets)
  full    a 360 KB floppy in B: that fills up during the copy: the original back under
          its name, no backup, no partial copy
  repair  DELAYED.EXE, whose start-up calibration divides into an overflow, stops with
          run-time error 200 before the repair and runs to its normal end after it

usage: dos_test.py --machine NAME cli|full|repair --dos DLYPATCH.EXE [--credit TEXT]
                   [--fixture DELAYED.EXE]
"""

import os
import sys

import cli_test
import disk_full_test
import machines
from machines import checks


def cli(a):
    cases = cli_test.cases(True, a.credit)
    disk = {"TOOLS\\DLYPATCH.EXE": a.dos, "OUT\\KEEP.TXT": b""}
    lines = []
    for i, case in enumerate(cases):
        for rel, data in case.files.items():
            disk[f"CASES\\C{i:02d}\\" + cli_test.dos_path(rel)] = data
        if not case.files:
            disk[f"CASES\\C{i:02d}\\KEEP.TMP"] = b""  # the directory must exist
        disk[f"RUN\\C{i:02d}.BAT"] = machines.Batch([
            "@echo off", "C:", *cli_test.dos_lines(i, case), machines.ExitCode(f"rc{i:02d}")])
        lines.append(f"call C:\\RUN\\C{i:02d}.BAT")
    with checks.scratch("dlypatch-dos-") as top:
        with machines.open(a.machine, drives={"c": disk}, lines=lines) as m:
            if not checks.check(m.wait_stopped(600), "all cases ran and the machine switched off"):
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
    lines = ["B:", "A:\\DLYPATCH.EXE PROG.EXE > A:\\OUT.TXT", machines.ExitCode("rc")]
    drives = {"a": {"DLYPATCH.EXE": a.dos}, "b": machines.Floppy({"PROG.EXE": data}, 360)}
    with checks.scratch("dlypatch-full-dos-") as top:
        with machines.open(a.machine, drives=drives, lines=lines) as m:
            if not checks.check(m.wait_stopped(300), "the repair ran and the machine switched off"):
                return
            m.copy_out("b", "", os.path.join(top, "B"))
            disk_full_test.check_disk("200 KiB on a full 360 KB floppy in B:",
                                      m.read_file("a", "OUT.TXT"), m.rc("rc"),
                                      cli_test.tree(os.path.join(top, "B")), {"PROG.EXE": data})


def check_repair(before, before_rc, patch, after, after_rc, backup, original):
    """What DELAYED.EXE wrote and its exit code before the repair and after it, what
    DLYPATCH wrote, and the backup it left beside the program of bytes original."""
    checks.check(before.startswith(b"Runtime error 200"), f"before: run-time error 200 ({before!r})")
    checks.check(before_rc == 200, f"before: exit code 200 ({before_rc})")
    checks.check(b"The bug has been fixed in the DELAYED.EXE file." in patch, "patch reported")
    checks.check(after == b"Delay calibrated, program started.\r\n",
                 f"after: normal start ({after!r})")
    checks.check(after_rc == 0, f"after: exit code 0 ({after_rc})")
    checks.check(backup == original, "backup is the original")


def repair(a):
    lines = ["C:", "DELAYED.EXE > BEFORE.TXT", machines.ExitCode("before"),
             "A:\\DLYPATCH.EXE DELAYED.EXE > PATCH.TXT", "DELAYED.EXE > AFTER.TXT",
             machines.ExitCode("after")]
    drives = {"a": {"DLYPATCH.EXE": a.dos}, "c": {"DELAYED.EXE": a.fixture}}
    with machines.open(a.machine, drives=drives, lines=lines) as m:
        if not checks.check(m.wait_stopped(300), "the runs ended and the machine switched off"):
            return
        before, patch, after = (m.read_file("c", n) or b"" for n in
                                ("BEFORE.TXT", "PATCH.TXT", "AFTER.TXT"))
        with open(a.fixture, "rb") as f:
            original = f.read()
        check_repair(before, m.rc("before"), patch, after, m.rc("after"),
                     m.read_file("c", "DELAYED.BAK"), original)


def main():
    ap = machines.scenario_arguments()
    ap.add_argument("scenario", choices=["cli", "full", "repair"])
    ap.add_argument("--dos", required=True)
    ap.add_argument("--credit")
    ap.add_argument("--fixture")
    a = ap.parse_args()
    with machines.steps(a.scenario):
        {"cli": cli, "full": full, "repair": repair}[a.scenario](a)
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
