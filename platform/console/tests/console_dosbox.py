"""The console layer on the real text screen in DOSBox.

usage: console_dosbox.py DOS_DIR CONSCRN_HOST

CONSCRN runs the screen scenario twice, after CONPREP has left a blinking attribute
under the cursor and after it has left the screen in mode 12h; each time the text page
must hold what the Part's shell screen needs and be byte for byte what the host twin
makes of the same calls from the same start. DLYTEST then waits 0 and 3000 ms at full
speed: the waits must end, and the second must last about 3 s of real time. KEYTEST
checks that the held second character of a cursor key survives DOS's type-ahead flush.
"""

import os
import subprocess
import sys
import time

import machines
from machines.checks import check, scratch, verdict

SHELL_LINE1 = "                               * * * ЭТО DOS * * *".encode("cp866")
SHELL_LINE2 = " Запущен файл A:\\COMMAND.COM , для возврата в меню введите EXIT".encode("cp866")


def row(screen, y, x0=0, x1=79):
    return bytes(screen[(y * 80 + x) * 2] for x in range(x0, x1 + 1))


def attrs(screen, y, x0=0, x1=79):
    return {screen[(y * 80 + x) * 2 + 1] for x in range(x0, x1 + 1)}


def check_screen(name, dump, found_attr):
    screen, (col, line, found, mode) = dump[:4000], dump[4000:4004]
    check(mode == 3, f"{name}: 80 x 25 colour text (mode {mode})")
    check(found == found_attr, f"{name}: attribute found at start {found:02X}h, expected {found_attr:02X}h")
    fg = found_attr & 0x0F
    check(row(screen, 0) == b" " * 80 and attrs(screen, 0) == {0x10 | fg}, f"{name}: row 1 empty, blue")
    check(row(screen, 1) == SHELL_LINE1.ljust(80), f"{name}: row 2 is the first shell line")
    check(row(screen, 2) == SHELL_LINE2.ljust(80), f"{name}: row 3 is the second shell line")
    check(attrs(screen, 1, 0, 49) == {0x1F} and attrs(screen, 2, 0, 62) == {0x1F},
          f"{name}: the lines in white on blue")
    check(row(screen, 3) == b" " * 80, f"{name}: row 4 empty")
    small = [row(screen, y, 49, 58) for y in range(7, 11)]
    check(small == [b"third     ", b"fourth    ", b"FifXY     ", b"end       "],
          f"{name}: the small window wrapped and scrolled: {small}")
    check(attrs(screen, 8, 0, 48) == {0x10 | fg} and attrs(screen, 8, 59, 79) == {0x10 | fg},
          f"{name}: the screen around the small window is untouched")
    check((col, line) == (0, 4), f"{name}: cursor at column 1, row 5 ({col + 1}, {line + 1})")


def run(machine, files, lines, outputs):
    """Runs the lines in DOSBox with the files on C:; whether DOSBox ended by itself,
    and the files it left of the outputs' names (None: not written)."""
    with machines.open(machine, {"c": files}, lines) as m:
        ended = m.wait_stopped(30)
        return ended, {name: m.read_file("c", name) for name in outputs}


def main():
    ap = machines.scenario_arguments(names=("dosbox",))
    ap.add_argument("dos_dir")
    ap.add_argument("host_program")
    a = ap.parse_args()
    dos_dir, host_program = a.dos_dir, a.host_program
    files = {exe: os.path.join(dos_dir, exe)
             for exe in ("CONSCRN.EXE", "CONPREP.EXE", "DLYTEST.EXE", "KEYTEST.EXE")}
    with scratch("console-") as work:
        ended, got = run(a.machine, files, [
            "CONPREP ATTR", "CONSCRN", "copy SCREEN.BIN BLINK.BIN > NUL",
            "CONPREP GFX", "CONSCRN", "copy SCREEN.BIN GFX.BIN > NUL",
            "KEYTEST > KEYS.TXT",
        ], ("KEYS.TXT", "BLINK.BIN", "GFX.BIN"))
        keys = (got["KEYS.TXT"] or b"").decode(errors="replace").split()
        check(keys == ["keys", "0", "1", "80", "0"],
              f"cursor down: 0, flush, the held 80 still there, then nothing: {keys}")
        check(ended, "DOSBox ended by itself")
        cases = [("blink", "BLINK.BIN", ["3", "0xCE", "12", "7"], 0x4E),
                 ("graphics", "GFX.BIN", ["0x12", "0x07", "0", "0"], 0x07)]
        for name, dos_file, host_start, found_attr in cases:
            dos = got[dos_file]
            if dos is None:
                check(False, f"{name}: {dos_file} written")
                continue
            host_file = os.path.join(work, name + ".host")
            subprocess.run([host_program, *host_start, host_file], check=True)
            host = open(host_file, "rb").read()
            check_screen(name, dos, found_attr)
            diff = [i for i in range(min(len(dos), len(host))) if dos[i] != host[i]]
            check(len(dos) == len(host) == 4004 and not diff,
                  f"{name}: DOS screen equals the twin's ({len(diff)} bytes differ, first at {diff[:4]})")

        # Delay at full speed: real seconds, measured around two DOSBox runs.
        times = {}
        for ms in (0, 3000):
            start = time.time()
            ended, got = run(a.machine, files, [f"DLYTEST {ms} > DLY{ms}.TXT"], (f"DLY{ms}.TXT",))
            times[ms] = time.time() - start
            out = (got[f"DLY{ms}.TXT"] or b"").decode(errors="replace").split() or ["nothing"]
            check(ended and out[0] == str(ms), f"Delay({ms}) returned: ticks {out[1:]}, {times[ms]:.2f} s")
        waited = times[3000] - times[0]
        check(2.7 < waited < 8.0, f"Delay(3000) lasted {waited:.2f} s of real time")
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
