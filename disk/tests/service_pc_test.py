"""The service floppy as `make floppy`, `make floppy EXTRA=dir` and `make iso` make it,
booted in a PC (FreeDOS in QEMU). Graphics screens must equal, pixel by pixel, the ones
the same menu code draws over the host twins (kerbel_screens).

usage: service_pc_test.py SCENARIO --machine qemu --build BUILD --screens kerbel_screens
                          --out DIR

  font    Escape: rows 2 and 3 of the shell screen show, cell by cell, the glyphs of the
          code page 866 letters they hold in the font the build made (CP866.F16), and so
          does Cyrillic text the shell types; EXIT: the title and menu as before. The
          shell screen is kept as --shot (default DIR/shell-cp866.png).
  iso     the CD image booted from the CD drive: the floppy in it is A:, the menu, a tool
          from C:, the fresh copy from A:, the shell and the patcher from A:, EXIT
  extra   EXTRA with stand-ins of an operator's files, its start files written as
          operators write them: a driver in a subfolder that prints a line, a RAM disk
          driver that gets drive D:, a program in AUTOEXEC.BAT that puts tools onto it, a
          batch file started without CALL, SET and PATH; all in their order before the
          menu, whose search then starts the tools from D:, one of which shows the SET
          and PATH in its environment
"""

import os
import shutil
import subprocess
import sys

import machines
from disk import diskimage
from machines import checks, pc, pngrgb, standin
from machines.checks import check, require

HERE = os.path.dirname(os.path.abspath(__file__))
DISK = os.path.dirname(HERE)

# A text the shell types from the floppy, in code page 866: capitals, small letters and
# the signs the font brings (Ё ё № ¤).
CYRILLIC_TEXT = "Проверка шрифта: ЁЖЩЯ ёжщя №5 ¤"

# The shell screen's header lines in code page 866, as the menu stores them.
SHELL_LINES = [(" " * 31 + "* * * ЭТО DOS * * *").encode("cp866"),
               " Запущен файл A:\\COMMAND.COM , для возврата в меню введите EXIT".encode("cp866")]

# The menu item whose tool the RAM disk gets, and the line PAUSE shows in FreeCOM.
RAMDISK_ITEM = 2
PAUSE_TEXT = "Press any key"


class Scenario:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.out = args.out
        self.dos_tests = os.path.join(args.build, "dos-tests")
        self.shots = {}

    def screens(self):
        subprocess.run([self.args.screens, self.out], check=True)
        for k in range(1, 6):
            self.shots[k] = pngrgb.read_rgb(os.path.join(self.out, f"menu{k}.png"))

    def floppy(self, extra=None):
        """The service floppy as make floppy writes it, with EXTRA when given."""
        image = os.path.join(self.work, "SERVICE.IMG")
        cmd = [sys.executable, os.path.join(DISK, "mkfloppy.py"), "--build", self.args.build,
               "--dos-image", pc.require_dos_image(), "--out", image]
        if extra:
            cmd += ["--extra", extra]
        r = subprocess.run(cmd, capture_output=True, text=True)
        require(r.returncode == 0, f"mkfloppy: {(r.stdout + r.stderr).strip()}")
        return image

    def hard_disk(self):
        return standin.hard_disk(os.path.join(self.dos_tests, "STANDIN.EXE"))

    def menu(self, m, k, what, timeout=30):
        m.wait_screen(self.shots[k], what, timeout)
        check(True, what)


def cell_glyph(screen, column, row):
    """The 16 rows of a text cell in a 720 x 400 dump as bytes (leftmost pixel in bit 7)
    of the pixels that differ from the cell's top left pixel (blank in every glyph here),
    and whether its ninth column is blank."""
    width, _, rgb = screen
    x0, y0 = column * 9, row * 16

    def pixel(x, y):
        i = ((y0 + y) * width + x0 + x) * 3
        return rgb[i:i + 3]
    background = pixel(0, 0)
    rows = bytes(sum(0x80 >> x for x in range(8) if pixel(x, y) != background)
                 for y in range(16))
    return rows, all(pixel(8, y) == background for y in range(16))


def check_cells(screen, rows_cells, sheet, codes, what):
    """Every cell of the given rows ((row, chars) pairs) whose code is one of codes shows
    that code's glyph of the sheet; returns how many were compared."""
    compared, wrong = 0, []
    for row, chars in rows_cells:
        for column, code in enumerate(chars):
            if code not in codes:
                continue
            glyph, ninth_blank = cell_glyph(screen, column, row)
            compared += 1
            if glyph != sheet[code * 16:code * 16 + 16] or not ninth_blank:
                wrong.append(f"row {row + 1} column {column + 1} code {code:02X}h")
    check(compared > 0 and not wrong,
          f"{what}: the {compared} cells of the font's codes show its glyphs" + (f"; not: {wrong[:6]}" if wrong else ""))
    return compared


