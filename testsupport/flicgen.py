"""FLI and FLC files written from the format's published description, for tests of the
players and decoders on files the project's own writer (flicenc) did not make, and the
same files damaged by a table of damages. Nothing here comes from flicenc or from the
frame decoder's twin: the pictures given are the truth a player's frames are compared
with.

Pictures and files:

    pictures = flicgen.heavy(320, 200, frames=10)     # [Picture], see the makers below
    data = flicgen.write(pictures, 320, 200, fli=False, speed=70, form=flicgen.Form())
    flicgen.save(path, data)

A Picture is (pixels, palette): width * height colour numbers line by line, and 768
components of 0 to 255 (a FLI keeps their top 6 bits, as the DAC does). write() makes
frame 1 a BYTE_RUN chunk (COPY with form.copy_first), every later frame DELTA_FLC (FLC)
or DELTA_FLI (FLI) of the pixels that changed, a palette chunk with the entries that
changed, and the ring frame back to frame 1 unless form.ring is False. Form() is this
module's own plain writer; its fields give the forms of other writers:

    run_count   "right" (the packets of the line), "zero", "wrap" (modulo 256)
    run_max     pixels a BYTE_RUN packet holds at most (1 to 127; 1 makes a 320-pixel
                line 320 packets, so that a wrapped count differs)
    last_pixel  DELTA_FLC: the last pixel of an odd-width line in a word of top bits 10
                whenever it changed (else only where no word within the line reaches it)
    ring        a ring frame at the end
    copy_first  frame 1 as COPY instead of BYTE_RUN
    copy_frames the numbers (1-based) of later frames given whole as COPY chunks
    every_run   every frame a BYTE_RUN chunk (no deltas)

OTHER_WRITERS names ready forms ("counts_zero", "last_pixel_words", ...).

The makers of pictures (all take a seed): heavy() every pixel changes every frame in
long runs; noise() every pixel random; mix() a typical animation (a background, moving
boxes, a palette cycle); scattered() a few pixels change (odd sizes, last pixels too).

save(path, data) writes a file, save_png(path, width, height, picture) a picture as an
indexed PNG (the input of flicenc, for the same frames by the project's writer).

Chunks by hand: chunk(kind, data), record(chunks), flic(magic, width, height, speed,
records, frames=None) and the chunk data makers byte_run_line(), word_delta_line(),
byte_delta_line(), palette_data().

Damages: DAMAGES is the table [Damage(name, what, make)]; make(base) returns the bytes
of a damaged file from the dictionary of good files base_files() gives; MUST_REFUSE
names the rows no player may show whole. parse(data) finds a file's frame records and
their chunks.
"""

import random
import struct
import zlib
from collections import namedtuple

FLI, FLC, FRAME = 0xAF11, 0xAF12, 0xF1FA
COLOUR_256, WORD_DELTA, COLOUR_64, BYTE_DELTA, BLACK, BYTE_RUN, COPY = 4, 7, 11, 12, 13, 15, 16

Picture = namedtuple("Picture", "pixels palette")


class Form:
    def __init__(self, run_count="right", run_max=127, last_pixel=False, ring=True,
                 copy_first=False, every_run=False, copy_frames=()):
        self.run_count, self.run_max, self.last_pixel = run_count, run_max, last_pixel
        self.ring, self.copy_first, self.every_run = ring, copy_first, every_run
        self.copy_frames = frozenset(copy_frames)


OTHER_WRITERS = {  # forms of writers that follow the published description
    "counts_zero": Form(run_count="zero"),
    "counts_wrap": Form(run_count="wrap", run_max=1),
    "last_pixel_words": Form(last_pixel=True),
    "no_ring_copy_first": Form(ring=False, copy_first=True),
    "every_frame_run": Form(every_run=True),
    "every_frame_run_counts_zero": Form(every_run=True, run_count="zero"),
}


# --- the container ------------------------------------------------------------------

