"""The routines of the frame decoder image as players rely on them, for the tests that
read the image, the object and the includes back: in image order (place k at offset
3 * (k - 1)), each with its arguments in push order (in = far pointer read, out = far
pointer written, word = 16 bits) and whether it clears DF on entry."""

ROUTINES = [
    ("DecodeByteDelta", [("in", "Source"), ("out", "Dest"), ("word", "Stride")], True),
    ("DecodeByteRun", [("in", "Source"), ("out", "Dest"), ("word", "Stride"),
                       ("word", "Lines")], True),
    ("DecodeWordDelta", [("in", "Source"), ("out", "Dest"), ("word", "Stride")], True),
    ("LoadPalettePackets", [("in", "Source"), ("out", "Palette")], True),
    ("SetPalettePackets64", [("in", "Source")], True),
    ("SetPalettePackets256", [("in", "Source")], True),
    ("SetColourRange64", [("in", "Colours"), ("word", "First"), ("word", "Count")], True),
    ("SetColourRange256", [("in", "Colours"), ("word", "First"), ("word", "Count")], True),
    ("SetColourZeroGrey", [("word", "Level")], False),
]
SIZES = {"in": 4, "out": 4, "word": 2}


def arg_bytes(args):
    """The bytes a routine with these arguments removes when it returns."""
    return sum(SIZES[kind] for kind, _ in args)
