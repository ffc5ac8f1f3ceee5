"""KERBEL.EXE for real on a DOS machine, from drive A: (the boot floppy of a PC; a floppy
directory with DOSBox's COMMAND.COM in DOSBox). Each graphics screen the operator sees
must equal, pixel by pixel, the one the same menu code draws over the host twins
(kerbel_screens), as the machine's pictures compare (RGB in DOSBox, the DAC's values on a
PC).

usage: kerbel_test.py --machine NAME menu|error|error3|shell --kerbel KERBEL.EXE
                      --screens kerbel_screens --out DIR

  menu    started with parameters, which change nothing: title and menu on item 1;
          cursor down moves the highlight to item 2, again to item 3
  error   item 1's tool on no drive, C: with its folder but not the file, and C: without
          the folder: the error bar with DOS's code of the attempt on C:, after five
          seconds the menu again, and it answers the keys
  error3  item 3's tool on no drive, C: with its folder but not the file: item 3
          highlighted, the error bar "ERROR - 2 !!!" under it, then the menu on item 1
  shell   Escape: the blue text screen with its header, the shell from A:; EXIT: the
          menu; twice, the second shell screen cleared to yellow on blue. Where the
          machine can read the text screen's cells (the PCs), the header's characters
          and the cells' attributes are compared too.
"""

import os
import subprocess
import sys
import time

import machines
from machines import pngrgb
from machines.checks import check, verdict

# The shell screen's header lines, in code page 866 as the menu stores them.
SHELL_LINES = [" " * 31 + "* * * ЭТО DOS * * *",
               " Запущен файл A:\\COMMAND.COM , для возврата в меню введите EXIT"]

# Text colours as the DAC's 6-bit values (pngrgb.dac_values).
BLUE, GREY, WHITE, YELLOW = (0, 0, 42), (42, 42, 42), (63, 63, 63), (63, 63, 21)

# The code of a start on C: whose folder is missing: FreeDOS and DOSBox give 2 (file not
# found) also for a missing folder, where MS-DOS gives 3 (path not found).
MISSING_FOLDER_CODE = 2

# How long the error bar stays, in seconds: at least (from Enter to the menu back), and
# at most (from the bar seen to the menu seen; None: no bound). DOSBox's Delay counts its
# own ticks and may end a little early; a slow host only lengthens what is seen (DOSBox
# under the whole suite's load took up to 14 s), so DOSBox's bound catches only a wait
# that is several times too long, and on a PC the waits bound it.
BAR_SECONDS = {"dosbox": (4.0, 20.0), "qemu": (4.5, None), "bochs": (4.5, None),
               "browser": (4.5, None)}


class Menu:
    """KERBEL.EXE on the machine, and the host renderings its screens are compared with."""

    def __init__(self, args, disk, run="A:\\KERBEL.EXE"):
        self.args = args
        self.m = machines.open(args.machine, drives={"a": {"KERBEL.EXE": args.kerbel},
                                                     "c": disk},
                               lines=["@echo off", run], out=args.out, screen=True)

    def __enter__(self):
        self.m.__enter__()
        check(self.m.wait_program("KERBEL"), "KERBEL started from A:")
        return self

    def __exit__(self, *exc):
        self.m.__exit__(*exc)

    def shows(self, png, what, timeout=30):
        """Waits until the screen equals the host rendering png (a name in out)."""
        self.m.wait_screen(pngrgb.read_rgb(os.path.join(self.args.out, png)), what, timeout)
        check(True, f"{what}: the screen equals {png}")


def menu(args):
    with Menu(args, {"TMP\\KEEP.TXT": b"x"}, run="A:\\KERBEL.EXE /? C:\\X.EXE 99") as k:
        k.shows("menu1.png", "title and menu on item 1")
        k.m.key("down")
        k.shows("menu2.png", "cursor down: item 2 highlighted", 15)
        k.m.key("down")
        k.shows("menu3.png", "cursor down again: item 3 highlighted", 15)


def error(args):
    cases = ((2, {"PMAGIC80\\README.TXT": b"x"}, "C: has the folder, not the file"),
             (MISSING_FOLDER_CODE, {"OTHER\\README.TXT": b"x"},
              "C: has no such folder"))
    for code, disk, what in cases:
        with Menu(args, disk) as k:
            k.shows("menu1.png", "title and menu on item 1")
            k.m.key("ret")
            t0 = time.time()
            k.shows(f"error{code}.png", f"error bar 'ERROR - {code} !!!': {what}", 30)
            seen = time.time()
            k.shows("menu1.png", "bar removed, menu on item 1 again", 20)
            back = time.time()
            low, high = BAR_SECONDS[args.machine]
            check(low < back - t0 and (high is None or back - seen < high),
                  f"error bar shown 5 s ({back - t0:.1f} s from Enter to the menu, "
                  f"{back - seen:.1f} s from the bar seen)")
            k.m.key("down")
            k.shows("menu2.png", "the menu answers the keys again")


def error3(args):
    with Menu(args, {"WIN95\\README.TXT": b"x"}) as k:
        k.shows("menu1.png", "title and menu on item 1")
        k.m.key("down")
        k.shows("menu2.png", "item 2 highlighted", 15)
        k.m.key("down")
        k.shows("menu3.png", "item 3 highlighted", 15)
        k.m.key("ret")
        k.shows("item3_error.png", "error bar under item 3", 30)
        k.shows("menu1.png", "bar removed, menu again on item 1", 20)


