"""The page of `make web` in the real browser (headless Chromium, served from 127.0.0.1):
the service floppy and the page's own hard disk C: on the browser PC.

usage: page_test.py SCENARIO --machine browser --build BUILD --screens kerbel_screens
                    --out DIR [--shots DIR]

  tour   the menu equal pixel for pixel to the host renderings, Down, Enter on item 3
         starts the stand-in from C:, a key brings the fresh copy; Escape shows the
         shell, whose whole text screen equals a rendering of the text memory in the
         VGA's own font (a row the page did not draw shows as the pixels that differ);
         EXIT gives the menu back
  break  the page's Ctrl-Break button ends the menu as the key does on the other PCs:
         exit code 255, the 80 x 25 text screen

--shots keeps pictures of the whole page as a visitor sees it (menu, shell).
"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))

import machines  # noqa: E402
from machines import checks, pc, pngrgb, standin  # noqa: E402
from machines.checks import check, require  # noqa: E402

import mkweb  # noqa: E402

# The standard text colours of the VGA (DAC values, 6 bits), attribute nibble -> RGB.
TEXT_COLOURS = [(0, 0, 0), (0, 0, 42), (0, 42, 0), (0, 42, 42), (42, 0, 0), (42, 0, 42),
                (42, 21, 0), (42, 42, 42), (21, 21, 21), (21, 21, 63), (21, 63, 21),
                (21, 63, 63), (63, 21, 21), (63, 21, 63), (63, 63, 21), (63, 63, 63)]
CELL_W, CELL_H = 9, 16


def render_text(cells, font, cursor=None):
    """The 720 x 400 picture of an 80 x 25 text screen: each cell's glyph from the font
    (32 bytes a character, 16 rows used), the ninth column repeating the eighth for the
    line-drawing codes C0h-DFh, colours from the attribute; the cursor's cell (column,
    row) is left black, as the screen blinks it."""
    w, h = 80 * CELL_W, 25 * CELL_H
    out = bytearray(w * h * 3)
    for row, (chars, attrs) in enumerate(cells):
        for col in range(80):
            if cursor == (col, row):
                continue
            code, attr = chars[col], attrs[col]
            fg = bytes(v << 2 | v >> 4 for v in TEXT_COLOURS[attr & 15])
            bg = bytes(v << 2 | v >> 4 for v in TEXT_COLOURS[attr >> 4 & 7])
            for y in range(CELL_H):
                bits = font[code * 32 + y]
                bits9 = bits << 1 | (bits & 1 if 0xC0 <= code <= 0xDF else 0)
                at = ((row * CELL_H + y) * w + col * CELL_W) * 3
                for x in range(CELL_W):
                    out[at + x * 3:at + x * 3 + 3] = fg if bits9 >> (8 - x) & 1 else bg
    return w, h, bytes(out)


def blank_cell(screen, cell):
    """The screen with one cell black (the cursor's, see render_text)."""
    w, h, data = screen
    data = bytearray(data)
    col, row = cell
    for y in range(row * CELL_H, (row + 1) * CELL_H):
        at = (y * w + col * CELL_W) * 3
        data[at:at + CELL_W * 3] = bytes(CELL_W * 3)
    return w, h, bytes(data)


def text_screen_difference(m):
    """(pixels of the screen that differ from the rendering of the text memory, the
    screen)."""
    import base64
    font = base64.b64decode(m.evaluate("servicePC.textFont()"))
    col, row = m.memory(0x450, 2)
    cursor = (col, row)
    shot = m.screen()
    if shot[:2] != (720, 400):
        return None, shot
    want = render_text(m.cells(), font, cursor)
    return m.differences(blank_cell(shot, cursor), want), shot


class Page:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        subprocess.run([args.screens, args.out], check=True)
        self.menus = {k: pngrgb.read_rgb(os.path.join(args.out, f"menu{k}.png"))
                      for k in range(1, 6)}

    def floppy(self):
        """The service floppy as make floppy writes it."""
        image = os.path.join(self.work, "SERVICE.IMG")
        r = subprocess.run([sys.executable, os.path.join(HERE, "..", "..", "disk", "mkfloppy.py"),
                            "--build", self.args.build, "--dos-image", pc.require_dos_image(),
                            "--out", image], capture_output=True, text=True)
        require(r.returncode == 0, f"mkfloppy: {(r.stdout + r.stderr).strip()}")
        return image

    def machine(self):
        """The browser PC with the service floppy and the page's hard disk."""
        return machines.open("browser", {"c": mkweb.hard_disk_files(self.args.build)},
                             stop=False, boot_image=self.floppy(), out=self.args.out)

    def menu(self, m, k, what, timeout=30):
        m.wait_screen(self.menus[k], what, timeout)
        check(True, what)

    def shot(self, m, name):
        if self.args.shots:
            os.makedirs(self.args.shots, exist_ok=True)
            m.page_shot(os.path.join(self.args.shots, name))


def tour(p):
    with p.machine() as m:
        p.menu(m, 1, "the page boots to the title and menu on item 1, pixel by pixel", 60)
        p.shot(m, "page-menu.png")
        m.key("down")
        p.menu(m, 2, "Down: item 2 highlighted")
        m.key("down")
        p.menu(m, 3, "Down again: item 3 highlighted")
        m.key("ret")
        path, free = standin.wait_screen(m)
        check(path == "C:\\" + standin.TOOL_PATHS[2],
              f"Enter on item 3 starts the stand-in from C: ({path}, {free} paragraphs)")
        m.key("spc")
        p.menu(m, 1, "after the tool: the fresh copy's menu on item 1")
        m.key("esc")
        m.wait_text("A:\\>", 30)
        # Drawn within a few frames: a row the page leaves out stays out.
        try:
            m.wait_for(lambda: text_screen_difference(m)[0] == [],
                       "the shell screen drawn whole", 10, every=0.5)
        except machines.Failed:
            pass
        diff, shot = text_screen_difference(m)
        pngrgb.write_png(os.path.join(p.args.out, "shell.png"), shot)
        check(diff == [], "Escape: the shell's text screen equals the rendering of its text "
              "memory in the VGA's font, every cell" +
              (f" (size {shot[0]}x{shot[1]})" if diff is None else
               f" ({len(diff)} pixels differ, first {diff[:3]})" if diff else ""))
        p.shot(m, "page-shell.png")
        m.type_text("EXIT\n")
        p.menu(m, 1, "EXIT: the menu again on item 1")


def break_button(p):
    require(os.path.isfile(os.path.join(p.args.build, "dos", "KERBEL.EXE")), "KERBEL.EXE built")
    kerbel = os.path.join(p.args.build, "dos", "KERBEL.EXE")
    with machines.open("browser", drives={"a": {"KERBEL.EXE": kerbel}, "c": {"TMP\\X": b"x"}},
                       lines=["@echo off", "A:\\KERBEL.EXE", machines.ExitCode("kerbel")],
                       out=p.args.out, screen=True) as m:
        p.menu(m, 1, "the menu on item 1", 60)
        m.click("#ctrl-break")
        check(m.wait_rc("kerbel", 30) == 255, "the Ctrl-Break button ends the menu with exit code 255")
        check(m.screen()[:2] == (720, 400), "and leaves the 80 x 25 text screen")


def main():
    ap = machines.scenario_arguments(names=("browser",))
    ap.add_argument("scenario", choices=("tour", "break"))
    ap.add_argument("--build", required=True)
    ap.add_argument("--screens", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--shots")
    args = ap.parse_args()
    machines.require(args.machine)
    os.makedirs(args.out, exist_ok=True)
    with checks.scratch("page-") as work:
        with machines.steps(args.scenario):
            {"tour": tour, "break": break_button}[args.scenario](Page(args, work))
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
