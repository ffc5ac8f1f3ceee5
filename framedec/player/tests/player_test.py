#!/usr/bin/env python3
"""FDPLAY.EXE as its user sees it, on a DOS machine: the frames it holds on the screen
equal the twin's pictures of the same frames (flicdec), colours through the DAC
included, for the sample APACHE.FLI (when there), another writer's FLC (BYTE_RUN
counts of 0, DELTA_FLC last-pixel words, an odd width), a FLI wider than the screen
(its middle shown) and a file larger than 640 KB; frames after the loop back to the
start; frames of 320 x 240, 400 x 280 and 640 x 480 in the modes that show them, with
the cursor keys panning over the larger ones and Home centring them again; frame
records larger than a segment; Escape ends with exit code 0 and the text mode back;
Space pauses; each error gets its line and exit code, and /T its lines of figures.

usage: player_test.py --machine dosbox|qemu --scenario frames|odd_files|sizes|keys|errors
                      --dos FDPLAY.EXE --image FRAMEDEC.EXE --twin flicdec
                      [--flic APACHE.FLI]    (a name in FLIC_DIR, optional)
"""

import os
import re
import struct
import subprocess
import sys
import zlib

import flics
import machines
from framedec.player.screens import PAN_STEP, centred, choose_mode, panned, shows
from machines import checks, pngrgb

SCREEN_W, SCREEN_H = 320, 200

def machine_scale(machine):
    """How many screen pixels a mode 13h pixel takes each way in the machine's
    pictures: DOSBox captures 320 x 200, QEMU's standard VGA shows 640 x 400, the
    browser PC's screen is the mode's own 320 x 200."""
    return 1 if machine in ("dosbox", "browser") else 2


def scaled(picture, k, ky=None):
    """The picture with each pixel k x ky pixels (ky = k when not given)."""
    w, h, rgb = picture
    ky = k if ky is None else ky
    if k == 1 and ky == 1:
        return picture
    out = bytearray()
    for y in range(h):
        row = b"".join(rgb[3 * i:3 * i + 3] * k for i in range(y * w, (y + 1) * w))
        out += row * ky
    return w * k, h * ky, bytes(out)


def read_png(path):
    """(width, height, RGB bytes) of an 8-bit RGB PNG as flicdec writes it, read here:
    ImageMagick refuses pictures as tall as TALL.FLC's 2 x 20000."""
    data = open(path, "rb").read()
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack_from(">I4s", data, pos)
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack_from(">IIBB", body)
            if depth != 8 or colour != 2:
                raise ValueError(f"{path}: not an 8-bit RGB PNG")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, out = zlib.decompress(idat), 3 * width, bytearray()
    previous = bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 3] if i >= 3 else 0
            up, corner = previous[i], previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        out += line
        previous = line
    return width, height, bytes(out)


def twin_frames(a, path, work):
    """The twin's picture of each frame of the file: [PNG path]."""
    out = os.path.join(work, os.path.basename(path) + ".frames")
    os.makedirs(out, exist_ok=True)
    run = subprocess.run([a.twin, "--out", out, path], capture_output=True, text=True)
    checks.require(run.returncode == 0, f"twin renders {os.path.basename(path)} "
                   f"({run.stderr.strip()})")
    names = sorted(n for n in os.listdir(out) if n.startswith("frame_"))
    return [os.path.join(out, n) for n in names]


def on_screen(picture, mode, view, k=1, ky=None):
    """The screen of `mode` showing a frame as FDPLAY places it, through `view` (see
    centred), black around it; each pixel k x ky machine pixels."""
    w, h, rgb = picture
    mw, mh = mode
    fx, fy, sx, sy, vw, vh = view
    screen = bytearray(3 * mw * mh)
    for y in range(vh):
        row = rgb[3 * ((fy + y) * w + fx): 3 * ((fy + y) * w + fx + vw)]
        at = 3 * ((sy + y) * mw + sx)
        screen[at:at + len(row)] = row
    return scaled((mw, mh, bytes(screen)), k, ky)


