"""The FLIC files of FDPLAY's tests and figures, each for what the player must show:
other writers' chunks, a frame wider than the screen, a file larger than conventional
memory, frames larger than the screen or than a segment, records larger than a
segment. The shared generator (testsupport/flicgen.py) writes them from the format's
published description, in other writers' forms where a case needs them; here are only
the pictures each case needs and the form it is written in. None has a ring frame (a
player starts again from the first). Frame pictures come from flicdec (the twin)."""

import random

from testsupport import flicgen
from testsupport.flicgen import Form, Picture

STAMP = 18  # a chunk of a kind that shows nothing


def black_zero(palette):
    """The palette with entry 0 black, so that the screen around a frame is black."""
    return bytes(3) + bytes(palette[3:])


def palette_step(palette, rng, first=1, count=30):
    """The palette with `count` entries from a random one past `first` changed."""
    start = rng.randint(first, first + 59)
    changed = bytearray(palette)
    changed[3 * start:3 * (start + count)] = bytes(rng.randrange(256) for _ in range(3 * count))
    return bytes(changed)


def strokes(first, width, height, frames, rng, palette_at=(), spread=40):
    """`first`, then pictures that each change a few spans of random pixels on lines
    spread over the whole height (up to `spread` lines apart); frames in `palette_at`
    (1-based) change 30 palette entries as well."""
    out, pixels, palette = [first], bytearray(first.pixels), first.palette
    for k in range(2, frames + 1):
        y = rng.randrange(8)
        while y < height:
            x = 0
            for _ in range(rng.randint(1, 6)):
                x += rng.randint(0, 40)
                n = rng.randint(2, 80)
                if x + n > width:
                    break
                pixels[y * width + x:y * width + x + n] = bytes(rng.randrange(1, 256) for _ in range(n))
                x += n
            y += 1 + rng.randint(0, spread)
        if k in palette_at:
            palette = palette_step(palette, rng)
        out.append(Picture(bytes(pixels), palette))
    return out


def coloured(pictures, palette):
    return [Picture(p.pixels, palette) for p in pictures]


def sized_flc(path, width, height, seed=20, frames=8):
    """A FLC of width x height at 70 ms, for frames larger than the screen or than a
    segment: a first frame of long runs, DELTA_FLC frames over the whole height, a
    palette change, and one frame of new pixels given whole as a COPY chunk behind a
    palette chunk (a record larger than a segment where the frame is)."""
    rng = random.Random(seed)
    first = Picture(flicgen.heavy(width, height, frames=1, seed=seed)[0].pixels,
                    black_zero(flicgen.random_palette(rng)))
    pictures = strokes(first, width, height, frames, rng, palette_at=(3,))
    whole = frames - 2
    new = Picture(bytes(rng.randrange(1, 256) for _ in range(width * height)),
                  palette_step(pictures[whole - 2].palette, rng))
    pictures[whole - 1:] = strokes(new, width, height, frames - whole + 1, rng)
    return flicgen.save(path, flicgen.write(pictures, width, height, speed=70,
                                            form=Form(ring=False, copy_frames=(whole,))))


def copy_flc(path, seed=21):
    """320 x 200, FLC at 70 ms, whose frame records are larger than a segment while each
    chunk fits one: two 256-colour palettes, a COPY chunk of the whole frame and a
    stamp in each."""
    rng = random.Random(seed)
    records = []
    for picture in flicgen.noise(320, 200, frames=3, seed=seed):
        first = black_zero(flicgen.random_palette(rng))
        second = first[:300] + bytes((c + 1 + rng.randrange(255)) % 256 for c in first[300:])
        records.append(flicgen.record([
            flicgen.chunk(flicgen.COLOUR_256, flicgen.palette_data(None, first, False)),
            flicgen.chunk(flicgen.COPY, picture.pixels),
            flicgen.chunk(STAMP, bytes(rng.randrange(256) for _ in range(1300))),
            flicgen.chunk(flicgen.COLOUR_256, flicgen.palette_data(first, second, False))]))
    return flicgen.save(path, flicgen.flic(flicgen.FLC, 320, 200, 70, records))


