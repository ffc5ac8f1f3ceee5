"""A PC with a real DOS kernel for the tests: QEMU (SeaBIOS, standard VGA) booting a floppy
made from the DOS system floppy image plus a test's files. open() gives it as a machine of
the machines package (the interface every scenario uses); Machine has more for the
scenarios only a PC can run (a ready boot floppy, an ejected disk, the BIOS keyboard
buffer, text screens read from video memory).

    with pc.Machine({"MARKER.EXE": path}, autoexec=["A:\\MARKER.EXE", *pc.rc_lines("marker"),
                                                     "A:\\STOP.COM"],
                    hard_disk={"PMAGIC80\\PQMAGIC.EXE": path}) as m:
        m.wait_told("marker")             # lines sent by A:\\TELL.COM
        m.wait_stopped()
        m.read_file("c", "RAN.TXT")

The boot floppy (A:, 1.44 MB unless said otherwise) also holds two programs of the
machines (built into the directory MACHINE_PROGRAMS names):
- A:\\TELL.COM text   writes DOS's buffers to disk, then sends "text" to the bench:
                      wait_told() sees it; rc_lines() tells a program's exit code this way;
- A:\\STOP.COM        writes the buffers to disk and switches the PC off.
Keys go through the QEMU monitor (key(), type_text(); QEMU key names: ret, esc, up, down,
spc, shift-p, ctrl-pause, ...), screens are exact dumps (screen() as RGB, screendump() as
PNG), text screens can be read as text (text()). Every wait has a deadline; no fixed sleeps.
A boot whose kernel fails to read the floppy before AUTOEXEC.BAT runs (it then asks for the
shell's path) is retried. Files come back from the images with read_file() once the machine
has stopped (stop() quits it).

Environment: DOS_IMAGE names the DOS system floppy image (the build's setting of that name);
PC_KEEP=1 keeps the machine's directory (images, screens, QEMU log) for a look afterwards.
"""

import ctypes
import os
import shutil
import signal
import socket
import subprocess
import struct
import sys
import tempfile
import time

import machines
from machines import checks, diskimage, dosbox, pngrgb

DEFAULT_CONFIG_SYS = ["FILES=20", "BUFFERS=20", "SHELL=A:\\COMMAND.COM A:\\ /E:1024 /P"]

# What the kernel shows when it could not load the shell from the floppy.
BOOT_FAILURE_TEXTS = ("Bad or missing Command Interpreter", "Enter the full shell command line")

BOOTED = "bench: booted"

# QEMU key names of the characters type_text() can type.
_KEYS = {" ": "spc", "\n": "ret", "\\": "backslash", "/": "slash", ".": "dot", ",": "comma",
         "-": "minus", "=": "equal", ";": "semicolon", "'": "apostrophe", "*": "asterisk",
         ":": "shift-semicolon", "_": "shift-minus", ">": "shift-dot", "<": "shift-comma",
         "?": "shift-slash", "+": "shift-equal", "|": "shift-backslash", "\"": "shift-apostrophe"}


Failed = machines.Failed


class BootFailed(Failed):
    """The machine did not reach AUTOEXEC.BAT, also not on a retry."""


steps = machines.steps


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


def rc_lines(tag):
    """Batch lines that tell the last program's exit code as 'tag N' (see rc, wait_rc).

    FreeCOM opens a line's redirection before it evaluates IF, so the lines redirect
    nothing; the one whose condition holds runs A:\\TELL.COM."""
    return dosbox.errorlevel_lines(f"A:\\TELL.COM {tag} {{n}}")


# Screens are compared by the 6-bit colour values behind them (pngrgb.dac_values):
# QEMU widens them to 8 bits its own way (2Ah -> A8h), other renderings as 2Ah -> AAh.
dac_values = pngrgb.dac_values
read_png = pngrgb.read_rgb  # (width, height, RGB bytes) of a PNG file


write_png = pngrgb.write_png


def read_ppm(path):
    """(width, height, RGB bytes) of a binary PPM file, None while it is incomplete."""
    with open(path, "rb") as f:
        return parse_ppm(f.read(), path)