def border_only(diff, view, k, ky):
    """True when the pixels that differ lie around the frame and show one colour: the
    screen there shows DAC entry 0, which an animation may set to any colour, while the
    twin's picture of the frame alone cannot tell it."""
    _, _, sx, sy, vw, vh = view
    left, top = sx * k, sy * ky
    inside = [d for d in diff if left <= d[0] < left + vw * k and top <= d[1] < top + vh * ky]
    if inside or len({d[2] for d in diff}) != 1:
        return False
    print(f"     around the frame the screen shows DAC entry 0 as {diff[0][2]}")
    return True


def mode_scale(m, a, mode, what):
    """The machine pixels of a pixel of `mode`, each way, once the machine shows it:
    mode 13h as the machine always shows it, the other modes by the screen's size."""
    if mode == (SCREEN_W, SCREEN_H):
        k = machine_scale(a.machine)
        return k, k
    return m.wait_for(lambda: shows(m.screen()[:2], mode),
                      f"{what}: the {mode[0]} x {mode[1]} screen", timeout=60)


def expect_screen(m, a, picture, view, what, dest):
    """Waits until the screen shows the frame's picture through `view`."""
    mode = choose_mode(picture[0], picture[1])
    k, ky = mode_scale(m, a, mode, what)
    want = on_screen(picture, mode, view, k, ky)
    m.wait_screen(want, what, timeout=120, dest=dest,
                  accept=lambda diff: border_only(diff, view, k, ky))
    checks.check(True, what)


def frame_after(shown, frames):
    """The file's frame (1-based) on the screen when `shown` frames have been shown: a
    file without a ring frame starts again from its first."""
    return (shown - 1) % frames + 1


# Cursor keys pressed over a held frame larger than its screen, and the pan each
# makes, in frame pixels; Home then brings the middle back.
PANS = [("right", PAN_STEP, 0), ("right", PAN_STEP, 0), ("down", 0, PAN_STEP),
        ("left", -PAN_STEP, 0), ("up", 0, -PAN_STEP), ("up", 0, -PAN_STEP)]


def pan_over(m, a, name, picture, view, tag):
    """The cursor keys move the view over a held frame larger than the screen, never
    past its edges; Home centres it again."""
    w, h = picture[:2]
    moved = view
    for key, dx, dy in PANS:
        m.key(key)
        moved = panned(moved, w, h, dx, dy)
    expect_screen(m, a, picture, moved,
                  f"{name}: the cursor keys pan the view to {moved[0]}, {moved[1]}",
                  f"play-{tag}-panned.png")
    for _ in range(30):  # past the left edge of any of the files
        m.key("left")
    moved = panned(moved, w, h, -30 * PAN_STEP, 0)
    expect_screen(m, a, picture, moved, f"{name}: the view stops at the frame's left edge",
                  f"play-{tag}-edge.png")
    m.key("home")
    expect_screen(m, a, picture, view, f"{name}: Home centres the view again",
                  f"play-{tag}-home.png")


def held_frames(m, a, name, pictures, holds, tag, pans=False):
    """Runs of FDPLAY holding each frame of `holds` (shown counts): the screen must be
    the twin's picture (with `pans`, panned over at the first hold); Escape then ends
    it with 0."""
    for k, shown in enumerate(holds):
        picture = read_png(pictures[frame_after(shown, len(pictures)) - 1])
        w, h = picture[:2]
        view = centred(choose_mode(w, h), w, h)
        what = f"{name}: frame {shown} shown as the twin decodes it"
        with machines.steps(what):
            m.wait_program("FDPLAY")
            expect_screen(m, a, picture, view, what, f"play-{tag}-{shown}.png")
            if (k == 0 and pans and (view[4] < w or view[5] < h)):
                pan_over(m, a, name, picture, view, f"{tag}-{shown}")
            m.key("esc")
            checks.check(m.wait_rc(f"{tag}{k}", timeout=60) == 0,
                         f"{name}: Escape ends FDPLAY with exit code 0")


