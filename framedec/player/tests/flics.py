"""Small FLIC files made for FDPLAY's tests and figures, each for what the player must
show: other writers' chunks, a frame wider than the screen, a file larger than
conventional memory. Frame pictures come from flicdec (the twin), not from here."""

import random
import struct

FLI, FLC = 0xAF11, 0xAF12
COLOUR_256, WORD_DELTA, COLOUR_64, BYTE_DELTA, BYTE_RUN, COPY, STAMP = 4, 7, 11, 12, 15, 16, 18


def chunk(kind, data):
    return struct.pack("<IH", 6 + len(data), kind) + data


def frame(chunks):
    body = b"".join(chunks)
    return struct.pack("<IHH8x", 16 + len(body), 0xF1FA, len(chunks)) + body


def write_flic(path, magic, width, height, speed, records):
    """A FLI or FLC file of the frame records, without a ring frame (a player starts
    again from the first); returns the file's length."""
    body = b"".join(records)
    header = bytearray(128)
    struct.pack_into("<IHHHHHH", header, 0, 128 + len(body), magic, len(records),
                     width, height, 8, 0)
    if magic == FLC:
        struct.pack_into("<I", header, 16, speed)
        struct.pack_into("<II", header, 80, 128, 128 + len(records[0]))
    else:
        struct.pack_into("<H", header, 16, speed)
    with open(path, "wb") as f:
        f.write(bytes(header) + body)
    return 128 + len(body)


def palette(rng, packets, scale):
    """COLOR_64 or COLOR_256 data of (skip, count) packets, random colours; entry 0
    stays black when a packet starts there, so the screen around a frame is black."""
    data = struct.pack("<H", len(packets))
    position = 0
    for skip, count in packets:
        position += skip
        colours = bytearray(rng.randrange(scale) for _ in range(3 * count))
        if position == 0:
            colours[0:3] = b"\0\0\0"
        data += bytes([skip, count % 256]) + bytes(colours)
        position += count
    return data


def byte_run(rng, width, height, count_byte=None, literal=0.5):
    """BYTE_RUN data of random runs and literals covering each line. count_byte(n)
    gives the packet-count byte written for a line of n packets (other writers: 0, or
    n modulo 256)."""
    data = b""
    for _ in range(height):
        packets, left, n = b"", width, 0
        while left:
            size = min(left, rng.randint(1, 127))
            if rng.random() < literal:
                packets += bytes([256 - size]) + bytes(rng.randrange(1, 256) for _ in range(size))
            else:
                packets += bytes([size, rng.randrange(1, 256)])
            left, n = left - size, n + 1
        data += bytes([n if count_byte is None else count_byte(n)]) + packets
    return data


def byte_delta(rng, width, height, lines=20):
    """DELTA_FLI data changing `lines` lines from a random start, anywhere in the line."""
    first = rng.randrange(height - lines)
    data = struct.pack("<HH", first, lines)
    for _ in range(lines):
        packets, x = [], 0
        for _ in range(rng.randint(0, 4)):
            skip, size = rng.randint(0, 60), rng.randint(1, 60)
            if x + skip + size > width:
                break
            if rng.random() < 0.5:
                packets.append(bytes([skip, size]) + bytes(rng.randrange(1, 256) for _ in range(size)))
            else:
                packets.append(bytes([skip, 256 - size, rng.randrange(1, 256)]))
            x += skip + size
        data += bytes([len(packets)]) + b"".join(packets)
    return data


