// Test hooks on the twins beneath the menu: an operator who types each key only when the
// program has found the keyboard empty and ends the program when it waits for a key
// after the last, a log of the bars drawn, and a look at the screen at every bar,
// around every fill and at every Delay.
#pragma once

#include <functional>
#include <vector>

#include "platform/types.h"

namespace Hooks {

struct Key {
  u8 character;
  u8 scan;
  bool isBreak;
};
Key Char(char c);
Key Extended(u8 scan);
Key Break();
constexpr u8 kScanUp = 72, kScanDown = 80, kScanF1 = 59;

// Keys for the operator to type one at a time: each arrives when the program has polled
// the keyboard twice in a row and found it empty (it has drawn what the last key did).
// When the program waits so with none left, the operator ends it through Halt with
// kNoKeysLeft, said on standard error: the menu under test is stuck.
void TypeLater(std::vector<Key> keys);
constexpr u8 kNoKeysLeft = 254;
void TypeNow(const std::vector<Key>& keys);  // into the type-ahead buffer at once

// Called when the operator is about to type a later key: the screen is what they see.
void OnTyping(std::function<void()> hook);

struct BarCall {
  int x1, y1, x2, y2;
  bool operator==(const BarCall& o) const {
    return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2;
  }
};
std::vector<BarCall>& Bars();
// Called at every Bar before it is drawn (e.g. to look at the screen just before); its
// corners as the screen takes them.
void OnBar(std::function<void(const BarCall&)> hook);

struct FillCall {
  int x, y, border;
};
// Called at every FloodFill twice: before it paints (done false) and after (done true).
void OnFill(std::function<void(const FillCall&, bool done)> hook);

// Called at every Crt::Delay before it waits (e.g. to look at the screen then).
void OnDelay(std::function<void(u16 ms)> hook);

// A machine as the program finds it: the console twin reset to the video mode and the
// cell attribute (ConsoleTwin::Reset), no drives or programs, no keys, no bars, no
// hooks but the operator and the recorders.
void FreshMachine(u8 videoMode = 3, u8 cellAttr = 0x07);

// What the program does before its main cycle: the console and the graphics linked in.
void StartUp();

// The program up to its selection menu: a fresh machine, the start-up, then graphics
// started and the title drawn.
void StartToTheTitle();

}  // namespace Hooks
