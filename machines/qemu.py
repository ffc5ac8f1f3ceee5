"""The PC in QEMU (SeaBIOS, standard VGA), a machine of the machines package (pc.PC):
keys, memory and screen dumps through the QEMU monitor on one socket kept open for the
machine's life, TELL.COM's lines through its debug console (port E9h), STOP.COM's port
F4h an exit device. Beyond every machine's methods it reads memory at any moment
without stopping the PC (the text screen, the BIOS keyboard buffer), takes floppies out
and puts others in, and boots from a CD.

    with machines.open("qemu", drives={"a": {"MARKER.EXE": path},
                                       "c": {"PMAGIC80\\PQMAGIC.EXE": path}},
                       lines=["A:\\MARKER.EXE", machines.ExitCode("marker")]) as m:
        m.wait_rc("marker")
        m.wait_stopped()
        m.read_file("c", "RAN.TXT")
"""

import os
import shutil
import socket
import subprocess
import time

from machines import pc
from machines.machine import Failed

# What the kernel shows when it could not load the shell from the floppy.
BOOT_FAILURE_TEXTS = ("Bad or missing Command Interpreter", "Enter the full shell command line")


def unavailable():
    """Why QEMU cannot run here, None when it can."""
    return pc.unavailable(["qemu-system-i386"])


class Qemu(pc.LivePC):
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
                                         preexec_fn=pc.die_with_parent)
        self._connect()

    def _boot_failure(self):
        # The monitor reads the screen while the PC runs on: a kernel that asks for its
        # shell is seen at once rather than at the deadline.
        screen = "\n".join(self.text())
        if any(t in screen for t in BOOT_FAILURE_TEXTS):
            return "the kernel could not load the shell:\n" + screen.rstrip()
        return None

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