def word_delta_last_pixels(rng, width, height):
    """DELTA_FLC data of another writer for an odd width: skip words, word packets,
    and lines whose last pixel comes in a word whose top bits are 10."""
    data, lines, y = b"", 0, 0
    while True:
        skip = rng.choice([0, 0, 1, 3])
        if y + skip >= height:
            break
        if skip:
            data += struct.pack("<H", 0x10000 - skip)
            y += skip
        if rng.random() < 0.4:
            data += struct.pack("<H", 0x8000 | rng.randrange(1, 256))  # the last pixel
        packets, x = [], 0
        for _ in range(rng.randint(0, 5)):
            column, n = rng.randint(0, 20), rng.randint(1, 15)
            if x + column + 2 * n > width - 1:
                break
            if rng.random() < 0.5:
                packets.append(bytes([column, n]) + bytes(rng.randrange(1, 256) for _ in range(2 * n)))
            else:
                packets.append(bytes([column, 256 - n, rng.randrange(1, 256), rng.randrange(1, 256)]))
            x += column + 2 * n
        data += struct.pack("<H", len(packets)) + b"".join(packets)
        lines, y = lines + 1, y + 1
    return struct.pack("<H", lines) + data


def word_delta(rng, width, height, spread=40):
    """DELTA_FLC data of lines spread over the whole frame: skip words of up to `spread`
    lines between them, word packets inside each line."""
    data, lines, y = b"", 0, rng.randrange(8)
    if y:
        data += struct.pack("<H", 0x10000 - y)
    while True:
        packets, x = [], 0
        for _ in range(rng.randint(1, 6)):
            column, n = rng.randint(0, 40), rng.randint(1, 40)
            if x + column + 2 * n > width:
                break
            if rng.random() < 0.5:
                packets.append(bytes([column, n]) + bytes(rng.randrange(1, 256) for _ in range(2 * n)))
            else:
                packets.append(bytes([column, 256 - n, rng.randrange(1, 256), rng.randrange(1, 256)]))
            x += column + 2 * n
        data += struct.pack("<H", len(packets)) + b"".join(packets)
        lines += 1
        skip = rng.randint(0, spread)
        if y + 1 + skip >= height:
            break
        if skip:
            data += struct.pack("<H", 0x10000 - skip)
        y += 1 + skip
    return struct.pack("<H", lines) + data


def sized_flc(path, width, height, seed=20, frames=8):
    """A FLC of width x height at 70 ms, for frames larger than the screen or than a
    segment: a first frame of COLOR_256 and a BYTE_RUN of long runs, DELTA_FLC frames
    over the whole height, a palette change, and one frame given whole as a COPY chunk
    behind a palette chunk (a record larger than a segment where the frame is)."""
    rng = random.Random(seed)
    records = [frame([chunk(COLOUR_256, palette(rng, [(0, 256)], 256)),
                      chunk(BYTE_RUN, byte_run(rng, width, height, literal=0.05))])]
    for k in range(1, frames):
        if k == frames - 3:
            pixels = bytes(rng.randrange(1, 256) for _ in range(width * height))
            records.append(frame([chunk(COLOUR_256, palette(rng, [(1, 255)], 256)),
                                  chunk(COPY, pixels)]))
            continue
        chunks = [chunk(WORD_DELTA, word_delta(rng, width, height))]
        if k == 2:
            chunks.insert(0, chunk(COLOUR_256, palette(rng, [(rng.randint(1, 60), 30)], 256)))
        records.append(frame(chunks))
    return write_flic(path, FLC, width, height, 70, records)


def copy_flc(path, seed=21):
    """320 x 200, FLC at 70 ms, whose frame records are larger than a segment while each
    chunk fits one: two 256-colour palettes, a COPY chunk of the whole frame and a
    stamp (a chunk of a kind that shows nothing) in each."""
    rng = random.Random(seed)
    records = []
    for _ in range(3):
        pixels = bytes(rng.randrange(1, 256) for _ in range(320 * 200))
        records.append(frame([chunk(COLOUR_256, palette(rng, [(0, 256)], 256)),
                              chunk(COPY, pixels),
                              chunk(STAMP, bytes(rng.randrange(256) for _ in range(1300))),
                              chunk(COLOUR_256, palette(rng, [(100, 156)], 256))]))
    return write_flic(path, FLC, 320, 200, 70, records)


