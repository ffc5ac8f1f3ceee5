"""What every Python test of the tree does around its runs, whether it runs DOS programs
or the host tools: checks printed as they go, the closing "N passed, N failed" line with
the exit code CTest reads, the skip code, the inputs from outside the repository,
scratch directories that go away whatever happens.

    with checks.scratch("exec-") as work:
        ...
        checks.check(got == want, "the file as the host twin writes it")
    return checks.verdict()

A check that the steps after it depend on is made with require(): when it fails, the
scenario stops there (the caller catches Stopped and returns verdict()).
"""

import contextlib
import os
import shutil
import tempfile

SKIP = 77  # a test that cannot run here; registered as CTest's SKIP_RETURN_CODE

# The inputs from outside the repository, named by the build's settings (the make
# variables of the same names), which reach the tests as environment variables.
OUTSIDE = {"DOS_IMAGE": "DOS system floppy image", "FLIC_DIR": "directory of extra animation files"}


def outside_missing(setting, *names):
    """Why an input from outside is missing, or None: the file the setting names, or the
    files of those names in the directory it names."""
    where = os.environ.get(setting, "")
    what = OUTSIDE[setting]
    if not where:
        return f"no {what} ({setting} is not set)"
    if not names:
        return None if os.path.isfile(where) else f"no {what} at {where} ({setting})"
    for name in names:
        if not os.path.isfile(os.path.join(where, name)):
            return f"{name} is not in {where} ({setting}, the {what})"
    return None


def outside(setting, *names):
    """The paths of an input from outside (see outside_missing): the file the setting
    names, or one path per name inside its directory. When one is missing the script
    ends here: it prints "skipped: " and the reason and exits with SKIP."""
    why = outside_missing(setting, *names)
    if why:
        print(f"skipped: {why}", flush=True)
        raise SystemExit(SKIP)
    where = os.environ[setting]
    return [os.path.join(where, n) for n in names] if names else where


class Checks:
    """Counts checks, printing each as it is made."""

    def __init__(self):
        self.passed = 0
        self.failures = []

    def check(self, ok, what):
        """Prints the check as passed or failed and counts it; returns ok."""
        print(("ok   " if ok else "FAIL ") + what, flush=True)
        if ok:
            self.passed += 1
        else:
            self.failures.append(what)
        return bool(ok)

    def verdict(self):
        """Prints the closing line; the script's exit code: 0 when nothing failed, 1
        otherwise, and 1 too when no check was made at all."""
        print(f"{self.passed} passed, {len(self.failures)} failed", flush=True)
        return 1 if self.failures or not self.passed else 0


_checks = Checks()


def check(ok, what):
    """A check of the script's own count (see Checks.check)."""
    return _checks.check(ok, what)


class Stopped(Exception):
    """Raised by require() when its check failed; the failure is counted already."""


def require(ok, what):
    """A check that later steps depend on: counted as check() counts it, and when it
    fails the scenario ends by Stopped."""
    if not check(ok, what):
        raise Stopped(what)


def verdict():
    """The closing line and exit code of the script's own count (see Checks.verdict)."""
    return _checks.verdict()


@contextlib.contextmanager
def scratch(prefix):
    """A fresh directory for one test's files, removed when the block is left."""
    path = tempfile.mkdtemp(prefix=prefix)
    try:
        yield path
    finally:
        shutil.rmtree(path, ignore_errors=True)


def written(path, binary=False):
    """What a DOS program wrote to path: text (or bytes), or None when it made no file."""
    if not os.path.exists(path):
        return None
    with open(path, "rb" if binary else "r", errors=None if binary else "replace") as f:
        return f.read()
