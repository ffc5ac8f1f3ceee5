"""KERBEL.EXE built from an operator's menu file, for real on a DOS machine from drive A:.
Each screen must equal, pixel by pixel, the one the same menu code with the same item
table draws over the host twins (kerbel_screens built with that file).

usage: kerbel_menus_test.py --machine NAME keys|launch --kerbel KERBEL.EXE --menu FILE
                            --tool TAILNOTE.EXE --screens kerbel_screens --out DIR

  keys    the moves down and up, the wrap from the first item to the last and back,
          item 1's tool on no drive: the error bar below the frame, then the menu again;
          Escape: the shell's text screen, EXIT: the menu
  launch  the last item (cursor up from item 1) with its tool on C:: started from its
          path with its command tail (TAILNOTE.EXE notes both), then a fresh menu

The items the test expects are read from the menu file here, as the file's format says
(one item a line, "label | path | tail", comments and blank lines), not from the build.
"""

import os
import subprocess
import sys

import machines
from machines import pngrgb
from machines.checks import check, verdict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kerbel_test  # noqa: E402
from kerbel_dosbox import second_page_fault  # noqa: E402


def read_menu(path):
    """(label, path, tail) of each item of the file."""
    items = []
    with open(path, encoding="utf-8-sig") as f:
        for line in f:
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            fields = [field.strip() for field in text.split("|", 2)]
            items.append((fields[0], fields[1], fields[2] if len(fields) > 2 else ""))
    return items


class Menu(kerbel_test.Menu):
    def shows(self, png, what, timeout=30, fresh=False):
        """Waits until the screen equals the host rendering png. A menu drawn anew after a
        tool may show DOSBox's unshown second page (kerbel_dosbox.second_page_fault)."""
        accept = second_page_fault if fresh and self.m.name == "dosbox" else None
        self.m.wait_screen(pngrgb.read_rgb(os.path.join(self.args.out, png)), what, timeout,
                           accept=accept)
        check(True, f"{what}: the screen equals {png}")


def keys(args, items):
    n = len(items)
    first = items[0][1]
    folder = first.rsplit("\\", 1)[0] if "\\" in first else "TMP"
    with Menu(args, {folder + "\\README.TXT": b"x"}) as k:
        m = k.m
        k.shows("menu1.png", f"title and a menu of {n} on item 1")
        if n >= 2:
            m.key("down")
            k.shows("menu2.png", "cursor down: item 2", 15)
            m.key("up")
            k.shows("menu1.png", "cursor up: item 1 again", 15)
        m.key("up")
        k.shows(f"menu{n}.png", f"cursor up on item 1: the last item, {n}", 15)
        m.key("down")
        k.shows("menu1.png", f"cursor down on item {n}: item 1", 15)
        m.key("ret")
        k.shows("error2.png", "item 1's tool on no drive: the error bar below the frame", 30)
        k.shows("menu1.png", "bar removed, menu on item 1 again", 20)
        m.key("esc")
        shot = m.wait_for(lambda: (lambda p: p if p[1] == 400 else None)(m.screen()),
                          "the shell's text screen", 30, every=0.3)
        check(shot[1] == 400, f"Escape: the 80x25 text screen of the shell ({shot[0]}x{shot[1]})")
        m.type_text("EXIT\n")
        k.shows("menu1.png", "after EXIT: title and menu on item 1")


def launch(args, items):
    n = len(items)
    label, path, tail = items[-1]
    with Menu(args, {path: args.tool}) as k:
        m = k.m
        k.shows("menu1.png", f"title and a menu of {n} on item 1")
        m.key("up")
        k.shows(f"menu{n}.png", f"cursor up on item 1: the last item, {n}", 15)
        m.key("ret")
        k.shows("menu1.png", "after the tool: a fresh menu with its title", 60, fresh=True)
        if n >= 2:
            m.key("down")
            k.shows("menu2.png", "the fresh menu answers the keys", 15, fresh=True)
        m.stop()
        note = m.read_file("c", "RAN.TXT")
    check(note is not None, "the tool ran and wrote C:\\RAN.TXT")
    started, _, got_tail = (note or b"|").partition(b"|")
    want = ("C:\\" + path).upper().encode("ascii")
    check(started.upper() == want, f"started from its path on C: ({started!r})")
    want_tail = (" " + tail).encode("cp866") if tail else b""
    check(got_tail == want_tail, f"with its command tail {want_tail!r} ({got_tail!r})")


SCENARIOS = {"keys": keys, "launch": launch}


def main():
    ap = machines.scenario_arguments(names=("dosbox", "qemu"))
    ap.add_argument("scenario", choices=sorted(SCENARIOS))
    ap.add_argument("--kerbel", required=True)
    ap.add_argument("--menu", required=True)
    ap.add_argument("--tool", required=True)
    ap.add_argument("--screens", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    machines.require(args.machine)
    os.makedirs(args.out, exist_ok=True)
    subprocess.run([args.screens, args.out], check=True)
    with machines.steps(args.scenario):
        SCENARIOS[args.scenario](args, read_menu(args.menu))
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
