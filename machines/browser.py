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

from machines import keys, pc, webserver
from machines.machine import Failed

DRIVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "browser_driver.cjs")
CHROMIUM = os.environ.get("CHROMIUM", "/usr/bin/chromium")

def page_dir():
    return os.environ.get("WEB_PAGE", "")


def unavailable():
    """Why the browser PC cannot run here, None when it can."""
    why = pc.unavailable([])
    if why:
        return why
    if not shutil.which("node"):
        return "node is not installed (Debian package nodejs)"
    if not os.path.isfile(CHROMIUM):
        return f"{CHROMIUM} is missing (Debian package chromium)"
    if not os.path.isfile(os.path.join(page_dir(), "index.html")):
        return (f"no browser page in {page_dir() or '(WEB_PAGE unset)'}: the build makes it "
                "when npm and seabios are installed")
    modules = os.path.join(os.environ.get("WEB_NPM", ""), "node_modules", "puppeteer-core")
    if not os.path.isdir(modules):
        return f"{modules} is missing (the build installs it with npm ci)"
    return None


class Browser(pc.LivePC):
    """The PC on the page's v86: TELL.COM's and PEEK.COM's lines from port E9h as the
    page collected them, keys as scancodes, memory and the screen read from the page
    while the PC runs on."""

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
                raise Failed("the browser is not running: " + self._log_tail())
            self.driver.stdin.write((json.dumps(request) + "\n").encode())
            self.driver.stdin.flush()
            line = self.driver.stdout.readline()
        if not line:
            raise Failed("the browser ended: " + self._log_tail())
        reply = json.loads(line)
        if not reply["ok"]:
            raise Failed(f"the page: {reply['error']}")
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
                                           preexec_fn=pc.die_with_parent)
        self.proc = self.driver
        self._request(open=base + "index.html?" + urllib.parse.urlencode(query))
        deadline = time.time() + 30
        while not self.evaluate("servicePC.ready"):
            error = self.evaluate("servicePC.error")
            if error or time.time() > deadline:
                raise Failed(f"the page did not start the PC: {error or 'no PC within 30 s'}")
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
            raise Failed(f"the page gave {len(data)} of {size} bytes at {address:#x}")
        return data

    def _press(self, name, hold_ms):
        try:
            press, release = keys.scancodes(name)
        except ValueError as e:
            raise Failed(str(e)) from None
        self.evaluate(f"servicePC.scancodes({press}), setTimeout(() => "
                      f"servicePC.scancodes({release}), {hold_ms}), 0")

    def screen(self):
        w, h, data = self.evaluate("servicePC.screen()")
        return w, h, base64.b64decode(data)
