"""The DOS machines the tests run real DOS programs on, behind one interface:

  dosbox  DOSBox (its own DOS, drives mounted from host directories)
  qemu    a PC in QEMU (SeaBIOS, standard VGA) booting a real DOS kernel from a floppy
          made from the DOS system floppy image plus the test's files
  bochs   the same PC in Bochs (another BIOS and another VGA BIOS)
  browser the same PC in a web browser: the page of `make web` (v86) in headless Chromium

A scenario is written once and run on each machine by its name:

    with machines.open(args.machine, drives={"a": {"PROG.EXE": exe}},
                       lines=["A:\\PROG.EXE", machines.ExitCode("prog")]) as m:
        checks.check(m.wait_rc("prog") == 0, "PROG ended with exit code 0")

`drives` maps a drive letter to its files (DOS path -> bytes or a host path); A: is the
boot floppy of a PC, C: a hard disk (a host directory in DOSBox). `lines` are the batch
lines the machine runs once DOS is up, starting on drive A: (C: when there is no A:);
besides text they may hold ExitCode(tag), which tells the last program's exit code as
"tag N", and Tell(text), which tells a line; a file given as Batch(lines) becomes a
batch file of such lines. After the last line the machine switches
itself off (stop=False: it stays on, at the DOS prompt). Every machine has the same
methods (see Machine below): told lines and exit codes, keys by one set of names, screens
compared as the machine's picture allows, files read back.

A run that cannot happen here (a PC without the DOS image, an emulator not installed)
exits with checks.SKIP, which the test registration reports as skipped.
"""

import argparse
import contextlib
import os
import sys

from machines import checks

NAMES = ("dosbox", "qemu", "bochs", "browser")


class Failed(Exception):
    """The machine did not do what a test waited for (the message says what)."""


class ExitCode:
    """A batch line item: tells the last program's exit code (0..255) as 'tag N', read back
    with Machine.rc(tag) and Machine.wait_rc(tag)."""

    def __init__(self, tag):
        self.tag = tag


class Tell:
    """A batch line item: tells the text as one line (Machine.told, Machine.wait_told),
    once what DOS wrote before it is on the disks."""

    def __init__(self, text):
        self.text = text


class Batch:
    """A file's content: a batch file of these lines (text, ExitCode, Tell) as the machine
    writes them, for a batch file that a line CALLs."""

    def __init__(self, lines):
        self.lines = list(lines)


class Floppy:
    """A drive that is a floppy image of size_kb KB holding the files (a full disk can be
    made so); a plain dict of files is a directory in DOSBox and an image on a PC."""

    def __init__(self, files, size_kb=1440):
        self.files = dict(files)
        self.size_kb = size_kb


@contextlib.contextmanager
def steps(what):
    """A scenario's steps, counted by checks: Failed (a wait that ran out, a machine that
    stopped) ends them as a failed check named what; a failed checks.require() ends them
    too, counted already."""
    try:
        yield
    except checks.Stopped:
        pass
    except Failed as e:
        checks.check(False, f"{what}: {e}")


def add_argument(parser, names=NAMES):
    """The --machine option of a scenario script (the test registration passes it); names:
    the machines the scenario is written for, when not all (one that leans on DOSBox's own
    ways, say)."""
    parser.add_argument("--machine", choices=names, required=True)


def program_path(name):
    """A machine's own program (TELL.COM, STOP.COM) in the build tree: the directory
    MACHINE_PROGRAMS names (the test registration and BUILD/bin/machines-python set it)."""
    where = os.environ.get("MACHINE_PROGRAMS")
    if not where:
        raise Failed("MACHINE_PROGRAMS names no directory of the machines' programs "
                      "(run through ctest or BUILD/bin/machines-python)")
    return os.path.join(where, name)


def require(name):
    """Exits with checks.SKIP and the reason when machine `name` cannot run here."""
    if name == "dosbox":
        from machines import dosbox
        reason = dosbox.unavailable()
    else:
        from machines import pc
        reason = pc.unavailable(name)
    if reason:
        print(f"skipped: {reason}")
        sys.exit(checks.SKIP)


def open(name, drives=None, lines=(), out=None, stop=True, screen=False, **options):  # noqa: A001
    """Machine `name` with the drives and batch lines (see the module), not yet started:
    use it as a context manager, which starts it and switches it off at the end.

    out      directory for the screens a machine keeps (failed waits, screendump())
    screen   the scenario sends keys or looks at the screen (DOSBox then runs in a window
             on a private X display; the PCs always can)
    options  for the PCs: config_sys, floppy_kb, hard_disk_mb, memory_mb, boot_timeout,
             boot_image (a ready floppy to boot instead of drive A:'s files); for DOSBox:
             cycles. An option a machine cannot follow raises ValueError."""
    require(name)
    if name == "dosbox":
        from machines import dosbox
        return dosbox.Machine(drives or {}, list(lines), out=out, stop=stop, screen=screen,
                              **options)
    from machines import pc
    return pc.open_machine(name, drives or {}, list(lines), out=out, stop=stop, **options)


