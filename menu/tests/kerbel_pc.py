"""KERBEL.EXE on a real DOS kernel: FreeDOS on a PC (QEMU or Bochs). Every graphics screen
must equal, pixel by pixel in RGB, the one the same menu code draws over the host twins
(kerbel_screens). The stand-in tool STANDIN.EXE at the menu's paths on the hard disk
C: shows the path it was started under and the memory it got, and ends at a key.

The scenarios only a PC can run (a ready boot floppy, a disk that cannot be read, an
ejected floppy, the BIOS keyboard buffer, the stand-in tool's text screen); the menu's
scenarios for every machine are in kerbel_test.py. Those that read the keyboard buffer
or the text screen while a program runs take QEMU, whose monitor reads memory without
stopping the PC.

usage: kerbel_pc.py --machine qemu|bochs SCENARIO --build BUILD --screens kerbel_screens --out DIR
                         [--bench]

  startup   the service floppy (disk/mkfloppy.py) boots to the title and menu on item 1
  keys      the keys of the selection menu, one step after another
  critical  C: whose sectors cannot be read: DOS raises a critical error, the error bar
            shows 150 + its number, no prompt; the number read from DOS's own message
  tool      item 1's tool on C:, then the fresh copy of the menu, answering keys
  eject     boot floppy out: Escape and a tool each bring the menu back, no prompt
  chain     five launches in a row: each copy costs the same memory, printed
            (--bench: launches go on until no fresh copy starts, and the figures printed)
"""

import os
import subprocess
import sys
import tempfile
import time

import machines
from disk import diskimage
from machines import dosmemory, pc, pngrgb, standin
from machines.checks import check, require, verdict

TOOL_PATHS = standin.TOOL_PATHS

# The DOS critical error numbers by the words of their standard names.
CRITICAL_ERRORS = [("write", "protect", 0), ("unknown unit", "", 1), ("not ready", "", 2),
                   ("unknown command", "", 3), ("data", "", 4), ("bad request", "", 5),
                   ("seek", "", 6), ("unknown media", "", 7), ("sector not found", "", 8),
                   ("paper", "", 9), ("write fault", "", 10), ("read fault", "", 11),
                   ("general failure", "", 12)]

# (keys typed, item highlighted afterwards, what). A key that must do nothing is
# followed by one that moves, so that a wrong move shows up as the wrong item; the menu
# empties the keyboard buffer after each key it reads, so each key is typed only once
# the one before it has been read, and keys that move come one per step.
KEY_STEPS = [
    (["down"], 2, "cursor down"),
    (["up"], 1, "cursor up"),
    (["up"], 5, "cursor up on item 1 wraps to item 5"),
    (["down"], 1, "cursor down on item 5 wraps to item 1"),
    (["shift-p"], 2, "capital P moves down"),
    (["shift-p"], 3, "capital P again"),
    (["down"], 4, "cursor down"),
    (["down"], 5, "cursor down"),
    (["shift-h"], 4, "capital H moves up"),
    (["h", "down"], 5, "small h does nothing"),
    (["p", "up"], 4, "small p does nothing"),
    (["f1", "up"], 3, "F1 does nothing"),
    (["spc", "down"], 4, "a blank does nothing"),
]


class Bench:
    def __init__(self, args):
        self.args = args
        self.dos = os.path.join(args.build, "dos")
        self.tests = os.path.join(args.build, "dos-tests")
        self.out = args.out
        self.shots = {}

    def screens(self, *codes):
        """Host renderings: menuK for K = 1..5 and errorN for each code."""
        subprocess.run([self.args.screens, self.out, *map(str, codes)], check=True)
        for k in range(1, 6):
            self.shots[f"menu{k}"] = pngrgb.read_rgb(os.path.join(self.out, f"menu{k}.png"))
        for c in codes:
            self.shots[f"error{c}"] = pngrgb.read_rgb(os.path.join(self.out, f"error{c}.png"))

    def machine(self, hard_disk=None, lines=("@echo off", "A:\\KERBEL.EXE"), **kw):
        """The PC with KERBEL.EXE on A: and the hard disk C:, running the lines and
        staying on."""
        files = {"KERBEL.EXE": os.path.join(self.dos, "KERBEL.EXE")}
        return machines.open(self.args.machine, {"a": files, "c": hard_disk}, lines,
                             stop=False, out=self.out, **kw)

    def tools(self, paths=TOOL_PATHS):
        return standin.hard_disk(os.path.join(self.tests, "STANDIN.EXE"), paths)

    def menu(self, m, k, what, timeout=30):
        m.wait_screen(self.shots[f"menu{k}"], what, timeout)
        check(True, what)


