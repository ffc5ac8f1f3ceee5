// The scenes and what each one is for:
//  SCENE.FLI  320x200, COLOR_64: bands of whole-line runs (runs across 255 pixels), a
//             patch of noise (literal packets), a box that moves (DELTA_FLI runs and
//             copies), two sprites on one line 290 pixels apart (a column skip over
//             255), a colour cycle over entries 250 to 5 (a range that wraps: two
//             packets), a frame that changes nothing, a black frame (BLACK), the scene
//             back (BYTE_RUN), a frame that changes only the last line (a line skip over
//             most of the frame).
//  SCENE.FLC  320x204, the largest frame a segment holds for the DOS caller, COLOR_256
//             with three ranges a frame, one of them wrapping; DELTA_FLC with skip
//             words, fills and copies of words; a band recoloured over the whole width
//             (fills of more than 128 words); the last line alone.
//  ODD.FLC    99x57, an odd width: words that end on a line's last pixel (starting
//             on an odd column), a frame of noise (COPY), black, unchanged.
//  TALL.FLC   2x20000: line skips of more than 16384 lines (two skip words).
#include "tools/flicenc/scenes.h"

#include <random>

namespace flicenc {
namespace {

class Canvas {
 public:
  Canvas(u16 width, u16 height, u8 colour) : width_(width), pixels_(size_t{width} * height, colour) {}

  void Box(int x0, int y0, int w, int h, u8 colour) {
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) Set(x, y, colour);
    }
  }
  void Checker(int x0, int y0, int w, int h, u8 a, u8 b) {
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) Set(x, y, ((x + y) & 1) ? a : b);
    }
  }
  void Noise(int x0, int y0, int w, int h, u32 seed, u8 low, u8 high) {
    std::mt19937 rng(seed);
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) {
        Set(x, y, static_cast<u8>(low + rng() % (high - low + 1u)));
      }
    }
  }
  void Set(int x, int y, u8 colour) {
    size_t at = size_t(y) * width_ + size_t(x);
    if (x >= 0 && x < width_ && y >= 0 && at < pixels_.size()) pixels_[at] = colour;
  }
  std::vector<u8> Pixels() const { return pixels_; }

 private:
  u16 width_;
  std::vector<u8> pixels_;
};

// Entry 0 black, 1 to 15 bright colours, 16 to 255 three ramps.
std::array<u8, 768> BasePalette() {
  std::array<u8, 768> p{};
  const u8 bright[15][3] = {{255, 0, 0},   {0, 255, 0},     {0, 0, 255},   {255, 255, 0},
                            {0, 255, 255}, {255, 0, 255},   {255, 255, 255}, {128, 0, 0},
                            {0, 128, 0},   {0, 0, 128},     {128, 128, 0}, {0, 128, 128},
                            {128, 0, 128}, {192, 192, 192}, {64, 64, 64}};
  for (unsigned i = 1; i < 16; ++i) {
    for (unsigned k = 0; k < 3; ++k) p[3 * i + k] = bright[i - 1][k];
  }
  for (unsigned i = 16; i < 256; ++i) {
    unsigned t = i - 16, ramp = t / 80, level = (t % 80) * 255 / 79;
    p[3 * i + 0] = static_cast<u8>(ramp == 0 ? level : ramp == 1 ? level / 3 : 255 - level);
    p[3 * i + 1] = static_cast<u8>(ramp == 1 ? level : level / 2);
    p[3 * i + 2] = static_cast<u8>(ramp == 2 ? level : 255 - level);
  }
  return p;
}

// The `count` entries from `first` on (wrapping past 255) turned by `steps`.
void Cycle(std::array<u8, 768>* p, unsigned first, unsigned count, unsigned steps) {
  std::array<u8, 768> was = *p;
  for (unsigned i = 0; i < count; ++i) {
    unsigned to = (first + i) % 256, from = (first + (i + steps) % count) % 256;
    for (unsigned k = 0; k < 3; ++k) (*p)[3 * to + k] = was[3 * from + k];
  }
}

// Horizontal bands over the whole width: lines of one colour, runs longer than 255.
void Bands(Canvas* c, int width, int height, int count, int first, int step) {
  for (int band = 0; band < count; ++band) {
    c->Box(0, band * height, width, height, static_cast<u8>(first + step * band));
  }
}

// A box with a border of one colour and a checkered inside.
void CheckeredBox(Canvas* c, int x, int y, int w, int h, int border, u8 frame, u8 a, u8 b) {
  c->Box(x, y, w, h, frame);
  c->Checker(x + border, y + border, w - 2 * border, h - 2 * border, a, b);
}

// Picture `index` becomes picture `index - 1` with every `step`th pixel of the last
// line, from `from` on, in `colour`.
void OnlyTheLastLine(Scene* s, size_t index, int from, int step, u8 colour) {
  Picture& p = s->pictures[index];
  p = s->pictures[index - 1];
  size_t line = size_t{s->settings.height - 1u} * s->settings.width;
  for (int x = from; x < s->settings.width; x += step) p.pixels[line + x] = colour;
}

