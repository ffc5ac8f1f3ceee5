"""A private X display (Xvfb) for an emulator's window: keys through xdotool, pictures
of the window through ImageMagick's import."""

import os
import signal
import subprocess
import time


class Display:
    """An Xvfb server on a display number of its own; env is the environment for the
    programs that draw on it. stop() ends it."""

    def __init__(self, width=1024, height=768):
        r, w = os.pipe()
        # -noreset: by default the server resets when its last client leaves (a probe
        # below), and refuses connections while it does.
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0",
                                      f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"],
                                     pass_fds=(w,), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(w)
        display = b""
        while not display.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                os.close(r)
                self.stop()
                raise RuntimeError("Xvfb did not start")
            display += chunk
        os.close(r)
        self.name = ":" + display.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        # The display number comes before the server always takes connections.
        deadline = time.time() + 10
        while self.xdotool("getdisplaygeometry", check=False) == "" and time.time() < deadline:
            time.sleep(0.05)

    def xdotool(self, *args, check=True):
        r = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True)
        if check and r.returncode != 0:
            raise RuntimeError("xdotool " + " ".join(args) + ": " + r.stderr)
        return r.stdout

    def find_window(self, name, alive, timeout=20):
        """The id of the first window whose name holds name, None when none came while
        alive() held."""
        deadline = time.time() + timeout
        while time.time() < deadline and alive():
            out = self.xdotool("search", "--name", name, check=False)
            if out.strip():
                return out.split()[0]
            time.sleep(0.1)
        return None

    def stop(self):
        if self.proc:  # asked to end, the server removes its lock and socket
            self.proc.terminate()
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(self.proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                self.proc.wait()
            self.proc = None
