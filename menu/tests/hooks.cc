#include "menu/tests/hooks.h"

#include <cstdio>
#include <deque>

#include "menu/kerbel.h"
#include "menu/title.h"
#include "platform/console/console.h"
#include "platform/console/host/console_twin.h"
#include "platform/exec/host/exec_twin.h"
#include "platform/graph/host/memfb.h"
#include "platform/program.h"

namespace Hooks {
namespace {
std::deque<Key> later;
std::vector<BarCall> bars;
std::function<void()> typingHook;
std::function<void(const BarCall&)> barHook;
std::function<void(const FillCall&, bool)> fillHook;

void Push(const Key& k) {
  if (k.isBreak)
    ConsoleTwin::PushBreak();
  else
    ConsoleTwin::PushKey(k.character, k.scan);
}

// The program has shown what the last key did and waits for the next.
void TypeNext() {
  if (later.empty()) {
    std::fprintf(stderr, "The program waits for a key and the operator has none left.\n");
    Halt(kNoKeysLeft);
  }
  if (typingHook) typingHook();
  Push(later.front());
  later.pop_front();
}
}  // namespace

Key Char(char c) { return Key{static_cast<u8>(c), 0, false}; }
Key Extended(u8 scan) { return Key{0, scan, false}; }
Key Break() { return Key{0, 0, true}; }

void TypeLater(std::vector<Key> keys) {
  later.assign(keys.begin(), keys.end());
  ConsoleTwin::OnIdle(TypeNext);  // its count of empty looks starts afresh
}
void TypeNow(const std::vector<Key>& keys) {
  for (const Key& k : keys) Push(k);
}

std::vector<BarCall>& Bars() { return bars; }
void OnDelay(std::function<void(u16)> hook) { ConsoleTwin::OnWait(std::move(hook)); }
void OnTyping(std::function<void()> hook) { typingHook = std::move(hook); }
void OnBar(std::function<void(const BarCall&)> hook) { barHook = std::move(hook); }
void OnFill(std::function<void(const FillCall&, bool)> hook) { fillHook = std::move(hook); }

void FreshMachine(u8 videoMode, u8 cellAttr) {
  ConsoleTwin::Reset(videoMode, cellAttr);
  ExecTwin::Reset();
  later.clear();
  bars.clear();
  typingHook = nullptr;
  barHook = nullptr;
  fillHook = nullptr;
  ConsoleTwin::OnIdle(TypeNext);
  ConsoleTwin::OnWait(nullptr);
  MemOnBar([](int x1, int y1, int x2, int y2) {
    bars.push_back({x1, y1, x2, y2});
    if (barHook) barHook(bars.back());
  });
  MemOnFill([](int x, int y, u8 border, bool done) {
    if (fillHook) fillHook({x, y, border}, done);
  });
}

void StartUp() {
  Crt::ConsoleInit();
  RegisterLinkedGraphics();
}

void StartToTheTitle() {
  FreshMachine();
  StartUp();
  StartGraphics();
  ShowTitleScreen();
}

}  // namespace Hooks
