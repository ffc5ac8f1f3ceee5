"""mkmenu on menu files written by a generator of its own, from the format as the README
describes it (one item a line, "label | path | tail", UTF-8, comments and blank lines),
with Python's own code page 866 codec to say what each label must become; then the same
files damaged from a table, several damages a file, each named on its line.

usage: menu_files_test.py MKMENU
"""

import os
import random
import re
import subprocess
import sys
import tempfile

from machines.checks import check, verdict

CYRILLIC = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"
ASCII = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,-+()!?"
NAME_CHARS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-$~!#"


def label(rng):
    text = "".join(rng.choice(CYRILLIC + ASCII) for _ in range(rng.randint(1, 18))).strip()
    return text or "X"


def name(rng, length):
    while True:
        n = "".join(rng.choice(NAME_CHARS) for _ in range(length))
        if n not in ("CON", "PRN", "AUX", "NUL") and not re.fullmatch(r"(COM|LPT)\d", n):
            return n


def path(rng):
    folders = [name(rng, rng.randint(1, 8)) for _ in range(rng.randint(0, 3))]
    return "\\".join(folders + [name(rng, rng.randint(1, 8)) + rng.choice([".EXE", ".COM", ".exe"])])


def good_file(rng):
    """(text, items): a file as an operator may write it, and what each item must be."""
    lines, items = [], []
    if rng.random() < 0.3:
        lines.append("# " + label(rng))
    for _ in range(rng.randint(1, 9)):
        if rng.random() < 0.2:
            lines.append(rng.choice(["", "   ", "# " + label(rng), "\t# x"]))
        l, p = label(rng), path(rng)
        t = "" if rng.random() < 0.5 else "/" + label(rng).strip()
        pad = lambda: rng.choice(["", " ", "  ", "\t"])
        line = pad() + l + pad() + "|" + pad() + p + pad()
        if t or rng.random() < 0.2:
            line += "|" + pad() + t + pad()
        lines.append(line)
        items.append((len(lines), l, p, " " + t if t else ""))
    end = rng.choice(["\n", "\r\n"])
    text = end.join(lines) + (end if rng.random() < 0.8 else "")
    return ("\ufeff" if rng.random() < 0.2 else "") + text, items


def c_string(literal):
    """The bytes of a C string literal as mkmenu writes them (octal escapes, \\\\, \\")."""
    out, i = bytearray(), 0
    while i < len(literal):
        c = literal[i]
        if c == "\\":
            if literal[i + 1] in "01234567":
                out.append(int(literal[i + 1:i + 4], 8))
                i += 4
                continue
            out.append(ord(literal[i + 1]))
            i += 2
            continue
        out.append(ord(c))
        i += 1
    return bytes(out)


ROW = re.compile(r'^\s*\{"((?:[^"\\]|\\.)*)", "((?:[^"\\]|\\.)*)", "((?:[^"\\]|\\.)*)"\},  // line (\d+)$')


def run(mkmenu, text_bytes, work):
    src = os.path.join(work, "test.menu")
    out = os.path.join(work, "items.cc")
    if os.path.exists(out):
        os.remove(out)
    with open(src, "wb") as f:
        f.write(text_bytes)
    r = subprocess.run([mkmenu, src, out], capture_output=True, text=True)
    rows = []
    if os.path.exists(out):
        for line in open(out, encoding="ascii"):
            m = ROW.match(line)
            if m:
                rows.append((int(m.group(4)), c_string(m.group(1)), c_string(m.group(2)).decode(),
                             c_string(m.group(3))))
    faults = [int(m.group(1)) for m in re.finditer(r"^" + re.escape(src) + r":(\d+): ", r.stderr, re.M)]
    return r.returncode, rows, faults, r.stderr


# Damages: each turns one good item line into a bad one.
DAMAGES = [
    ("drive letter", lambda l, p: f"{l} | C:\\{p}"),
    ("from the root", lambda l, p: f"{l} | \\{p}"),
    ("parent folder", lambda l, p: f"{l} | ..\\{p}"),
    ("name of 9", lambda l, p: f"{l} | ABCDEFGHI\\{p}"),
    ("extension of 4", lambda l, p: f"{l} | {p}X"),
    ("device", lambda l, p: f"{l} | LPT1\\{p}"),
    ("device file", lambda l, p: f"{l} | aux.com"),
    ("batch file", lambda l, p: f"{l} | {p[:-4]}.BAT"),
    ("blank in the path", lambda l, p: f"{l} | MY DIR\\{p}"),
    ("no separator", lambda l, p: f"{l} {p}"),
    ("empty label", lambda l, p: f" | {p}"),
    ("Greek letter", lambda l, p: f"{l}λ | {p}"),
    ("letter the font lacks", lambda l, p: f"{l}Ў | {p}"),
    ("too wide", lambda l, p: f"{'Ш' * 40} | {p}"),
    ("long tail", lambda l, p: f"{l} | {p} | {'/x' * 63}"),
]
BYTE_DAMAGES = [b"\xff", b"\xc3", b"\xe2\x82", b"\xc0\x80", b"\xed\xb0\x80", b"\x00", b"\x1b"]


def main():
    mkmenu = sys.argv[1]
    rng = random.Random(866)
    with tempfile.TemporaryDirectory() as work:
        files_ok = 0
        for _ in range(120):
            text, items = good_file(rng)
            rc, rows, faults, err = run(mkmenu, text.encode("utf-8"), work)
            want = [(n, l.encode("cp866"), p, t.encode("cp866")) for n, l, p, t in items]
            files_ok += rc == 0 and rows == want
            if rc != 0 or rows != want:
                print("refused or misread:", repr(text), err, rows[:2], want[:2])
                break
        check(files_ok == 120, f"{files_ok} of 120 generated files read as written")

        damaged_ok = 0
        for i in range(120):
            text, items = good_file(rng)
            lines = text.lstrip("\ufeff").replace("\r\n", "\n").split("\n")
            targets = rng.sample(items, rng.randint(1, len(items)))
            bad_lines = sorted(n for n, *_ in targets)
            raw = [line.encode("utf-8") for line in lines]
            for n, l, p, _ in targets:
                if rng.random() < 0.25:
                    raw[n - 1] = raw[n - 1][:2] + rng.choice(BYTE_DAMAGES) + raw[n - 1][2:]
                else:
                    raw[n - 1] = rng.choice(DAMAGES)[1](l, p).encode("utf-8")
            rc, rows, faults, err = run(mkmenu, b"\n".join(raw), work)
            good = rc == 1 and not rows and sorted(set(faults)) == bad_lines
            damaged_ok += good
            if not good:
                print("damaged file:", b"\n".join(raw), "\nwanted lines", bad_lines, "got", faults, err)
                break
        check(damaged_ok == 120, f"{damaged_ok} of 120 damaged files refused, every damaged line named")

        rc, rows, faults, err = run(mkmenu, "".join(f"T{i} | T{i}.EXE\n" for i in range(10)).encode(), work)
        check(rc == 1 and faults == [10], f"ten items refused on line 10: {err.strip()}")
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
