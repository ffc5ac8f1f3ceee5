"""The break rule of KERBEL.EXE in a chain of three copies on a PC with a real DOS kernel
(QEMU: the BIOS break flag is read from the PC's memory), with BREAK=ON or BREAK=OFF in
CONFIG.SYS. One run visits the four moments where a break used to outlive its time:

  1. copy 1 starts item 1's tool, which reads its key through the BIOS (BRKTOOL K), and
     a real Ctrl-Break (Ctrl+Pause) ends it: the break was the tool's, and copy 2 comes
     with the BIOS break flag clear
  2. copy 2 starts item 2's tool, which waits in DOS function 08h (BRKTOOL): it must
     wait for its key instead of being ended at once by a break left from step 1
  3. BRKAT raises a Ctrl-Break while DOS loads copy 3 from copy 2: copy 3 runs, and when
     a Ctrl-Break in copy 3's menu ends it, copy 2 shows its menu and answers its keys
     instead of ending at once with 255
  4. BRKAT raises a Ctrl-Break while copy 2 loads the shell; the shell runs, loads one
     more BRKAT, which puts a Ctrl-C character into the keyboard buffer at the menu's
     next flush; EXIT: copy 2's menu comes back, and the Ctrl-C is a key like any other
     (the menu moves on, it does not end)
Then Ctrl-Break ends copy 2; copy 1 shows its menu anew and starts item 3's tool, which
has a Ctrl-Break handler of its own that leaves the BIOS break flag set: a Ctrl-Break
ends its wait, and the fresh copy comes with the flag clear (5). Ctrl-Break ends that
copy and copy 1; copy 1 ends with 255, the screen in 80x25 text without "^C", the BIOS break flag clear, and a
BRKTOOL in the batch after it waits for its key (no break left for DOS).

usage: kerbel_breaks_pc.py --machine qemu on|off --kerbel KERBEL.EXE --tool BRKTOOL.EXE
           --brkat BRKAT.COM --screens kerbel_screens --out DIR
"""

import os
import subprocess
import sys

import machines
from machines import pc
from machines import pngrgb
from machines.checks import check, verdict
from kerbel_break_memory_pc import BREAK, SCREEN_AFTER, failed_screen, menu_shown, text_mode_prompt


def bios_break_flag(m):
    """Bit 7 of the BIOS break flag (0040:0071), read from the PC's memory."""
    return bool(m.memory(0x471, 1)[0] & 0x80)


def flag_clear(m, what):
    check(not bios_break_flag(m), f"{what}: the BIOS break flag is clear")


def must_show(m, screen, what):
    if not menu_shown(m, screen, what):
        raise machines.Failed(what + failed_screen(m, what.split(":")[0].replace(" ", "_")))


def caret_c_only(diff):
    """Differences within the two character cells at the top left, where DOS echoes "^C"
    when it sees the Ctrl-C itself (BRKAT puts it in at the flush call's entry, after the
    menu has read the waiting keys through the BIOS)."""
    return all(x < 16 and y < 16 for x, y, _, _ in diff)


def shown_with_echo(m, screen, what):
    try:
        m.wait_screen(screen, what, timeout=60, accept=caret_c_only)
    except machines.Failed as e:
        raise machines.Failed(str(e) + failed_screen(m, what.split(":")[0].replace(" ", "_")))
    check(True, what)


