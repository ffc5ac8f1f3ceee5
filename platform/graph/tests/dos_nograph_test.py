"""GRAPHTST.EXE NOGRAPH on a DOS machine: drawing without a graphics start gets the
graphics layer's one line on standard output (redirected to a file) and exit code 1, and
the program goes no further.

usage: dos_nograph_test.py --machine NAME --exe GRAPHTST.EXE
"""

import sys

import machines
from machines.checks import check, verdict

MESSAGE = b"BGI Error: Graphics not initialized (use InitGraph)\r\n"


def main():
    ap = machines.scenario_arguments()
    ap.add_argument("--exe", required=True)
    args = ap.parse_args()
    lines = ["C:", "GRAPHTST.EXE NOGRAPH > C:\\OUT.TXT", machines.ExitCode("nograph")]
    with machines.steps("GRAPHTST NOGRAPH"):
        with machines.open(args.machine, drives={"c": {"GRAPHTST.EXE": args.exe}},
                           lines=lines) as m:
            if not check(m.wait_stopped(60), "the machine switched off: the program neither "
                                             "waited nor hung"):
                return verdict()
            out = m.read_file("c", "OUT.TXT")
            check(out == MESSAGE, f"standard output {out!r}, wanted {MESSAGE!r}")
            rc = m.rc("nograph")
            check(rc == 1, f"exit code {rc}, wanted 1")
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
