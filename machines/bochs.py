"""The PC in Bochs: another BIOS (BIOS-bochs-latest) and another VGA BIOS (the LGPL VGA
BIOS) than QEMU's, the same images, DOS kernel and programs as every PC (pc.PC).

Bochs runs in its X window on a private Xvfb display. It stops at its debugger's prompt
before the first instruction and runs on "c"; after that the machine is never stopped:
what a scenario learns comes from the lines DOS programs tell (TELL.COM's bytes to port
E9h come out on Bochs's standard output) and from the picture. Keys are X key events
(xdotool keydown/keyup, so that Ctrl stays down around Pause for a Ctrl-Break); the
screen is the window's picture without the tool bar above and the status bar below it.
STOP.COM's "Shutdown" to port 8900h ends Bochs.
"""

import os
import shutil
import signal
import subprocess
import time

from disk import diskimage
from machines import keys, pc, pngrgb, xdisplay

BIOS = "/usr/share/bochs/BIOS-bochs-latest"
VGA_BIOS = "/usr/share/vgabios/vgabios.bin"

# The window around the VGA picture: a tool bar above it, a status bar below it.
TOOL_BAR, STATUS_BAR = 32, 18

PROMPT = b"<bochs:"

# Floppy sizes in KB as bochsrc names their types.
FLOPPY_TYPES = {1440: "1_44", 1200: "1_2", 720: "720k", 360: "360k", 2880: "2_88"}


def unavailable():
    """Why Bochs cannot run here, None when it can."""
    why = pc.unavailable(["bochs-bin", "Xvfb", "xdotool", "import"])
    if why:
        return why
    for f in (BIOS, VGA_BIOS):
        if not os.path.isfile(f):
            return f"{f} is missing (Debian packages bochsbios, vgabios)"
    return None


class Bochs(pc.PC):
    name = "bochs"

    def __init__(self, *args, **kw):
        if kw.pop("display", None):
            raise ValueError("Bochs runs on its own X display only")
        if kw.get("boot_cd"):
            raise ValueError("the Bochs PC boots from its floppy only")
        super().__init__(*args, **kw)
        self.rc_path = os.path.join(self.dir, "bochsrc")
        self.x = None
        self.wid = None
        self.window_file = os.path.join(self.dir, "window.png")

    def _config(self):
        lines = [f"megs: {self.memory_mb}",
                 f"romimage: file={BIOS}, options=fastboot",
                 f"vgaromimage: file={VGA_BIOS}",
                 "vga: extension=none",
                 f"floppya: type={FLOPPY_TYPES[self.floppy_kb]}, "
                 f"{FLOPPY_TYPES[self.floppy_kb]}=\"{self.images['a']}\", status=inserted",
                 "boot: floppy",
                 f"log: {os.path.join(self.dir, 'bochs.log')}",
                 "panic: action=fatal", "error: action=report",
                 "port_e9_hack: enabled=1",
                 # The guest's timer follows the host's clock: a Delay lasts its real time.
                 "clock: sync=realtime",
                 "display_library: x", "mouse: enabled=0", "sound: driver=dummy"]
        if self.floppy_b is not None:
            kind = FLOPPY_TYPES[self.floppy_b_kb]
            lines.append(f"floppyb: type={kind}, {kind}=\"{self.images['b']}\", status=inserted")
        if self.hard_disk is not None:
            cylinders = self.hard_disk_mb * 1024 * 1024 // (diskimage.HEADS * diskimage.SECTORS * 512)
            lines.append(f"ata0-master: type=disk, mode=flat, path=\"{self.images['c']}\", "
                         f"cylinders={cylinders}, heads={diskimage.HEADS}, "
                         f"spt={diskimage.SECTORS}")
        with open(self.rc_path, "w") as f:
            f.write("\n".join(lines) + "\n")

    def _start(self):
        self._config()
        self.x = xdisplay.Display()
        with open(self.emulator_log, "wb") as log:
            self.proc = subprocess.Popen(["bochs-bin", "-q", "-f", self.rc_path],
                                         stdin=subprocess.PIPE, stdout=open(self.debug_log, "wb"),
                                         stderr=log, env=self.x.env, cwd=self.dir,
                                         start_new_session=True,
                                         preexec_fn=pc.die_with_parent)
        self._wait_prompt()
        self._send("c")
        self.wid = self.x.find_window("Bochs", self.running)
        if not self.wid:
            raise pc.Failed("no Bochs window: " + self._log_tail())
        self.x.xdotool("windowfocus", "--sync", self.wid, check=False)

    # -- the debugger's prompt at the start

    def _wait_prompt(self, timeout=60):
        deadline = time.time() + timeout
        while True:
            try:
                with open(self.debug_log, "rb") as f:
                    if PROMPT in f.read():
                        return
            except FileNotFoundError:
                pass
            if not self.running():
                raise pc.Failed("Bochs ended before it ran: " + self._log_tail())
            if time.time() > deadline:
                raise pc.Failed(f"Bochs did not start within {timeout} s: " + self._log_tail())
            time.sleep(0.02)

    def _send(self, command):
        self.proc.stdin.write(command.encode() + b"\n")
        self.proc.stdin.flush()

    # -- keys and screens

    def _press(self, name, hold_ms):
        names = keys.x_name(name).split("+")
        args = [a for k in names for a in ("keydown", k)]
        args += ["sleep", f"{hold_ms / 1000:.3f}"]
        args += [a for k in reversed(names) for a in ("keyup", k)]
        self.x.xdotool(*args)

    def screen(self):
        """The VGA picture: the window without its bars, once it has the size of the
        mode it shows."""
        subprocess.run(["import", "-window", self.wid, self.window_file], env=self.x.env,
                       check=True, capture_output=True)
        w, h, data = pngrgb.read_rgb(self.window_file)
        top, bottom = TOOL_BAR, h - STATUS_BAR
        return w, bottom - top, data[top * w * 3:bottom * w * 3]

    # -- start and stop

    def _kill(self):
        if self.proc:
            if self.proc.poll() is None:
                try:
                    os.killpg(self.proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            self.proc.wait()
            if self.proc.stdin:
                try:
                    self.proc.stdin.close()
                except OSError:
                    pass
        if self.x:
            self.x.stop()
            self.x = None

    def stop(self, timeout=20):
        """Switches the PC off at once; the images are complete (Bochs writes them as
        the machine does)."""
        self._kill()