def font(s):
    s.screens()
    sheet = open(s.args.sheet, "rb").read()
    require(len(sheet) == 4096, f"the build's font {s.args.sheet}: 256 glyphs of 16 bytes")
    # The codes whose glyphs differ from the VGA's own font: the Cyrillic letters and
    # signs of code page 866 (box lines, blocks and the rest are the same in both).
    loaded = {c for c in range(0x80, 0x100)
              if bytes([c]).decode("cp866") != bytes([c]).decode("cp437")}
    extra = os.path.join(s.work, "extra")
    os.makedirs(extra)
    with open(os.path.join(extra, "RU.TXT"), "wb") as f:
        f.write(CYRILLIC_TEXT.encode("cp866") + b"\r\n")
    with machines.open(s.args.machine, {"c": s.hard_disk()}, boot_image=s.floppy(extra),
                       stop=False, out=s.out) as m:
        s.menu(m, 1, "the service floppy boots to the title and menu on item 1", 60)
        m.key("esc")
        m.wait_text("A:\\>", 30)
        screen = m.screen()
        shot = s.args.shot or os.path.join(s.out, "shell-cp866.png")
        os.makedirs(os.path.dirname(os.path.abspath(shot)), exist_ok=True)
        pngrgb.write_png(shot, screen)
        print(f"the shell screen: {shot}")
        rows = m.cells()
        header = [(r, rows[r][0]) for r in (1, 2)]
        check([chars for _, chars in header] == [line.ljust(80) for line in SHELL_LINES],
              "rows 2 and 3 hold the header lines")
        cyrillic = check_cells(screen, header, sheet, loaded, "rows 2 and 3")
        check(cyrillic == sum(c >= 0x80 for line in SHELL_LINES for c in line),
              "every Cyrillic letter of the header among them")
        # The ASCII cells keep the VGA's own glyphs, untouched by the load: each
        # character shows one glyph wherever it stands, none of them blank.
        seen = {}
        for r, chars in header:
            for column, code in enumerate(chars):
                if 0x21 <= code < 0x7F:
                    seen.setdefault(code, set()).add(cell_glyph(screen, column, r)[0])
        check(all(len(g) == 1 and bytes(16) not in g for g in seen.values()),
              f"the {len(seen)} ASCII characters of the header each show one glyph")

        m.type_text("TYPE A:\\RU.TXT\n")
        want = CYRILLIC_TEXT.encode("cp866")
        typed = m.wait_for(lambda: [(r, chars) for r, (chars, _) in enumerate(m.cells())
                                    if chars.startswith(want)], "the shell types RU.TXT")
        check_cells(m.screen(), typed[-1:], sheet, loaded, "Cyrillic text typed by the shell")

        m.type_text("EXIT\n")
        s.menu(m, 1, "after EXIT: the title and menu as before, pixel by pixel")
        m.key("down")
        s.menu(m, 2, "the menu answers keys on the graphics screen")


def iso(s):
    require(s.args.machine == "qemu", "the CD drive is QEMU's")
    s.screens()
    floppy = s.floppy()
    cd = os.path.join(s.work, "SERVICE.ISO")
    r = subprocess.run([sys.executable, os.path.join(DISK, "mkiso.py"), floppy, cd],
                       capture_output=True, text=True)
    require(r.returncode == 0, f"mkiso: {(r.stdout + r.stderr).strip()}")
    emulation, image = diskimage.iso_boot_image(cd)
    check(emulation == "1.44 MB floppy" and image == open(floppy, "rb").read(),
          f"the CD boots the service floppy in {emulation} emulation")
    with machines.open(s.args.machine, {"c": s.hard_disk()}, boot_image=cd, boot_cd=True,
                       stop=False, out=s.out) as m:
        s.menu(m, 1, "the CD boots to the title and menu on item 1", 60)
        m.key("down", "down")
        s.menu(m, 3, "item 3")
        m.key("ret")
        path, free = standin.wait_screen(m)
        check(path.upper() == "C:\\WIN95\\SETUP.EXE", f"item 3 starts its tool from C: ({path})")
        print(f"figure: from the CD, the first tool gets {free} paragraphs")
        m.key("spc")
        s.menu(m, 1, "the fresh copy from A: comes up, on item 1", 60)
        m.key("esc")
        m.wait_text("A:\\>", 30)
        m.type_text("DLYPATCH\n")
        lines = m.wait_text("DLYPATCH", 30)
        check(any("DLYPATCH" in line for line in lines), "the patcher runs from A: in the shell")
        m.type_text("EXIT\n")
        s.menu(m, 1, "after EXIT: the title and menu")


