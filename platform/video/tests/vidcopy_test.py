#!/usr/bin/env python3
"""The DOS device's copies to the unchained modes on a machine's VGA: VIDCOPY.EXE shows
a table of frames and views each way (through the latches, plane by plane) and reads
the pixels back from video memory. It must find every pixel right; on DOSBox, whose
VGA the speed figures are measured on, the copies must go through the latches (Bochs's
and the browser PC's VGAs take them too; QEMU 7.2 places chained writes otherwise and
is copied plane by plane).

usage: vidcopy_test.py --machine NAME --vidcopy VIDCOPY.EXE
"""
import sys

import machines
from machines import checks


def main():
    ap = machines.scenario_arguments()
    ap.add_argument("--vidcopy", required=True)
    a = ap.parse_args()
    with checks.scratch("vidcopy-") as work:
        lines = ["C:\\VIDCOPY.EXE > C:\\COPIES.TXT", machines.ExitCode("copies")]
        drives = {"c": {"VIDCOPY.EXE": a.vidcopy}}
        with machines.open(a.machine, drives=drives, lines=lines, out=work) as m:
            rc = m.wait_rc("copies", timeout=240)
            if not m.wait_stopped():
                m.stop()
            said = (m.read_file("c", "COPIES.TXT") or b"").decode("cp437")
        print(said.strip())
        checks.check(rc == 0, "every case shows its pixels and the background around them "
                     f"(exit code {rc})")
        modes = [line for line in said.splitlines() if ": latches " in line]
        checks.check(len(modes) == 3, f"a line for each unchained mode ({len(modes)})")
        if a.machine == "dosbox":
            checks.check(modes and all(line.endswith("yes") for line in modes),
                         "DOSBox's VGA takes the copies through the latches in every mode")
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