def frames_scenario(a, work):
    """The build's own animations (the writer's), and APACHE.FLI when FLIC_DIR has it."""
    animations = []  # (DOS name, host path, tag)
    missing = checks.outside_missing("FLIC_DIR", a.flic) if a.flic else "none named"
    if missing:
        print(f"note: {missing}: the build's own animations only")
    else:
        animations.append((a.flic.upper(), os.path.join(os.environ["FLIC_DIR"], a.flic), "apache"))
    for path in a.own:
        base = os.path.basename(path).upper()
        animations.append((base, path, base.replace(".", "-").lower()))
    show_held_frames(a, work, animations)


def odd_files_scenario(a, work):
    """Files made here for what the build's animations lack: another writer's chunks, a
    frame wider than the screen, a file larger than 640 KB."""
    animations = []
    for name, make, tag in (("FOREIGN.FLC", flics.foreign_flc, "foreign"),
                            ("WIDE.FLI", flics.wide_fli, "wide"),
                            ("LARGE.FLI", flics.large_fli, "large")):
        path = os.path.join(work, name)
        size = make(path)
        if name == "LARGE.FLI":
            checks.check(size > 640 * 1024, f"LARGE.FLI is larger than 640 KB ({size} bytes)")
        animations.append((name, path, tag))
    show_held_frames(a, work, animations)


def sizes_scenario(a, work):
    """Frames of the sizes the files of the era have, larger than mode 13h or than a
    segment, each in the screen that shows it whole or the most of it, panned where
    larger; frame records larger than a segment read chunk by chunk, a BYTE_RUN or
    DELTA_FLC chunk larger than the chunk buffer a buffer at a time."""
    animations = []
    for name, make, tag in (("S320X240.FLC", lambda p: flics.sized_flc(p, 320, 240, seed=22), "s240"),
                            ("S400X280.FLC", lambda p: flics.sized_flc(p, 400, 280, seed=23), "s400"),
                            ("S640X480.FLC", lambda p: flics.sized_flc(p, 640, 480, seed=24), "s640"),
                            ("COPY.FLC", flics.copy_flc, "copy"),
                            ("NOISE.FLC", flics.noise_flc, "noise"),
                            ("DELTA.FLC", flics.big_delta_flc, "delta")):
        path = os.path.join(work, name)
        make(path)
        animations.append((name, path, tag))
    show_held_frames(a, work, animations, pans=True)


def show_held_frames(a, work, animations, pans=False):
    """Each animation held at its first and last frame and at the third after the loop,
    against the twin's pictures; with `pans`, the view panned at the first hold."""
    plays = []
    for name, path, tag in animations:
        pictures = twin_frames(a, path, work)
        n = len(pictures)
        holds = sorted({1, n, n + 3})  # the first, the last, the third after the loop
        plays.append((name, path, pictures, holds, tag))
    lines = []
    for name, _, _, holds, tag in plays:
        for k, shown in enumerate(holds):
            lines += [f"A:\\FDPLAY.EXE C:\\{name} /H:{shown}", machines.ExitCode(f"{tag}{k}")]
    drives = {"a": {"FDPLAY.EXE": a.dos, "FRAMEDEC.EXE": a.image},
              "c": {name: path for name, path, _, _, _ in plays}}
    with machines.open(a.machine, drives=drives, lines=lines, screen=True, out=work) as m:
        for name, _, pictures, holds, tag in plays:
            held_frames(m, a, name, pictures, holds, tag, pans)


