"""KERBEL.EXE on FreeDOS on a PC (QEMU or Bochs): Ctrl-Break with a real key (Ctrl+Pause through the PC's
keyboard), and a copy started with less memory than its budget.

usage: kerbel_break_memory_pc.py --machine qemu|bochs SCENARIO --kerbel KERBEL.EXE --tool BRKTOOL.EXE
           --vecs VECS.EXE --fillmem FILLMEM.EXE --brkexec BRKEXEC.COM
           --screens kerbel_screens --out DIR

  alone     the only copy's menu: Ctrl-Break ends it with 255, the screen in 80x25 text
            mode with no "^C" on it (no break left for DOS to see after the menu), the
            vectors 1Bh, 23h and 24h as before it
  tool      item 1's tool (BRKTOOL, no break handler, waiting in DOS input) gets the
            Ctrl-Break: DOS ends it; the fresh copy's menu comes and is moved to item 2;
            Ctrl-Break ends that copy; the copy beneath shows its menu anew (item 1) and
            answers the keys; a second Ctrl-Break ends it, 255
  search    BREAK=ON, item 1's tool (BRKTOOL) on C:, and a Ctrl-Break (BRKEXEC) as the
            drive search starts, while DOS looks on Z: for the menu: the menu takes it
            instead of being ended by DOS behind its back, and ends with 255 before the
            search goes on (the tool, which would wait for a key, never runs), the screen
            in 80x25 text mode without "^C", the vectors as before it
  heap5000  a resident FILLMEM leaves the copy 4096 to 6000 bytes of heap: it starts and
            shows its menu (the 4096-byte work buffer fits)
  heap2000  less than 4096 bytes of heap: it starts, the graphics start fails, and the
            graphics layer's message ends it with exit code 1

"menu" means the screen equals, pixel by pixel, the title and menu the same code draws
on the host (kerbel_screens' menu1.png).
"""

import os
import subprocess
import sys

from machines import dosmemory
import machines
from machines import pc
from machines import pngrgb
from machines.checks import check, verdict

BREAK = "ctrl-pause"

# The text screen told just before the batch's BRKTOOL runs, when the menu has ended.
AFTER = "after"
SCREEN_AFTER = machines.text_screen(AFTER)


def menu_shown(m, menu, what):
    """Waits for the screen menu; counts the check either way and returns it."""
    try:
        m.wait_screen(menu, what, timeout=60, dest=what.split(":")[0] + "_last.png")
    except machines.Failed as e:
        return check(False, str(e))
    return check(True, what)


def text_mode_prompt(m, what):
    """The screen is in 80x25 text mode with the batch's lines on it and no '^C'; the
    text as SCREEN_AFTER told it, in the batch after the menu; returns its lines.

    A '^C' that DOS wrote while the menu's graphics were still on is wiped by the switch
    to text mode; what this sees is a break that DOS still found pending after the menu
    had ended (it would write '^C' at the batch's next line)."""
    lines = machines.text_lines(m.wait_peeked(AFTER))
    w, h, _ = m.screen()
    check((w, h) == (720, 400), f"{what}: the screen in 80x25 text mode ({w}x{h})")
    marks = [line.rstrip() for line in lines if "^C" in line]
    check(not marks, f"{what}: no ^C from DOS after the menu ended {marks}")
    return lines


def vectors_batch(before_menu=()):
    """The menu between two VECS runs, its exit code told, the screen told, then
    BRKTOOL's line."""
    return ["A:\\VECS.EXE > A:\\V0.TXT", *before_menu, "A:\\KERBEL.EXE",
            machines.ExitCode("kerbel"), "A:\\VECS.EXE > A:\\V1.TXT", SCREEN_AFTER,
            "A:\\BRKTOOL.EXE"]


