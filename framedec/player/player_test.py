#!/usr/bin/env python3
"""FDPLAY.EXE as its user sees it, on a DOS machine: the frames it holds on the screen
equal the twin's pictures of the same frames (flicdec), colours through the DAC
included, for the sample APACHE.FLI (when there), another writer's FLC (BYTE_RUN
counts of 0, DELTA_FLC last-pixel words, an odd width), a FLI wider than the screen
(cropped) and a file larger than 640 KB; frames after the loop back to the start;
Escape ends with exit code 0 and the text mode back; Space pauses; each error gets
its line and exit code.

usage: player_test.py --machine dosbox|qemu --scenario frames|keys|errors
                      --dos FDPLAY.EXE --image FRAMEDEC.EXE --twin flicdec
                      [--flic APACHE.FLI]    (a name in FLIC_DIR, optional)
"""

import os
import struct
import subprocess
import sys
import zlib

import flics
import machines
from machines import checks, pngrgb

SCREEN_W, SCREEN_H = 320, 200


def machine_scale(machine):
    """How many screen pixels a mode 13h pixel takes each way in the machine's
    pictures: DOSBox captures 320 x 200, QEMU's standard VGA shows 640 x 400, the
    browser PC's screen is the mode's own 320 x 200."""
    return 1 if machine in ("dosbox", "browser") else 2


def scaled(picture, k):
    """The picture with each pixel k x k pixels."""
    w, h, rgb = picture
    if k == 1:
        return picture
    out = bytearray()
    for y in range(h):
        row = b"".join(rgb[3 * i:3 * i + 3] * k for i in range(y * w, (y + 1) * w))
        out += row * k
    return w * k, h * k, bytes(out)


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


def on_screen(picture, scale=1):
    """The mode 13h screen showing a frame as FDPLAY places it: a smaller frame in the
    middle, a larger one by its top left, black around it."""
    w, h, rgb = picture
    shown_w, shown_h = min(w, SCREEN_W), min(h, SCREEN_H)
    left, top = (SCREEN_W - shown_w) // 2, (SCREEN_H - shown_h) // 2
    screen = bytearray(3 * SCREEN_W * SCREEN_H)
    for y in range(shown_h):
        row = rgb[3 * y * w: 3 * (y * w + shown_w)]
        at = 3 * ((top + y) * SCREEN_W + left)
        screen[at:at + len(row)] = row
    return scaled((SCREEN_W, SCREEN_H, bytes(screen)), scale)


def border_only(diff, picture, machine):
    """True when the pixels that differ lie around the frame and show one colour: the
    screen there shows DAC entry 0, which an animation may set to any colour, while the
    twin's picture of the frame alone cannot tell it."""
    w, h, _ = picture
    k = machine_scale(machine)
    shown_w, shown_h = min(w, SCREEN_W), min(h, SCREEN_H)
    left, top = (SCREEN_W - shown_w) // 2 * k, (SCREEN_H - shown_h) // 2 * k
    inside = [d for d in diff if left <= d[0] < left + shown_w * k and top <= d[1] < top + shown_h * k]
    if inside or len({d[2] for d in diff}) != 1:
        return False
    print(f"     around the frame the screen shows DAC entry 0 as {diff[0][2]}")
    return True


def frame_after(shown, frames):
    """The file's frame (1-based) on the screen when `shown` frames have been shown: a
    file without a ring frame starts again from its first."""
    return (shown - 1) % frames + 1


def held_frames(m, a, name, pictures, holds, tag):
    """Runs of FDPLAY holding each frame of `holds` (shown counts): the screen must be
    the twin's picture; Escape then ends it with 0."""
    for k, shown in enumerate(holds):
        picture = read_png(pictures[frame_after(shown, len(pictures)) - 1])
        want = on_screen(picture,
                         machine_scale(a.machine))
        what = f"{name}: frame {shown} shown as the twin decodes it"
        dest = f"play-{tag}-{shown}.png"
        with machines.steps(what):
            m.wait_program("FDPLAY")
            m.wait_screen(want, what, timeout=120, dest=dest,
                          accept=lambda diff, p=picture: border_only(diff, p, a.machine))
            checks.check(True, what)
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


def show_held_frames(a, work, animations):
    """Each animation held at its first and last frame and at the third after the loop,
    against the twin's pictures."""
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
            held_frames(m, a, name, pictures, holds, tag)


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
    ("C:\\TALL.FLC", 3, "C:\\TALL.FLC: frames of 320 x 240 pixels do not fit one segment"),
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
    tall = os.path.join(work, "TALL.FLC")
    flics.tall_flc(tall)
    files = {"WIDE.FLI": wide, "CUT.FLI": cut, "TALL.FLC": tall,
             "SHORT.FLI": data[:100], "TEXT.FLI": b"these are not the frames\r\n" * 40}
    lines = []
    for k, (args, _, _) in enumerate(ERRORS):
        lines += [f"A:\\FDPLAY.EXE {args} > C:\\MSG{k}.TXT".replace("  ", " "),
                  machines.ExitCode(f"error{k}")]
    if a.machine == "dosbox":  # DOSBox's LOADFIX leaves FDPLAY too little memory
        lines += ["LOADFIX -570", "A:\\FDPLAY.EXE C:\\WIDE.FLI > C:\\MEMORY.TXT",
                  machines.ExitCode("memory"), "LOADFIX -F"]
    drives = {"a": {"FDPLAY.EXE": a.dos, "FRAMEDEC.EXE": a.image}, "c": files}
    with machines.open(a.machine, drives=drives, lines=lines, out=work) as m:
        codes = [m.wait_rc(f"error{k}", timeout=60) for k in range(len(ERRORS))]
        memory = m.wait_rc("memory", timeout=60) if a.machine == "dosbox" else None
        checks.check(m.wait_stopped(), "the machine switched off after the last error")
        for k, (args, code, text) in enumerate(ERRORS):
            said = (m.read_file("c", f"MSG{k}.TXT") or b"").decode("latin-1")
            checks.check(codes[k] == code and said.startswith(text) and
                         (code == 1 or said.count("\r\n") == 1),
                         f"FDPLAY {args or '(no arguments)'}: exit code {code} and the line "
                         f"{text!r} ({codes[k]}, {said!r})")
        if a.machine == "dosbox":
            said = (m.read_file("c", "MEMORY.TXT") or b"").decode("latin-1")
            checks.check(memory == 4 and said.startswith("not enough memory: the buffers take"),
                         f"too little memory: exit code 4 and its line ({memory}, {said!r})")


def main():
    ap = machines.scenario_arguments()
    ap.add_argument("--scenario", choices=("frames", "odd_files", "keys", "errors"),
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
            {"frames": frames_scenario, "odd_files": odd_files_scenario, "keys": keys_scenario,
             "errors": errors_scenario}[a.scenario](a, work)
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
