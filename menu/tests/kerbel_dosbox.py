"""KERBEL.EXE for real in DOSBox, from a floppy in A: that also holds a COMMAND.COM.
Each screen the operator sees must equal, pixel by pixel in RGB, the one the same menu
code draws over the host twins (kerbel_screens).

usage: kerbel_dosbox.py --machine dosbox launch|back|break --kerbel KERBEL.EXE
                        --marker MARKER.EXE --screens kerbel_screens --out DIR
                        [--brkkey BRKKEY.COM]

The scenarios that need DOSBox's drives (tools on D: and F:) or its break key; the menu's
scenarios for every machine are in kerbel_test.py.

  launch  item 3's tool on F: and D:: started from F:, then a fresh menu from A:
  back    item 3's tool on D: takes A:\KERBEL.EXE away: no fresh copy starts, and the
          waiting menu makes graphics and title anew over the tool's text screen
  break   Ctrl-Break (F9 through the resident BRKKEY.COM, as DOSBox's keyboard gives
          none) in the fresh copy after item 1's tool, once that copy is moved to item
          2, ends it; the copy beneath makes graphics and title anew (item 1) and answers
          the keys; a second Ctrl-Break ends it with exit code 255 and leaves the screen
          in text mode
"""

import os
import subprocess
import sys
import time

import machines
from machines import pngrgb
from machines.checks import check, verdict


# Where DOSBox may leave title pixels unshown after a tool: the first bytes of the second
# 4 KB of video memory (80 bytes a row of 8 pixels), from row 51 column 128 to the end of
# row 53, and at most half of the 826 pixels the title draws into rows 51 to 53 (up to
# 276 seen).
SECOND_PAGE = (4096, 54 * 80)
MOST_UNSHOWN = 413


def second_page_fault(diff):
    """For a menu that draws graphics and title anew after a tool (the fresh copy, or the
    waiting one when there is none), DOSBox now and then leaves the pixels drawn first
    into the second 4 KB of video memory (from row 51, column 128, on) in the blue they
    had before; the faster the drawing, the more of them. No other screen and no other
    rows show it, the host rendering of the same code has them, and on FreeDOS in the PC
    emulator the same screens are equal pixel for pixel. Such differences, within
    SECOND_PAGE and no more than MOST_UNSHOWN, are let pass and reported; any other
    difference, or more of them, fails: a real fault in the title cannot hide there."""
    low, high = SECOND_PAGE
    if len(diff) <= MOST_UNSHOWN and all(
            low <= y * 80 + x // 8 < high and was == (0, 0, 170) and want != (0, 0, 170)
            for x, y, was, want in diff):
        print(f"     but for {len(diff)} pixels from row 51, column 128 to row 53 that DOSBox "
              f"did not show: {diff[:8]}")
        return True
    return False


class Screen:
    """The screens of one scenario: waits for a host rendering, counted as a check."""

    def __init__(self, machine):
        self.m = machine

    def wait_for(self, want_png, what, timeout=15, second_page=False):
        self.m.wait_screen(pngrgb.read_rgb(want_png), what, timeout,
                           accept=second_page_fault if second_page else None)
        check(True, f"{what}: the screen equals {os.path.basename(want_png)}")


def scenario(args, m, drives_named):
    s = Screen(m)
    menu1, menu2 = (os.path.join(args.out, n) for n in ("menu1.png", "menu2.png"))
    check(m.wait_program("KERBEL"), "KERBEL started from A:")
    s.wait_for(menu1, "title and menu on item 1")
    if args.scenario == "launch":
        m.key("down", "down", "ret", gap=0.3)
        # MARKER makes the file first, then writes the path it was started under.
        where = m.wait_file("c", "RAN.TXT", lambda t: t.upper().endswith(b".EXE"), 15)
        where = where.decode("ascii", "replace").strip().upper()
        check(where == "F:\\WIN95\\SETUP.EXE", f"started from F: before D: ({where!r})")
        # The tool left text mode; only a fresh copy draws the title again.
        s.wait_for(menu1, "after the tool: a fresh menu with its title", second_page=True)
        check("KERBEL" in m.title(), f"window title {m.title()!r}")
        m.key("down")
        s.wait_for(menu2, "the fresh menu answers the keys", timeout=8, second_page=True)
    elif args.scenario == "back":
        m.key("down", "down", "ret", gap=0.3)
        m.wait_file("a", "KERBEL.OFF", timeout=15)
        check(True, "the tool ran and took A:\\KERBEL.EXE away")
        s.wait_for(menu1, "no fresh copy: the waiting menu with graphics and title anew",
                   second_page=True)
        m.key("down")
        s.wait_for(menu2, "the waiting menu answers the keys", timeout=8, second_page=True)
    elif args.scenario == "break":
        m.key("ret")
        m.wait_file("c", "RAN.TXT", timeout=15)
        check(True, "the tool ran")
        s.wait_for(menu1, "after the tool: the fresh copy's menu", second_page=True)
        # The fresh copy moved off item 1: only a menu drawn anew shows item 1 again.
        m.key("down")
        s.wait_for(menu2, "the fresh copy answers the keys", timeout=8, second_page=True)
        m.key("f9")
        s.wait_for(menu1, "Ctrl-Break ends the fresh copy: the copy beneath makes graphics "
                          "and title anew", second_page=True)
        m.key("down")
        s.wait_for(menu2, "the copy beneath answers the keys", timeout=8, second_page=True)
        check(m.rc("kerbel") is None, "the copy beneath still runs")
        m.key("f9")
        rc = m.wait_rc("kerbel", 15)
        check(rc == 255, f"the second Ctrl-Break ends it with 255 ({rc})")
        shot = m.wait_for(lambda: (lambda p: p if p[1] == 400 else None)(m.screen()),
                          "the 80x25 text screen", 15, every=0.3)
        check(shot[1] == 400, f"the screen is left in 80x25 text mode ({shot[0]}x{shot[1]})")



def main():
    ap = machines.scenario_arguments(names=("dosbox",))
    ap.add_argument("scenario", choices=["launch", "back", "break"])
    ap.add_argument("--kerbel", required=True)
    ap.add_argument("--marker", required=True)
    ap.add_argument("--screens", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--brkkey")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    subprocess.run([args.screens, args.out], check=True)

    drives = {"a": {"KERBEL.EXE": args.kerbel}, "c": {}}
    drives["c"]["PMAGIC80\\README.TXT"] = b"x"  # the folder, not the tool
    for d in {"launch": "fd", "back": "d"}.get(args.scenario, ""):
        drives[d] = {"WIN95\\SETUP.EXE": args.marker}
    if args.scenario == "back":
        drives["c"]["TAKEDISK"] = b""
    lines, stop = ["kerbel.exe"], True
    if args.scenario == "break":
        drives["c"]["PMAGIC80\\PQMAGIC.EXE"] = args.marker
        drives["a"]["BRKKEY.COM"] = args.brkkey
        # The exit code, then a prompt that waits, so that the screen can be seen.
        lines, stop = ["BRKKEY", "kerbel.exe", machines.ExitCode("kerbel"), "a:\\command.com"], False
    with machines.steps(args.scenario):
        with machines.open(args.machine, drives=drives, lines=lines, out=args.out, stop=stop,
                           screen=True) as m:
            scenario(args, m, drives)
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
