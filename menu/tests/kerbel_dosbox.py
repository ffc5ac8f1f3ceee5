"""KERBEL.EXE for real in DOSBox, from a floppy in A: that also holds a COMMAND.COM.
Each screen the operator sees must equal, pixel by pixel in RGB, the one the same menu
code draws over the host twins (kerbel_screens).

usage: kerbel_dosbox.py --machine dosbox menu|launch|back|error|error3|shell|break --kerbel KERBEL.EXE
                        --marker MARKER.EXE --screens kerbel_screens --out DIR
                        [--brkkey BRKKEY.COM]

  menu    started with parameters, which change nothing: title and menu on item 1;
          cursor down moves the highlight to item 2, again to item 3
  launch  item 3's tool on F: and D:: started from F:, then a fresh menu from A:
  back    item 3's tool on D: takes A:\KERBEL.EXE away: no fresh copy starts, and the
          waiting menu makes graphics and title anew over the tool's text screen
  error   item 1's tool on no drive, C: with its folder but not the file: error bar "ERROR - 2 !!!",
          after five seconds the menu again, and it answers the keys
  break   Ctrl-Break (F9 through the resident BRKKEY.COM, as DOSBox's keyboard gives
          none) in the fresh copy after item 1's tool, once that copy is moved to item
          2, ends it; the copy beneath makes graphics and title anew (item 1) and answers
          the keys; a second Ctrl-Break ends
          it with exit code 255 and leaves the screen in text mode
  error3  item 3's tool on no drive, C: with its folder but not the file: item 3
          highlighted, the error bar "ERROR - 2 !!!" under it, then the menu on item 1
  shell   Escape: blue text screen with its header, the shell from A:; EXIT: the menu;
          twice, the second shell screen cleared to yellow on blue
"""

import os
import subprocess
import sys
import time

import machines
from machines import pngrgb
from machines.checks import check, verdict


def second_page_fault(diff):
    """For a menu that draws graphics and title anew after a tool (the fresh copy, or the
    waiting one when there is none), DOSBox now and then leaves the pixels drawn first
    into the title's rows 51 to 53 (where the second 4 KB of video memory begins) in the
    blue they had before; the faster the drawing, the more of them. No other screen and
    no other rows show it, the host rendering of the same code has them, and on FreeDOS
    in the PC emulator the same screens are equal pixel for pixel. Such differences are
    let pass and reported; any other difference fails."""
    if all(51 <= y <= 53 and was == (0, 0, 170) and want != (0, 0, 170)
           for _, y, was, want in diff):
        print(f"     but for {len(diff)} pixels of rows 51 to 53 that DOSBox did not show: "
              f"{diff[:8]}")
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


def text_rows(picture):
    """The set of RGB colours in each of the 25 text rows of a text-mode screen."""
    w, h, data = picture
    cell = h // 25
    rows = []
    for r in range(25):
        colours = set()
        for y in range(r * cell, (r + 1) * cell):
            for x in range(w):
                i = (y * w + x) * 3
                colours.add(tuple(data[i:i + 3]))
        rows.append(colours)
    return rows


def shell_screen_shown(rows, prompt):
    """The shell's screen complete: row 1 empty, the header in rows 2 and 3, row 4 empty,
    the shell's output from row 5 on, its last row the prompt in the given colour."""
    written_rows = [r for r in range(25) if len(rows[r]) > 1]
    return (rows[0] == {BLUE} and rows[1] == {BLUE, WHITE} and rows[2] == {BLUE, WHITE}
            and rows[3] == {BLUE} and len(rows[4]) > 1
            and rows[written_rows[-1]] == {BLUE, prompt})


def shell_screen(m, prompt, timeout=15):
    """Takes screens until one shows the 80x25 text screen of the shell with its prompt,
    or the time runs out; returns the last one's height and text rows."""
    deadline = time.time() + timeout
    while True:
        shot = m.screen()
        rows = text_rows(shot)
        if (shot[1] == 400 and shell_screen_shown(rows, prompt)) or time.time() > deadline:
            return shot[1], rows
        time.sleep(0.3)


