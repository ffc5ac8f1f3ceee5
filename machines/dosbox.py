"""DOSBox as a machine of the tests (DosBox, a machine of the machines package), and the
two steps beneath it that `make run` and `make play` use in the operator's own window:
Session (the scratch drive, batch file and configuration) and Window (DOSBox on a
private Xvfb display, for keys and screenshots).

DOSBox never reports the DOS exit code and keeps running when a command list is cut,
so every run goes through a batch file on a scratch drive, exit codes are told from
inside DOS (batch.py), and the process is killed at a deadline of our own.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time

from disk import diskimage
from machines import batch, keys, pngrgb, xdisplay
from machines.machine import Failed, Floppy, Machine

BASE_CONF = """[sdl]
output=surface
[dosbox]
machine=svga_s3
memsize=16
captures={captures}
[cpu]
core=normal
cycles={cycles}
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
{autoexec}
"""


class Session:
    """A scratch directory (drive S:) with the batch file, the config and captures."""

    def __init__(self, cycles="max"):
        self.dir = tempfile.mkdtemp(prefix="dosbox-")
        self.scratch = os.path.join(self.dir, "scratch")
        self.captures = os.path.join(self.dir, "captures")
        os.makedirs(self.scratch)
        os.makedirs(self.captures)
        self.cycles = cycles

    def write_config(self, mounts, commands, stop=True):
        """mounts: list of DOS mount commands, e.g. 'mount c /tmp/x' or
        'imgmount a disk.img -t floppy'. commands run from a batch file after them."""
        for line in mounts:
            parts = line.split()
            if parts[0] == "mount" and not os.path.isdir(parts[2]):
                raise FileNotFoundError(parts[2])  # DOSBox would only say so on screen
        with open(os.path.join(self.scratch, "RUN.BAT"), "w", newline="\r\n") as f:
            f.write("@echo off\n")
            for c in commands:
                f.write(c + "\n")
        autoexec = list(mounts) + [f"mount s {self.scratch}", "call s:\\run.bat"]
        if stop:
            autoexec.append("exit")
        conf = os.path.join(self.dir, "dosbox.conf")
        with open(conf, "w") as f:
            f.write(BASE_CONF.format(captures=self.captures, cycles=self.cycles,
                                     autoexec="\n".join(autoexec)))
        return conf

    def cleanup(self):
        shutil.rmtree(self.dir, ignore_errors=True)


def _kill(proc):
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    proc.wait()


class Window:
    """DOSBox in a window on a private Xvfb display, for keys and screenshots.

    with Window(mounts, commands) as w:
        w.wait_title("Program: KERBEL")
        w.key("Down"); w.screenshot("menu.png")
    """

    def __init__(self, mounts, commands, cycles="max", timeout=120):
        self.session = Session(cycles)
        self.conf = self.session.write_config(mounts, commands)
        self.timeout = timeout
        self.xvfb = None
        self.proc = None
        self.wid = None
        self.own_session = True

    @classmethod
    def from_config(cls, session, conf):
        """A window over a session and config made already (its owner cleans it up)."""
        w = cls.__new__(cls)
        w.session, w.conf, w.timeout = session, conf, 120
        w.xvfb = w.proc = w.wid = None
        w.own_session = False
        return w

    def __enter__(self):
        self._start_xvfb()
        self._start_dosbox()
        if not self.wid:
            log = open(self.log, errors="replace").read()[-2000:]
            alive = self.running()
            self.__exit__(None, None, None)
            raise RuntimeError(f"no DOSBox window on {self.display} "
                               f"(DOSBox {'running' if alive else 'ended'}); its log:\n{log}")
        return self

    def _start_xvfb(self):
        self.xvfb = xdisplay.Display()
        self.display = self.xvfb.name
        # Without a display SDL would fall back to drawing in the terminal: insist on X.
        self.env = dict(self.xvfb.env, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")

    def _start_dosbox(self):
        self.log = os.path.join(self.session.dir, "dosbox.log")
        with open(self.log, "wb") as log:
            self.proc = subprocess.Popen(["dosbox", "-conf", self.conf], env=self.env,
                                         cwd=self.session.dir, stdout=log,
                                         stderr=subprocess.STDOUT, start_new_session=True)
        self.wid = self.xvfb.find_window("DOSBox", self.running)

    def _stop(self):
        if self.proc:
            _kill(self.proc)
            self.proc = None
        if self.xvfb:
            self.xvfb.stop()
            self.xvfb = None

    def __exit__(self, *exc):
        self._stop()
        if self.own_session:
            self.session.cleanup()

    def _xdotool(self, *args, check=True):
        r = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True)
        if check and r.returncode != 0:
            raise RuntimeError("xdotool " + " ".join(args) + ": " + r.stderr)
        return r.stdout

    def title(self):
        return self._xdotool("getwindowname", self.wid, check=False).strip()

    def running(self):
        return self.proc.poll() is None

    def wait_title(self, text, timeout=30):
        """Waits until the window title contains text (DOSBox shows 'Program: NAME')."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if text in self.title():
                time.sleep(0.8)  # keys sent right after the program appears are lost
                return True
            if not self.running():
                return False
            time.sleep(0.1)
        return False

    def wait_exit(self, timeout=30):
        try:
            self.proc.wait(timeout=timeout)
            return True
        except subprocess.TimeoutExpired:
            return False

    def key(self, *names, gap=0.06):
        """Sends keys (xdotool names: Down, Return, Escape, ctrl+Pause, ...)."""
        for name in names:
            # the program may end on this key and take the window with it
            self._xdotool("key", "--window", self.wid, name, check=False)
            time.sleep(gap)

    def type_text(self, text):
        """Types text with Shift where needed (focuses the window first)."""
        self._xdotool("windowfocus", "--sync", self.wid, check=False)
        self._xdotool("type", "--delay", "60", text)

    def screenshot(self, dest, timeout=10):
        """Takes a DOSBox capture (Ctrl+F5) of the steady screen and stores it as the PNG
        file dest; returns dest."""
        before = set(os.listdir(self.session.captures))
        self._xdotool("keydown", "--window", self.wid, "ctrl")
        self._xdotool("key", "--window", self.wid, "F5")
        self._xdotool("keyup", "--window", self.wid, "ctrl")
        deadline = time.time() + timeout
        while time.time() < deadline:
            new = [f for f in os.listdir(self.session.captures)
                   if f.endswith(".png") and f not in before]
            if new:
                path = os.path.join(self.session.captures, new[0])
                size = -1
                while size != os.path.getsize(path):  # wait until it is written
                    size = os.path.getsize(path)
                    time.sleep(0.2)
                shutil.copy(path, dest)
                return dest
            time.sleep(0.1)
        raise RuntimeError("no screenshot appeared")