def text_rows(picture):
    """The set of colours (DAC values) in each of the 25 text rows of a text screen."""
    w, h, data = pngrgb.dac_values(picture)
    cell = h // 25
    rows = []
    for r in range(25):
        colours = set()
        for y in range(r * cell, (r + 1) * cell):
            line = data[y * w * 3:(y + 1) * w * 3]
            colours.update(tuple(line[i:i + 3]) for i in range(0, len(line), 3))
        rows.append(colours)
    return rows


def first_shell_row(machine):
    """The row (from 0) the shell's first output is on where the machine always puts it
    there: DOSBox's shell writes its prompt right below the header; on FreeDOS the
    prompt comes there on the first visit only (None: any row below the header)."""
    return 4 if machine == "dosbox" else None


def shell_output_from_row_5(rows, machine):
    """The shell writes below the header (and on row 5 itself where that is the
    machine's way, see first_shell_row)."""
    first = first_shell_row(machine)
    if first is not None:
        return len(rows[first]) > 1
    return any(len(rows[r]) > 1 for r in range(4, 25))


def shell_screen_shown(rows, prompt, machine):
    """The shell's screen complete: row 1 empty, the header in rows 2 and 3, row 4 empty,
    the shell's output from row 5 on, its last row the prompt in the given colour."""
    written_rows = [r for r in range(25) if len(rows[r]) > 1]
    return (rows[0] == {BLUE} and rows[1] == {BLUE, WHITE} and rows[2] == {BLUE, WHITE}
            and rows[3] == {BLUE} and shell_output_from_row_5(rows, machine)
            and rows[written_rows[-1]] == {BLUE, prompt})


def shell(args):
    header = [line.encode("cp866") for line in SHELL_LINES]
    with Menu(args, {"TMP\\KEEP.TXT": b"x"}) as k:
        m = k.m
        k.shows("menu1.png", "title and menu on item 1")
        # The cleared cells keep the foreground the program found at start (light grey
        # in DOSBox and on FreeDOS), later the yellow the first visit left; DOS writes
        # into the cells with the attribute they have.
        for visit, prompt, cleared in ((1, GREY, 0x17), (2, YELLOW, 0x1E)):
            m.key("esc")

            def shown():
                shot = m.screen()
                rows = text_rows(shot) if shot[1] == 400 else None
                return (shot, rows) if rows and shell_screen_shown(rows, prompt, m.name) else None
            try:
                shot, rows = m.wait_for(shown, f"visit {visit}: the shell's screen", 30, every=0.3)
            except machines.Failed:
                shot = m.screen()
                rows = text_rows(shot)
            what = f"visit {visit}"
            check(shot[1] == 400, f"{what}: the 80x25 text screen ({shot[0]}x{shot[1]})")
            check(rows[0] == {BLUE}, f"{what}: row 1 empty blue")
            check(rows[1] == {BLUE, WHITE} and rows[2] == {BLUE, WHITE},
                  f"{what}: rows 2 and 3 white on blue")
            check(rows[3] == {BLUE}, f"{what}: row 4 empty blue")
            check(shell_output_from_row_5(rows, m.name), f"{what}: the shell writes from row 5 on")
            last = max(r for r in range(25) if len(rows[r]) > 1)
            check(rows[last] == {BLUE, prompt},
                  f"{what}: prompt in {prompt} on blue (row {last + 1})")
            if m.peeks:
                # PEEK.COM typed at the prompt tells the text screen with its attributes.
                m.type_text(f"A:\\PEEK.COM shell{visit} B800 0 FA0\n")
                cells = machines.text_rows(m.wait_peeked(f"shell{visit}"))
                check(cells[0] == (b" " * 80, bytes([cleared]) * 80),
                      f"{what}: row 1 empty, attribute {cleared:02X}h")
                for r, want in ((1, header[0]), (2, header[1])):
                    chars, attrs = cells[r]
                    check(chars == want.ljust(80) and attrs[:len(want)] == b"\x1f" * len(want),
                          f"{what}: row {r + 1} holds its header line in white on blue")
                check(cells[3] == (b" " * 80, bytes([cleared]) * 80), f"{what}: row 4 empty")
                at = max(r for r in range(25) if cells[r][0].startswith(b"A:\\>"))
                check(at >= 4 and cells[at][1][0] == cleared,
                      f"{what}: the shell writes from row 5 on, into cells of attribute "
                      f"{cleared:02X}h (prompt on row {at + 1})")
            m.type_text("EXIT\n")
            k.shows("menu1.png", f"after EXIT ({visit}): title and menu on item 1")


SCENARIOS = {"menu": menu, "error": error, "error3": error3, "shell": shell}


def main():
    ap = machines.scenario_arguments()
    ap.add_argument("scenario", choices=sorted(SCENARIOS))
    ap.add_argument("--kerbel", required=True)
    ap.add_argument("--screens", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    machines.require(args.machine)
    os.makedirs(args.out, exist_ok=True)
    subprocess.run([args.screens, args.out, "2", "3"], check=True)
    with machines.steps(args.scenario):
        SCENARIOS[args.scenario](args)
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