def parse_ppm(raw, name):
    """(width, height, RGB bytes) of binary PPM bytes, None when they are incomplete."""
    fields = []
    pos = 0
    while len(fields) < 4:
        while pos < len(raw) and raw[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while pos < len(raw) and not raw[pos:pos + 1].isspace():
            pos += 1
        if pos >= len(raw):
            return None
        fields.append(raw[start:pos])
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(f"{name}: not an 8-bit binary PPM")
    w, h = int(fields[1]), int(fields[2])
    data = raw[pos + 1:pos + 1 + w * h * 3]
    return (w, h, data) if len(data) == w * h * 3 else None


def _die_with_parent():
    """In the child before QEMU starts: the kernel ends it when the test process dies
    (killed at a time-out, say), so that no machine outlives its test."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


# The bytes of a batch file with these lines. FreeCOM reads a long batch file more
# slowly the further it gets: give a long run as several CALLed ones.
batch_file = diskimage.batch_file


class PC(machines.Machine):
    """One PC: floppy A: (booted), optional floppy B: and hard disk C:. What every PC
    emulator shares: the images, the boot, TELL.COM's lines (port E9h, written by the
    emulator into debug_log), the keys typed one after another, the text screen and the
    BIOS keyboard buffer read from memory, files read back from the images. A subclass
    starts the emulator (_start), presses a key (_press), reads memory (memory), takes
    the screen (screen) and ends it (_kill, stop).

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
    # Seconds between the looks at the screen while the PC boots.
    boot_poll = 0.2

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
        first = f"@A:\\TELL.COM {BOOTED}"
        bench = {n: machines.program_path(n) for n in ("TELL.COM", "STOP.COM")}
        if self.boot_image:
            # A ready floppy: the bench's programs go on it, its AUTOEXEC.BAT gets the
            # bench's first line.
            if self.boot_cd and _is_cd(self.boot_image):
                emulation, floppy = diskimage.iso_boot_image(self.boot_image)
                if emulation != "1.44 MB floppy":
                    raise Failed(f"{self.boot_image} boots in {emulation} emulation, "
                                 "not as a 1.44 MB floppy")
                with open(self.images["a"], "wb") as f:
                    f.write(floppy)
            else:
                shutil.copy(self.boot_image, self.images["a"])
            own = diskimage.read_file(self.images["a"], "AUTOEXEC.BAT") or b""
            bench["AUTOEXEC.BAT"] = batch_file([first]) + own
            diskimage.put_files(self.images["a"], bench)
        else:
            files = {"CONFIG.SYS": batch_file(self.config_sys),
                     "AUTOEXEC.BAT": batch_file([first] + self.autoexec), **bench}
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
        """Makes the images and starts the PC until AUTOEXEC.BAT runs; boots again when
        the kernel could not load the shell. Raises BootFailed after boot_tries."""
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
                screen = "\n".join(self.text())
                if any(t in screen for t in BOOT_FAILURE_TEXTS):
                    why = "the kernel could not load the shell:\n" + screen.rstrip()
                    break
                time.sleep(self.boot_poll)
            else:
                why = "no AUTOEXEC.BAT within the time; screen:\n" + "\n".join(self.text()).rstrip()
            print(f"pc: boot {self.boots} failed ({why.splitlines()[0]})")
        raise BootFailed(f"{self.boots} boots failed; last: {why}")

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

    def keys_waiting(self):
        """The number of keys in the BIOS keyboard buffer that no program has read yet."""
        head, tail = struct.unpack("<2H", self.memory(0x41A, 4))
        return ((tail - head) % 32) // 2  # a ring of 16 words at 0040:001E..003D

    def wait_keys_read(self, what="the keys typed were read", timeout=30):
        """Waits until the BIOS keyboard buffer is empty: the program took every key."""
        self.wait_for(lambda: self.keys_waiting() == 0, what, timeout, every=0.05)

    def type_text(self, text, gap=0.08):
        """Types text (letters, digits, blanks and the usual DOS punctuation)."""
        for ch in text:
            if ch.isalpha():
                name = ("shift-" + ch.lower()) if ch.isupper() else ch
            elif ch.isdigit():
                name = ch
            elif ch in _KEYS:
                name = _KEYS[ch]
            else:
                raise ValueError(f"cannot type {ch!r}")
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
        return write_png(dest, shot), shot

    def cells(self):
        """The 80x25 text screen (page 0) as 25 rows of (character bytes, attribute
        bytes); meaningless in graphics modes."""
        raw = self.memory(0xB8000, 4000)
        chars, attrs = raw[0::2], raw[1::2]
        return [(chars[i:i + 80], attrs[i:i + 80]) for i in range(0, len(chars), 80)]

    def text(self):
        """The 25 lines of the 80x25 text screen (page 0) as text, characters outside
        printable ASCII as blanks; meaningless in graphics modes."""
        return [bytes(c if 32 <= c < 127 else 32 for c in chars).decode("ascii")
                for chars, _ in self.cells()]

    def wait_text(self, text, timeout=30):
        """Waits until the text screen shows text; returns the screen's lines."""
        def shown():
            lines = self.text()
            return lines if any(text in line for line in lines) else None
        try:
            return self.wait_for(shown, f"text {text!r} on the screen", timeout)
        except Failed as e:
            raise Failed(f"{e}; the screen:\n" + "\n".join(self.text() if self.running() else []))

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
        return pngrgb.differences(dac_values(got), dac_values(want))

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


