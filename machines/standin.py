"""The stand-in tool (STANDIN.EXE, menu/tests/standin.cc) at the menu's tool paths on a
hard disk C:, for the tests, `make boot` and `make web`, and what its screen says."""

import os

# The default menu's tool paths, items 1 to 5 (DOS stores them in capitals).
TOOL_PATHS = ["PMAGIC80\\PQMAGIC.EXE", "VC\\VC.EXE", "WIN95\\SETUP.EXE",
              "WIN98\\SETUPCOR.EXE", "WINME\\SETUPCOR.EXE"]

LAST_LINE = "Press a key to end."


def menu_paths(build):
    """The tool paths of the build's menu (MENU=file), as mkmenu listed them."""
    with open(os.path.join(build, "menu", "items", "build.paths"), encoding="ascii") as f:
        return [line.strip().upper() for line in f if line.strip()]


def hard_disk(standin_exe, paths=TOOL_PATHS):
    """The files of a hard disk C: (machines.open(..., drives={"c": ...})): the stand-in
    at each path."""
    return {p: standin_exe for p in paths}


def wait_screen(m, timeout=30):
    """Waits for the stand-in's screen on machine m; returns (the path it was started
    under, the paragraphs a program gets there)."""
    lines = m.wait_text(LAST_LINE, timeout)
    path = next(line for line in lines if line.startswith("Stand-in tool")).split()[-1]
    free = next(line for line in lines if line.startswith("free for a program:")).split()[-2]
    return path, int(free)
