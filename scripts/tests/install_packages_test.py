"""What scripts/install_packages.sh (the Makefile's `deps`) does for a user without root and
without sudo: one line that names the missing packages and the commands that install
them (the package lists first), exit code 1, nothing run through a missing sudo (the
shell's 127); nothing at all when every package is there; and for root, the line that
counts what comes new apart from what is upgraded, with the disk that takes.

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
        checks.check(said.rstrip().endswith(f"apt-get update && apt-get install "
                                            f"--no-install-recommends {MISSING}"),
                     f"names the missing package and how to install it on a root whose "
                     f"package lists are empty, without Recommends: {said!r}")
        checks.check(f" {present}" not in said.split("apt-get install")[-1],
                     "leaves out what is installed")
        checks.check("sudo" not in said, "runs no sudo")

        rc, said = run(script, work, present)
        checks.check(rc == 0 and said == "", f"all installed: silent, exit code 0 ({rc}, {said!r})")

    # As root, on a machine where the missing package comes with two new dependencies and
    # one package that is there gets upgraded: apt-get and apt-cache stand-ins answer as Debian's do.
    with checks.scratch("deps-root-") as work:
        for tool in ("grep", "awk", "sed", "du", "dpkg-query"):
            os.symlink(shutil.which(tool), os.path.join(work, tool))
        fakes = {
            "id": "echo 0",
            "apt-get": 'case "$*" in *-s*) printf "%s\\n" "$PLAN";; esac',
            "apt-cache": 'for p in "$@"; do case "$p" in -*|show) ;; *) printf '
                         '"Package: %s\\nInstalled-Size: 10240\\nSize: 2000000\\n\\n" "$p";; '
                         'esac; done',
        }
        for tool, body in fakes.items():
            with open(os.path.join(work, tool), "w") as f:
                f.write(f"#!/bin/sh\n{body}\n")
            os.chmod(os.path.join(work, tool), 0o755)
        plan = "\n".join([
            "NOTE: This is only a simulation!",
            "Inst libc6 [2.36-9+deb12u3] (2.36-9+deb12u4 Debian-Security:12/stable-security [amd64])",
            f"Inst {MISSING}-lib (1.0-1 Debian:12.5/stable [amd64])",
            f"Inst {MISSING} (1.0-1 Debian:12.5/stable [amd64])",
            "Inst libfoo1 (3.25.1-1 Debian:12.5/stable [amd64])",
            f"Conf {MISSING}-lib (1.0-1 Debian:12.5/stable [amd64])"])
        r = subprocess.run(["/bin/sh", script, "make test", MISSING, present], capture_output=True,
                           text=True, env={"PATH": work, "PLAN": plan})
        said = r.stdout + r.stderr
        checks.check(r.returncode == 0 and said.startswith(
            f"Installing 3 new Debian packages and upgrading 1 ({MISSING} and what they "
            "depend on): about 8 MB to download and 30 MB installed;"),
            f"counts the new packages apart from the upgrade, sizes of what is new: {said!r}")
        checks.check("the disk takes about 38 MB, beside" in said and "package lists" in said,
                     f"the disk with apt's cache of the downloaded files: {said!r}")
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
