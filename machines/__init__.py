"""The DOS machines the tests run real DOS programs on, behind one interface:

  dosbox  DOSBox (its own DOS, drives mounted from host directories)   dosbox.py
  qemu    a PC in QEMU (SeaBIOS, standard VGA) booting a real DOS kernel   qemu.py
          from a floppy made from the DOS system floppy image plus the test's files
  bochs   the same PC in Bochs (another BIOS and another VGA BIOS)     bochs.py
  browser the same PC in a web browser: the page of `make web` (v86)    browser.py
          in headless Chromium

A scenario is written once and run on each machine by its name:

    with machines.open(args.machine, drives={"a": {"PROG.EXE": exe}},
                       lines=["A:\\PROG.EXE", machines.ExitCode("prog")]) as m:
        checks.check(m.wait_rc("prog") == 0, "PROG ended with exit code 0")

`drives` maps a drive letter to its files (DOS path -> bytes or a host path); A: is the
boot floppy of a PC, C: a hard disk (a host directory in DOSBox). `lines` are the batch
lines the machine runs once DOS is up, starting on drive A: (C: when there is no A:);
besides text they may hold ExitCode(tag), which tells the last program's exit code as
"tag N", and Tell(text), which tells a line (on the PCs also Peek(tag, segment,
offset, size), which tells memory at that moment: text_screen(tag), say); a file given as Batch(lines) becomes a
batch file of such lines (batch.py writes them for every machine). After the last line
the machine switches itself off (stop=False: it stays on, at the DOS prompt). Every
machine has the same methods (machine.Machine): told lines and exit codes, keys by one
set of names (keys.py), screens compared as the machine's picture allows, files read
back. A machine's own options and methods come on top (a PC's CONFIG.SYS, QEMU's
ejected floppy, memory read while the PC runs in QEMU and in the browser).

A run that cannot happen here (a PC without the DOS image, an emulator not installed)
exits with checks.SKIP, which the test registration reports as skipped.
"""

import argparse
import importlib
import sys

from machines import checks
from machines.machine import (Batch, ExitCode, Failed, Floppy, Machine, Peek, Tell, program_path,
                              steps, text_lines, text_rows, text_screen)

# The machines by name: the module that holds each one's class. The module gives
# unavailable() (why the machine cannot run here, None when it can) and the class
# from_drives(drives, lines, out=, stop=, screen=, **its options).
MACHINES = {"dosbox": ("machines.dosbox", "DosBox"),
            "qemu": ("machines.qemu", "Qemu"),
            "bochs": ("machines.bochs", "Bochs"),
            "browser": ("machines.browser", "Browser")}
NAMES = tuple(MACHINES)

__all__ = ["Batch", "ExitCode", "Failed", "Floppy", "Machine", "Peek", "Tell", "NAMES",
           "add_argument", "machine_class", "open", "program_path", "require",
           "scenario_arguments", "steps", "text_lines", "text_rows", "text_screen",
           "unavailable"]


def _module(name):
    if name not in MACHINES:
        raise ValueError(f"no machine named {name!r} ({', '.join(NAMES)})")
    return importlib.import_module(MACHINES[name][0])


def machine_class(name):
    """The class of machine `name`, for a scenario that gives it a behaviour of its own
    (a disk image damaged after it is made, say)."""
    return getattr(_module(name), MACHINES[name][1])


def add_argument(parser, names=NAMES):
    """The --machine option of a scenario script (the test registration passes it); names:
    the machines the scenario is written for, when not all (one that leans on DOSBox's own
    ways, say)."""
    parser.add_argument("--machine", choices=names, required=True)


def scenario_arguments(names=NAMES):
    """An argument parser with --machine (see add_argument), for a scenario script."""
    ap = argparse.ArgumentParser()
    add_argument(ap, names)
    return ap


def unavailable(name):
    """Why machine `name` cannot run here (no DOS image, an emulator missing), None when
    it can."""
    return _module(name).unavailable()


def require(name):
    """Exits with checks.SKIP and the reason when machine `name` cannot run here."""
    reason = unavailable(name)
    if reason:
        print(f"skipped: {reason}", flush=True)
        sys.exit(checks.SKIP)


def open(name, drives=None, lines=(), out=None, stop=True, screen=False, cls=None,  # noqa: A001
         **options):
    """Machine `name` with the drives and batch lines (see the module), not yet started:
    use it as a context manager, which starts it and switches it off at the end.

    out      directory for the screens a machine keeps (failed waits, screendump())
    screen   the scenario sends keys or looks at the screen (DOSBox then runs in a window
             on a private X display; the PCs always can)
    cls      a subclass of the machine's class to make instead (see machine_class)
    options  for the PCs (pc.PC): config_sys, hard_disk_mb, memory_mb, boot_timeout,
             boot_tries, boot_image (a ready floppy to boot instead of drive A:'s files),
             for QEMU also boot_cd and display; for DOSBox: cycles. An option a machine
             cannot follow raises ValueError."""
    require(name)
    cls = cls or machine_class(name)
    return cls.from_drives(drives or {}, list(lines), out=out, stop=stop, screen=screen,
                           **options)