def keys_scenario(a, work):
    """Escape restores the text mode; Space stops the frames and Space goes on;
    Ctrl-Break (with BREAK ON; Ctrl-C in DOSBox) ends as Escape does."""
    path = os.path.join(work, "FOREIGN.FLC")
    flics.foreign_flc(path)
    lines = ["BREAK ON", "A:\\FDPLAY.EXE C:\\FOREIGN.FLC", machines.ExitCode("play"),
             machines.Tell("after"), "PAUSE",
             "A:\\FDPLAY.EXE C:\\FOREIGN.FLC", machines.ExitCode("break"), machines.Tell("end")]
    drives = {"a": {"FDPLAY.EXE": a.dos, "FRAMEDEC.EXE": a.image}, "c": {"FOREIGN.FLC": path}}
    with machines.open(a.machine, drives=drives, lines=lines, screen=True, out=work,
                       stop=False) as m:
        with machines.steps("Space pauses, Space goes on, Escape ends"):
            m.wait_program("FDPLAY")
            k = machine_scale(a.machine)
            mode13 = (k * SCREEN_W, k * SCREEN_H)
            m.wait_for(lambda: m.screen()[:2] == mode13, "mode 13h", timeout=60)
            m.key("spc")
            paused = m.wait_for(lambda: steady(m), "the frames stand still after Space", 30)
            checks.check(True, "after Space the frames stand still")
            m.key("spc")
            moving = m.wait_for(lambda: m.screen() != paused, "the frames move again", 30)
            checks.check(bool(moving), "after a second Space the frames move again")
            m.key("esc")
            checks.check(m.wait_rc("play", timeout=60) == 0, "Escape ends with exit code 0")
            m.wait_told("after", timeout=30)
            shot = m.screen()
            checks.check(shot[:2] != mode13,
                         f"the text mode is back after Escape (screen {shot[0]} x {shot[1]})")
            m.key("ret")  # past the PAUSE
        # DOSBox takes no Ctrl-Break from the X keyboard: there Ctrl-C stands for it.
        key, called = ("ctrl-c", "Ctrl-C") if a.machine == "dosbox" else ("ctrl-pause", "Ctrl-Break")
        with machines.steps(f"{called} ends as Escape does"):
            m.wait_program("FDPLAY")
            m.wait_for(lambda: m.screen()[:2] == mode13, "mode 13h again", timeout=60)
            m.key(key)
            checks.check(m.wait_rc("break", timeout=60) == 0,
                         f"{called} ends FDPLAY with exit code 0")
            m.wait_told("end", timeout=30)
            shot = m.screen()
            checks.check(shot[:2] != mode13,
                         f"the text mode is back after {called} (screen {shot[0]} x {shot[1]})")


def steady(m):
    """A screen that stays the same over a second (at 40 ms a frame, 25 frames)."""
    import time
    first = m.screen()
    time.sleep(1.0)
    return first if m.screen() == first else None


# Each error: the command's arguments, the exit code, the start of its one line.
ERRORS = [
    ("", 1, "usage: FDPLAY"),
    ("C:\\NONE.FLI", 2, "C:\\NONE.FLI: cannot open (DOS error 2)"),
    ("C:\\SHORT.FLI", 3, "C:\\SHORT.FLI: too short for a FLIC file"),
    ("C:\\TEXT.FLI", 3, "C:\\TEXT.FLI: not a FLIC file"),
    ("C:\\LONG.FLC", 3, "C:\\LONG.FLC: frames of 65521 x 2 pixels: a line longer than one segment"),
    ("C:\\HUGE.FLC", 4, "not enough memory: the buffers take 691 KB for frames of 2000 x 300, "
                         "the largest free block has "),
    ("C:\\CUT.FLI", 3, "C:\\CUT.FLI: frame 2 cut short"),
    ("C:\\WIDE.FLI /D:A:\\NONE.EXE", 5, "A:\\NONE.EXE: cannot open"),
    ("C:\\WIDE.FLI /D:C:\\TEXT.FLI", 5, "C:\\TEXT.FLI: not a frame decoder image"),
]


