"""What every machine of the tests is: the base class with the methods every scenario
uses, the items of its batch lines (ExitCode, Tell), the contents of its drives (Batch,
Floppy), the failure a wait raises, and where the machines' own programs lie. The
machines themselves (dosbox.py, qemu.py, bochs.py, browser.py) build on it; nothing
here knows them.
"""

import contextlib
import os
import time

from machines import checks, pngrgb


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


class Peek:
    """A batch line item of the PCs: tells size bytes of memory at segment:offset as
    'tag HEX...' the moment the batch comes to it, read back with Machine.peeked(tag) and
    Machine.wait_peeked(tag). DOSBox, which has no debug port, cannot take it."""

    def __init__(self, tag, segment, offset, size):
        self.tag, self.segment, self.offset, self.size = tag, segment, offset, size


def text_screen(tag):
    """A Peek of the 80x25 text screen (page 0) with its attributes (see text_rows)."""
    return Peek(tag, 0xB800, 0, 4000)


def text_rows(raw):
    """The rows of an 80-column text screen's bytes as (character bytes, attribute bytes)."""
    chars, attrs = raw[0::2], raw[1::2]
    return [(chars[i:i + 80], attrs[i:i + 80]) for i in range(0, len(chars), 80)]


def text_lines(raw):
    """The rows of an 80-column text screen's bytes as text, characters outside printable
    ASCII as blanks."""
    return [bytes(c if 32 <= c < 127 else 32 for c in chars).decode("ascii")
            for chars, _ in text_rows(raw)]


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


def program_path(name):
    """A machine's own program (TELL.COM, STOP.COM) in the build tree: the directory
    MACHINE_PROGRAMS names (the test registration and BUILD/bin/machines-python set it)."""
    where = os.environ.get("MACHINE_PROGRAMS")
    if not where:
        raise Failed("MACHINE_PROGRAMS names no directory of the machines' programs "
                      "(run through ctest or BUILD/bin/machines-python)")
    return os.path.join(where, name)


class Machine:
    """The methods every machine has. Drives are letters ("a", "c"); keys are named as
    'ret', 'esc', 'spc', 'up', 'down', 'f1', 'h', 'shift-h', 'ctrl-pause' (Ctrl-Break),
    'ctrl-c'. Screens are (width, height, RGB bytes)."""

    name = None
    # True: the batch lines may hold Peek, and A:\\PEEK.COM can be typed at the prompt.
    peeks = False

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
        if line is not None and not (len(words) == 2 and words[1].isdigit()):
            # A shell that does not know its errorlevel variable leaves it as written.
            raise Failed(f"exit code '{tag}' was told as {line!r}, not as a number")
        return int(words[1]) if words else None

    def wait_rc(self, tag, timeout=60):
        """Waits for the exit code told by ExitCode(tag); returns it."""
        self.wait_for(lambda: self.rc(tag) is not None, f"exit code '{tag}' told", timeout)
        return self.rc(tag)

    def peeked(self, tag):
        """The memory told by Peek(tag, ...), None while none came."""
        line = next((t for t in self.told() if t.split()[:1] == [tag]), None)
        words = line.split() if line else []
        if len(words) == 1:
            return b""
        try:
            return bytes.fromhex(words[1]) if len(words) == 2 else None
        except ValueError:
            return None

    def wait_peeked(self, tag, timeout=60):
        """Waits for the memory told by Peek(tag, ...); returns its bytes."""
        self.wait_for(lambda: self.peeked(tag) is not None, f"memory '{tag}' told", timeout)
        return self.peeked(tag)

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
            path = pngrgb.write_png(os.path.join(self.out, name), last)
        raise Failed(f"{what}: not within {timeout} s ({detail}; last screen {path})")
