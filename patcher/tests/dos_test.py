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
  break   a break at the third block written (BRKAT.COM) is held: the original back
          under its name, no backup, a line that says so; a run without a break repairs.
          In DOSBox (which notices no break itself) INT 1Bh and INT 23h raised; on a PC
          with BREAK=ON a Ctrl-C typed and a Ctrl-Break, with BREAK=OFF (DOS then looks
          for no break during file calls) a Ctrl-Break

usage: dos_test.py --machine NAME cli|full|repair|break --dos DLYPATCH.EXE [--credit TEXT]
                   [--fixture DELAYED.EXE] [--brkat BRKAT.COM]
"""

import os
import sys

import break_test
import cli_test
import disk_full_test
import machines
from machines import pc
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


# Per machine: (CONFIG.SYS's BREAK line, [(BRKAT's arguments, what they stand for,
# whether the copy is interrupted)]) for each run of the machine.
BREAK_RUNS = {
    "dosbox": [(None, [("W 99 B", "no break (the file has fewer blocks)", False),
                       ("W 3 B", "Ctrl-Break (INT 1Bh) at block 3", True),
                       ("W 3 I", "DOS's Ctrl-C (INT 23h) at block 3", True)])],
    "qemu": [("BREAK=ON", [("W 99 C", "BREAK=ON, no break", False),
                           ("W 3 C", "BREAK=ON, Ctrl-C typed at block 3", True),
                           ("W 3 B", "BREAK=ON, Ctrl-Break at block 3", True)]),
             ("BREAK=OFF", [("W 3 B", "BREAK=OFF, Ctrl-Break at block 3", True)])],
}


def brk(a):
    data = cli_test.program(break_test.SIZE, break_test.AT)
    for setting, cases in BREAK_RUNS[a.machine]:
        disk = {"DLYPATCH.EXE": a.dos, "BRKAT.COM": a.brkat}
        lines = ["C:"]
        for i, (args, _, _) in enumerate(cases):
            disk[f"W{i}\\PROG.EXE"] = data
            lines += [f"CD \\W{i}", f"C:\\BRKAT.COM {args}",
                      f"C:\\DLYPATCH.EXE PROG.EXE > C:\\OUT{i}.TXT", machines.ExitCode(f"rc{i}")]
        options = {} if setting is None else {"config_sys": [*pc.DEFAULT_CONFIG_SYS, setting]}
        with checks.scratch("dlypatch-break-dos-") as top:
            with machines.open(a.machine, drives={"c": disk}, lines=lines, **options) as m:
                if not checks.check(m.wait_stopped(300), f"{setting or 'the runs'}: the machine "
                                                         "switched off after the last"):
                    continue
                for i, (_, what, interrupted) in enumerate(cases):
                    m.copy_out("c", f"W{i}", os.path.join(top, f"W{i}"))
                    break_test.check_result(what, m.read_file("c", f"OUT{i}.TXT"), m.rc(f"rc{i}"),
                                            cli_test.tree(os.path.join(top, f"W{i}")),
                                            "PROG.EXE", data, interrupted)


def main():
    ap = machines.scenario_arguments()
    ap.add_argument("scenario", choices=["cli", "full", "repair", "break"])
    ap.add_argument("--dos", required=True)
    ap.add_argument("--credit")
    ap.add_argument("--fixture")
    ap.add_argument("--brkat")
    a = ap.parse_args()
    with machines.steps(a.scenario):
        {"cli": cli, "full": full, "repair": repair, "break": brk}[a.scenario](a)
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
