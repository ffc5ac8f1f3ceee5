"""A private tmpfs for the Linux tests that need a file system of their own: mounted on
a fresh directory, unmounted and removed afterwards."""

import contextlib
import os
import subprocess

from machines import checks


class Unavailable(Exception):
    """No tmpfs can be had here; the message says why."""


@contextlib.contextmanager
def mounted(size, prefix):
    """A tmpfs of the given size ("256k", "4160m"), as the path it is mounted on."""
    if os.geteuid() != 0:
        raise Unavailable("mounting a tmpfs needs root")
    with checks.scratch(prefix) as top:
        r = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", top],
                           capture_output=True, text=True)
        if r.returncode != 0:
            raise Unavailable(f"mount -t tmpfs failed: {r.stderr.strip()}")
        try:
            yield top
        finally:
            subprocess.run(["umount", top], check=True)


def available_memory():
    """Bytes of memory the system can still hand out (MemAvailable)."""
    with open("/proc/meminfo") as f:
        for line in f:
            if line.startswith("MemAvailable:"):
                return int(line.split()[1]) * 1024
    return 0
