"""The key names of the machines, in one place: the names scenarios use ('ret', 'esc',
'spc', 'up', 'f1', 'shift-p', 'ctrl-pause', ...; QEMU's monitor takes them as they are),
the X key names they stand for (DOSBox and Bochs get X key events), and the keys that
type a character."""

# The interface's key names as X (xdotool) names them, where they differ.
_X_NAMES = {"ret": "Return", "esc": "Escape", "spc": "space", "up": "Up", "down": "Down",
            "left": "Left", "right": "Right", "pause": "Pause", "backspace": "BackSpace",
            "tab": "Tab", "ctrl": "ctrl", "shift": "shift", "alt": "alt", "dot": "period"}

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