def errors_scenario(a, work):
    wide = os.path.join(work, "WIDE.FLI")
    flics.wide_fli(wide)
    data = open(wide, "rb").read()
    cut = os.path.join(work, "CUT.FLI")
    first = int.from_bytes(data[128:132], "little")
    with open(cut, "wb") as f:  # the second frame record ends before its size says
        f.write(data[:128 + first + 40])
    long_lines, huge = (os.path.join(work, n) for n in ("LONG.FLC", "HUGE.FLC"))
    flics.long_flc(long_lines)
    flics.huge_flc(huge)
    files = {"WIDE.FLI": wide, "CUT.FLI": cut, "LONG.FLC": long_lines, "HUGE.FLC": huge,
             "SHORT.FLI": data[:100], "TEXT.FLI": b"these are not the frames\r\n" * 40}
    lines = ["A:\\FDPLAY.EXE C:\\WIDE.FLI /N:2 /T > C:\\TIMES.TXT", machines.ExitCode("times")]
    for k, (args, _, _) in enumerate(ERRORS):
        lines += [f"A:\\FDPLAY.EXE {args} > C:\\MSG{k}.TXT".replace("  ", " "),
                  machines.ExitCode(f"error{k}")]
    if a.machine == "dosbox":
        # DOSBox's LOADFIX leaves about 110 KB: room for FDPLAY itself (about 51 KB with
        # its data and stack), too little for its buffers (128 KB at least).
        lines += ["LOADFIX -520", "A:\\FDPLAY.EXE C:\\WIDE.FLI > C:\\MEMORY.TXT",
                  machines.ExitCode("memory"), "LOADFIX -F"]
    drives = {"a": {"FDPLAY.EXE": a.dos, "FRAMEDEC.EXE": a.image}, "c": files}
    with machines.open(a.machine, drives=drives, lines=lines, out=work) as m:
        times = m.wait_rc("times", timeout=120)
        codes = [m.wait_rc(f"error{k}", timeout=60) for k in range(len(ERRORS))]
        memory = m.wait_rc("memory", timeout=60) if a.machine == "dosbox" else None
        checks.check(m.wait_stopped(), "the machine switched off after the last error")
        for k, (args, code, text) in enumerate(ERRORS):
            said = (m.read_file("c", f"MSG{k}.TXT") or b"").decode("latin-1")
            checks.check(codes[k] == code and said.startswith(text) and
                         (code == 1 or said.count("\r\n") == 1),
                         f"FDPLAY {args or '(no arguments)'}: exit code {code} and the line "
                         f"{text!r} ({codes[k]}, {said!r})")
        check_times(times, (m.read_file("c", "TIMES.TXT") or b"").decode("latin-1"), data)
        if a.machine == "dosbox":
            said = (m.read_file("c", "MEMORY.TXT") or b"").decode("latin-1")
            checks.check(memory == 4 and said.startswith("not enough memory: the buffers take"),
                         f"too little memory: exit code 4 and its line ({memory}, {said!r})")


def check_times(code, said, fli):
    """/T after /N:2: the file's size and the frames shown, the interval of the header's
    speed (1/70 s units in a FLI file) to a tenth of a millisecond, then the times of a
    frame and the idle share, each a number with one decimal."""
    width, height, speed = (int.from_bytes(fli[at:at + 2], "little") for at in (8, 10, 16))
    number = r"(\d+)\.(\d)"
    forms = [rf"C:\\WIDE\.FLI: {width} x {height}, 2 frames shown, interval {number} ms",
             rf"per frame: read {number} ms, check {number} ms, decode {number} ms, "
             rf"copy to the screen {number} ms",
             rf"idle {number} % of the frame interval, \d+ frames late"]
    lines = said.split("\r\n")
    found = [re.fullmatch(f, l) for f, l in zip(forms, lines)]
    interval = int(found[0].group(1)) * 10 + int(found[0].group(2)) if found[0] else -1
    checks.check(code == 0 and len(lines) == 4 and lines[3] == "" and all(found) and
                 abs(interval - speed * 10000 / 70) <= 1,
                 f"FDPLAY /N:2 /T: exit code 0 and three lines of figures, the interval "
                 f"{speed} / 70 s ({code}, {said!r})")


def main():
    ap = machines.scenario_arguments()
    ap.add_argument("--scenario", choices=("frames", "odd_files", "sizes", "keys", "errors"),
                    required=True)
    ap.add_argument("--own", nargs="*", default=[], help="the build's own animations")
    for name in ("dos", "image", "twin"):
        ap.add_argument(f"--{name}", required=True)
    ap.add_argument("--flic", help="an animation in the directory FLIC_DIR, shown too when "
                    "it is there")
    a = ap.parse_args()
    machines.require(a.machine)  # exits with 77 and the reason when it cannot run here
    with checks.scratch("fdplay-") as work:
        with machines.steps(f"the {a.scenario} scenario"):
            {"frames": frames_scenario, "odd_files": odd_files_scenario,
             "sizes": sizes_scenario, "keys": keys_scenario,
             "errors": errors_scenario}[a.scenario](a, work)
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