// Pictures 0 to count - 1 drawn by `draw(t, at)`, `at` being t except for picture
// `repeat`, which is drawn as the one before it.
template <typename Draw>
void Frames(Scene* s, unsigned count, unsigned repeat, Draw draw) {
  for (unsigned t = 0; t < count; ++t) s->pictures.push_back(draw(t, t == repeat ? t - 1 : t));
}

Scene SceneFli() {
  Scene s{"SCENE.FLI", {Format::kFli, 320, 200, 70}, {}};
  Frames(&s, 20, 6, [](unsigned t, unsigned at) {
    Canvas c(320, 200, 20);
    Bands(&c, 320, 10, 20, 20, 4);
    c.Noise(200, 20, 64, 64, 7, 16, 240);
    // A strip of the cycled colours, entries 250 to 255 and 0 to 5.
    for (int x = 0; x < 320; ++x) c.Box(x, 188, 1, 8, static_cast<u8>((250 + x / 4 % 12) % 256));
    int bx = 10 + 12 * int(at), by = 40 + 4 * int(at);
    CheckeredBox(&c, bx, by, 40, 30, 4, 7, 1, 3);
    u8 sprite = static_cast<u8>(9 + at % 5);
    c.Box(4, 150, 4, 4, sprite);
    c.Box(298, 150, 4, 4, sprite);
    Picture p{c.Pixels(), BasePalette()};
    Cycle(&p.palette, 250, 12, at);
    if (t == 10) p.pixels.assign(p.pixels.size(), 0);
    return p;
  });
  OnlyTheLastLine(&s, 14, 0, 3, 15);
  return s;
}

Scene SceneFlc() {
  Scene s{"SCENE.FLC", {Format::kFlc, 320, 204, 50}, {}};
  Frames(&s, 16, 9, [](unsigned t, unsigned at) {
    Canvas c(320, 204, 30);
    Bands(&c, 320, 17, 12, 30, 9);
    if (t >= 5) c.Box(0, 68, 320, 17, static_cast<u8>(200 + t));  // a band recoloured
    c.Noise(10, 120, 90, 60, 11, 16, 250);
    int bx = 300 - 17 * int(at), by = 10 + 9 * int(at);
    CheckeredBox(&c, bx, by, 50, 36, 6, 6, 2, 4);
    c.Box(150, 190, 2 + 2 * int(at), 5, 12);
    Picture p{c.Pixels(), BasePalette()};
    if (at > 0) {  // three ranges: 16 to 23, 100 to 103, and 252 to 3 across the end
      Cycle(&p.palette, 16, 8, at);
      for (unsigned k = 0; k < 12; ++k) p.palette[300 + k] = static_cast<u8>(at * 16 + k);
      Cycle(&p.palette, 252, 8, at);
    }
    return p;
  });
  OnlyTheLastLine(&s, 12, 1, 2, 1);
  return s;
}

Scene SceneOdd() {
  Scene s{"ODD.FLC", {Format::kFlc, 99, 57, 100}, {}};
  Frames(&s, 12, 8, [](unsigned t, unsigned at) {
    Canvas c(99, 57, 40);
    c.Box(0, 0, 99, 3, 41);
    // A box that slides out of the right edge: its last column is the line's last
    // pixel, which only a word that starts on an odd column reaches.
    int bx = 60 + 4 * int(at);
    CheckeredBox(&c, bx, 10 + int(at), 20, 14, 2, 5, 3, 7);
    c.Set(98, 56, static_cast<u8>(100 + at));  // the frame's last pixel
    c.Set(0, 56, static_cast<u8>(120 + at));
    c.Set(98, 20 + int(at), static_cast<u8>(140 + at));
    Picture p{c.Pixels(), BasePalette()};
    Cycle(&p.palette, 254, 4, at);
    if (t == 4) {
      Canvas noise(99, 57, 0);
      noise.Noise(0, 0, 99, 57, 3, 0, 255);
      p.pixels = noise.Pixels();
    }
    if (t == 6) p.pixels.assign(p.pixels.size(), 0);
    return p;
  });
  return s;
}

Scene SceneTall() {
  Scene s{"TALL.FLC", {Format::kFlc, 2, 20000, 200}, {}};
  Canvas c(2, 20000, 0);
  Bands(&c, 2, 100, 200, 16, 1);
  Picture p{c.Pixels(), BasePalette()};
  s.pictures.push_back(p);
  p.pixels[0] = 1;
  p.pixels[2 * 19999 + 1] = 2;  // the first and the last line
  s.pictures.push_back(p);
  p.pixels[2 * 19999] = 3;  // the last line alone
  s.pictures.push_back(p);
  p.pixels[2 * 5] = p.pixels[2 * 5 + 1] = 4;  // line 5 and 16384 lines further
  p.pixels[2 * 16389 + 1] = 5;
  s.pictures.push_back(p);
  return s;
}

}  // namespace

std::vector<Scene> Scenes() { return {SceneFli(), SceneFlc(), SceneOdd(), SceneTall()}; }

}  // namespace flicenc
