"""The cases of break_child_dosbox.py on a real DOS kernel: FreeDOS in the PC bench
(QEMU), the programs and their outputs on the boot floppy: the PSP that the Ctrl-C
handler asks DOS for, and the program start it looks at, are a real kernel's.

usage: break_child_freedos.py DOS_DIR
"""

import os
import sys

import break_child_dosbox as cases
from machines import checks
from machines import pc


def main():
    dos_dir = sys.argv[1]
    pc.require_dos_image()
    files = {exe: os.path.join(dos_dir, exe) for exe in cases.PROGRAMS}
    with pc.steps("break in a started program"):
        with pc.Machine(files, autoexec=[*cases.commands("A"), "A:\\STOP.COM"]) as m:
            if checks.check(m.wait_stopped(120), "all runs ended and the PC switched off"):
                cases.check_outputs(
                    "A", lambda name: (m.read_file("a", name) or b"").decode("ascii", "replace"))
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