tool_screen = standin.wait_screen


def startup(b):
    b.screens()
    image = os.path.join(b.out, "SERVICE.IMG")
    subprocess.run([sys.executable, os.path.join(os.path.dirname(__file__), "..", "..", "disk",
                                                 "mkfloppy.py"),
                    "--build", b.args.build, "--dos-image", pc.require_dos_image(),
                    "--out", image], check=True)
    t0 = time.time()
    with machines.open(b.args.machine, boot_image=image, stop=False, out=b.out) as m:
        b.menu(m, 1, "the service floppy boots to the title and menu on item 1", 60)
        print(f"figure: boot to menu {time.time() - t0:.1f} s "
              f"(to AUTOEXEC.BAT {m.boot_seconds:.1f} s, {m.boots} boot(s))")
        m.key("down")
        b.menu(m, 2, "cursor down: item 2")


def keys(b):
    b.screens()
    with b.machine() as m:
        b.menu(m, 1, "title and menu on item 1")
        for typed, item, what in KEY_STEPS:
            for name in typed:  # the next key only once the menu has read this one
                m.key(name)
                m.wait_keys_read(f"the menu read {name}")
            b.menu(m, item, f"{what} ({' '.join(typed)}): item {item}", 15)


def unreadable_disk(machine_class):
    """The PC class with a hard disk C: whose image ends after the partition's boot
    sector: DOS knows the drive, but every read of its FAT or directories fails in the
    BIOS."""
    class UnreadableDisk(machine_class):
        def _make_images(self):
            super()._make_images()
            with open(self.images["c"], "r+b") as f:
                f.truncate(diskimage.PARTITION_OFFSET + 512)
    return UnreadableDisk


def critical(b):
    # DOS's own prompt for the same drive names the error; Fail lets the batch go on.
    with b.machine({"PMAGIC80\\README.TXT": b"x"},
                   ["@echo off", "dir C:\\PMAGIC80", "A:\\KERBEL.EXE"],
                   cls=unreadable_disk(machines.machine_class(b.args.machine))) as m:
        lines = m.wait_text("(A)bort", 60)
        message = next(line for line in lines if "Error" in line and "drive C" in line).lower()
        number = next((n for a, c, n in CRITICAL_ERRORS if a in message and c in message), None)
        require(number is not None, f"DOS names a critical error: {message.strip()!r}")
        code = 150 + number
        b.screens(code)
        # Every read of the directory asks again: Fail each time until the menu is up.
        def menu_up():
            if m.text()[-1].rstrip().endswith("(F)ail?") or "(F)ail?" in "".join(m.text()[-3:]):
                m.key("f")
            return m.screen()[:2] == (640, 480)
        m.wait_for(menu_up, "DIR failed, the menu started", 60, every=0.5)
        b.menu(m, 1, "menu on item 1", 30)
        m.key("ret")
        m.wait_screen(b.shots[f"error{code}"], f"error bar {code}", 60)
        check(True, f"the start on C: failed at once with 150 + {number}: 'ERROR - {code} !!!'")
        b.menu(m, 1, "bar removed, menu on item 1 again, no prompt", 20)


def tool(b):
    b.screens()
    with b.machine(b.tools(TOOL_PATHS[:1])) as m:
        b.menu(m, 1, "menu on item 1")
        m.key("ret")
        path, _ = tool_screen(m)
        check(path == "C:\\PMAGIC80\\PQMAGIC.EXE", f"item 1's tool started from C: ({path})")
        m.key("spc")
        b.menu(m, 1, "after the tool: the fresh copy with title and menu on item 1")
        m.key("down", "down")
        b.menu(m, 3, "the fresh copy answers the keys")


def eject(b):
    b.screens()
    with b.machine(b.tools(TOOL_PATHS[:1])) as m:
        b.menu(m, 1, "menu on item 1")
        m.eject("a")
        # The failed shell start is over too soon to be seen. A key typed after the
        # menu has read Escape (and emptied the buffer) waits for the menu that comes
        # back; a prompt, or a shell, would take it instead.
        m.key("esc")
        m.wait_keys_read("the menu read Escape")
        m.key("down")
        b.menu(m, 2, "Escape without the boot floppy: no shell, no prompt, the menu back "
                     "and answering", 60)
        m.key("up")
        b.menu(m, 1, "item 1 again")
        m.key("ret")
        path, _ = tool_screen(m)
        check(path == "C:\\PMAGIC80\\PQMAGIC.EXE", "the tool starts from C: all the same")
        m.key("spc")
        b.menu(m, 1, "no fresh copy from the empty A:: the waiting menu with its title anew", 60)
        m.key("down")
        b.menu(m, 2, "the waiting menu answers the keys")


