"""RGB pixels of a PNG through ImageMagick, pixel-by-pixel comparison, and the VGA DAC's
values behind the colours."""

import subprocess


def read_rgb(path):
    """Returns (width, height, bytes of RGB triples)."""
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True,
                          text=True, check=True).stdout.split()
    data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                          check=True).stdout
    return int(size[0]), int(size[1]), data


def differences(a, b):
    """Pixels (x, y, rgb_a, rgb_b) where two same-sized RGB images differ."""
    wa, ha, da = a
    wb, hb, db = b
    if (wa, ha) != (wb, hb):
        raise ValueError(f"sizes differ: {wa}x{ha} and {wb}x{hb}")
    out = []
    for i in range(0, len(da), 3):
        if da[i:i + 3] != db[i:i + 3]:
            p = i // 3
            out.append((p % wa, p // wa, tuple(da[i:i + 3]), tuple(db[i:i + 3])))
    return out


# The VGA's DAC holds 6 bits a colour channel; pictures widen them to 8 bits in ways
# that differ (42 becomes 170 on the host and in DOSBox, 168 in the PC emulator's dump).
_DAC = bytes(c >> 2 for c in range(256))


def dac_values(picture):
    """(width, height, RGB bytes) with each channel as the DAC's 6-bit value, so that
    pictures widened differently compare equal."""
    w, h, data = picture
    return w, h, data.translate(_DAC)


def write_png(path, picture):
    """Writes a picture (width, height, RGB bytes) as a PNG file; returns path."""
    w, h, data = picture
    subprocess.run(["convert", "-size", f"{w}x{h}", "-depth", "8", "rgb:-", path],
                   input=data, check=True)
    return path
