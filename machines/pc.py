"""What every PC with a real DOS kernel shares, whatever emulator runs it (qemu.py,
bochs.py, browser.py): the boot floppy made from the DOS system floppy image plus a
test's files, a second floppy and a hard disk, the boot known by the line TELL.COM
tells first, the told lines, keys typed one after another, files read back from the
images, and (LivePC) the text screen and keyboard buffer read from running memory.

The boot floppy (A:, 1.44 MB unless said otherwise) also holds two programs of the
machines (built into the directory MACHINE_PROGRAMS names):
- A:\\TELL.COM text   writes DOS's buffers to disk, then sends "text" to the debug port
                      (E9h): wait_told() sees it; ExitCode lines tell exit codes this way;
- A:\\STOP.COM        writes the buffers to disk and switches the PC off.
Every wait has a deadline; no fixed sleeps. Files come back from the images with
read_file() once the machine has stopped (stop() switches it off).

Environment: DOS_IMAGE names the DOS system floppy image (the build's setting of that name);
PC_KEEP=1 keeps the machine's directory (images, screens, emulator log) for a look afterwards.
"""

import ctypes
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

from disk import diskimage
from machines import batch, checks, keys, pngrgb
from machines.machine import Failed, Floppy, Machine, program_path, text_lines, text_rows

DEFAULT_CONFIG_SYS = ["FILES=20", "BUFFERS=20", "SHELL=A:\\COMMAND.COM A:\\ /E:1024 /P"]

# The first line of every PC's AUTOEXEC.BAT tells this: DOS is up and runs the batch.
BOOTED = "bench: booted"

# The commands that tell a line and memory on a PC.
TELL = "A:\\TELL.COM"
PEEK = "A:\\PEEK.COM"
# What the PC's shell (FreeCOM) replaces by the last program's exit code: an exit code
# is told by one line, not by a chain of 256 IF lines.
LEVEL = "%ERRORLEVEL%"


class BootFailed(Failed):
    """The machine did not reach AUTOEXEC.BAT, also not on a retry."""


def dos_image():
    """The DOS system floppy image (see diskimage.default_dos_image), None when absent."""
    path = diskimage.default_dos_image()
    return path if path and os.path.isfile(path) else None


def require_dos_image():
    """The DOS image; exits with checks.SKIP (77) and the reason when it or a tool of
    the bench is missing."""
    path = checks.outside("DOS_IMAGE")
    for tool in ("qemu-system-i386", "mformat", "nasm"):
        if not shutil.which(tool):
            print(f"skipped: {tool} is not installed")
            sys.exit(checks.SKIP)
    return path


def dos_image_or_fail():
    path = dos_image()
    if not path:
        raise Failed(checks.outside_missing("DOS_IMAGE"))
    return path


def unavailable(tools):
    """Why a PC cannot run here (no DOS image, a tool missing), None when it can; tools:
    the emulator's own programs."""
    if not dos_image():
        return checks.outside_missing("DOS_IMAGE")
    for tool in ("mformat", "convert", *tools):
        if not shutil.which(tool):
            return f"{tool} is not installed"
    return None


