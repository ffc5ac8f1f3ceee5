"""KERBEL.EXE for real in DOSBox, from a floppy in A: that also holds a COMMAND.COM.
Each screen the operator sees must equal, pixel by pixel in RGB, the one the same menu
code draws over the host twins (kerbel_screens).

usage: kerbel_dosbox.py menu|launch|back|error|error3|shell|break --kerbel KERBEL.EXE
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

import argparse
import os
import shutil
import subprocess
import sys
import time

from machines import dosbox
from machines import pngrgb
from machines.checks import exit_code, scratch, written


class Failed(Exception):
    pass


class Screen:
    """Screenshots of the window, numbered, kept in the output directory."""

    def __init__(self, window, out, scenario):
        self.w = window
        self.out = out
        self.scenario = scenario
        self.n = 0

    def take(self):
        self.n += 1
        return self.w.screenshot(os.path.join(self.out, f"{self.scenario}_{self.n}.png"))

    def wait_for(self, want_png, what, timeout=15, second_page_fault=False):
        """Takes screenshots until one equals want_png; returns its path.

        second_page_fault: for a menu that draws graphics and title anew after a tool
        (the fresh copy, or the waiting one when there is none), DOSBox now and then leaves
        the pixels drawn first into the title's rows 51 to 53 (where the second 4 KB of
        video memory begins) in the blue they had before; the faster the drawing, the more
        of them. No other screen and no other rows show it, the host rendering of the same
        code has them, and on FreeDOS in the PC emulator the same screens are equal pixel
        for pixel. Such differences are let pass and reported; any other difference fails."""
        want = pngrgb.read_rgb(want_png)
        deadline = time.time() + timeout
        last = None
        while time.time() < deadline:
            path = self.take()
            got = pngrgb.read_rgb(path)
            if got[:2] == want[:2]:
                diff = pngrgb.differences(got, want)
                if not diff:
                    print(f"ok: {what}: {path} equals {want_png}")
                    return path
                if second_page_fault and all(
                        51 <= y <= 53 and was == (0, 0, 170) and want_rgb != (0, 0, 170)
                        for _, y, was, want_rgb in diff):
                    print(f"ok: {what}: {path} equals {want_png} but for {len(diff)} pixels "
                          f"of rows 51 to 53 that DOSBox did not show: {diff[:8]}")
                    return path
                last = f"{len(diff)} pixels differ, first {diff[:3]}"
            else:
                last = f"size {got[0]}x{got[1]}"
            time.sleep(0.3)
        raise Failed(f"{what}: no screenshot equal to {want_png} ({last}; last {path})")


def check(ok, what):
    if not ok:
        raise Failed(what)
    print("ok:", what)


def text_rows(path):
    """The set of RGB colours in each of the 25 text rows of a text-mode screenshot."""
    w, h, data = pngrgb.read_rgb(path)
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


def shell_screen(screen, prompt, timeout=15):
    """Takes screenshots until one shows the 80x25 text screen of the shell with its
    prompt, or the time runs out; returns the last one's path, height and text rows."""
    deadline = time.time() + timeout
    while True:
        path = screen.take()
        height = pngrgb.read_rgb(path)[1]
        rows = text_rows(path)
        if (height == 400 and shell_screen_shown(rows, prompt)) or time.time() > deadline:
            return path, height, rows
        time.sleep(0.3)


BLUE, GREY, WHITE, YELLOW = (0, 0, 0xAA), (0xAA, 0xAA, 0xAA), (0xFF, 0xFF, 0xFF), (0xFF, 0xFF, 0x55)