def extra(s):
    s.screens()
    extra = os.path.join(s.work, "extra")
    os.makedirs(os.path.join(extra, "drivers"))
    os.makedirs(os.path.join(extra, "bin"))
    for name, into in (("HELLO.SYS", "drivers/hello.sys"), ("RAMDISK.SYS", "RAMDISK.SYS"),
                       ("PUTTOOL.EXE", "PUTTOOL.EXE"), ("STANDIN.EXE", "STANDIN.EXE"),
                       ("ENVTOOL.EXE", "bin/envtool.exe")):
        shutil.copy(os.path.join(s.dos_tests, name), os.path.join(extra, *into.split("/")))
    # Written as operators write them: lower case, blanks around '=', a tab, LF line ends,
    # a Ctrl-Z at the end, a driver in a subfolder, SET and PATH, a batch file of their
    # own started without CALL (the floppy writes the CALL), and their PAUSE, which holds
    # the start so that its lines can be read.
    with open(os.path.join(extra, "config.sys"), "wb") as f:
        f.write(b"device = a:\\drivers\\hello.sys\nfiles\t=\t30\nDEVICE=A:\\RAMDISK.SYS\n\x1a")
    with open(os.path.join(extra, "bin", "init.bat"), "wb") as f:
        f.write(b"echo INIT.BAT: the operator's batch file ran\r\n")
    with open(os.path.join(extra, "autoexec.bat"), "wb") as f:
        f.write(b"set operator=service floppy\nPATH A:\\BIN;C:\\\n"
                b"A:\\PUTTOOL.EXE A:\\STANDIN.EXE VC\\VC.EXE\n"
                b"a:\\puttool a:\\bin\\envtool.exe PMAGIC80\\PQMAGIC.EXE\n"
                b"a:\\bin\\init.bat\nPAUSE\n\x1a")
    with machines.open(s.args.machine, {"c": s.hard_disk()}, boot_image=s.floppy(extra),
                       stop=False, out=s.out) as m:
        lines = m.wait_text(PAUSE_TEXT, 60)
        text = "\n".join(lines)
        check("HELLO.SYS: the operator's driver is loaded" in text,
              "CONFIG.SYS loaded the operator's driver from its subfolder, which printed its line")
        check("RAMDISK.SYS: a RAM disk of 20 KB is drive D:" in text,
              "the RAM disk driver got drive D: after the hard disk")
        check("PUTTOOL: A:\\STANDIN.EXE is D:\\VC\\VC.EXE" in text,
              "AUTOEXEC.BAT ran the operator's program, which put the tool onto D:")
        check("INIT.BAT: the operator's batch file ran" in text,
              "AUTOEXEC.BAT ran the operator's batch file")
        order = [next((i for i, line in enumerate(lines) if t.upper() in line.upper()), -1)
                 for t in ("HELLO.SYS:", "RAMDISK.SYS:", "PUTTOOL: A:\\STANDIN", "PUTTOOL: A:\\BIN",
                           "INIT.BAT:", PAUSE_TEXT)]
        check(-1 not in order and order == sorted(order),
              f"drivers, then the programs and the batch file in their order, then the "
              f"operator's last line (rows {order})")
        m.key("spc")
        s.menu(m, 1, "then the menu: the batch file came back", 60)
        m.key(*["down"] * (RAMDISK_ITEM - 1))
        s.menu(m, RAMDISK_ITEM, f"item {RAMDISK_ITEM}")
        m.key("ret")
        path, free = standin.wait_screen(m)
        check(path.upper() == "D:\\VC\\VC.EXE",
              f"the search finds the tool on the RAM disk D: before C: ({path})")
        print(f"figure: with the two drivers the first tool gets {free} paragraphs")
        m.key("spc")
        s.menu(m, 1, "the fresh copy's menu on item 1", 60)
        m.key("ret")
        shown = m.wait_text(standin.LAST_LINE, 30)
        env = {l.strip().split("=")[0].upper(): l.strip().split("=", 1)[1]
               for l in shown if l.startswith("  ") and "=" in l}
        check(any(l.startswith("Environment tool D:\\PMAGIC80\\PQMAGIC.EXE") for l in shown),
              f"item 1 starts the tool from the RAM disk: {shown[:1]}")
        check(env.get("OPERATOR") == "service floppy" and
              env.get("PATH", "").upper() == "A:\\BIN;C:\\",
              f"the tool started from the menu sees AUTOEXEC.BAT's SET and PATH: {env}")
        m.key("spc")
        s.menu(m, 1, "the fresh copy's menu on item 1", 60)
        m.key("down", "down")
        s.menu(m, 3, "item 3")
        m.key("ret")
        path, _ = standin.wait_screen(m)
        check(path.upper() == "C:\\WIN95\\SETUP.EXE",
              f"a tool that is not on D: still comes from C: ({path})")


def main():
    ap = machines.scenario_arguments(names=("qemu", "browser"))
    ap.add_argument("scenario", choices=["font", "iso", "extra"])
    ap.add_argument("--build", required=True)
    ap.add_argument("--screens", required=True)
    ap.add_argument("--sheet", help="the build's CP866.F16 (font)")
    ap.add_argument("--shot", help="where font keeps the shell screen (default: in --out)")
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    machines.require(args.machine)
    os.makedirs(args.out, exist_ok=True)
    with checks.scratch("service-pc-") as work:
        with machines.steps(args.scenario):
            {"font": font, "iso": iso, "extra": extra}[args.scenario](Scenario(args, work))
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
