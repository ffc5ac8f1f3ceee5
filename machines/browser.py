"""The PC in a web browser: the page of `make web` (v86, an x86 emulator of its own CPU,
VGA and keyboard, with SeaBIOS and its VGA BIOS) in headless Chromium, driven through
the DevTools protocol by browser_driver.cjs. The same images, DOS kernel and programs as
every PC (pc.PC).

The page is served from 127.0.0.1 by a server of this process, the machine's images
under /pc/. Everything goes through the page's window.servicePC without pausing the PC:
TELL.COM's bytes to port E9h are collected there, STOP.COM's write to port F4h stops the
PC, keys are set-1 scancodes, memory and the screen's pixels are read as they are. Once
the PC has stopped, its disks come back into the machine's images, where read_file()
finds them.

Environment: WEB_PAGE names the page's folder without disks (the build's web-page),
WEB_NPM the folder whose node_modules hold puppeteer-core; CHROMIUM the browser
(default /usr/bin/chromium)."""

import base64
import json
import os
import shutil
import subprocess
import threading
import time
import urllib.parse

from machines import pc, webserver

DRIVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "browser_driver.cjs")
CHROMIUM = os.environ.get("CHROMIUM", "/usr/bin/chromium")

# Set-1 scancodes (make codes; a break code is the make code + 80h, after E0h where
# it has one) of the key names every machine takes.
_CODES = {"esc": [0x01], "1": [0x02], "2": [0x03], "3": [0x04], "4": [0x05], "5": [0x06],
          "6": [0x07], "7": [0x08], "8": [0x09], "9": [0x0A], "0": [0x0B], "minus": [0x0C],
          "equal": [0x0D], "backspace": [0x0E], "tab": [0x0F], "bracket_left": [0x1A],
          "bracket_right": [0x1B], "ret": [0x1C], "semicolon": [0x27],
          "apostrophe": [0x28], "grave_accent": [0x29], "backslash": [0x2B], "comma": [0x33],
          "dot": [0x34], "slash": [0x35], "asterisk": [0x37], "spc": [0x39],
          "up": [0xE0, 0x48], "down": [0xE0, 0x50], "left": [0xE0, 0x4B],
          "right": [0xE0, 0x4D], "home": [0xE0, 0x47], "end": [0xE0, 0x4F],
          "pgup": [0xE0, 0x49], "pgdn": [0xE0, 0x51], "insert": [0xE0, 0x52],
          "delete": [0xE0, 0x53], "f11": [0x57], "f12": [0x58],
          "shift": [0x2A], "ctrl": [0x1D], "alt": [0x38]}
_CODES.update({c: [code] for row, first in (("qwertyuiop", 0x10), ("asdfghjkl", 0x1E),
                                            ("zxcvbnm", 0x2C))
               for code, c in enumerate(row, first)})
_CODES.update({f"f{n}": [0x3A + n] for n in range(1, 11)})
# Ctrl-Break: with Ctrl down, Pause sends E0 46 E0 C6.
_CTRL_PAUSE = [0xE0, 0x46]


def _break_code(make):
    return make[:-1] + [make[-1] | 0x80]


def scancodes(name):
    """(press, release) scancode lists of a key name ('ret', 'shift-h', 'ctrl-pause')."""
    *mods, key = name.lower().split("-")
    if key == "pause" and mods == ["ctrl"]:
        keys = [_CODES["ctrl"], _CTRL_PAUSE]
    else:
        try:
            keys = [_CODES[m] for m in mods] + [_CODES[key]]
        except KeyError:
            raise pc.Failed(f"no key named {name!r}") from None
    press = [c for k in keys for c in k]
    release = [c for k in reversed(keys) for c in _break_code(k)]
    return press, release


def page_dir():
    return os.environ.get("WEB_PAGE", "")


def unavailable():
    """Why the browser PC cannot run here, None when it can."""
    for tool in ("node",):
        if not shutil.which(tool):
            return f"{tool} is not installed (Debian package nodejs)"
    if not os.path.isfile(CHROMIUM):
        return f"{CHROMIUM} is missing (Debian package chromium)"
    if not os.path.isfile(os.path.join(page_dir(), "index.html")):
        return (f"no browser page in {page_dir() or '(WEB_PAGE unset)'}: the build makes it "
                "when npm and seabios are installed")
    modules = os.path.join(os.environ.get("WEB_NPM", ""), "node_modules", "puppeteer-core")
    if not os.path.isdir(modules):
        return f"{modules} is missing (the build installs it with npm ci)"
    return None


