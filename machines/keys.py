"""The key names of the machines, in one place: the names scenarios use ('ret', 'esc',
'spc', 'up', 'f1', 'shift-p', 'ctrl-pause', ...; QEMU's monitor takes them as they are),
the X key names they stand for (DOSBox and Bochs get X key events), the scancodes they
stand for (the browser PC's keyboard takes them), and the keys that type a character."""

# The interface's key names as X (xdotool) names them, where they differ.
_X_NAMES = {"ret": "Return", "esc": "Escape", "spc": "space", "up": "Up", "down": "Down",
            "left": "Left", "right": "Right", "pause": "Pause", "backspace": "BackSpace",
            "tab": "Tab", "ctrl": "ctrl", "shift": "shift", "alt": "alt", "dot": "period",
            "home": "Home", "end": "End"}

# The key names of the characters other than letters and digits that can be typed.
_CHARACTERS = {" ": "spc", "\n": "ret", "\\": "backslash", "/": "slash", ".": "dot",
               ",": "comma", "-": "minus", "=": "equal", ";": "semicolon",
               "'": "apostrophe", "*": "asterisk", ":": "shift-semicolon",
               "_": "shift-minus", ">": "shift-dot", "<": "shift-comma",
               "?": "shift-slash", "+": "shift-equal", "|": "shift-backslash",
               "\"": "shift-apostrophe"}


def x_name(name):
    """'shift-p' -> 'shift+p', 'ctrl-pause' -> 'ctrl+Pause', 'f9' -> 'F9'."""
    out = []
    for part in name.split("-"):
        if len(part) > 1 and part[0] == "f" and part[1:].isdigit():
            out.append("F" + part[1:])
        else:
            out.append(_X_NAMES.get(part, part))
    return "+".join(out)


def typed(text):
    """The key names that type text (letters, digits, blanks, line ends and the usual
    DOS punctuation); ValueError for a character no key types."""
    names = []
    for ch in text:
        if ch.isascii() and ch.isalpha():
            names.append(("shift-" + ch.lower()) if ch.isupper() else ch)
        elif ch.isascii() and ch.isdigit():
            names.append(ch)
        elif ch in _CHARACTERS:
            names.append(_CHARACTERS[ch])
        else:
            raise ValueError(f"cannot type {ch!r}")
    return names


# Set-1 scancodes (make codes; a break code is the make code + 80h, after E0h where
# it has one) of the key names every machine takes.
_CODES = {"esc": [0x01], "1": [0x02], "2": [0x03], "3": [0x04], "4": [0x05], "5": [0x06],
          "6": [0x07], "7": [0x08], "8": [0x09], "9": [0x0A], "0": [0x0B], "minus": [0x0C],
          "equal": [0x0D], "backspace": [0x0E], "tab": [0x0F], "bracket_left": [0x1A],
          "bracket_right": [0x1B], "ret": [0x1C], "semicolon": [0x27],
          "apostrophe": [0x28], "grave_accent": [0x29], "backslash": [0x2B], "comma": [0x33],
          "dot": [0x34], "slash": [0x35], "asterisk": [0x37], "spc": [0x39],
          "up": [0xE0, 0x48], "down": [0xE0, 0x50], "left": [0xE0, 0x4B],
          "right": [0xE0, 0x4D], "home": [0xE0, 0x47], "end": [0xE0, 0x4F],
          "pgup": [0xE0, 0x49], "pgdn": [0xE0, 0x51], "insert": [0xE0, 0x52],
          "delete": [0xE0, 0x53], "f11": [0x57], "f12": [0x58],
          "shift": [0x2A], "ctrl": [0x1D], "alt": [0x38]}
_CODES.update({c: [code] for row, first in (("qwertyuiop", 0x10), ("asdfghjkl", 0x1E),
                                            ("zxcvbnm", 0x2C))
               for code, c in enumerate(row, first)})
_CODES.update({f"f{n}": [0x3A + n] for n in range(1, 11)})
# Ctrl-Break: with Ctrl down, Pause sends E0 46 E0 C6.
_CTRL_PAUSE = [0xE0, 0x46]


def _break_code(make):
    return make[:-1] + [make[-1] | 0x80]


def scancodes(name):
    """(press, release) scancode lists of a key name ('ret', 'shift-h', 'ctrl-pause')."""
    *mods, key = name.lower().split("-")
    if key == "pause" and mods == ["ctrl"]:
        keys = [_CODES["ctrl"], _CTRL_PAUSE]
    else:
        try:
            keys = [_CODES[m] for m in mods] + [_CODES[key]]
        except KeyError:
            raise ValueError(f"no key named {name!r}") from None
    press = [c for k in keys for c in k]
    release = [c for k in reversed(keys) for c in _break_code(k)]
    return press, release