def foreign_flc(path, seed=16):
    """201 x 121, FLC at 40 ms: a first frame of COLOR_256 and a BYTE_RUN whose
    packet counts are 0, DELTA_FLC frames with last-pixel words, palette changes."""
    rng = random.Random(seed)
    w, h = 201, 121
    records = [frame([chunk(COLOUR_256, palette(rng, [(0, 256)], 256)),
                      chunk(BYTE_RUN, byte_run(rng, w, h, count_byte=lambda n: 0))])]
    for k in range(1, 10):
        chunks = [chunk(WORD_DELTA, word_delta_last_pixels(rng, w, h))]
        if k % 3 == 0:
            chunks.insert(0, chunk(COLOUR_256, palette(rng, [(rng.randint(1, 60), 30)], 256)))
        records.append(frame(chunks))
    return write_flic(path, FLC, w, h, 40, records)


def wide_fli(path, seed=17):
    """400 x 150, FLI at 3/70 s: wider than the screen (shown cropped), COLOR_64,
    BYTE_RUN with counts that wrap past 255 nowhere, DELTA_FLI frames."""
    rng = random.Random(seed)
    w, h = 400, 150
    records = [frame([chunk(COLOUR_64, palette(rng, [(0, 256)], 64)),
                      chunk(BYTE_RUN, byte_run(rng, w, h))])]
    for k in range(1, 8):
        chunks = [chunk(BYTE_DELTA, byte_delta(rng, w, h))]
        if k == 4:
            chunks.insert(0, chunk(COLOUR_64, palette(rng, [(10, 40), (50, 20)], 64)))
        records.append(frame(chunks))
    return write_flic(path, FLI, w, h, 3, records)


def large_fli(path, frames=12, seed=18):
    """320 x 200, FLI at 2/70 s, every frame a BYTE_RUN of mostly literal pixels: more
    than 640 KB in all."""
    rng = random.Random(seed)
    w, h = 320, 200
    records = [frame([chunk(COLOUR_64, palette(rng, [(0, 256)], 64)),
                      chunk(BYTE_RUN, byte_run(rng, w, h, literal=0.97))])]
    for _ in range(1, frames):
        records.append(frame([chunk(BYTE_RUN, byte_run(rng, w, h, literal=0.97))]))
    return write_flic(path, FLI, w, h, 2, records)


def huge_flc(path):
    """2000 x 300: frames that do not fit conventional memory."""
    return write_flic(path, FLC, 2000, 300, 50, [frame([])])


def noise_flc(path, seed=25):
    """640 x 480, FLC at 70 ms, whose first frame is a BYTE_RUN chunk of literal pixels
    (of another writer: packet counts 0) larger than a segment, then DELTA_FLC frames."""
    rng = random.Random(seed)
    records = [frame([chunk(COLOUR_256, palette(rng, [(0, 256)], 256)),
                      chunk(BYTE_RUN, byte_run(rng, 640, 480, count_byte=lambda n: 0, literal=1.0))])]
    records += [frame([chunk(WORD_DELTA, word_delta(rng, 640, 480))]) for _ in range(2)]
    return write_flic(path, FLC, 640, 480, 70, records)


def big_delta_flc(path, seed=26):
    """640 x 480 whose second frame is one DELTA_FLC chunk larger than a segment;
    returns that chunk's size."""
    rng = random.Random(seed)
    first = frame([chunk(BYTE_RUN, byte_run(rng, 640, 480, literal=0.0))])
    lines = b"".join(struct.pack("<H", 3) + b"".join(
        bytes([0, 100]) + bytes(rng.randrange(256) for _ in range(200)) for _ in range(3))
        for _ in range(480))
    big = chunk(WORD_DELTA, struct.pack("<H", 480) + lines)
    write_flic(path, FLC, 640, 480, 50, [first, frame([big])])
    return len(big)


def long_flc(path):
    """65521 x 2: lines longer than one segment holds."""
    return write_flic(path, FLC, 65521, 2, 50, [frame([])])
