#include "menu/tests/hooks.h"

#include <deque>

#include "menu/kerbel.h"
#include "menu/title.h"
#include "platform/console/console.h"
#include "platform/console/host/console_twin.h"
#include "platform/exec/host/exec_twin.h"

namespace Hooks {
namespace {
std::deque<Key> later;
int idlePolls;  // empty polls in a row
std::vector<BarCall> bars;
std::function<void(u16)> delayHook;
std::function<void()> typingHook;
std::function<void(const BarCall&)> barHook;
std::function<void(const FillCall&, bool)> fillHook;

void Push(const Key& k) {
  if (k.isBreak)
    ConsoleTwin::PushBreak();
  else
    ConsoleTwin::PushKey(k.character, k.scan);
}
}  // namespace

Key Char(char c) { return Key{static_cast<u8>(c), 0, false}; }
Key Extended(u8 scan) { return Key{0, scan, false}; }
Key Break() { return Key{0, 0, true}; }

void TypeLater(std::vector<Key> keys) {
  later.assign(keys.begin(), keys.end());
  idlePolls = 0;
}
void TypeNow(const std::vector<Key>& keys) {
  for (const Key& k : keys) Push(k);
}

std::vector<BarCall>& Bars() { return bars; }
void OnDelay(std::function<void(u16)> hook) { delayHook = std::move(hook); }
void OnTyping(std::function<void()> hook) { typingHook = std::move(hook); }
void OnBar(std::function<void(const BarCall&)> hook) { barHook = std::move(hook); }
void OnFill(std::function<void(const FillCall&, bool)> hook) { fillHook = std::move(hook); }

void Reset() {
  later.clear();
  idlePolls = 0;
  bars.clear();
  delayHook = nullptr;
  typingHook = nullptr;
  barHook = nullptr;
  fillHook = nullptr;
}

void StartToTheTitle() {
  ConsoleTwin::Reset();
  ExecTwin::Reset();
  Reset();
  Crt::ConsoleInit();
  RegisterLinkedGraphics();
  StartGraphics();
  ShowTitleScreen();
}

}  // namespace Hooks

// The linker sends the program's calls here (-Wl,--wrap=<symbol>).
extern "C" {
bool __real__ZN3Crt10KeyPressedEv();
bool __wrap__ZN3Crt10KeyPressedEv() {
  if (__real__ZN3Crt10KeyPressedEv()) {
    Hooks::idlePolls = 0;
    return true;
  }
  // The operator types once the program has found the keyboard empty and gone on to
  // poll again, i.e. after it has shown what the last key did.
  if (++Hooks::idlePolls < 2) return false;
  Hooks::idlePolls = 0;
  if (Hooks::later.empty()) throw Hooks::KeysRanOut{};
  if (Hooks::typingHook) Hooks::typingHook();
  Hooks::Push(Hooks::later.front());
  Hooks::later.pop_front();
  return __real__ZN3Crt10KeyPressedEv();
}

void __real__Z3Bariiii(int, int, int, int);
void __wrap__Z3Bariiii(int x1, int y1, int x2, int y2) {
  Hooks::bars.push_back({x1, y1, x2, y2});
  if (Hooks::barHook) Hooks::barHook(Hooks::bars.back());
  __real__Z3Bariiii(x1, y1, x2, y2);
}

void __real__Z9FloodFilliii(int, int, int);
void __wrap__Z9FloodFilliii(int x, int y, int border) {
  if (Hooks::fillHook) Hooks::fillHook({x, y, border}, false);
  __real__Z9FloodFilliii(x, y, border);
  if (Hooks::fillHook) Hooks::fillHook({x, y, border}, true);
}

void __real__ZN3Crt5DelayEt(u16);
void __wrap__ZN3Crt5DelayEt(u16 ms) {
  if (Hooks::delayHook) Hooks::delayHook(ms);
  __real__ZN3Crt5DelayEt(ms);
}
}