class Qemu(PC):
    """The PC in QEMU (SeaBIOS, standard VGA): keys, memory and screen dumps through the
    QEMU monitor on a socket, TELL.COM's lines through its debug console, STOP.COM's
    port F4h an exit device."""

    name = "qemu"

    def __init__(self, *args, **kw):
        super().__init__(*args, **kw)
        self.monitor_path = os.path.join(self.dir, "monitor")
        self.sock = None

    def _command(self):
        cmd = ["qemu-system-i386", "-m", str(self.memory_mb), "-vga", "std", "-no-reboot",
               "-display", self.display or "none"]
        if self.boot_cd:
            cmd += ["-boot", "d", "-drive", f"file={self.images['cd']},if=ide,index=2,media=cdrom,format=raw"]
        else:
            cmd += ["-boot", "a", "-drive", f"file={self.images['a']},if=floppy,format=raw,index=0"]
        if self.floppy_b is not None:
            cmd += ["-drive", f"file={self.images['b']},if=floppy,format=raw,index=1"]
        if self.hard_disk is not None:
            cmd += ["-drive", f"file={self.images['c']},if=ide,format=raw,index=0"]
        cmd += ["-monitor", f"unix:{self.monitor_path},server,nowait",
                "-debugcon", f"file:{self.debug_log}",
                "-device", "isa-debug-exit,iobase=0xf4,iosize=0x04"]
        return cmd

    def _start(self):
        with open(self.emulator_log, "wb") as log:
            self.proc = subprocess.Popen(self._command(), stdout=log, stderr=subprocess.STDOUT,
                                         stdin=subprocess.DEVNULL, start_new_session=True,
                                         preexec_fn=_die_with_parent)
        self._connect()

    def _connect(self):
        deadline = time.time() + 20
        while True:
            try:
                self.sock = socket.socket(socket.AF_UNIX)
                self.sock.connect(self.monitor_path)
                break
            except OSError:
                self.sock.close()
                self.sock = None
                if time.time() > deadline or not self.running():
                    raise Failed("no QEMU monitor: " + self._log_tail())
                time.sleep(0.05)
        self._read_prompt()

    def _kill(self):
        if self.sock:
            self.sock.close()
            self.sock = None
        if self.proc:
            if self.proc.poll() is None:
                self.proc.kill()
            self.proc.wait()

    def stop(self, timeout=20):
        """Switches the PC off at once (monitor 'quit'); the images are then complete."""
        if self.running():
            try:
                self.monitor("quit")
            except (OSError, Failed):
                pass
            try:
                self.proc.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self._kill()

    # -- monitor ----------------------------------------------------------------------

    def _read_prompt(self):
        data = b""
        deadline = time.time() + 30
        self.sock.settimeout(30)
        while not data.endswith(b"(qemu) "):
            try:
                chunk = self.sock.recv(65536)
            except socket.timeout:
                chunk = b""
            if not chunk or time.time() > deadline:
                raise Failed("the QEMU monitor stopped answering")
            data += chunk
        return data

    def monitor(self, command):
        """Runs one monitor command; returns what it printed."""
        if not self.sock:
            raise Failed("the machine is not running")
        self.sock.sendall(command.encode() + b"\n")
        if command == "quit":
            return ""
        out = self._read_prompt().decode(errors="replace")
        # The monitor echoes the line as typed; the answer follows its end.
        _, _, answer = out.partition("\r\n")
        return answer[:-len("(qemu) ")].replace("\r\n", "\n")

    def command(self, command):
        """Runs a monitor command that prints nothing when it works; raises Failed with
        what the monitor said otherwise (an unknown key name, a drive not there)."""
        answer = self.monitor(command).strip()
        if answer:
            raise Failed(f"monitor '{command}': {answer}")

    def memory(self, address, size):
        """size bytes of the PC's memory at a physical address."""
        out = self.monitor(f"xp /{size}bx {address:#x}")
        data = bytearray()
        for line in out.splitlines():
            _, _, rest = line.partition(":")
            data += bytes(int(w, 16) for w in rest.split())
        if len(data) != size:
            raise Failed(f"the monitor gave {len(data)} of {size} bytes at {address:#x}")
        return bytes(data)

    def _press(self, name, hold_ms):
        self.command(f"sendkey {name} {hold_ms}")

    # -- floppies ---------------------------------------------------------------------

    def eject(self, drive="a"):
        """Takes the floppy out of drive A: or B:."""
        self.command(f"eject -f floppy{'ab'.index(drive.lower())}")

    def insert(self, drive, image):
        """Puts a floppy image (copied first) into drive A: or B:."""
        dest = self.images[drive.lower()]
        if os.path.abspath(image) != os.path.abspath(dest):
            shutil.copy(image, dest)
        self.command(f"change floppy{'ab'.index(drive.lower())} {dest} raw")

    def screen(self):
        """The screen as the VGA shows it: (width, height, RGB bytes); 640x480 in mode
        12h, 720x400 in 80x25 text mode."""
        path = os.path.join(self.dir, "screen.ppm")
        deadline = time.time() + 10
        while True:
            if os.path.exists(path):
                os.remove(path)
            self.monitor(f"screendump {path}")
            shot = read_ppm(path) if os.path.exists(path) else None
            if shot:
                return shot
            if time.time() > deadline:
                raise Failed("QEMU wrote no screen dump")
            time.sleep(0.05)



