"""Runs real DOS programs in DOSBox for the tests: headless for programs that need no
keyboard, or in a window under Xvfb for keys and screenshots.

DOSBox never reports the DOS exit code and keeps running when a command list is cut,
so every run goes through a batch file on a scratch drive, exit codes are written
from inside DOS, and the process is killed at a deadline of our own.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time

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


def errorlevel_lines(command):
    """Batch lines of which exactly one runs command.format(n=N), N the last program's
    exit code (0..255)."""
    lines = ["if not errorlevel 1 " + command.format(n=0)]
    for n in range(1, 255):
        lines.append(f"if errorlevel {n} if not errorlevel {n + 1} " + command.format(n=n))
    lines.append("if errorlevel 255 " + command.format(n=255))
    return lines


def exit_code_lines(out_name):
    """Batch lines that write the last program's exit code (0..255) into out_name.

    DOSBox opens a line's redirection before it evaluates the IF, so no line here
    redirects: the one whose condition holds calls S:\\SETRC.BAT, which does."""
    return errorlevel_lines("call s:\\setrc.bat {n} " + out_name)


def wait_for_file(path, timeout):
    """Waits until a DOS program has made the file; False when the time ran out."""
    deadline = time.time() + timeout
    while not os.path.exists(path):
        if time.time() > deadline:
            return False
        time.sleep(0.2)
    return True


def wait_for_content(path, complete, timeout):
    """Waits until a DOS program has written the file to its end, complete(text) telling
    when that is; the text then, or None when the time ran out first."""
    deadline = time.time() + timeout
    while True:
        if os.path.exists(path):
            with open(path, "r", errors="replace") as f:
                text = f.read()
            if complete(text):
                return text
        if time.time() > deadline:
            return None
        time.sleep(0.2)


class Session:
    """A scratch directory (drive S:) with the batch file, the config and captures."""

    def __init__(self, cycles="max"):
        self.dir = tempfile.mkdtemp(prefix="dosbox-")
        self.scratch = os.path.join(self.dir, "scratch")
        self.captures = os.path.join(self.dir, "captures")
        os.makedirs(self.scratch)
        os.makedirs(self.captures)
        self.cycles = cycles

    def write_config(self, mounts, commands):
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
        with open(os.path.join(self.scratch, "SETRC.BAT"), "w", newline="\r\n") as f:
            f.write("@echo %1>%2\n")
        autoexec = list(mounts) + [f"mount s {self.scratch}", "call s:\\run.bat", "exit"]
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


def run_headless(mounts, commands, timeout=60, cycles="max", until_file=None):
    """Runs the commands in DOSBox without a window. Returns True when DOSBox ended by
    itself before the deadline (False: it hung and was killed).

    With until_file, for programs that never end: DOSBox is stopped as soon as a DOS
    program has made that host file, and True means the file came in time."""
    s = Session(cycles)
    try:
        conf = s.write_config(mounts, commands)
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        proc = subprocess.Popen(["dosbox", "-conf", conf], env=env, cwd=s.dir,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)
        if until_file:
            made = wait_for_file(until_file, timeout)
            _kill(proc)
            return made
        try:
            proc.wait(timeout=timeout)
            return True
        except subprocess.TimeoutExpired:
            _kill(proc)
            return False
    finally:
        s.cleanup()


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
        r, w = os.pipe()
        # -noreset: by default the server resets when its last client leaves (the probe
        # below), and refuses connections while it does.
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1024x768x24",
                                      "-nolisten", "tcp", "-noreset"], pass_fds=(w,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     start_new_session=True)
        os.close(w)
        display = b""
        while not display.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            display += chunk
        os.close(r)
        self.display = ":" + display.decode().strip()
        # Without a display SDL would fall back to drawing in the terminal: insist on X.
        self.env = dict(os.environ, DISPLAY=self.display, SDL_VIDEODRIVER="x11",
                        SDL_AUDIODRIVER="dummy")
        # The display number comes before the server always takes connections.
        deadline = time.time() + 10
        while self._xdotool("getdisplaygeometry", check=False) == "" and time.time() < deadline:
            time.sleep(0.05)

    def _start_dosbox(self):
        self.log = os.path.join(self.session.dir, "dosbox.log")
        with open(self.log, "wb") as log:
            self.proc = subprocess.Popen(["dosbox", "-conf", self.conf], env=self.env,
                                         cwd=self.session.dir, stdout=log,
                                         stderr=subprocess.STDOUT, start_new_session=True)
        self.wid = None
        deadline = time.time() + 20
        while time.time() < deadline and not self.wid and self.running():
            out = self._xdotool("search", "--name", "DOSBox", check=False)
            if out.strip():
                self.wid = out.split()[0]
            else:
                time.sleep(0.1)

    def _stop(self):
        if self.proc:
            _kill(self.proc)
            self.proc = None
        if self.xvfb:  # asked to end, the server removes its lock and socket
            self.xvfb.terminate()
            try:
                self.xvfb.wait(timeout=5)
            except subprocess.TimeoutExpired:
                _kill(self.xvfb)
            self.xvfb = None

    def __exit__(self, *exc):
        self._stop()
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
