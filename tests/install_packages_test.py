"""What tools/install_packages.sh (the Makefile's `deps`) does for a user without root and
without sudo: one line that names the missing packages and the command that installs
them, exit code 1, nothing run through a missing sudo (the shell's 127); and nothing at
all when every package is there.

usage: install_packages_test.py INSTALL_PACKAGES.SH

The script runs with a PATH of its own: the package tools of this machine, an `id` that
says user 1000, and no sudo."""

import os
import shutil
import subprocess
import sys

from machines import checks

MISSING = "no-such-package-of-this-project"


def run(script, bindir, *packages):
    r = subprocess.run(["/bin/sh", script, "make test", *packages], capture_output=True,
                       text=True, env={"PATH": bindir})
    return r.returncode, r.stdout + r.stderr


def main():
    script = sys.argv[1]
    tools = {t: shutil.which(t) for t in ("dpkg-query", "apt-get", "grep")}
    if not all(tools.values()):
        print(f"skipped: not a Debian system (no {', '.join(t for t, p in tools.items() if not p)})")
        return checks.SKIP
    # A package that any Debian system has installed.
    present = "dpkg"
    with checks.scratch("deps-") as work:
        for tool, path in tools.items():
            os.symlink(path, os.path.join(work, tool))
        with open(os.path.join(work, "id"), "w") as f:
            f.write("#!/bin/sh\necho 1000\n")
        os.chmod(os.path.join(work, "id"), 0o755)

        rc, said = run(script, work, present, MISSING)
        lines = said.strip().splitlines()
        checks.check(rc == 1, f"fails with exit code 1, not 127: {rc}")
        checks.check(len(lines) == 1, f"says it in one line: {said!r}")
        checks.check(said.rstrip().endswith(f"apt-get install --no-install-recommends {MISSING}"),
                     f"names the missing package and how to install it, without Recommends: {said!r}")
        checks.check(f" {present}" not in said.split("apt-get install")[-1],
                     "leaves out what is installed")
        checks.check("sudo" not in said, "runs no sudo")

        rc, said = run(script, work, present)
        checks.check(rc == 0 and said == "", f"all installed: silent, exit code 0 ({rc}, {said!r})")
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