def die_with_parent():
    """In the child before the emulator starts: the kernel ends it when the test process
    dies (killed at a time-out, say), so that no machine outlives its test."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def is_cd(path):
    """True when path is an ISO 9660 CD image (its first volume descriptor in sector 16)."""
    with open(path, "rb") as f:
        f.seek(16 * 2048 + 1)
        return f.read(5) == b"CD001"


class PC(Machine):
    """One PC: floppy A: (booted), optional floppy B: and hard disk C:. What every PC
    emulator shares: the images, the boot, TELL.COM's lines (port E9h, written by the
    emulator into debug_log), the keys typed one after another, the screen dumps and the
    files read back from the images. A subclass starts the emulator (_start), presses a
    key (_press), takes the screen (screen), may recognise a boot that went wrong
    (_boot_failure) and ends it (_kill, stop).

    files       dict DOS path -> bytes or host path, for the boot floppy
    config_sys  list of CONFIG.SYS lines (default DEFAULT_CONFIG_SYS)
    autoexec    list of AUTOEXEC.BAT lines; the bench puts its own first line before them
    hard_disk   dict of files for a FAT16 hard disk C: of hard_disk_mb MB (None: no disk)
    floppy_b    dict of files for a floppy B: of floppy_b_kb KB (None: no second drive)
    floppy_kb   size of the boot floppy (1440 or 720, say)
    boot_image  a ready floppy image to boot instead: copied, given the bench's programs and
                its AUTOEXEC.BAT the bench's first line (files/config_sys/autoexec unused)
    boot_cd     QEMU only: True: the boot floppy goes onto a CD (diskimage.make_iso) in the
                CD drive, which the PC boots from; the BIOS shows the floppy as A:, and the
                PC has no floppy drive. boot_image may then be a ready CD image: the floppy
                of its El Torito boot entry is taken (it must be in 1.44 MB floppy emulation)
    display     QEMU only: None: headless; 'gtk' or 'sdl': a window
    out         directory for screendump() names without a directory (default: machine's)
    """

    name = None
    peeks = True

    def __init__(self, files=None, config_sys=None, autoexec=None, hard_disk=None,
                 hard_disk_mb=8, floppy_b=None, floppy_b_kb=1440, floppy_kb=1440,
                 boot_image=None, dos_image=None, memory_mb=16, display=None, out=None,
                 boot_timeout=60, boot_tries=3, boot_cd=False):
        self.files = dict(files or {})
        self.config_sys = list(DEFAULT_CONFIG_SYS if config_sys is None else config_sys)
        self.autoexec = list(autoexec or [])
        self.hard_disk = hard_disk
        self.hard_disk_mb = hard_disk_mb
        self.floppy_b = floppy_b
        self.floppy_b_kb = floppy_b_kb
        self.floppy_kb = floppy_kb
        self.boot_image = boot_image
        self.boot_cd = boot_cd
        self.dos = dos_image or (None if boot_image else dos_image_or_fail())
        self.memory_mb = memory_mb
        self.display = display
        self.boot_timeout = boot_timeout
        self.boot_tries = boot_tries
        self.dir = tempfile.mkdtemp(prefix="pc-")
        self.out = out or self.dir
        self.images = {"a": os.path.join(self.dir, "a.img"), "b": os.path.join(self.dir, "b.img"),
                       "c": os.path.join(self.dir, "c.img"), "cd": os.path.join(self.dir, "cd.iso")}
        self.debug_log = os.path.join(self.dir, "told.log")
        self.emulator_log = os.path.join(self.dir, "emulator.log")
        self.proc = None
        self.boots = 0
        self.dumps = 0
        self.boot_seconds = None

    # -- start and stop ---------------------------------------------------------------

    def __enter__(self):
        try:
            self.boot()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        self._kill()
        if os.environ.get("PC_KEEP"):
            print(f"pc: machine kept in {self.dir}")
        else:
            shutil.rmtree(self.dir, ignore_errors=True)

    def _make_images(self):
        first = f"@{TELL} {BOOTED}"
        bench = {n: program_path(n) for n in ("TELL.COM", "PEEK.COM", "STOP.COM")}
        if self.boot_image:
            # A ready floppy: the bench's programs go on it, its AUTOEXEC.BAT gets the
            # bench's first line.
            if self.boot_cd and is_cd(self.boot_image):
                emulation, floppy = diskimage.iso_boot_image(self.boot_image)
                if emulation != "1.44 MB floppy":
                    raise Failed(f"{self.boot_image} boots in {emulation} emulation, "
                                 "not as a 1.44 MB floppy")
                with open(self.images["a"], "wb") as f:
                    f.write(floppy)
            else:
                shutil.copy(self.boot_image, self.images["a"])
            own = diskimage.read_file(self.images["a"], "AUTOEXEC.BAT") or b""
            bench["AUTOEXEC.BAT"] = batch.batch_file([first]) + own
            diskimage.put_files(self.images["a"], bench)
        else:
            files = {"CONFIG.SYS": batch.batch_file(self.config_sys),
                     "AUTOEXEC.BAT": batch.batch_file([first] + self.autoexec), **bench}
            files.update(self.files)
            diskimage.make_floppy(self.images["a"], files, self.dos, size_kb=self.floppy_kb)
        if self.boot_cd:
            diskimage.make_iso(self.images["a"], self.images["cd"])
        if self.floppy_b is not None:
            diskimage.make_floppy(self.images["b"], self.floppy_b, size_kb=self.floppy_b_kb,
                                  label="DATA")
        if self.hard_disk is not None:
            diskimage.make_hard_disk(self.images["c"], self.hard_disk, self.hard_disk_mb)

    def boot(self):
        """Makes the images and starts the PC until AUTOEXEC.BAT runs, which its first
        line tells; boots again when that line did not come (or the emulator recognised
        a boot that went wrong). Raises BootFailed after boot_tries."""
        why = ""
        for _ in range(self.boot_tries):
            self.boots += 1
            self._kill()
            self._make_images()
            if os.path.exists(self.debug_log):
                os.remove(self.debug_log)
            t0 = time.time()
            self._start()
            deadline = t0 + self.boot_timeout
            while time.time() < deadline:
                if BOOTED in self.told():
                    self.boot_seconds = time.time() - t0
                    return
                if not self.running():
                    why = f"{self.name} ended: " + self._log_tail()
                    break
                why = self._boot_failure()
                if why:
                    break
                time.sleep(0.2)
            else:
                why = f"no AUTOEXEC.BAT within {self.boot_timeout} s; " + self._last_screen()
            print(f"pc: boot {self.boots} failed ({why.splitlines()[0]})")
        raise BootFailed(f"{self.boots} boots failed; last: {why}")

    def _boot_failure(self):
        """Why the boot under way went wrong, where the emulator can see it without
        stopping the machine; None: not seen (the deadline decides)."""
        return None

    def _last_screen(self):
        """The screen kept as a PNG, named for a failure's message."""
        try:
            return f"last screen {self.screendump('boot_failed.png')[0]}"
        except (Failed, OSError, ValueError, subprocess.SubprocessError) as e:
            return f"no screen ({e})"

    def _log_tail(self):
        try:
            return open(self.emulator_log, errors="replace").read()[-1500:]
        except OSError:
            return ""

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def wait_stopped(self, timeout=60):
        """Waits until the PC switched itself off (A:\\STOP.COM); False at the deadline."""
        try:
            self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return False
        self._kill()
        return True

    # -- keys -------------------------------------------------------------------------

    def key(self, *names, hold_ms=60, gap=0.15):
        """Presses keys by name ('ret', 'esc', 'down', 'shift-p', 'ctrl-pause')."""
        for name in names:
            self._press(name, hold_ms)
            time.sleep(hold_ms / 1000 + gap)  # the release comes hold_ms after the press

    def type_text(self, text, gap=0.08):
        """Types text (letters, digits, blanks and the usual DOS punctuation)."""
        for name in keys.typed(text):
            self.key(name, gap=gap)

    # -- screens ----------------------------------------------------------------------

    def screendump(self, dest=None):
        """Stores the screen as a PNG file (default name: numbered, in out); returns
        (path, screen)."""
        shot = self.screen()
        self.dumps += 1
        dest = dest or f"screen{self.dumps}.png"
        if not os.path.dirname(dest):
            dest = os.path.join(self.out, dest)
        return pngrgb.write_png(dest, shot), shot

    def wait_steady(self, what, timeout=30, size=None, unlike=None, settle=0.5):
        """Waits until two screens settle seconds apart are equal (and of the given
        (width, height), and other than the screen unlike); returns that screen."""
        last = [None]

        def steady():
            shot = self.screen()
            before, last[0] = last[0], shot
            if size and shot[:2] != tuple(size):
                return None
            if unlike is not None and shot == unlike:
                return None
            return shot if shot == before else None
        return self.wait_for(steady, what, timeout, every=settle)

    def differences(self, got, want):
        # PCs widen the DAC's values their own ways: compared by the 6-bit values.
        return pngrgb.differences(pngrgb.dac_values(got), pngrgb.dac_values(want))

    # -- what DOS tells ---------------------------------------------------------------

    def told(self):
        """The lines A:\\TELL.COM sent so far."""
        try:
            with open(self.debug_log, "rb") as f:
                raw = f.read()
        except FileNotFoundError:
            return []
        return [line.strip() for line in raw.decode("ascii", "replace").split("\n")[:-1]]

    # -- files ------------------------------------------------------------------------

    def _image(self, drive):
        if self.running():
            raise Failed("read files once the machine has stopped")
        drive = drive.lower()
        return self.images[drive], diskimage.PARTITION_OFFSET if drive == "c" else 0

    def read_file(self, drive, dos_path):
        """The bytes of a file on drive a, b or c after the machine stopped (None: absent)."""
        image, offset = self._image(drive)
        return diskimage.read_file(image, dos_path, offset)

    def copy_out(self, drive, dos_dir, host_dir):
        """Copies a directory of drive a, b or c, all below it, into host_dir after the
        machine stopped."""
        image, offset = self._image(drive)
        diskimage.copy_out(image, dos_dir, host_dir, offset)

    def list_dir(self, drive, dos_dir=""):
        """The names in a directory of drive a, b or c after the machine stopped."""
        image, offset = self._image(drive)
        return diskimage.list_dir(image, dos_dir, offset)

    # -- made from the interface's drives and lines ------------------------------------

    @classmethod
    def from_drives(cls, drives, lines, out=None, stop=True, screen=False, **options):
        """The PC of machines.open(): drive A: is the boot floppy (its files beside the
        DOS system files), B: a second floppy, C: a hard disk; the lines run from
        AUTOEXEC.BAT, then A:\\STOP.COM when stop. screen: a PC always has its screen."""
        unknown = set(drives) - {"a", "b", "c"}
        if unknown:
            raise ValueError(f"a PC has drives A:, B: and C:, not {sorted(unknown)}")
        options.pop("cycles", None)  # DOSBox's speed; a PC runs as fast as it can

        def files(content):
            size = None
            if isinstance(content, Floppy):
                content, size = content.files, content.size_kb
            if content is None:
                return None, size
            return {name: batch.content(data, TELL, PEEK, LEVEL) for name, data in content.items()}, size

        a_files, a_kb = files(drives.get("a", {}))
        b_files, b_kb = files(drives.get("b"))
        c_files, _ = files(drives.get("c"))
        if a_kb:
            options["floppy_kb"] = a_kb
        if b_kb:
            options["floppy_b_kb"] = b_kb
        autoexec = batch.expand(lines, TELL, PEEK, LEVEL) + (["A:\\STOP.COM"] if stop else [])
        return cls(a_files, autoexec=autoexec, hard_disk=c_files, floppy_b=b_files, out=out,
                   **options)


class LivePC(PC):
    """A PC whose emulator reads its memory while it runs on (QEMU's monitor, the browser
    page's v86): the text screen and the BIOS keyboard buffer at any moment, no PEEK.COM
    needed. A subclass gives memory(address, size)."""

    def memory(self, address, size):
        """size bytes of the PC's memory at a physical address."""
        raise NotImplementedError

    def keys_waiting(self):
        """The number of keys in the BIOS keyboard buffer that no program has read yet."""
        head, tail = struct.unpack("<2H", self.memory(0x41A, 4))
        return ((tail - head) % 32) // 2  # a ring of 16 words at 0040:001E..003D

    def wait_keys_read(self, what="the keys typed were read", timeout=30):
        """Waits until the BIOS keyboard buffer is empty: the program took every key."""
        self.wait_for(lambda: self.keys_waiting() == 0, what, timeout, every=0.05)

    def cells(self):
        """The 80x25 text screen (page 0) as 25 rows of (character bytes, attribute
        bytes); meaningless in graphics modes."""
        return text_rows(self.memory(0xB8000, 4000))

    def text(self):
        """The 25 lines of the 80x25 text screen (page 0) as text, characters outside
        printable ASCII as blanks; meaningless in graphics modes."""
        return text_lines(self.memory(0xB8000, 4000))

    def wait_text(self, text, timeout=30):
        """Waits until the text screen shows text; returns the screen's lines."""
        def shown():
            lines = self.text()
            return lines if any(text in line for line in lines) else None
        try:
            return self.wait_for(shown, f"text {text!r} on the screen", timeout)
        except Failed as e:
            raise Failed(f"{e}; the screen:\n" + "\n".join(self.text() if self.running() else []))
