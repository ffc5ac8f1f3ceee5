#!/usr/bin/env python3
"""The main job: starts the boot disk's programs in DOSBox, with build/dos/ as drive A:
(the boot floppy) and C:. With a display it opens a DOSBox window to use by hand;
without one it runs the patcher's demonstration headless and prints what DOS printed.

Until the menu exists, the demonstration is the repair of DELAYED.EXE, a program that
stops with run-time error 200 at start, by DLYPATCH.EXE."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "dosbox"))
import dosbox  # noqa: E402

DEMO = ["c:", "echo --- DELAYED.EXE before the repair:", "DELAYED.EXE",
        "echo --- DLYPATCH.EXE DELAYED.EXE:", "DLYPATCH.EXE DELAYED.EXE",
        "echo --- DELAYED.EXE after the repair:", "DELAYED.EXE"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    a = ap.parse_args()
    dos_dir = os.path.abspath(os.path.join(a.build, "dos"))
    work = tempfile.mkdtemp(prefix="bootdisk-")
    try:
        floppy = os.path.join(work, "a")
        shutil.copytree(dos_dir, floppy)
        shutil.copy(os.path.join(a.build, "patcher", "DELAYED.EXE"), floppy)
        mounts = [f"mount a {floppy} -t floppy", f"mount c {floppy}"]
        kerbel = os.path.exists(os.path.join(floppy, "KERBEL.EXE"))
        if os.environ.get("DISPLAY"):
            commands = ["a:", "KERBEL.EXE"] if kerbel else DEMO + ["echo --- type EXIT to close DOSBox", "z:\\command.com"]
            session = dosbox.Session()
            try:
                subprocess.run(["dosbox", "-conf", session.write_config(mounts, commands)])
            finally:
                session.cleanup()
            return 0
        out = os.path.join(floppy, "DEMO.TXT")
        commands = [c + " >> C:\\DEMO.TXT" for c in DEMO[1:]]
        dosbox.run_headless(mounts, ["c:"] + commands, timeout=60)
        sys.stdout.write(open(out, "rb").read().decode("cp437").replace("\r\n", "\n"))
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
