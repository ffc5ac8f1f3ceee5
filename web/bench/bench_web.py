#!/usr/bin/env python3
"""Figures of the page of `make web`: its size (each file, raw and gzipped), the boot of
the service floppy to the menu in the browser and in QEMU in the same run (and their
ratio), one highlight move in each, and FDPLAY's own timing (/T) in the browser. A
benchmark: it prints figures and fails only when a machine does.

usage: bench_web.py --build BUILD --screens kerbel_screens"""

import argparse
import gzip
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))

import machines  # noqa: E402
from disk import diskimage  # noqa: E402
from machines import checks, pc, pngrgb  # noqa: E402

import mkweb  # noqa: E402


def page_size(build, work):
    """Prints the page's files with their sizes; the disks as make web writes them."""
    page = os.environ.get("WEB_PAGE", "")
    files = {}
    for root, _, names in os.walk(page):
        for n in names:
            files[os.path.relpath(os.path.join(root, n), page)] = os.path.join(root, n)
    floppy = os.path.join(work, "SERVICE.IMG")
    if os.path.isfile(floppy):
        files["disks/SERVICE.IMG"] = floppy
    hard = os.path.join(work, "C.IMG")
    diskimage.make_hard_disk(hard, mkweb.hard_disk_files(build))
    files["disks/C.IMG"] = hard
    print("The page's files (bytes, gzip -9):")
    raw = packed = 0
    for name in sorted(files):
        data = open(files[name], "rb").read()
        z = len(gzip.compress(data, 9))
        raw, packed = raw + len(data), packed + z
        print(f"  {name:28} {len(data):>10,} {z:>10,}")
    print(f"  {'all ' + str(len(files)) + ' files':28} {raw:>10,} {packed:>10,}")


def seen(m, want, timeout):
    """Seconds until the screen equals want, looked at as often as the machine allows."""
    t0 = time.time()
    while True:
        shot = m.screen()
        if shot[:2] == want[:2] and not m.differences(shot, want):
            return time.time() - t0
        if time.time() - t0 > timeout:
            raise machines.Failed(f"no such screen within {timeout} s")
        time.sleep(0.01)


def boot_and_move(name, floppy, build, menus):
    """(seconds from the start to the menu, seconds of one highlight move) on PC name."""
    t0 = time.time()
    with machines.open(name, {"c": mkweb.hard_disk_files(build)}, stop=False,
                       boot_image=floppy) as m:
        # QEMU is on when its process starts; the browser PC once its page has loaded.
        started = getattr(m, "powered_on", None) or time.time() - m.boot_seconds
        menu = time.time() + seen(m, menus[1], 60)
        m.key("down", gap=0)
        move = seen(m, menus[2], 20)
    return menu - started, menu - t0, move


def player_timing(build):
    """FDPLAY's own figures (/T) for the page's animations, on the browser PC."""
    files = {k: v for k, v in mkweb.hard_disk_files(build).items() if k.startswith("FLIC\\")}
    lines = []
    for k, name in enumerate(files):
        frames = int.from_bytes(open(files[name], "rb").read(8)[6:8], "little") or 1
        lines += [f"C:\\FDPLAY.EXE C:\\{name} /N:{2 * frames + 2} /T > C:\\FIG{k}.TXT",
                  machines.ExitCode(f"fig{k}")]
    drives = {"a": {}, "c": {**files, "FDPLAY.EXE": os.path.join(build, "dos", "FDPLAY.EXE"),
                             "FRAMEDEC.EXE": os.path.join(build, "dos", "FRAMEDEC.EXE")}}
    print("FDPLAY.EXE in the browser, each file twice through its frames:")
    with machines.open("browser", drives=drives, lines=lines) as m:
        codes = [m.wait_rc(f"fig{k}", timeout=300) for k in range(len(files))]
        m.wait_stopped()
        for k, name in enumerate(files):
            said = (m.read_file("c", f"FIG{k}.TXT") or b"").decode("cp437").strip()
            print("  " + said.replace("\r\n", "\n  "))
            if codes[k] != 0:
                print(f"  FDPLAY.EXE ended with exit code {codes[k]}")
    return all(c == 0 for c in codes)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--screens", required=True)
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    machines.require("browser")
    with checks.scratch("web-bench-") as work:
        floppy = os.path.join(work, "SERVICE.IMG")
        r = subprocess.run([sys.executable, os.path.join(HERE, "..", "..", "disk", "mkfloppy.py"),
                            "--build", build, "--dos-image", pc.require_dos_image(),
                            "--out", floppy], capture_output=True, text=True)
        if r.returncode:
            print(f"mkfloppy failed: {r.stdout}{r.stderr}")
            return 1
        page_size(build, work)
        subprocess.run([a.screens, work], check=True, capture_output=True)
        menus = {k: pngrgb.read_rgb(os.path.join(work, f"menu{k}.png")) for k in (1, 2)}
        figures = {}
        for name in ("browser", "qemu"):
            reason = machines.unavailable(name)
            if reason:
                print(f"{name} skipped: {reason}")
                continue
            figures[name] = boot_and_move(name, floppy, build, menus)
        print("The service floppy from power-on to the menu (and from the machine's start:\n"
              "the browser's launch and the page's load included), one highlight move (Down\n"
              "to the new picture seen):")
        for name, (boot, whole, move) in figures.items():
            print(f"  {name:8} boot to menu {boot:5.2f} s ({whole:5.2f} s)   "
                  f"highlight move {move * 1000:5.0f} ms")
        if len(figures) == 2:
            b, q = figures["browser"], figures["qemu"]
            print(f"  browser / QEMU: boot {b[0] / q[0]:.2f} ({b[1] / q[1]:.2f}), "
                  f"move {b[2] / q[2]:.2f}")
        ok = player_timing(build)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