FOREIGN_SIZE = (201, 121)


def foreign_pictures(seed=16):
    """The frames of foreign_flc: random pixels, then scattered changes, palette
    changes."""
    rng = random.Random(seed)
    pictures = flicgen.scattered(*FOREIGN_SIZE, frames=10, seed=seed)
    palette = black_zero(pictures[0].palette)
    for k in range(len(pictures)):
        if k % 3 == 0 and k:
            palette = palette_step(palette, rng)
        pictures[k] = Picture(pictures[k].pixels, palette)
    return pictures


def foreign_flc(path, seed=16):
    """201 x 121, FLC at 40 ms, as another writer makes it: a first frame of random
    pixels whose BYTE_RUN packet counts are 0, DELTA_FLC frames of scattered pixels
    with last-pixel words, palette changes."""
    return flicgen.save(path, flicgen.write(foreign_pictures(seed), *FOREIGN_SIZE, speed=40,
                                            form=Form(run_count="zero", last_pixel=True,
                                                      ring=False)))


def wide_fli(path, seed=17):
    """400 x 150, FLI at 3/70 s: wider than the screen (shown cropped), COLOR_64,
    BYTE_RUN, DELTA_FLI frames of moving boxes and a palette cycle."""
    pictures = flicgen.mix(400, 150, frames=8, seed=seed)
    pictures = [Picture(p.pixels, black_zero(p.palette)) for p in pictures]
    return flicgen.save(path, flicgen.write(pictures, 400, 150, fli=True, speed=3,
                                            form=Form(ring=False)))


def large_fli(path, frames=12, seed=18):
    """320 x 200, FLI at 2/70 s, every frame a BYTE_RUN of random pixels: more than
    640 KB in all."""
    pictures = flicgen.noise(320, 200, frames=frames, seed=seed)
    pictures = coloured(pictures, black_zero(pictures[0].palette))
    return flicgen.save(path, flicgen.write(pictures, 320, 200, fli=True, speed=2,
                                            form=Form(every_run=True, ring=False)))


def huge_flc(path):
    """2000 x 300: frames that do not fit conventional memory."""
    return flicgen.save(path, flicgen.flic(flicgen.FLC, 2000, 300, 50, [flicgen.record([])]))


def noise_flc(path, seed=25):
    """640 x 480, FLC at 70 ms, whose first frame is a BYTE_RUN chunk of random pixels
    (of another writer: packet counts 0) larger than a segment, then DELTA_FLC frames."""
    rng = random.Random(seed)
    first = flicgen.noise(640, 480, frames=1, seed=seed)[0]
    first = Picture(first.pixels, black_zero(first.palette))
    return flicgen.save(path, flicgen.write(strokes(first, 640, 480, 3, rng), 640, 480, speed=70,
                                            form=Form(run_count="zero", ring=False)))


def big_delta_flc(path, seed=26):
    """640 x 480 whose second frame is one DELTA_FLC chunk larger than a segment (three
    spans of 200 new pixels on every line); returns that chunk's size."""
    rng = random.Random(seed)
    palette = black_zero(flicgen.random_palette(rng))
    flat = bytearray([7]) * (640 * 480)
    spans = bytearray(flat)
    for y in range(480):
        for x in (0, 210, 420):
            spans[y * 640 + x:y * 640 + x + 200] = bytes(rng.randrange(8, 256) for _ in range(200))
    data = flicgen.write([Picture(bytes(flat), palette), Picture(bytes(spans), palette)], 640, 480,
                         speed=50, form=Form(ring=False))
    flicgen.save(path, data)
    return flicgen.first_chunk(data, flicgen.WORD_DELTA, 1).size


def long_flc(path):
    """65521 x 2: lines longer than one segment holds."""
    return flicgen.save(path, flicgen.flic(flicgen.FLC, 65521, 2, 50, [flicgen.record([])]))