class Machine:
    """The methods every machine has. Drives are letters ("a", "c"); keys are named as
    'ret', 'esc', 'spc', 'up', 'down', 'f1', 'h', 'shift-h', 'ctrl-pause' (Ctrl-Break),
    'ctrl-c'. Screens are (width, height, RGB bytes)."""

    name = None

    def __enter__(self):
        raise NotImplementedError

    def __exit__(self, *exc):
        raise NotImplementedError

    # what DOS tells
    def told(self):
        """The lines told so far (Tell, ExitCode), oldest first."""
        raise NotImplementedError

    def wait_told(self, text, timeout=60):
        """Waits until a line starting with text was told; returns that line."""
        def seen():
            return next((line for line in self.told() if line.startswith(text)), None)
        return self.wait_for(seen, f"'{text}' told", timeout)

    def rc(self, tag):
        """The exit code told by ExitCode(tag), None while none came."""
        line = next((t for t in self.told() if t.split()[:1] == [tag]), None)
        words = line.split() if line else []
        return int(words[1]) if len(words) == 2 and words[1].isdigit() else None

    def wait_rc(self, tag, timeout=60):
        """Waits for the exit code told by ExitCode(tag); returns it."""
        self.wait_for(lambda: self.rc(tag) is not None, f"exit code '{tag}' told", timeout)
        return self.rc(tag)

    def wait_stopped(self, timeout=60):
        """Waits until the machine switched itself off after the last batch line; False
        at the deadline."""
        raise NotImplementedError

    def stop(self):
        """Switches the machine off at once; its disks are then complete."""
        raise NotImplementedError

    def running(self):
        raise NotImplementedError

    def wait_for(self, condition, what, timeout=30, every=0.2):
        """Calls condition() until it returns something true and returns that; raises
        Failed naming what at the deadline or when the machine ended."""
        import time
        deadline = time.time() + timeout
        while True:
            got = condition()
            if got:
                return got
            if not self.running():
                got = condition()  # told just before the end
                if got:
                    return got
                raise Failed(f"{what}: the machine stopped first")
            if time.time() > deadline:
                raise Failed(f"{what}: not within {timeout} s")
            time.sleep(every)

    # files
    def read_file(self, drive, dos_path):
        """The bytes of a file (None: absent); on a PC once the machine has stopped."""
        raise NotImplementedError

    def copy_out(self, drive, dos_dir, host_dir):
        """Copies a directory of a drive with all below it into host_dir."""
        raise NotImplementedError

    # keys and screens
    def wait_program(self, name, timeout=30):
        """Waits until program `name` runs, where the machine can tell (DOSBox's window
        title); True at once where it cannot. Keys sent before are lost in DOSBox."""
        return True

    def key(self, *names):
        raise NotImplementedError

    def type_text(self, text):
        raise NotImplementedError

    def screen(self):
        raise NotImplementedError

    def screendump(self, dest):
        """Stores the screen as a PNG file dest (a bare name goes into out); returns
        (path, screen)."""
        raise NotImplementedError

    def differences(self, got, want):
        """Pixels (x, y, got, want) where two screens differ as this machine's pictures
        can be compared (see pngrgb.differences, pngrgb.dac_values)."""
        raise NotImplementedError

    def wait_screen(self, want, what, timeout=30, dest=None, accept=None):
        """Waits until the screen equals want pixel by pixel (see differences); returns
        the screen. accept(differences) may let a known difference pass (it prints
        why). At the deadline raises Failed with the pixels that differ, keeping the last
        screen as a PNG (dest, or one named after what, in out)."""
        import time
        deadline = time.time() + timeout
        last, detail = None, "no screen"
        while True:
            shot = self.screen()
            last = shot
            if shot[:2] == want[:2]:
                diff = self.differences(shot, want)
                if not diff or (accept and accept(diff)):
                    return shot
                detail = f"{len(diff)} pixels differ, first {diff[:5]}"
            else:
                detail = f"size {shot[0]}x{shot[1]} instead of {want[0]}x{want[1]}"
            if time.time() > deadline or not self.running():
                break
            time.sleep(0.3)
        name = dest or f"{what[:20].replace(' ', '_').replace('/', '_')}.png"
        path, _ = self.screendump(name) if self.running() else (None, None)
        if path is None and last is not None:
            from machines import pngrgb
            path = pngrgb.write_png(os.path.join(self.out, name), last)
        raise Failed(f"{what}: not within {timeout} s ({detail}; last screen {path})")


def scenario_arguments(names=NAMES):
    """An argument parser with --machine (see add_argument), for a scenario script."""
    ap = argparse.ArgumentParser()
    add_argument(ap, names)
    return ap