BLUE, GREY, WHITE, YELLOW = (0, 0, 0xAA), (0xAA, 0xAA, 0xAA), (0xFF, 0xFF, 0xFF), (0xFF, 0xFF, 0x55)


def scenario(args, m, drives_named):
    s = Screen(m)
    menu1, menu2, menu3, error2, error3 = (
        os.path.join(args.out, n)
        for n in ("menu1.png", "menu2.png", "menu3.png", "error2.png", "item3_error.png"))
    check(m.wait_program("KERBEL"), "KERBEL started from A:")
    s.wait_for(menu1, "title and menu on item 1")
    if args.scenario == "menu":
        m.key("down")
        s.wait_for(menu2, "cursor down: item 2 highlighted", timeout=8)
        m.key("down")
        s.wait_for(menu3, "cursor down again: item 3 highlighted", timeout=8)
    elif args.scenario == "launch":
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
    elif args.scenario == "error":
        m.key("ret")
        t0 = time.time()
        s.wait_for(error2, "error bar for a tool on no drive", timeout=4)
        s.wait_for(menu1, "bar removed, menu again on item 1", timeout=12)
        shown = time.time() - t0
        check(4.0 < shown < 9.0, f"error bar shown about 5 s ({shown:.1f} s to the menu)")
        m.key("down")
        s.wait_for(menu2, "the menu answers the keys again", timeout=8)
    elif args.scenario == "error3":
        m.key("down", "down", gap=0.3)
        s.wait_for(menu3, "item 3 highlighted", timeout=8)
        m.key("ret")
        s.wait_for(error3, "error bar under item 3", timeout=4)
        s.wait_for(menu1, "bar removed, menu again on item 1", timeout=12)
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
    else:
        # DOS writes into the cells as they were cleared: on the first visit with the
        # foreground found at start (light grey), then yellow.
        for visit, prompt in ((1, GREY), (2, YELLOW)):
            m.key("esc")
            height, rows = shell_screen(m, prompt)
            what = f"shell screen {visit}"
            check(height == 400, f"{what}: the 80x25 text screen (height {height})")
            check(rows[0] == {BLUE}, f"{what}: row 1 empty blue")
            check(rows[1] == {BLUE, WHITE} and rows[2] == {BLUE, WHITE},
                  f"{what}: rows 2 and 3 white on blue")
            check(rows[3] == {BLUE}, f"{what}: row 4 empty blue")
            check(len(rows[4]) > 1, f"{what}: the shell writes from row 5 on")
            last = max(r for r in range(25) if len(rows[r]) > 1)
            check(rows[last] == {BLUE, prompt},
                  f"{what}: prompt in {prompt} on blue (row {last + 1})")
            m.type_text("EXIT\n")
            s.wait_for(menu1, f"after EXIT ({visit}): title and menu on item 1")
            check("KERBEL" in m.title(), f"window title {m.title()!r}")


def main():
    ap = machines.scenario_arguments(names=("dosbox",))
    ap.add_argument("scenario", choices=["menu", "launch", "back", "error", "error3", "shell",
                                         "break"])
    ap.add_argument("--kerbel", required=True)
    ap.add_argument("--marker", required=True)
    ap.add_argument("--screens", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--brkkey")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    subprocess.run([args.screens, args.out], check=True)

    drives = {"a": {"KERBEL.EXE": args.kerbel}, "c": {}}
    folder = "WIN95" if args.scenario == "error3" else "PMAGIC80"
    drives["c"][folder + "\\README.TXT"] = b"x"  # the folder, not the tool
    for d in {"launch": "fd", "back": "d"}.get(args.scenario, ""):
        drives[d] = {"WIN95\\SETUP.EXE": args.marker}
    if args.scenario == "back":
        drives["c"]["TAKEDISK"] = b""
    run = "kerbel.exe /? C:\\X.EXE 99" if args.scenario == "menu" else "kerbel.exe"
    lines, stop = [run], True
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
