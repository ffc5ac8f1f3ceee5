"""Ctrl-Break with a real key (Ctrl+Pause through the PC's keyboard) on FreeDOS in QEMU.

usage: kerbel_break_freedos.py --kerbel KERBEL.EXE --tool BRKTOOL.EXE --vecs VECS.EXE
                               --screens kerbel_screens --out DIR

  alone  the only copy's menu: Ctrl-Break ends it with 255, no "^C" from DOS, the screen
         in 80x25 text mode, the vectors 1Bh, 23h and 24h as before it
  tool   item 1's tool (BRKTOOL, no break handler, waiting in DOS input) gets the
         Ctrl-Break: DOS ends it; the fresh copy's menu comes; Ctrl-Break ends that copy;
         the copy beneath shows its menu anew; a second Ctrl-Break ends it with 255

"menu" means the screen equals, pixel by pixel, the title and menu the same code draws
on the host (kerbel_screens' menu1.png).
"""

import argparse
import os
import subprocess
import sys

import pc
import pngrgb
from dostest import check, verdict

BREAK = "ctrl-pause"


# The VGA's DAC holds 6 bits a colour channel; the host picture and the emulator's dump
# widen them to 8 bits in slightly different ways (170 and 168 for the same 42), so the
# screens are compared by the DAC values.
DAC = bytes(c >> 2 for c in range(256))


def dac(screen):
    w, h, data = screen
    return w, h, data.translate(DAC)


def menu_shown(m, menu, what):
    want = dac(menu)
    try:
        m.wait_for(lambda: dac(m.screen()) == want, what, timeout=60, every=0.3)
        return check(True, what)
    except pc.Failed as e:
        path, shot = m.screendump(what.split(":")[0] + "_last.png")
        w, h, got = dac(shot)
        detail = (f"{sum(1 for a, b in zip(got, want[2]) if a != b)} channel values differ"
                  if (w, h) == want[:2] else f"size {w}x{h}")
        return check(False, f"{what}: {e} ({detail}; last screen {path})")


def text_mode_prompt(m, what):
    """The screen is in 80x25 text mode with the batch's lines on it and no '^C'."""
    w, h, _ = m.screen()
    lines = m.text()
    check((w, h) == (720, 400), f"{what}: the screen in 80x25 text mode ({w}x{h})")
    marks = [line.rstrip() for line in lines if "^C" in line]
    check(not marks, f"{what}: DOS wrote no ^C {marks}")


def alone(args, menu):
    autoexec = ["A:\\VECS.EXE > A:\\V0.TXT", "A:\\KERBEL.EXE", *pc.rc_lines("kerbel"),
                "A:\\VECS.EXE > A:\\V1.TXT", "A:\\BRKTOOL.EXE", "A:\\STOP.COM"]
    with pc.Machine({"KERBEL.EXE": args.kerbel, "VECS.EXE": args.vecs, "BRKTOOL.EXE": args.tool},
                    autoexec=autoexec, out=args.out) as m:
        if not menu_shown(m, menu, "alone: the menu"):
            return
        m.key(BREAK)
        check(m.wait_rc("kerbel") == 255, "alone: Ctrl-Break at the menu ends it with 255")
        m.wait_for(lambda: any("tool started" in l for l in m.text()), "BRKTOOL after the menu")
        text_mode_prompt(m, "alone: after the break")
        m.key("spc")
        check(m.wait_stopped(), "alone: the batch went on to its end")
        before, after = m.read_file("a", "V0.TXT"), m.read_file("a", "V1.TXT")
        check(before is not None and before == after,
              f"alone: vectors after the break as before it: {before!r} / {after!r}")


def tool(args, menu):
    autoexec = ["A:\\KERBEL.EXE", *pc.rc_lines("kerbel"), "A:\\STOP.COM"]
    with pc.Machine({"KERBEL.EXE": args.kerbel}, autoexec=autoexec, out=args.out,
                    hard_disk={"PMAGIC80\\PQMAGIC.EXE": args.tool}) as m:
        if not menu_shown(m, menu, "tool: the first copy's menu"):
            return
        m.key("ret")
        # The tool's line drawn over the menu shows that it runs and waits.
        m.wait_for(lambda: dac(m.screen()) != dac(menu), "the tool's line on the screen")
        m.key(BREAK)
        if not menu_shown(m, menu, "tool: Ctrl-Break in the tool, then the fresh copy's menu"):
            return
        m.key(BREAK)
        if not menu_shown(m, menu, "tool: Ctrl-Break in the fresh copy, the copy beneath "
                                   "shows its menu"):
            return
        m.key(BREAK)
        check(m.wait_rc("kerbel") == 255, "tool: the second Ctrl-Break ends the first copy with 255")
        check(m.wait_stopped(), "tool: the batch went on to its end")
        check(m.read_file("a", "TOOLEND.TXT") is None and m.read_file("c", "TOOLEND.TXT") is None,
              "tool: DOS ended the tool (it did not end by itself)")


def main():
    ap = argparse.ArgumentParser()
    for name in ("kerbel", "tool", "vecs", "screens", "out"):
        ap.add_argument("--" + name, required=True)
    args = ap.parse_args()
    pc.require_dos_image()
    os.makedirs(args.out, exist_ok=True)
    subprocess.run([args.screens, args.out], check=True)
    menu = pngrgb.read_rgb(os.path.join(args.out, "menu1.png"))
    for scenario in (alone, tool):
        try:
            scenario(args, menu)
        except pc.Failed as e:
            check(False, f"{scenario.__name__}: {e}")
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
