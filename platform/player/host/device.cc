// The player's machine on the host: see player_twin.h.
#include <cstdio>
#include <algorithm>
#include <deque>
#include <utility>

#include "platform/player/device.h"
#include "platform/player/host/player_twin.h"

namespace {

constexpr u32 kSpaceBytes = 0x110000;  // segment FFFFh reaches 64 KB past 1 MB
constexpr u16 kFirstSegment = 0x1000;

struct Key {
  u16 key;
  u32 afterShows;
  bool isBreak;
};

// Records the BIOS modes the video layer sets.
class RecordingScreen final : public Video::Device {
 public:
  void SetBiosMode(u8 mode) override;
  void Write(const Video::RegisterWrite& w) override { twin.Write(w); }
  void ClearScreen() override { twin.ClearScreen(); }
  void Copy(const Video::Blit& blit) override { twin.Copy(blit); }
  Video::ScreenTwin twin;
};

struct Machine {
  explicit Machine(std::vector<u8> kept) : memory(std::move(kept)) {}
  std::vector<u8> memory;
  std::vector<PlayerTwin::Block> blocks;
  u32 next = kFirstSegment, end = kFirstSegment;
  u32 strays = 0;
  std::string firstStray;
  u32 now = 0, step = 1;
  std::vector<u32> retraces;
  std::deque<Key> keys;
  RecordingScreen screen;
  u8 biosMode = 3;
  bool clockRuns = false, breakHooked = false;
};

Machine* machine = new Machine(std::vector<u8>(kSpaceBytes, PlayerTwin::kFreshByte));

void RecordingScreen::SetBiosMode(u8 mode) {
  machine->biosMode = mode;
  twin.SetBiosMode(mode);
}

u32 Address(u16 segment, u16 offset) { return static_cast<u32>(segment) * 16 + offset; }

// The block that holds the address, or null.
const PlayerTwin::Block* BlockOf(u32 address) {
  for (const PlayerTwin::Block& b : machine->blocks) {
    u32 start = static_cast<u32>(b.segment) * 16;
    if (address >= start && address - start < b.paragraphs * 16) return &b;
  }
  return nullptr;
}

// True when the `count` bytes from segment:offset, offsets wrapping in the segment,
// lie inside the blocks; else the access is a stray.
bool Check(u16 segment, u16 offset, u32 count, const char* what) {
  if (count == 0) return true;
  u32 first = Address(segment, offset);
  bool wraps = offset + count > 0x10000;
  bool inside = !wraps && PlayerTwin::Room(segment, offset) >= count;
  if (wraps) {  // both pieces
    u16 head = static_cast<u16>(0x10000 - offset);
    inside = PlayerTwin::Room(segment, offset) >= head &&
             PlayerTwin::Room(segment, 0) >= count - head;
  }
  if (!inside) {
    char text[96];
    std::snprintf(text, sizeof text, "%s of %u bytes at %04X:%04X (%05X)", what,
                  static_cast<unsigned>(count), segment, offset, static_cast<unsigned>(first));
    PlayerTwin::Stray(text);
  }
  return inside;
}

u8& Byte(u16 segment, u16 offset) { return machine->memory[Address(segment, offset)]; }

// A break or key at the front of the queue, once its time has come.
Key* Front() {
  if (machine->keys.empty()) return nullptr;
  Key& k = machine->keys.front();
  return machine->retraces.size() >= k.afterShows ? &k : nullptr;
}

}  // namespace

namespace PlayerTwin {

void Reset(u32 freeParagraphs, u32 clockStep) {
  // The address space is kept, and only what the blocks covered made fresh again: no
  // write reaches anything else.
  std::vector<u8> memory;
  memory.swap(machine->memory);
  u32 used = machine->next * 16;
  std::fill(memory.begin() + kFirstSegment * 16, memory.begin() + (used < kSpaceBytes ? used : kSpaceBytes),
            PlayerTwin::kFreshByte);
  delete machine;
  machine = new Machine(std::move(memory));
  machine->end = kFirstSegment + freeParagraphs;
  if (machine->end > 0xFFFF) machine->end = 0xFFFF;
  machine->step = clockStep;
}

const std::vector<Block>& Blocks() { return machine->blocks; }
u8* At(u16 segment, u16 offset) { return &Byte(segment, offset); }

u32 Room(u16 segment, u16 offset) {
  u32 address = Address(segment, offset);
  const Block* b = BlockOf(address);
  if (!b) return 0;
  u32 toEnd = static_cast<u32>(b->segment) * 16 + b->paragraphs * 16 - address;
  u32 toSegmentEnd = 0x10000u - offset;
  return toEnd < toSegmentEnd ? toEnd : toSegmentEnd;
}

void Stray(const std::string& what) {
  if (machine->strays++ == 0) machine->firstStray = what;
}
u32 Strays() { return machine->strays; }
const std::string& FirstStray() { return machine->firstStray; }

void Advance(u32 counts) { machine->now += counts; }
u32 Now() { return machine->now; }
const std::vector<u32>& Retraces() { return machine->retraces; }

void PushKey(u16 key, u32 afterShows) { machine->keys.push_back(Key{key, afterShows, false}); }
void PushBreak(u32 afterShows) { machine->keys.push_back(Key{0, afterShows, true}); }
size_t KeysLeft() { return machine->keys.size(); }

Video::ScreenTwin& Screen() { return machine->screen.twin; }
u8 BiosMode() { return machine->biosMode; }
bool ClockRunning() { return machine->clockRuns; }
bool BreakHooked() { return machine->breakHooked; }

}  // namespace PlayerTwin