def chunk(kind, data):
    """A chunk of even size (a pad byte after odd data)."""
    if len(data) % 2:
        data += b"\0"
    return struct.pack("<IH", 6 + len(data), kind) + data


def record(chunks):
    body = b"".join(chunks)
    return struct.pack("<IHH8x", 16 + len(body), FRAME, len(chunks)) + body


def flic(magic, width, height, speed, records, frames=None):
    """The file: a 128-byte header and the records. `frames` is the header's count
    (default: the records less a ring frame, that is all of them)."""
    body = b"".join(records)
    header = bytearray(128)
    count = len(records) if frames is None else frames
    struct.pack_into("<IHHHHHH", header, 0, 128 + len(body), magic, count, width, height, 8,
                     3 if magic == FLC else 0)
    if magic == FLC:
        struct.pack_into("<I", header, 16, speed)  # milliseconds
        struct.pack_into("<II", header, 80, 128, 128 + len(records[0]) if records else 0)
    else:
        struct.pack_into("<H", header, 16, speed)  # 1/70 s
    return bytes(header) + body


def save(path, data):
    with open(path, "wb") as f:
        f.write(data)
    return len(data)


def save_png(path, width, height, picture):
    """The picture as an 8-bit indexed PNG (for flicenc, which writes the same frames)."""
    def part(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + bytes(picture.pixels[y * width:(y + 1) * width]) for y in range(height))
    save(path, b"\x89PNG\r\n\x1a\n" +
         part(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)) +
         part(b"PLTE", bytes(picture.palette)) + part(b"IDAT", zlib.compress(rows)) +
         part(b"IEND", b""))


# --- chunk data ---------------------------------------------------------------------

def palette_data(before, after, six):
    """COLOR_64 (six) or COLOR_256 data: one packet per run of changed entries (all
    when before is None); None when nothing changed."""
    def value(p, e, k):
        return p[3 * e + k] >> 2 if six else p[3 * e + k]
    changed = [e for e in range(256) if before is None or
               any(value(before, e, k) != value(after, e, k) for k in range(3))]
    if not changed:
        return None
    packets, position, e = [], 0, 0
    while e < 256:
        if e not in changed:
            e += 1
            continue
        end = e
        while end < 256 and end in changed:
            end += 1
        start = max(e, position) if e - position <= 255 else position + 255
        count = end - start
        packets.append(bytes([start - position, count % 256]) +
                       bytes(value(after, i, k) for i in range(start, end) for k in range(3)))
        position = e = end
    return struct.pack("<H", len(packets)) + b"".join(packets)


def byte_run_line(line, run_max=127, run_count="right"):
    """One BYTE_RUN line: runs of 3 or more equal pixels as runs (positive size),
    the rest literal (negative size)."""
    packets, x, n = [], 0, len(line)
    while x < n:
        same = 1
        while x + same < n and same < run_max and line[x + same] == line[x]:
            same += 1
        if same >= 3 or run_max < 3:
            packets.append(bytes([same, line[x]]))
            x += same
            continue
        end = x + 1
        while end < n and end - x < min(run_max, 127):
            if end + 2 < n and line[end] == line[end + 1] == line[end + 2]:
                break
            end += 1
        packets.append(bytes([256 - (end - x)]) + bytes(line[x:end]))
        x = end
    count = {"right": len(packets), "zero": 0, "wrap": len(packets) % 256}[run_count]
    if run_count == "right" and count > 255:
        raise ValueError("a BYTE_RUN line of more than 255 packets needs another form")
    return bytes([count]) + b"".join(packets)


