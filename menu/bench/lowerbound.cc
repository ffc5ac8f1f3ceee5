// menu_lower_bound: the least work the screen needs for each drawing step that GRAPHBEN
// times, found by drawing the same steps with the menu's code over the framebuffer twin
// and looking at the video-memory bytes (8 pixels each, 80 a row) that each drawing call
// of the step changes: a bar, a rectangle, a fill, a text. Prints one line per step:
// name, bytes changed, lower bound in processor cycles.
//
// The model counts instructions, as an emulated slow PC spends about one cycle on each:
// a byte whose 8 pixels all change takes one store (a repeated store under a full bit
// mask does it, for a pattern too); a byte with only some pixels changed takes a latch
// read, a bit-mask write and the store, 3. A fill reads each byte it changes once more
// for the border test. Calls, loops and the bookkeeping of runs come on top.

#include <cstdio>
#include <vector>

#include "menu/bench/steps.h"
#include "menu/kerbel.h"
#include "platform/console/console.h"
#include "platform/graph/host/memfb.h"

namespace {

const int kWidth = 640, kHeight = 480;

struct Cost {
  long bytes = 0;
  long cycles = 0;
};

Cost Changes(const std::vector<u8>& before, const std::vector<u8>& after, bool fills) {
  Cost cost;
  for (int y = 0; y < kHeight; ++y) {
    for (int xb = 0; xb < kWidth / 8; ++xb) {
      const u8* b = &before[y * kWidth + xb * 8];
      const u8* a = &after[y * kWidth + xb * 8];
      int changed = 0;
      for (int i = 0; i < 8; ++i) changed += a[i] != b[i];
      if (!changed) continue;
      ++cost.bytes;
      cost.cycles += changed == 8 ? 1 : 3;
      if (fills) ++cost.cycles;
    }
  }
  return cost;
}

Cost step;  // of the step being drawn

// The drawing call under way as the framebuffer twin's hooks show it: a bar, a fill, or
// the strokes of rectangles and texts (lines in a row, up to the driver's next other
// call; a byte that two such calls in a row both change counts once). Its cost is what
// it has changed when the next call begins or the step ends.
enum class Call { None, Bar, Lines, Fill };
Call open = Call::None;
std::vector<u8> before;

void Close() {
  if (open == Call::None) return;
  Cost c = Changes(before, MemPicture(), open == Call::Fill);
  step.bytes += c.bytes;
  step.cycles += c.cycles;
  open = Call::None;
}

void Begin(Call call) {
  if (call == Call::Lines && open == Call::Lines) return;  // the next stroke
  Close();
  before = MemPicture();
  open = call;
}

}  // namespace

int main() {
  Crt::ConsoleInit();
  RegisterLinkedGraphics();
  StartGraphics();
  MemOnBar([](int, int, int, int) { Begin(Call::Bar); });
  MemOnLine([] { Begin(Call::Lines); });
  MemOnFill([](int, int, u8, bool done) {
    if (done)
      Close();
    else
      Begin(Call::Fill);
  });
  for (const BenchStep& s : kBenchSteps) {
    step = Cost();
    s.draw();
    Close();
    std::printf("%s %ld %ld\n", s.name, step.bytes, step.cycles);
  }
  return 0;
}
