// The console's machine on the host: an 80 x 25 cell array with a cursor, a scripted
// keyboard and a timer that only adds up what it is asked to wait.

#include "platform/console/device.h"

#include <deque>
#include <functional>
#include <string>

#include "platform/console/host/console_twin.h"
#include "platform/console/textfont.h"

namespace {

struct Key {
  u16 code;
  bool isBreak;
};

struct Machine {
  u8 mode = 3;
  u16 cells[TextDevice::kRows][TextDevice::kColumns];
  u8 column = 0, row = 0;
  std::deque<Key> keys;
  bool breakRaised = false;
  bool biosBreakFlag = false;  // 0040:0071 bit 7: left set by a break passed on
  u32 delayTotal = 0;
  int delayCalls = 0;
  int flushCalls = 0;
  // Glyphs loaded since the last mode set, by code (empty: the BIOS's own font).
  std::string loaded[256];
  int fontLoads = 0;
  std::function<void()> idleHook;
  int emptyLooks = 0;  // in a row
  std::function<void(u16)> waitHook;
};

Machine machine;

// A break at the front of the queue is pressed now.
void Advance() {
  if (!machine.keys.empty() && machine.keys.front().isBreak) {
    machine.breakRaised = true;
    machine.keys.front() = Key{0x0000, false};
  }
}

bool IsTextMode(u8 mode) { return mode == 2 || mode == 3 || mode == 7; }

}  // namespace

namespace TextDevice {

void EnsureColourText() {
  if (IsTextMode(machine.mode)) return;
  machine.mode = 3;  // a mode set clears the screen, homes the cursor, restores the font
  for (std::string& glyph : machine.loaded) glyph.clear();
  for (auto& row : machine.cells)
    for (u16& cell : row) cell = 0x0720;
  machine.column = machine.row = 0;
}

u8 AttributeAtCursor() { return static_cast<u8>(machine.cells[machine.row][machine.column] >> 8); }

u16 ReadCell(u8 column, u8 row) { return machine.cells[row][column]; }

void WriteCell(u8 column, u8 row, u16 cell) { machine.cells[row][column] = cell; }

void GetCursor(u8& column, u8& row) {
  column = machine.column;
  row = machine.row;
}

void SetCursor(u8 column, u8 row) {
  machine.column = column;
  machine.row = row;
}

bool KeyWaiting() {
  Advance();
  // The second empty look in a row is the idle hook's turn; the keys it types count.
  if (machine.keys.empty() && machine.idleHook && ++machine.emptyLooks == 2) {
    machine.emptyLooks = 0;
    machine.idleHook();
    Advance();
  }
  if (!machine.keys.empty()) machine.emptyLooks = 0;
  return !machine.keys.empty();
}

u16 NextKey() {
  Advance();
  if (machine.keys.empty()) return 0;  // a test that reads more keys than it scripted
  u16 code = machine.keys.front().code;
  machine.keys.pop_front();
  return code;
}

void FlushTypeAhead() {
  ++machine.flushCalls;
  machine.keys.clear();
}

void InstallBreakHandler() {}

bool TakeBreak() {
  Advance();
  bool raised = machine.breakRaised;
  machine.breakRaised = false;
  return raised;
}

bool TakeStartBreak() { return TakeBreak() || machine.biosBreakFlag; }

void ForgetBreak() {
  machine.breakRaised = false;
  machine.biosBreakFlag = false;
}

void Wait(u16 ms) {
  if (machine.waitHook) machine.waitHook(ms);
  machine.delayTotal += ms;
  ++machine.delayCalls;
}

void LoadGlyphs(u8 first, u16 count, const u8* glyphs) {
  ++machine.fontLoads;
  if (!IsTextMode(machine.mode)) return;  // the call serves text modes only
  for (u16 i = 0; i < count && first + i < 256; ++i)
    machine.loaded[first + i].assign(reinterpret_cast<const char*>(glyphs) + i * kTextFontRows, kTextFontRows);
}

}  // namespace TextDevice

namespace ConsoleTwin {

void Reset(u8 videoMode, u8 cellAttr, u8 column, u8 row) {
  machine = Machine();
  machine.mode = videoMode;
  for (auto& r : machine.cells)
    for (u16& cell : r) cell = static_cast<u16>(cellAttr << 8 | ' ');
  machine.column = column;
  machine.row = row;
}

void SetCell(u8 column, u8 row, u8 character, u8 attr) {
  machine.cells[row][column] = static_cast<u16>(attr << 8 | character);
}

void SetVideoMode(u8 mode) {
  machine.mode = mode;
  for (std::string& glyph : machine.loaded) glyph.clear();
}

std::string LoadedGlyph(u8 code) { return machine.loaded[code]; }
int FontLoads() { return machine.fontLoads; }

u8 VideoMode() { return machine.mode; }
u8 Char(u8 column, u8 row) { return static_cast<u8>(machine.cells[row][column]); }
u8 Attr(u8 column, u8 row) { return static_cast<u8>(machine.cells[row][column] >> 8); }
u8 CursorColumn() { return machine.column; }
u8 CursorRow() { return machine.row; }

std::string Text() {
  std::string text;
  for (auto& r : machine.cells) {
    for (u16 cell : r) text += static_cast<char>(cell & 0xFF);
    text += '\n';
  }
  return text;
}

std::string CellBytes() {
  std::string bytes;
  for (auto& r : machine.cells)
    for (u16 cell : r) {
      bytes += static_cast<char>(cell & 0xFF);
      bytes += static_cast<char>(cell >> 8);
    }
  return bytes;
}

void PushKey(u8 character, u8 scan) { machine.keys.push_back(Key{static_cast<u16>(scan << 8 | character), false}); }

void PushExtended(u8 scan) { PushKey(0, scan); }

void PushText(const char* text) {
  while (*text) PushKey(static_cast<u8>(*text++));
}

void PushBreak() { machine.keys.push_back(Key{0, true}); }

void BreakDuringStart() {
  machine.breakRaised = true;
  machine.biosBreakFlag = true;
}

void LeaveBiosBreakFlag() { machine.biosBreakFlag = true; }

bool BiosBreakFlag() { return machine.biosBreakFlag; }

int KeysWaiting() { return static_cast<int>(machine.keys.size()); }

void OnIdle(std::function<void()> hook) {
  machine.idleHook = std::move(hook);
  machine.emptyLooks = 0;
}

void OnWait(std::function<void(u16)> hook) { machine.waitHook = std::move(hook); }

u32 DelayTotal() { return machine.delayTotal; }
int DelayCalls() { return machine.delayCalls; }
int FlushCalls() { return machine.flushCalls; }

}  // namespace ConsoleTwin

// The picture needs the cells; png.cc reads them through this.
u16 ConsoleTwinCell(u8 column, u8 row) { return machine.cells[row][column]; }