class Browser(pc.PC):
    name = "browser"

    def __init__(self, *args, **kw):
        if kw.pop("display", None):
            raise ValueError("the browser PC runs headless only")
        if kw.get("boot_cd"):
            raise ValueError("the browser PC boots from a floppy only")
        super().__init__(*args, **kw)
        self.driver = None
        self.server = None
        self.stopped = False
        self.lock = threading.Lock()

    # -- the page

    def _request(self, **request):
        with self.lock:
            if not self.driver or self.driver.poll() is not None:
                raise pc.Failed("the browser is not running: " + self._log_tail())
            self.driver.stdin.write((json.dumps(request) + "\n").encode())
            self.driver.stdin.flush()
            line = self.driver.stdout.readline()
        if not line:
            raise pc.Failed("the browser ended: " + self._log_tail())
        reply = json.loads(line)
        if not reply["ok"]:
            raise pc.Failed(f"the page: {reply['error']}")
        return reply.get("value")

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (JSON-able)."""
        return self._request(eval=expression)

    def click(self, selector):
        """A mouse click on an element of the page (a button: '#ctrl-break')."""
        self._request(click=selector)

    def page_shot(self, path):
        """A screenshot of the whole page (PNG), as a visitor sees it."""
        self._request(shot=os.path.abspath(path))

    def _start(self):
        self.stopped = False
        self.server, base = webserver.serve_in_background(page_dir(), {"/pc/": self.dir})
        query = {"fda": "/pc/a.img", "hda": "/pc/c.img" if self.hard_disk is not None else "",
                 **({"fdb": "/pc/b.img"} if self.floppy_b is not None else {})}
        modules = os.path.join(os.environ.get("WEB_NPM", ""), "node_modules")
        with open(self.emulator_log, "wb") as log:
            self.driver = subprocess.Popen(["node", DRIVER, modules], stdin=subprocess.PIPE,
                                           stdout=subprocess.PIPE, stderr=log,
                                           start_new_session=True,
                                           preexec_fn=pc._die_with_parent)
        self.proc = self.driver
        self._request(open=base + "index.html?" + urllib.parse.urlencode(query))
        deadline = time.time() + 30
        while not self.evaluate("servicePC.ready"):
            error = self.evaluate("servicePC.error")
            if error or time.time() > deadline:
                raise pc.Failed(f"the page did not start the PC: {error or 'no PC within 30 s'}")
            time.sleep(0.05)
        # The PC's power-on: the browser and the page before it are the host's part.
        self.powered_on = time.time()

    powered_on = None

    def running(self):
        if self.stopped or not self.driver or self.driver.poll() is not None:
            return False
        if self.evaluate("servicePC.stopped"):
            self._take_disks()
            return False
        return True

    def _take_disks(self):
        """The disks as the PC left them, into the machine's images; then the browser
        closes."""
        self.told()
        self.stopped = True
        for key, drive in (("fda", "a"), ("fdb", "b"), ("hda", "c")):
            data = self.evaluate(f"servicePC.disk({key!r})")
            if data:
                with open(self.images[drive], "wb") as f:
                    f.write(base64.b64decode(data))
        self._kill()

    def wait_stopped(self, timeout=60):
        deadline = time.time() + timeout
        while self.running():
            if time.time() > deadline:
                return False
            time.sleep(0.1)
        return True

    def stop(self, timeout=20):
        """Switches the PC off at once; its disks are then in the images."""
        if self.running():
            self.evaluate("servicePC.emulator.stop(), servicePC.stopped = true")
            self._take_disks()
        self._kill()

    def _kill(self):
        if self.driver:
            if self.driver.poll() is None:
                try:
                    self.driver.stdin.close()
                    self.driver.wait(timeout=10)
                except (OSError, subprocess.TimeoutExpired):
                    os.killpg(self.driver.pid, 9)
                    self.driver.wait()
            self.driver = None
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.server = None

    # -- what DOS tells, memory, keys, screen

    def told(self):
        if self.stopped or not self.driver:
            return self._told_last
        text = self.evaluate("servicePC.told")
        self._told_last = [line.strip() for line in text.split("\n")[:-1]]
        return self._told_last

    _told_last = []

    def memory(self, address, size):
        data = base64.b64decode(self.evaluate(f"servicePC.memory({address}, {size})"))
        if len(data) != size:
            raise pc.Failed(f"the page gave {len(data)} of {size} bytes at {address:#x}")
        return data

    def _press(self, name, hold_ms):
        press, release = scancodes(name)
        self.evaluate(f"servicePC.scancodes({press}), setTimeout(() => "
                      f"servicePC.scancodes({release}), {hold_ms}), 0")

    def screen(self):
        w, h, data = self.evaluate("servicePC.screen()")
        return w, h, base64.b64decode(data)
