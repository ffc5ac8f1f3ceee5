"""FDPLAY's screens as its tests and `make play` expect them: the mode it takes for a
frame and the part of the frame it shows (the view)."""

# In the order FDPLAY tries them: the first that holds the frame whole, else the one
# that shows the most of it.
MODES = [(320, 200), (320, 240), (320, 400), (360, 480)]
PAN_STEP = 8  # frame pixels a cursor key moves the view


def choose_mode(w, h):
    for mode in MODES:
        if w <= mode[0] and h <= mode[1]:
            return mode
    return max(MODES, key=lambda m: (min(w, m[0]) * min(h, m[1]), -MODES.index(m)))


def centred(mode, w, h):
    """The view (frame x, frame y, screen x, screen y, width, height): a smaller frame
    in the middle of the screen, the middle of a larger one."""
    def axis(screen, frame):
        return (0, (screen - frame) // 2, frame) if frame <= screen else \
            ((frame - screen) // 2, 0, screen)
    fx, sx, vw = axis(mode[0], w)
    fy, sy, vh = axis(mode[1], h)
    return fx, fy, sx, sy, vw, vh


def panned(view, w, h, dx, dy):
    """The view moved by dx, dy frame pixels, kept inside the frame."""
    fx, fy, sx, sy, vw, vh = view
    return (min(max(fx + dx, 0), w - vw), min(max(fy + dy, 0), h - vh), sx, sy, vw, vh)


def shows(size, mode, text=(720, 400)):
    """The machine pixels of one pixel of `mode` each way when a screen of `size`
    (width, height) shows it, else None (`text`: the text mode's screen)."""
    w, h = size
    if size != text and w % mode[0] == 0 and h % mode[1] == 0:
        return w // mode[0], h // mode[1]
    return None