def chain(args, menus, setting):
    menu1, menu2, menu3 = menus
    disk = {"PMAGIC80\\PQMAGIC.EXE": args.tool, "PMAGIC80\\MODE.TXT": b"K",
            "VC\\VC.EXE": args.tool, "WIN95\\SETUP.EXE": args.tool, "WIN95\\MODE.TXT": b"H"}
    files = {"KERBEL.EXE": args.kerbel, "BRKAT.COM": args.brkat, "BRKTOOL.EXE": args.tool}
    # FreeCOM's start of copy 1 is the first load of A:\K..., copy 1's of copy 2 the
    # second, copy 2's of copy 3 the third.
    lines = ["A:\\BRKAT.COM XA:\\K 3 B", "A:\\BRKAT.COM XA:\\C 1 B", "A:\\KERBEL.EXE",
             machines.ExitCode("kerbel"), "C:", SCREEN_AFTER, "A:\\BRKTOOL.EXE"]
    with machines.open(args.machine, {"a": files, "c": disk}, lines, out=args.out,
                       config_sys=[*pc.DEFAULT_CONFIG_SYS, setting]) as m:
        must_show(m, menu1, "copy 1: the menu")
        # 1. The tool reads its key through the BIOS; Ctrl-Break ends its wait.
        m.key("ret")
        m.wait_for(lambda: pngrgb.dac_values(m.screen()) != pngrgb.dac_values(menu1),
                   "item 1's tool on the screen")
        m.key(BREAK)
        must_show(m, menu1, "1. copy 2 after a Ctrl-Break in the tool: the menu")
        flag_clear(m, "1. copy 2's menu")
        # 2. A tool waiting in DOS input waits: no break is left for DOS to find.
        m.key("down")
        must_show(m, menu2, "2. copy 2 answers its keys")
        m.key("ret")
        m.wait_for(lambda: pngrgb.dac_values(m.screen()) != pngrgb.dac_values(menu2),
                   "item 2's tool on the screen")
        shot = m.wait_steady("item 2's tool waiting")
        check(pngrgb.dac_values(shot) != pngrgb.dac_values(menu1),
              "2. item 2's tool waits for its key (no fresh copy yet)")
        m.key("spc")
        # 3. The Ctrl-Break while DOS loaded copy 3 is gone once copy 3 runs.
        must_show(m, menu1, "3. copy 3, loaded with a Ctrl-Break: the menu")
        flag_clear(m, "3. copy 3's menu")
        m.key(BREAK)
        must_show(m, menu1, "3. Ctrl-Break ends copy 3: copy 2's menu anew")
        m.key("down")
        must_show(m, menu2, "3. copy 2 answers its keys (the break of copy 3's load is gone)")
        check(m.rc("kerbel") is None, "3. copy 1 still waits")
        # 4. The shell, loaded with a Ctrl-Break, runs; a Ctrl-C at the menu's flush is a key.
        m.key("esc")
        m.wait_text("EXIT", timeout=60)
        m.type_text("A:\\BRKAT.COM F 1 C\n")
        m.wait_keys_read()
        m.type_text("EXIT\n")
        must_show(m, menu1, "4. after EXIT: copy 2's menu")
        m.key("down")  # its flush gets the Ctrl-C; the menu reads it as a key
        shown_with_echo(m, menu2, "4. the menu moved on")
        m.key("up")
        shown_with_echo(m, menu1, "4. the menu still answers after the Ctrl-C")
        check(m.rc("kerbel") is None, "4. copy 1 still waits")
        # The end: Ctrl-Break ends copy 2, then copy 1.
        m.key(BREAK)
        must_show(m, menu1, "end: Ctrl-Break ends copy 2: copy 1's menu anew")
        m.key("down")
        must_show(m, menu2, "end: copy 1 answers its keys")
        # 5. Item 3's tool has a Ctrl-Break handler of its own, which leaves the BIOS
        # break flag set: gone all the same when the tool has ended.
        m.key("down")
        must_show(m, menu3, "5. copy 1 on item 3")
        m.key("ret")
        m.wait_for(lambda: pngrgb.dac_values(m.screen()) != pngrgb.dac_values(menu3),
                   "item 3's tool on the screen")
        m.key(BREAK)
        must_show(m, menu1, "5. after a Ctrl-Break in a tool with its own handler: the fresh "
                            "copy's menu")
        flag_clear(m, "5. the fresh copy's menu")
        m.key(BREAK)
        must_show(m, menu1, "5. Ctrl-Break ends the fresh copy: copy 1's menu anew")
        m.key(BREAK)
        check(m.wait_rc("kerbel") == 255, "end: Ctrl-Break ends copy 1 with 255")
        text_mode_prompt(m, "end")
        flag_clear(m, "end: at the DOS prompt")
        m.key("spc")
        check(m.wait_stopped(), "end: the batch's BRKTOOL waited for its key, the batch ended")
        check(m.read_file("a", "TOOLEND.TXT") is not None,
              "2. item 2's tool ended by itself, on its key")
        check(m.read_file("c", "TOOLEND.TXT") is not None,
              "end: the batch's BRKTOOL ended by itself, on its key")


def main():
    ap = machines.scenario_arguments(names=("qemu",))
    ap.add_argument("setting", choices=["on", "off"])
    for name in ("kerbel", "tool", "brkat", "screens", "out"):
        ap.add_argument("--" + name, required=True)
    args = ap.parse_args()
    machines.require(args.machine)
    os.makedirs(args.out, exist_ok=True)
    subprocess.run([args.screens, args.out], check=True)
    menus = [pngrgb.read_rgb(os.path.join(args.out, f"menu{n}.png")) for n in (1, 2, 3)]
    with machines.steps(f"BREAK={args.setting.upper()}"):
        chain(args, menus, f"BREAK={args.setting.upper()}")
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
