#!/usr/bin/env python3
"""FDPLAY puts the timer chip's channel 0 back as it found it: PITMODE.COM reads the
channel's status (the read-back command) before and after FDPLAY has played a few
frames; the mode and the way the counter is loaded must be the same (low byte then
high byte, mode 2 or 3 as the BIOS left it).

usage: timer_test.py --machine NAME --dos FDPLAY.EXE --image FRAMEDEC.EXE --pitmode PITMODE.COM
"""
import os
import sys

import flics
import machines
from machines import checks


def main():
    ap = machines.scenario_arguments()
    ap.add_argument("--dos", required=True)
    ap.add_argument("--image", required=True)
    ap.add_argument("--pitmode", required=True)
    a = ap.parse_args()
    with checks.scratch("fdplay-timer-") as work:
        wide = os.path.join(work, "WIDE.FLI")
        flics.wide_fli(wide)
        lines = ["A:\\PITMODE.COM", machines.ExitCode("before"),
                 "A:\\FDPLAY.EXE C:\\WIDE.FLI /N:5", machines.ExitCode("played"),
                 "A:\\PITMODE.COM", machines.ExitCode("after")]
        drives = {"a": {"FDPLAY.EXE": a.dos, "FRAMEDEC.EXE": a.image, "PITMODE.COM": a.pitmode},
                  "c": {"WIDE.FLI": wide}}
        with machines.open(a.machine, drives=drives, lines=lines, out=work) as m:
            before = m.wait_rc("before", timeout=60)
            played = m.wait_rc("played", timeout=120)
            after = m.wait_rc("after", timeout=60)
        checks.check(played == 0, f"FDPLAY played 5 frames and ended with 0 ({played})")
        checks.check(before is not None and before & 0x30 == 0x30 and (before >> 1) & 3 in (2, 3),
                     f"the BIOS left channel 0 loaded low then high byte, in mode 2 or 3 "
                     f"(status {before!r})")
        checks.check(after == before,
                     f"after FDPLAY channel 0 is as before (status {after!r}, was {before!r})")
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