def ended_properly(m, what):
    """After the menu's end: text mode without '^C', the batch to its end, the vectors
    1Bh, 23h and 24h as before the menu."""
    try:
        text_mode_prompt(m, f"{what}: after the break")
    except machines.Failed as e:
        raise machines.Failed(str(e) + failed_screen(m, what))
    m.key("spc")  # BRKTOOL, next in the batch, waits for it
    check(m.wait_stopped(), f"{what}: the batch went on to its end")
    before, after = m.read_file("a", "V0.TXT"), m.read_file("a", "V1.TXT")
    check(before is not None and before == after,
          f"{what}: vectors after the break as before it: {before!r} / {after!r}")


def alone(args, menu):
    files = {"KERBEL.EXE": args.kerbel, "VECS.EXE": args.vecs, "BRKTOOL.EXE": args.tool}
    with machines.open(args.machine, {"a": files}, vectors_batch(), out=args.out) as m:
        if not menu_shown(m, menu, "alone: the menu"):
            return
        m.key(BREAK)
        check(m.wait_rc("kerbel") == 255, "alone: Ctrl-Break at the menu ends it with 255")
        ended_properly(m, "alone")


def search(args, menu):
    files = {"KERBEL.EXE": args.kerbel, "VECS.EXE": args.vecs, "BRKTOOL.EXE": args.tool,
             "BRKEXEC.COM": args.brkexec}
    drives = {"a": files, "c": {"PMAGIC80\\PQMAGIC.EXE": args.tool}}
    with machines.open(args.machine, drives, vectors_batch(["A:\\BRKEXEC.COM"]), out=args.out,
                       config_sys=[*pc.DEFAULT_CONFIG_SYS, "BREAK=ON"]) as m:
        if not menu_shown(m, menu, "search: the menu"):
            return
        m.key("ret")
        try:
            rc = m.wait_rc("kerbel", timeout=30)
        except machines.Failed as e:
            raise machines.Failed(f"search: the menu did not end (the search went on to the tool "
                            f"on C:?): {e}" + failed_screen(m, "search"))
        check(rc == 255, f"search: a Ctrl-Break during the drive search ends the menu with "
                         f"255 (got {rc})")
        ended_properly(m, "search")


def menu_down(args):
    return pngrgb.read_rgb(os.path.join(args.out, "menu2.png"))


def tool(args, menu):
    drives = {"a": {"KERBEL.EXE": args.kerbel}, "c": {"PMAGIC80\\PQMAGIC.EXE": args.tool}}
    with machines.open(args.machine, drives, ["A:\\KERBEL.EXE", machines.ExitCode("kerbel")],
                       out=args.out) as m:
        if not menu_shown(m, menu, "tool: the first copy's menu"):
            return
        m.key("ret")
        # The tool's line drawn over the menu shows that it runs and waits.
        want = pngrgb.dac_values(menu)
        m.wait_for(lambda: pngrgb.dac_values(m.screen()) != want, "the tool's line on the screen")
        m.key(BREAK)
        if not menu_shown(m, menu, "tool: Ctrl-Break in the tool, then the fresh copy's menu"):
            return
        # The fresh copy moved off item 1: only a menu drawn anew shows item 1 again.
        m.key("down")
        if not menu_shown(m, menu_down(args), "tool: the fresh copy answers the keys"):
            return
        m.key(BREAK)
        if not menu_shown(m, menu, "tool: Ctrl-Break in the fresh copy, the copy beneath "
                                   "shows its menu anew"):
            return
        # Two breaks have been made so far: a copy that kept one for later would end at
        # its first key check instead of moving the highlight.
        m.key("down")
        if not menu_shown(m, menu_down(args), "tool: the copy beneath answers the keys"):
            return
        check(m.rc("kerbel") is None, "tool: the copy beneath still runs")
        m.key(BREAK)
        check(m.wait_rc("kerbel") == 255, "tool: the second Ctrl-Break ends the first copy with 255")
        check(m.wait_stopped(), "tool: the batch went on to its end")
        check(m.read_file("a", "TOOLEND.TXT") is None and m.read_file("c", "TOOLEND.TXT") is None,
              "tool: DOS ended the tool (it did not end by itself)")


