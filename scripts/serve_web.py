#!/usr/bin/env python3
"""`make web`, after the build: serves BUILD/web on 127.0.0.1 only and prints the address;
Ctrl-C ends it.

usage: BUILD/bin/machines-python serve_web.py --build BUILD [--port N]"""

import argparse
import os
import sys

from machines import webserver


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--port", type=int, default=8086)
    a = ap.parse_args()
    root = os.path.join(os.path.abspath(a.build), "web")
    if not os.path.isfile(os.path.join(root, "index.html")):
        print(f"web: {root} holds no page (make web builds it)")
        return 1
    try:
        s = webserver.server(root, a.port, quiet=False)
    except OSError as e:
        print(f"web: port {a.port} on 127.0.0.1: {e.strerror} (make web WEB_PORT=n takes another)")
        return 1
    print(f"The service disk in a browser: http://127.0.0.1:{s.server_address[1]}/ "
          "(Ctrl-C ends the server)", flush=True)
    try:
        s.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