def main():
    ap = argparse.ArgumentParser()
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
    menu1, menu2, menu3, error2, error3 = (
        os.path.join(args.out, n)
        for n in ("menu1.png", "menu2.png", "menu3.png", "error2.png", "item3_error.png"))

    with scratch("kerbel-") as work:
        drives = {d: os.path.join(work, d) for d in "acdf"}
        for d in drives.values():
            os.makedirs(d)
        shutil.copy(args.kerbel, os.path.join(drives["a"], "KERBEL.EXE"))
        os.makedirs(os.path.join(drives["c"], "WIN95" if args.scenario == "error3" else "PMAGIC80"))
        mounts = [f"mount a {drives['a']} -t floppy", f"mount c {drives['c']}"]
        tool_drives = {"launch": "fd", "back": "d"}.get(args.scenario, "")
        if args.scenario == "back":
            open(os.path.join(drives["c"], "TAKEDISK"), "w").close()
        if tool_drives:
            for d in tool_drives:
                os.makedirs(os.path.join(drives[d], "WIN95"))
                shutil.copy(args.marker, os.path.join(drives[d], "WIN95", "SETUP.EXE"))
                mounts.append(f"mount {d} {drives[d]}")
        run = "kerbel.exe /? C:\\X.EXE 99" if args.scenario == "menu" else "kerbel.exe"
        commands = ["copy z:\\command.com a:\\ > nul", "a:", run]
        if args.scenario == "break":
            shutil.copy(args.marker, os.path.join(drives["c"], "PMAGIC80", "PQMAGIC.EXE"))
            shutil.copy(args.brkkey, os.path.join(drives["a"], "BRKKEY.COM"))
            # The exit code, then a prompt that waits, so that the screen can be seen.
            commands = ["a:", "BRKKEY", "kerbel.exe", *dosbox.exit_code_lines("RC.TXT"),
                        "copy z:\\command.com a:\\ > nul", "a:\\command.com"]
        with dosbox.Window(mounts, commands) as w:
            s = Screen(w, args.out, args.scenario)
            check(w.wait_title("KERBEL"), "KERBEL started from A:")
            s.wait_for(menu1, "title and menu on item 1")
            if args.scenario == "menu":
                w.key("Down")
                s.wait_for(menu2, "cursor down: item 2 highlighted", timeout=8)
                w.key("Down")
                s.wait_for(menu3, "cursor down again: item 3 highlighted", timeout=8)
            elif args.scenario == "launch":
                w.key("Down", "Down", "Return", gap=0.3)
                ran = os.path.join(drives["c"], "RAN.TXT")
                # MARKER makes the file first, then writes the path it was started under.
                where = dosbox.wait_for_content(ran, lambda t: t.upper().endswith(".EXE"), 15)
                check(where is not None, f"the tool ran ({written(ran)!r})")
                where = where.strip().upper()
                check(where == "F:\\WIN95\\SETUP.EXE", f"started from F: before D: ({where!r})")
                # The tool left text mode; only a fresh copy draws the title again.
                s.wait_for(menu1, "after the tool: a fresh menu with its title",
                           second_page_fault=True)
                check("KERBEL" in w.title(), f"window title {w.title()!r}")
                w.key("Down")
                s.wait_for(menu2, "the fresh menu answers the keys", timeout=8,
                           second_page_fault=True)
            elif args.scenario == "back":
                w.key("Down", "Down", "Return", gap=0.3)
                gone = os.path.join(drives["a"], "KERBEL.OFF")
                check(dosbox.wait_for_file(gone, 15), "the tool ran and took A:\\KERBEL.EXE away")
                s.wait_for(menu1, "no fresh copy: the waiting menu with graphics and title anew",
                           second_page_fault=True)
                w.key("Down")
                s.wait_for(menu2, "the waiting menu answers the keys", timeout=8,
                           second_page_fault=True)
            elif args.scenario == "error":
                w.key("Return")
                t0 = time.time()
                s.wait_for(error2, "error bar for a tool on no drive", timeout=4)
                s.wait_for(menu1, "bar removed, menu again on item 1", timeout=12)
                shown = time.time() - t0
                check(4.0 < shown < 9.0, f"error bar shown about 5 s ({shown:.1f} s to the menu)")
                w.key("Down")
                s.wait_for(menu2, "the menu answers the keys again", timeout=8)
            elif args.scenario == "error3":
                w.key("Down", "Down", gap=0.3)
                s.wait_for(menu3, "item 3 highlighted", timeout=8)
                w.key("Return")
                s.wait_for(error3, "error bar under item 3", timeout=4)
                s.wait_for(menu1, "bar removed, menu again on item 1", timeout=12)
            elif args.scenario == "break":
                w.key("Return")
                check(dosbox.wait_for_file(os.path.join(drives["c"], "RAN.TXT"), 15), "the tool ran")
                s.wait_for(menu1, "after the tool: the fresh copy's menu", second_page_fault=True)
                # The fresh copy moved off item 1: only a menu drawn anew shows item 1 again.
                w.key("Down")
                s.wait_for(menu2, "the fresh copy answers the keys", timeout=8,
                           second_page_fault=True)
                w.key("F9")
                s.wait_for(menu1, "Ctrl-Break ends the fresh copy: the copy beneath makes graphics "
                                  "and title anew", second_page_fault=True)
                w.key("Down")
                s.wait_for(menu2, "the copy beneath answers the keys", timeout=8,
                           second_page_fault=True)
                rc_file = os.path.join(drives["a"], "RC.TXT")
                check(not os.path.exists(rc_file), "the copy beneath still runs")
                w.key("F9")
                check(dosbox.wait_for_file(rc_file, 15) and exit_code(rc_file) == 255,
                      f"the second Ctrl-Break ends it with 255 ({written(rc_file)!r})")
                deadline = time.time() + 15
                while True:
                    width, height, _ = pngrgb.read_rgb(s.take())
                    if height == 400 or time.time() > deadline:
                        break
                    time.sleep(0.3)
                check(height == 400, f"the screen is left in 80x25 text mode ({width}x{height})")
            else:
                # DOS writes into the cells as they were cleared: on the first visit
                # with the foreground found at start (light grey), then yellow.
                for visit, prompt in ((1, GREY), (2, YELLOW)):
                    w.key("Escape")
                    path, height, rows = shell_screen(s, prompt)
                    check(height == 400, f"{path}: the 80x25 text screen (height {height})")
                    check(rows[0] == {BLUE}, f"{path}: row 1 empty blue")
                    check(rows[1] == {BLUE, WHITE} and rows[2] == {BLUE, WHITE},
                          f"{path}: rows 2 and 3 white on blue")
                    check(rows[3] == {BLUE}, f"{path}: row 4 empty blue")
                    check(len(rows[4]) > 1, f"{path}: the shell writes from row 5 on")
                    last = max(r for r in range(25) if len(rows[r]) > 1)
                    check(rows[last] == {BLUE, prompt},
                          f"{path}: visit {visit}: prompt in {prompt} on blue (row {last + 1})")
                    w.type_text("EXIT")
                    w.key("Return")
                    s.wait_for(menu1, f"after EXIT ({visit}): title and menu on item 1")
                    check("KERBEL" in w.title(), f"window title {w.title()!r}")
        return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failed as e:
        print("FAIL:", e)
        sys.exit(1)