GRAPHICS_NOT_STARTED = "BGI Error: Graphics not initialized (use InitGraph)"


def failed_screen(m, name):
    """The screen at a failure, kept for a look; the text as well when it was told."""
    try:
        path, _ = m.screendump(name + "_failed.png")
    except machines.Failed:
        return ""
    told = m.peeked(AFTER)
    lines = machines.text_lines(told) if told else []
    return f" (screen {path}" + (": " + " | ".join(l.rstrip() for l in lines if l.strip())[-600:]
                                 if lines else "") + ")"


def low_memory(args, menu, heap, starts_graphics, heap_range):
    what = f"heap {heap}"
    # The header's minimum (code, data, stack) and the heap wanted.
    block = dosmemory.block_paragraphs(args.kerbel, "min") + heap // 16
    # Echo off, so that the message stays on the screen above the batch's lines.
    lines = ["@ECHO OFF", f"A:\\FILLMEM.EXE {block} > A:\\FILL.TXT", "A:\\KERBEL.EXE",
             machines.ExitCode("kerbel"), SCREEN_AFTER, "A:\\BRKTOOL.EXE"]
    files = {"KERBEL.EXE": args.kerbel, "FILLMEM.EXE": args.fillmem, "BRKTOOL.EXE": args.tool}
    with machines.open(args.machine, {"a": files}, lines, out=args.out) as m:
        if starts_graphics:
            if menu_shown(m, menu, f"{what}: the copy starts and shows its menu"):
                m.key(BREAK)
            check(m.wait_rc("kerbel") == 255, f"{what}: ended by Ctrl-Break with 255")
        else:
            try:
                rc = m.wait_rc("kerbel")
            except machines.Failed as e:
                raise machines.Failed(str(e) + failed_screen(m, what.replace(" ", "")))
            check(rc == 1, f"{what}: the copy starts and ends with exit code 1 (got {rc})")
            lines = machines.text_lines(m.wait_peeked(AFTER))
            shown = any(GRAPHICS_NOT_STARTED in line for line in lines)
            check(shown, f"{what}: the graphics layer's message is on the screen"
                  + ("" if shown else ": " + " | ".join(l.rstrip() for l in lines if l.strip())[-400:]))
        m.key("spc")
        check(m.wait_stopped(), f"{what}: the batch went on to its end")
        fill = (m.read_file("a", "FILL.TXT") or b"").decode(errors="replace").split()
        # fillmem left F env E: the copy's environment and block header come out of F.
        check(len(fill) == 5 and fill[2] != "0", f"{what}: FILLMEM made room: {fill}")
        if len(fill) == 5 and fill[2].isdigit() and fill[4].isdigit():
            got = (int(fill[2]) - int(fill[4]) - 1 - (block - heap // 16)) * 16
            low, high = heap_range
            check(low <= got < high,
                  f"{what}: FILLMEM left {fill[2]} paragraphs (its environment {fill[4]}): "
                  f"a heap of {got} bytes, wanted {low} <= heap < {high}")


SCENARIOS = {
    "alone": alone,
    "tool": tool,
    "search": search,
    "heap5000": lambda args, menu: low_memory(args, menu, 5000, True, (4096, 6000)),
    "heap2000": lambda args, menu: low_memory(args, menu, 2000, False, (0, 4096)),
}


def main():
    ap = machines.scenario_arguments(names=("qemu", "bochs"))
    ap.add_argument("scenario", choices=sorted(SCENARIOS))
    for name in ("kerbel", "tool", "vecs", "fillmem", "brkexec", "screens", "out"):
        ap.add_argument("--" + name, required=True)
    args = ap.parse_args()
    machines.require(args.machine)
    os.makedirs(args.out, exist_ok=True)
    subprocess.run([args.screens, args.out], check=True)
    menu = pngrgb.read_rgb(os.path.join(args.out, "menu1.png"))
    with machines.steps(args.scenario):
        SCENARIOS[args.scenario](args, menu)
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