# The PC most tests of a real DOS kernel use.
Machine = Qemu


def machine_class(name):
    """The PC class of machine `name` ("qemu", "bochs")."""
    if name == "bochs":
        from machines import bochs
        return bochs.Bochs
    if name == "qemu":
        return Qemu
    if name == "browser":  # the browser PC: the page of `make web` (machines/browser.py)
        from machines import browser
        return browser.Browser
    raise ValueError(f"no PC named {name!r}")

def _is_cd(path):
    """True when path is an ISO 9660 CD image (its first volume descriptor in sector 16)."""
    with open(path, "rb") as f:
        f.seek(16 * 2048 + 1)
        return f.read(5) == b"CD001"


def dos_image_or_fail():
    path = dos_image()
    if not path:
        raise Failed(checks.outside_missing("DOS_IMAGE"))
    return path


def unavailable(name):
    """Why PC `name` cannot run here (no DOS image, an emulator or tool missing), None when
    it can."""
    if not dos_image():
        return checks.outside_missing("DOS_IMAGE")
    for tool in ("mformat", "convert"):
        if not shutil.which(tool):
            return f"{tool} is not installed"
    if name == "bochs":
        from machines import bochs
        return bochs.unavailable()
    if name == "browser":
        from machines import browser
        return browser.unavailable()
    if not shutil.which("qemu-system-i386"):
        return "qemu-system-i386 is not installed"
    return None


def _expand(line):
    """A batch line item of the machines package as the PC's lines."""
    if isinstance(line, machines.ExitCode):
        return rc_lines(line.tag)
    if isinstance(line, machines.Tell):
        return [f"A:\\TELL.COM {line.text}"]
    return [line]


def _files(content):
    """(files, size in KB or None) of a drive given to open(), Batch files written out."""
    size = None
    if isinstance(content, machines.Floppy):
        content, size = content.files, content.size_kb
    if content is None:
        return None, size
    return {name: batch_file([c for line in data.lines for c in _expand(line)])
            if isinstance(data, machines.Batch) else data
            for name, data in content.items()}, size


def open_machine(name, drives, lines, out=None, stop=True, **options):
    """The PC as a machine of the machines package: drive A: is the boot floppy (its
    files beside the DOS system files), B: a second floppy, C: a hard disk; the lines
    run from AUTOEXEC.BAT, then A:\\STOP.COM when stop."""
    unknown = set(drives) - {"a", "b", "c"}
    if unknown:
        raise ValueError(f"a PC has drives A:, B: and C:, not {sorted(unknown)}")
    options.pop("cycles", None)  # DOSBox's speed; a PC runs as fast as it can
    a_files, a_kb = _files(drives.get("a", {}))
    b_files, b_kb = _files(drives["b"]) if "b" in drives else (None, None)
    autoexec = [c for line in lines for c in _expand(line)] + (["A:\\STOP.COM"] if stop else [])
    c_files, _ = _files(drives.get("c"))
    if a_kb:
        options["floppy_kb"] = a_kb
    if b_kb:
        options["floppy_b_kb"] = b_kb
    return machine_class(name)(a_files, autoexec=autoexec, hard_disk=c_files, floppy_b=b_files,
                   out=out, **options)