def bar_rows(screen):
    """Rows 290 to 315 of a 640x480 screen, where the error bar is, as DAC values; None
    for a screen of another size."""
    w, h, values = pngrgb.dac_values(screen)
    return values[290 * w * 3:316 * w * 3] if (w, h) == (640, 480) else None


def tool_or_error(m, error8, timeout=60):
    """After Enter: 'tool' once the stand-in's screen shows, 'error8' for the error bar
    of a start without enough memory (whichever item was chosen)."""
    def outcome():
        shot = m.screen()
        if shot[:2] == (720, 400) and any(standin.LAST_LINE in line for line in m.text()):
            return "tool"
        return "error8" if bar_rows(shot) == want else None
    want = bar_rows(error8)
    try:
        return m.wait_for(outcome, "the tool or the error bar", timeout, every=0.3)
    except machines.Failed as e:
        raise machines.Failed(f"{e}; last screen {m.screendump()[0]}")


def chain(b, until_full):
    """Launches one tool after another; returns the paragraphs each stand-in got (None
    last when the tool no longer started)."""
    b.screens(8)
    got = []
    with b.machine(b.tools()) as m:
        b.menu(m, 1, "menu on item 1")
        while True:
            item = len(got) % 5 + 1
            for k in range(2, item + 1):  # one key per repaint: keys typed during one are dropped
                m.key("down")
                b.menu(m, k, f"launch {len(got) + 1}: item {k} highlighted", 60)
            m.key("ret")
            if until_full and tool_or_error(m, b.shots["error8"]) == "error8":
                print(f"launch {len(got) + 1}: the tool no longer starts: 'ERROR - 8 !!!' "
                      f"with {len(got) + 1} copies of the menu in memory")
                got.append(None)
                break
            path, free = tool_screen(m, 60)
            check(path == "C:\\" + TOOL_PATHS[item - 1], f"launch {len(got) + 1}: {path}, "
                  f"{free} paragraphs free for it")
            if got and free >= got[-1]:
                print(f"the copy before launch {len(got) + 1} did not start: the tool got "
                      f"{free} paragraphs again")
                got.append(free)
                break
            got.append(free)
            if not until_full and len(got) == 5:
                break
            m.key("spc")
            b.menu(m, 1, f"the fresh copy after launch {len(got)}", 60)
    return got


def report_chain(got, kerbel, until_full):
    figures = [g for g in got if g is not None]
    costs = [a - b for a, b in zip(figures, figures[1:])]
    started = [c for c in costs if c > 0]
    require(started and all(c == started[0] for c in started),
            f"every copy costs the same: {started} paragraphs")
    block = dosmemory.block_paragraphs(kerbel, "max")
    # The copy's block (prefix, image and claimed memory), its environment, two headers.
    check(block + 2 <= started[0] <= block + 2 + 64,
          f"a copy costs its block of {block} paragraphs and an environment")
    # The bench's PC boots with its own CONFIG.SYS, not the service floppy's (whose
    # figure bench-floppy prints); the line says which.
    print(f"figure: memory per copy {started[0]} paragraphs ({started[0] * 16} bytes), "
          f"block {block}, free for the first tool {got[0]} paragraphs under the test "
          f"PC's CONFIG.SYS ({', '.join(pc.DEFAULT_CONFIG_SYS)}), not the floppy's")
    if until_full:
        copies = len(started) + 1 + (1 if got[-1] is None else 0)
        why = ("the next tool did not start (error 8)" if got[-1] is None
               else "the next fresh copy did not start")
        print(f"figure: chain length {copies} copies of the menu at once, then {why}; "
              f"the last tool got {figures[-1]} paragraphs")


def main():
    ap = machines.scenario_arguments(names=("qemu", "bochs"))
    ap.add_argument("scenario", choices=["startup", "keys", "critical", "tool", "eject", "chain"])
    ap.add_argument("--build", required=True)
    ap.add_argument("--screens", required=True)
    ap.add_argument("--out")
    ap.add_argument("--bench", action="store_true")
    args = ap.parse_args()
    machines.require(args.machine)
    args.out = args.out or tempfile.mkdtemp(prefix="kerbel-freedos-")
    os.makedirs(args.out, exist_ok=True)
    b = Bench(args)
    with machines.steps(args.scenario):
        if args.scenario == "chain":
            got = chain(b, args.bench)
            report_chain(got, os.path.join(b.dos, "KERBEL.EXE"), args.bench)
        else:
            globals()[args.scenario](b)
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