def packets(after, pieces, unit, run_sign):
    """Packets of `unit`-pixel units over pieces [(start, end)] of a line, each a skip
    byte then a size byte (run_sign -1: a negative size is a run, DELTA_FLI and
    DELTA_FLC), at most 127 units; a piece starts earlier where its skip would pass 255."""
    out, position = [], 0
    for start, end in pieces:
        start = max(start, position)
        if start - position > 255:
            start = position + 255
            if (end - start) % unit:
                start -= 1
        while start < end:
            n = min((end - start) // unit, 127)
            piece = after[start:start + unit * n]
            skip, position = start - position, start + unit * n
            if n >= 2 and piece == piece[:unit] * n:
                out.append(bytes([skip, 256 - n]) + bytes(piece[:unit]))
            else:
                out.append(bytes([skip, n]) + bytes(piece))
            start = position
    return out


def byte_delta_line(before, after):
    """One DELTA_FLI line: its changed pixels, joined where less than 4 apart."""
    pieces = []
    for x in range(len(after)):
        if before[x] != after[x]:
            if pieces and x - pieces[-1][1] < 4:
                pieces[-1][1] = x + 1
            else:
                pieces.append([x, x + 1])
    out = packets(after, pieces, 1, -1)
    if len(out) > 255:
        raise ValueError("a DELTA_FLI line of more than 255 packets")
    return bytes([len(out)]) + b"".join(out)


def word_delta_line(before, after, last_pixel=False):
    """One DELTA_FLC line: (the words before its packet count, the count and packets).
    Every word stays within the line; on an odd width a changed last pixel that no word
    reaches (or, with last_pixel, every changed last pixel) goes into a word of top
    bits 10."""
    width = len(after)
    cover = width - 1 if width % 2 and last_pixel else width
    changed = [before[x] != after[x] for x in range(width)]
    pieces, position, x, last_word = [], 0, 0, False
    while x < width:
        if not changed[x] or x >= cover and x == width - 1:
            x += 1
            continue
        if x + 2 <= cover:
            start, limit = x, cover
        elif x - 1 >= position:
            start, limit = x - 1, cover
        elif x + 2 <= width:
            start, limit = x, width  # stuck one short of the cover: a word takes both
        else:
            last_word = True  # the last pixel of an odd line, right after a word
            break
        end = start + 2
        while end + 2 <= limit and any(changed[end:min(end + 4, limit)]):
            end += 2
        pieces.append((start, end))
        position = x = end
    if width % 2 and changed[-1] and position < width:
        last_word = True
    words = [0x8000 | after[-1]] if last_word else []
    out = packets(after, pieces, 2, -1)
    return words, struct.pack("<H", len(out)) + b"".join(out)


def byte_run(pixels, width, height, form):
    return b"".join(byte_run_line(pixels[y * width:(y + 1) * width], form.run_max,
                                  form.run_count) for y in range(height))


def byte_delta(before, after, width, height):
    changed = [y for y in range(height)
               if before[y * width:(y + 1) * width] != after[y * width:(y + 1) * width]]
    if not changed:
        return None
    first, last = changed[0], changed[-1] + 1
    return struct.pack("<HH", first, last - first) + b"".join(
        byte_delta_line(before[y * width:(y + 1) * width], after[y * width:(y + 1) * width])
        for y in range(first, last))


def word_delta(before, after, width, height, form):
    data, lines, skip = b"", 0, 0
    for y in range(height):
        b, a = before[y * width:(y + 1) * width], after[y * width:(y + 1) * width]
        if a == b:
            skip += 1
            continue
        while skip:
            n = min(skip, 16384)
            data += struct.pack("<H", 0x10000 - n)
            skip -= n
        words, packets = word_delta_line(b, a, form.last_pixel)
        data += b"".join(struct.pack("<H", w) for w in words) + packets
        lines += 1
    return struct.pack("<H", lines) + data if lines else None


# --- files from pictures --------------------------------------------------------------

def write(pictures, width, height, fli=False, speed=None, form=None):
    """The file of the pictures (see the module)."""
    form = form or Form()
    size = width * height
    if any(len(p.pixels) != size or len(p.palette) != 768 for p in pictures):
        raise ValueError("every picture must be width x height with 768 components")
    kind = COLOUR_64 if fli else COLOUR_256
    records, before = [], None
    sequence = list(pictures) + ([pictures[0]] if form.ring else [])
    for i, p in enumerate(sequence):
        chunks = []
        colours = palette_data(before.palette if before else None, p.palette, fli)
        if colours is not None:
            chunks.append(chunk(kind, colours))
        pixels = bytes(p.pixels)
        if before is None or form.every_run:
            chunks.append(chunk(COPY, pixels) if form.copy_first and before is None else
                          chunk(BYTE_RUN, byte_run(pixels, width, height, form)))
        elif i + 1 in form.copy_frames:
            chunks.append(chunk(COPY, pixels))
        else:
            old = bytes(before.pixels)
            delta = (byte_delta(old, pixels, width, height) if fli else
                     word_delta(old, pixels, width, height, form))
            if delta is not None:
                chunks.append(chunk(BYTE_DELTA if fli else WORD_DELTA, delta))
        records.append(record(chunks))
        before = p
    if speed is None:
        speed = 5 if fli else 70
    return flic(FLI if fli else FLC, width, height, speed, records, frames=len(pictures))


# --- pictures ---------------------------------------------------------------------------

def grey_ramp():
    return bytes(min(255, (e * 4) % 256 + k * 20) for e in range(256) for k in range(3))


def random_palette(rng):
    return bytes(rng.randrange(256) for _ in range(768))


def heavy(width, height, frames=10, seed=1):
    """Every pixel changes every frame: diagonal bands of 6 to 40 pixels whose colours
    move on by one each frame, so that the lines are long runs and every word of
    the frame changes."""
    rng = random.Random(seed)
    band = [rng.randint(6, 40) for _ in range(16)]
    out = []
    for t in range(frames):
        px = bytearray(width * height)
        for y in range(height):
            for x in range(width):
                d = x + y
                px[y * width + x] = (d // band[(d // 64) % 16] + t) % 255 + 1
        out.append(Picture(bytes(px), grey_ramp()))
    return out


def noise(width, height, frames=4, seed=2):
    rng = random.Random(seed)
    pal = random_palette(rng)
    return [Picture(bytes(rng.randrange(256) for _ in range(width * height)), pal)
            for _ in range(frames)]


def mix(width, height, frames=10, seed=3):
    """A typical animation: a background of bands, three boxes that move and a sprite
    of noise, a palette range that cycles."""
    rng = random.Random(seed)
    base = bytearray(width * height)
    for y in range(height):
        base[y * width:(y + 1) * width] = bytes([16 + y * 16 // max(height, 1)]) * width
    pal = bytearray(random_palette(rng))
    boxes = [(rng.randrange(width), rng.randrange(height), rng.randint(4, 60), rng.randint(4, 40),
              rng.choice((-3, -1, 2, 4)), rng.choice((-2, 1, 3)), 40 + 10 * k) for k in range(3)]
    out = []
    for t in range(frames):
        px = bytearray(base)
        for x0, y0, w, h, dx, dy, c in boxes:
            bx, by = (x0 + dx * t) % width, (y0 + dy * t) % height
            for y in range(by, min(height, by + h)):
                for x in range(bx, min(width, bx + w)):
                    px[y * width + x] = c + (x + y + t) % 4
        sx, sy = (t * 7) % max(1, width - 16), (t * 5) % max(1, height - 16)
        for y in range(sy, min(height, sy + 16)):
            for x in range(sx, min(width, sx + 16)):
                px[y * width + x] = rng.randrange(100, 200)
        pal[3 * 200:3 * 216] = pal[3 * 201:3 * 216] + pal[3 * 200:3 * 201]
        out.append(Picture(bytes(px), bytes(pal)))
    return out


def scattered(width, height, frames=6, seed=4):
    """A random first picture, then a few pixels each frame, the last pixels of
    lines among them."""
    rng = random.Random(seed)
    px = bytearray(rng.randrange(256) for _ in range(width * height))
    pal = random_palette(rng)
    out = [Picture(bytes(px), pal)]
    for _ in range(1, frames):
        for _ in range(rng.randint(1, max(1, width * height // 8))):
            at = (rng.randrange(height) * width + width - 1 if rng.random() < 0.4 else
                  rng.randrange(width * height))
            px[at] = rng.randrange(256)
        out.append(Picture(bytes(px), pal))
    return out


# --- reading a file's structure for the damages ---------------------------------------

Chunk = namedtuple("Chunk", "at size kind")
Record = namedtuple("Record", "at size chunks")


def parse(data):
    """The frame records of a well-formed file: [Record(at, size, [Chunk(at, size, kind)])]."""
    records = []
    at = struct.unpack_from("<I", data, 80)[0] if data[4:6] == b"\x12\xaf" else 128
    while at + 16 <= len(data):
        size, _, count = struct.unpack_from("<IHH", data, at)
        chunks, c = [], at + 16
        for _ in range(count):
            csize, kind = struct.unpack_from("<IH", data, c)
            chunks.append(Chunk(c, csize, kind))
            c += csize
        records.append(Record(at, size, chunks))
        at += size
    return records


def first_chunk(data, kind, frame=None):
    """The first chunk of that kind (in record `frame`, 0-based, if given)."""
    for n, r in enumerate(parse(data)):
        if frame is not None and n != frame:
            continue
        for c in r.chunks:
            if c.kind == kind:
                return c
    raise ValueError(f"no chunk of kind {kind}")


def put(data, at, fmt, *values):
    out = bytearray(data)
    struct.pack_into(fmt, out, at, *values)
    return bytes(out)


def replace_chunk(data, old, kind, payload):
    """The file with chunk `old` replaced by a chunk of `kind` holding payload (the
    sizes of its record and of the file follow)."""
    new = chunk(kind, payload)
    grow = len(new) - old.size
    rec = next(r for r in parse(data) if r.at <= old.at < r.at + r.size)
    out = bytearray(data[:old.at] + new + data[old.at + old.size:])
    struct.pack_into("<I", out, rec.at, rec.size + grow)
    struct.pack_into("<I", out, 0, len(out))
    if data[4:6] == b"\x12\xaf" and rec.at == struct.unpack_from("<I", data, 80)[0]:
        struct.pack_into("<I", out, 84, struct.unpack_from("<I", data, 84)[0] + grow)
    return bytes(out)


# --- the table of damages ---------------------------------------------------------------

def base_files():
    """The good files the damages start from: a 320x200 FLI and FLC of the mix, and a
    33x21 FLC of scattered pixels (odd width)."""
    return {
        "fli": write(mix(320, 200, frames=4), 320, 200, fli=True),
        "flc": write(mix(320, 200, frames=4), 320, 200),
        "small": write(scattered(33, 21, frames=4), 33, 21),
    }


def lines_fli(first, lines, per_line=b"\x01\x00\x0a" + bytes(range(1, 11))):
    """DELTA_FLI data changing `lines` lines from `first`, each by one packet."""
    return struct.pack("<HH", first, lines) + per_line * lines


def lines_flc(lines, packet=b"\x01\x00\x02" + bytes(range(1, 5)), lead=b""):
    """DELTA_FLC data of `lines` lines each of one packet (the words `lead` first)."""
    return struct.pack("<H", lines) + lead + packet * lines


Damage = namedtuple("Damage", "name what make")

# The damages no player may show whole: it refuses the file, or the frame and the
# chunk (FDPLAY: exit code 3 with its line). The others may play: a player may ignore
# the header's file size and frame count, follow its own rules for an FLC's first
# frame, rewrite BYTE_RUN counts, and take positions modulo 65536 in a frame of one
# segment, as the routines do (a DELTA_FLI that starts past the last line, a line skip
# past the end, lines of no packets) and palette entries past 255 back at 0, as the
# DAC's own index runs on.
MUST_REFUSE = {
    "cut_in_header", "cut_in_frame_header", "cut_in_frame", "cut_in_chunk", "frame_size_0",
    "frame_size_1", "frame_size_max", "chunk_size_0", "chunk_size_1", "chunk_size_max",
    "chunk_count_max", "width_0", "height_0", "size_grown", "size_shrunk", "fli_lines_205",
    "flc_lines_210", "flc_lines_10000", "byte_run_lines_short", "byte_run_last_line_over_61",
    "byte_run_literal_over", "fli_literal_over", "fli_run_over", "flc_words_over",
    "flc_run_over", "copy_short", "fli_skips_past_line", "flc_skip_c000", "flc_column_past",
    "flc_last_pixel_past", "flc_undefined_word", "palette_count_65535",
    "palette64_count_65535",
}


def _pixel_chunk(data, frame=1):
    rec = parse(data)[frame]
    return next(c for c in rec.chunks if c.kind in (BYTE_RUN, BYTE_DELTA, WORD_DELTA, COPY))


def _fr(data, k=1):
    return parse(data)[k]


DAMAGES = [
    # cut short
    Damage("cut_in_header", "the file ends inside its header", lambda b: b["flc"][:60]),
    Damage("cut_in_frame_header", "the file ends inside the first frame's header",
           lambda b: b["flc"][:128 + 8]),
    Damage("cut_in_frame", "the file ends inside frame 2",
           lambda b: b["fli"][:_fr(b["fli"]).at + _fr(b["fli"]).size // 2]),
    Damage("cut_in_chunk", "the file ends inside frame 1's BYTE_RUN chunk",
           lambda b: b["flc"][:_pixel_chunk(b["flc"], 0).at + 300]),
    # sizes 0, 1, FFFFFFFFh
    Damage("frame_size_0", "frame 2's size is 0", lambda b: put(b["fli"], _fr(b["fli"]).at, "<I", 0)),
    Damage("frame_size_1", "frame 2's size is 1", lambda b: put(b["fli"], _fr(b["fli"]).at, "<I", 1)),
    Damage("frame_size_max", "frame 2's size is FFFFFFFFh",
           lambda b: put(b["flc"], _fr(b["flc"]).at, "<I", 0xFFFFFFFF)),
    Damage("chunk_size_0", "a pixel chunk's size is 0",
           lambda b: put(b["flc"], _pixel_chunk(b["flc"]).at, "<I", 0)),
    Damage("chunk_size_1", "a pixel chunk's size is 1",
           lambda b: put(b["fli"], _pixel_chunk(b["fli"]).at, "<I", 1)),
    Damage("chunk_size_max", "a pixel chunk's size is FFFFFFFFh",
           lambda b: put(b["fli"], _pixel_chunk(b["fli"], 0).at, "<I", 0xFFFFFFFF)),
    Damage("chunk_count_max", "frame 2 claims 65535 chunks",
           lambda b: put(b["flc"], _fr(b["flc"]).at + 6, "<H", 0xFFFF)),
    Damage("file_size_max", "the header's file size is FFFFFFFFh",
           lambda b: put(b["flc"], 0, "<I", 0xFFFFFFFF)),
    Damage("frame_count_max", "the header claims 65535 frames",
           lambda b: put(b["fli"], 6, "<H", 0xFFFF)),
    Damage("first_frame_past_end", "an FLC's first frame lies past the end of the file",
           lambda b: put(b["flc"], 80, "<I", 0xFFFFFF00)),
    Damage("width_0", "frames 0 pixels wide", lambda b: put(b["small"], 8, "<H", 0)),
    Damage("height_0", "frames 0 lines high", lambda b: put(b["small"], 10, "<H", 0)),
    Damage("size_grown", "the header says 320x200 for 33x21 chunks",
           lambda b: put(b["small"], 8, "<HH", 320, 200)),
    Damage("size_shrunk", "the header says 33x21 for 320x200 chunks",
           lambda b: put(b["flc"], 8, "<HH", 33, 21)),
    # counts past the frame
    Damage("fli_lines_205", "DELTA_FLI line count 205 in a 200-line frame",
           lambda b: replace_chunk(b["fli"], _pixel_chunk(b["fli"]), BYTE_DELTA, lines_fli(0, 205))),
    Damage("fli_first_line_past", "DELTA_FLI starts at line 250 of 200",
           lambda b: replace_chunk(b["fli"], _pixel_chunk(b["fli"]), BYTE_DELTA, lines_fli(250, 3))),
    Damage("fli_lines_max", "DELTA_FLI line count 65535",
           lambda b: replace_chunk(b["fli"], _pixel_chunk(b["fli"]), BYTE_DELTA, lines_fli(190, 0xFFFF, b"\x00") )),
    Damage("flc_lines_210", "DELTA_FLC line count 210 in a 200-line frame",
           lambda b: replace_chunk(b["flc"], _pixel_chunk(b["flc"]), WORD_DELTA, lines_flc(210))),
    Damage("flc_lines_10000", "DELTA_FLC line count 10000 in a 33x21 frame",
           lambda b: replace_chunk(b["small"], _pixel_chunk(b["small"]), WORD_DELTA, lines_flc(10000))),
    Damage("byte_run_lines_short", "a BYTE_RUN chunk stops after 10 of 200 lines",
           lambda b: replace_chunk(b["fli"], _pixel_chunk(b["fli"], 0), BYTE_RUN,
                                   b"".join(byte_run_line(bytes([5]) * 320) for _ in range(10)))),
    Damage("byte_run_count_wrong", "BYTE_RUN packet counts of 200 for lines of 3 packets",
           lambda b: replace_chunk(b["fli"], _pixel_chunk(b["fli"], 0), BYTE_RUN,
                                   (b"\xc8" + b"\x7f\x05" * 2 + b"\x42\x06") * 200)),
    # overruns
    Damage("byte_run_last_line_over_61", "BYTE_RUN: the last line overruns by 61 pixels",
           lambda b: replace_chunk(b["fli"], _pixel_chunk(b["fli"], 0), BYTE_RUN,
                                   b"".join(byte_run_line(bytes([7]) * 320) for _ in range(199)) +
                                   byte_run_line(bytes([9]) * 381))),
    Damage("byte_run_literal_over", "BYTE_RUN: a literal of 128 at the last pixel",
           lambda b: replace_chunk(b["small"], _pixel_chunk(b["small"], 0), BYTE_RUN,
                                   b"".join(byte_run_line(bytes([3]) * 33) for _ in range(20)) +
                                   b"\x02\x20\x04\x80" + bytes(range(128)))),
    Damage("fli_literal_over", "DELTA_FLI: a literal of 127 on the last line's last pixel",
           lambda b: replace_chunk(b["fli"], _pixel_chunk(b["fli"]), BYTE_DELTA,
                                   struct.pack("<HH", 199, 1) + b"\x02\xff\x00\x40\x7f" + bytes(127))),
    Damage("fli_run_over", "DELTA_FLI: a run of 128 from the last pixel",
           lambda b: replace_chunk(b["fli"], _pixel_chunk(b["fli"]), BYTE_DELTA,
                                   struct.pack("<HH", 199, 1) + b"\x02\xff\x00\x40\x80\x11")),
    Damage("flc_words_over", "DELTA_FLC: 127 words from the last line's end",
           lambda b: replace_chunk(b["small"], _pixel_chunk(b["small"]), WORD_DELTA,
                                   struct.pack("<HH", 1, 0x10000 - 20) + b"\x01\x00\x1f\x7f" + bytes(254))),
    Damage("flc_run_over", "DELTA_FLC: a run of 128 words on the last line",
           lambda b: replace_chunk(b["flc"], _pixel_chunk(b["flc"]), WORD_DELTA,
                                   struct.pack("<HH", 1, 0x10000 - 199) + b"\x01\x00\xf0\x80\x21\x22")),
    Damage("copy_short", "a COPY chunk of half a frame",
           lambda b: replace_chunk(b["flc"], _pixel_chunk(b["flc"], 0), COPY, bytes(32000))),
    # skips past the end
    Damage("fli_skips_past_line", "DELTA_FLI: skips of 255 run past the line's end",
           lambda b: replace_chunk(b["fli"], _pixel_chunk(b["fli"]), BYTE_DELTA,
                                   struct.pack("<HH", 199, 1) + b"\x06" + b"\xff\x01\x33" * 6)),
    Damage("flc_skip_c000", "DELTA_FLC: a line skip word C000h in a 33x21 frame",
           lambda b: replace_chunk(b["small"], _pixel_chunk(b["small"]), WORD_DELTA,
                                   lines_flc(1, lead=b"\x00\xc0"))),
    Damage("flc_skip_past_end", "DELTA_FLC: a skip of 300 lines in a 200-line frame",
           lambda b: replace_chunk(b["flc"], _pixel_chunk(b["flc"]), WORD_DELTA,
                                   lines_flc(1, lead=struct.pack("<H", 0x10000 - 300)))),
    Damage("flc_column_past", "DELTA_FLC: column skips of 255 past the line's end",
           lambda b: replace_chunk(b["small"], _pixel_chunk(b["small"]), WORD_DELTA,
                                   struct.pack("<HH", 1, 0x10000 - 20) + b"\x03\x00" +
                                   b"\xff\x01\x44\x45" * 3)),
    Damage("flc_last_pixel_past", "DELTA_FLC: last-pixel words after a skip past the frame",
           lambda b: replace_chunk(b["small"], _pixel_chunk(b["small"]), WORD_DELTA,
                                   struct.pack("<HHHH", 1, 0x10000 - 25, 0x8077, 0))),
    Damage("flc_undefined_word", "DELTA_FLC: a word of the undefined kind 01",
           lambda b: replace_chunk(b["small"], _pixel_chunk(b["small"]), WORD_DELTA,
                                   struct.pack("<HH", 1, 0x4001) + b"\x00\x01\x55\x56")),
    # palettes
    Damage("palette_count_0", "a COLOR_256 chunk of 0 packets",
           lambda b: replace_chunk(b["flc"], first_chunk(b["flc"], COLOUR_256, 0), COLOUR_256,
                                   b"\x00\x00")),
    Damage("palette_count_65535", "a COLOR_256 chunk claiming 65535 packets",
           lambda b: replace_chunk(b["flc"], first_chunk(b["flc"], COLOUR_256, 0), COLOUR_256,
                                   b"\xff\xff\x00\x00" + bytes(768))),
    Damage("palette64_count_65535", "a COLOR_64 chunk claiming 65535 packets",
           lambda b: replace_chunk(b["fli"], first_chunk(b["fli"], COLOUR_64, 0), COLOUR_64,
                                   b"\xff\xff\x00\x00" + bytes(768))),
    Damage("palette_past_255", "a palette packet from entry 200 of 256 entries",
           lambda b: replace_chunk(b["flc"], first_chunk(b["flc"], COLOUR_256, 0), COLOUR_256,
                                   b"\x02\x00\xc8\x00" + bytes(768) + b"\x00\x10" + bytes(48))),
    # a legal frame as large as a segment holds: a player's frame buffer must hold it
    Damage("frame_65520x1", "a 65520x1 frame: BLACK, then words at both ends of the line",
           lambda b: flic(FLC, 65520, 1, 70, [
               record([chunk(BLACK, b"")]),
               record([chunk(WORD_DELTA, struct.pack("<HH", 1, 258) + b"\x00\x02\x31\x32\x33\x34" +
                                         b"\xff\x00" * 256 + b"\xea\x01\x35\x36")])], frames=2)),
]
