"""A static web server on 127.0.0.1 for the browser page (make web, the browser PC):
the page's folder, and further folders under their own URL prefixes."""

import functools
import http.server
import os
import threading


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".IMG": "application/octet-stream", ".img": "application/octet-stream"}

    def __init__(self, *args, mounts, quiet, **kw):
        self.mounts = mounts
        self.quiet = quiet
        super().__init__(*args, **kw)

    def translate_path(self, path):
        for prefix, root in self.mounts.items():
            if path.startswith(prefix):
                rest = path[len(prefix):].split("?", 1)[0].split("#", 1)[0]
                name = os.path.basename(rest)  # one flat folder: no way out of it
                return os.path.join(root, name)
        return super().translate_path(path)

    def end_headers(self):
        # Each visit gets the files as the build left them.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        if not self.quiet:
            super().log_message(*args)


def server(root, port=0, mounts=None, quiet=True):
    """A server of folder root on 127.0.0.1:port (0: any free port), not yet serving;
    mounts maps URL prefixes ("/pc/") to flat folders of further files."""
    handler = functools.partial(_Handler, directory=root, mounts=dict(mounts or {}), quiet=quiet)
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)


def serve_in_background(root, mounts=None):
    """A server (see server) answering in a thread; returns (server, its base URL)."""
    s = server(root, 0, mounts)
    threading.Thread(target=s.serve_forever, daemon=True).start()
    return s, f"http://127.0.0.1:{s.server_address[1]}/"