namespace PlayerDevice {

u16 Allocate(u16 paragraphs) {
  if (paragraphs == 0 || machine->next + paragraphs > machine->end) return 0;
  u16 segment = static_cast<u16>(machine->next);
  machine->blocks.push_back(PlayerTwin::Block{segment, paragraphs});
  machine->next += paragraphs + 1u;  // a paragraph between blocks, as DOS's headers take
  return segment;
}

u16 Largest() {
  return machine->end > machine->next ? static_cast<u16>(machine->end - machine->next) : 0;
}

u8 Get8(u16 segment, u16 offset) {
  return Check(segment, offset, 1, "read") ? Byte(segment, offset) : 0;
}
u16 Get16(u16 segment, u16 offset) {
  return static_cast<u16>(Get8(segment, offset) | Get8(segment, static_cast<u16>(offset + 1)) << 8);
}
void Put8(u16 segment, u16 offset, u8 value) {
  if (Check(segment, offset, 1, "write")) Byte(segment, offset) = value;
}
void Read(u16 segment, u16 offset, u8* out, u16 count) {
  if (!Check(segment, offset, count, "read")) return;
  for (u16 i = 0; i < count; ++i) out[i] = Byte(segment, static_cast<u16>(offset + i));
}
void Copy(u16 toSegment, u16 toOffset, u16 fromSegment, u16 fromOffset, u16 count) {
  if (!Check(fromSegment, fromOffset, count, "copy from") ||
      !Check(toSegment, toOffset, count, "copy to")) {
    return;
  }
  for (u16 i = 0; i < count; ++i) {
    Byte(toSegment, static_cast<u16>(toOffset + i)) = Byte(fromSegment, static_cast<u16>(fromOffset + i));
  }
}
void Fill(u16 segment, u16 offset, u16 count, u8 value) {
  if (!Check(segment, offset, count, "fill")) return;
  for (u16 i = 0; i < count; ++i) Byte(segment, static_cast<u16>(offset + i)) = value;
}
void Scatter(u16 segment, const u32* offsets, const u8* values, u16 count) {
  for (u16 i = 0; i < count; ++i) Put8(segment, static_cast<u16>(offsets[i]), values[i]);
}
u16 ReadFile(File& file, u16 segment, u16 offset, u16 count) {
  std::vector<u8> bytes(count);
  u16 got = BlockRead(file, bytes.data(), count);
  if (got && !Check(segment, offset, got, "file read")) return got;
  for (u16 i = 0; i < got; ++i) Byte(segment, static_cast<u16>(offset + i)) = bytes[i];
  return got;
}

Video::Device& Screen(u16 frameSegment) {
  machine->screen.twin.SetFrame(PlayerTwin::At(frameSegment, 0));
  return machine->screen;
}
void WaitRetrace() { machine->retraces.push_back(machine->now); }
void TextMode() { machine->biosMode = 3; }

void StartClock() { machine->clockRuns = true; }
void StopClock() { machine->clockRuns = false; }
u32 Clock() {
  u32 t = machine->now;
  machine->now += machine->step;
  return t;
}

void HookBreak() { machine->breakHooked = true; }
void UnhookBreak() { machine->breakHooked = false; }

bool TakeBreak() {
  Key* k = Front();
  if (!k || !k->isBreak || !machine->breakHooked) return false;
  k->isBreak = false;  // the BIOS's 0000h key stays
  return true;
}

bool ReadKey(u16* key) {
  Key* k = Front();
  if (!k || k->isBreak) return false;
  *key = k->key;
  machine->keys.pop_front();
  return true;
}

}  // namespace PlayerDevice
