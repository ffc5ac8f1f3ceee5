"""RGB pixels of a PNG through ImageMagick, and pixel-by-pixel comparison."""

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