def unavailable():
    """Why DOSBox cannot run here, None when it can."""
    for tool in ("dosbox", "Xvfb", "xdotool", "convert"):
        if not shutil.which(tool):
            return f"{tool} is not installed"
    return None


def _host_path(root, dos_path, make_dirs=False):
    """The host path of a DOS path below root, matching existing names in any case (DOS
    names are case-blind; new ones are made in capitals)."""
    here = root
    parts = dos_path.replace("\\", "/").strip("/").split("/")
    for i, part in enumerate(parts):
        names = {n.upper(): n for n in os.listdir(here)} if os.path.isdir(here) else {}
        here = os.path.join(here, names.get(part.upper(), part.upper()))
        if make_dirs and i < len(parts) - 1:
            os.makedirs(here, exist_ok=True)
    return here


# The command that tells a line in DOSBox: a batch file on the scratch drive that
# appends its words to S:\\TOLD.TXT.
TELL = "call s:\\tell.bat"


class DosBox(Machine):
    """DOSBox with drives from host directories (a Floppy drive is an image, mounted with
    imgmount). A: gets DOSBox's COMMAND.COM, so that the shell is at A:\COMMAND.COM as on
    the PCs. Told lines go into S:\TOLD.TXT on the scratch drive; files can be read at
    any time. Without screen, DOSBox runs headless."""

    name = "dosbox"

    @classmethod
    def from_drives(cls, drives, lines, out=None, stop=True, screen=False, **options):
        """The DOSBox of machines.open()."""
        return cls(drives, lines, out=out, stop=stop, screen=screen, **options)

    def __init__(self, drives, lines, out=None, stop=True, screen=False, cycles="max",
                 **options):
        for o in ("config_sys", "boot_image"):
            if options.pop(o, None) is not None:
                raise ValueError(f"DOSBox cannot take {o}")
        for o in ("floppy_kb", "hard_disk_mb", "memory_mb", "boot_timeout"):
            options.pop(o, None)  # sizes of PC disks and memory: DOSBox's own apply
        if options:
            raise ValueError(f"unknown options {sorted(options)}")
        self.session = Session(cycles)
        self.out = out or self.session.dir
        self.screen_wanted = screen
        self.drive_dirs = {}
        self.images = {}
        mounts = []
        for letter, content in sorted(drives.items()):
            letter = letter.lower()
            if isinstance(content, Floppy):
                image = os.path.join(self.session.dir, f"{letter}.img")
                diskimage.make_floppy(image, content.files, size_kb=content.size_kb)
                self.images[letter] = image
                mounts.append(f"imgmount {letter} {image} -t floppy")
                continue
            path = os.path.join(self.session.dir, "drive_" + letter)
            os.makedirs(path)
            self.drive_dirs[letter] = path
            self.put_files(letter, content)
            mounts.append(f"mount {letter} {path}" + (" -t floppy" if letter in "ab" else ""))
        self.told_path = os.path.join(self.session.scratch, "TOLD.TXT")
        with open(os.path.join(self.session.scratch, "TELL.BAT"), "w", newline="\r\n") as f:
            f.write("@echo %1 %2 %3 %4 %5 %6 %7 %8 %9>>s:\\told.txt\n")
        first = []
        if "a" in drives:
            first = ["copy z:\\command.com a:\\ > nul", "a:"]
        elif "c" in drives:
            first = ["c:"]
        commands = first + batch.expand(lines, TELL)
        self.conf = self.session.write_config(mounts, commands, stop=stop)
        self.proc = None
        self.window = None
        self.shots = 0

    def put_files(self, drive, files):
        """Puts files (DOS path -> bytes or host path) onto a directory drive."""
        for name, content in files.items():
            dest = _host_path(self.drive_dirs[drive], name, make_dirs=True)
            content = batch.content(content, TELL)
            if isinstance(content, (bytes, bytearray)):
                with open(dest, "wb") as f:
                    f.write(content)
            else:
                shutil.copy(content, dest)

    def host_path(self, drive, dos_path):
        """Where a file of a directory drive lies on the host (whether it exists or not)."""
        return _host_path(self.drive_dirs[drive.lower()], dos_path)

    # -- start and stop

    def __enter__(self):
        try:
            if self.screen_wanted:
                self.window = Window.from_config(self.session, self.conf)
                self.window.__enter__()
                self.proc = self.window.proc
            else:
                env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
                self.proc = subprocess.Popen(["dosbox", "-conf", self.conf], env=env,
                                             cwd=self.session.dir, stdout=subprocess.DEVNULL,
                                             stderr=subprocess.DEVNULL, start_new_session=True)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        self.stop()
        self.session.cleanup()

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def stop(self):
        if self.window:
            self.window._stop()
            self.window = None
        elif self.proc:
            _kill(self.proc)
        self.proc = None

    def wait_stopped(self, timeout=60):
        try:
            self.proc.wait(timeout=timeout)
            return True
        except subprocess.TimeoutExpired:
            return False

    # -- what DOS tells

    def told(self):
        try:
            with open(self.told_path, "rb") as f:
                raw = f.read()
        except FileNotFoundError:
            return []
        return [" ".join(line.split()) for line in
                raw.decode("ascii", "replace").split("\n")[:-1]]

    # -- files

    def read_file(self, drive, dos_path):
        drive = drive.lower()
        if drive in self.images:
            return diskimage.read_file(self.images[drive], dos_path)
        path = self.host_path(drive, dos_path)
        if not os.path.isfile(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def copy_out(self, drive, dos_dir, host_dir):
        drive = drive.lower()
        if drive in self.images:
            diskimage.copy_out(self.images[drive], dos_dir, host_dir)
            return
        src = self.host_path(drive, dos_dir) if dos_dir else self.drive_dirs[drive]
        shutil.copytree(src, host_dir, dirs_exist_ok=True)

    def wait_file(self, drive, dos_path, complete=lambda data: True, timeout=30):
        """Waits until the file on a directory drive is there and complete(bytes) holds;
        returns its bytes (DOSBox only: its drives are host directories)."""
        def ready():
            data = self.read_file(drive, dos_path)
            return data if data is not None and complete(data) else None
        return self.wait_for(ready, f"{drive.upper()}:\\{dos_path} written", timeout)

    # -- keys and screens

    def _window(self):
        if not self.window:
            raise Failed("keys and screens need machines.open(..., screen=True)")
        return self.window

    def wait_program(self, name, timeout=30):
        return self._window().wait_title(name, timeout)

    def title(self):
        return self._window().title()

    def key(self, *names, gap=0.06):
        self._window().key(*(keys.x_name(n) for n in names), gap=gap)

    def type_text(self, text):
        lines = text.split("\n")
        for i, part in enumerate(lines):
            if part:
                self._window().type_text(part)
            if i < len(lines) - 1:
                self.key("ret")

    def screendump(self, dest=None):
        self.shots += 1
        dest = dest or f"screen{self.shots}.png"
        if not os.path.dirname(dest):
            dest = os.path.join(self.out, dest)
        self._window().screenshot(dest)
        return dest, pngrgb.read_rgb(dest)

    def screen(self):
        _, shot = self.screendump(os.path.join(self.session.dir, "screen.png"))
        return shot

    def differences(self, got, want):
        # DOSBox widens the DAC's values as the host rendering does: compared in RGB.
        return pngrgb.differences(got, want)
