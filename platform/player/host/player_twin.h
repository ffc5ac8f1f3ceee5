// The host's stand-in for the machine beneath a player (platform/player/device.h), for
// tests and the fuzzer: a real-mode address space whose free memory is handed out in
// blocks, with every far access checked to lie inside one of them; a clock that moves
// only as the test says; scripted keys and breaks; the video layer's screen model.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"
#include "platform/video/host/screen_twin.h"

namespace PlayerTwin {

constexpr u8 kFreshByte = 0xA5;  // every byte of memory after Reset

// A fresh machine: `freeParagraphs` of free memory from segment 1000h on, filled with
// kFreshByte; no blocks, no keys, the clock at 0 and moving `clockStep` counts at each
// read, text mode, no break hooked.
void Reset(u32 freeParagraphs = 0x8000, u32 clockStep = 1);

struct Block {
  u16 segment;
  u32 paragraphs;
};
// The blocks handed out, in the order they were.
const std::vector<Block>& Blocks();

// The byte at segment:offset of the address space (not checked).
u8* At(u16 segment, u16 offset);
// Bytes from segment:offset to the end of the block that holds it and no further than
// the end of its segment; 0 outside every block.
u32 Room(u16 segment, u16 offset);

// Accesses that left the blocks: counted, not done; the first one described.
void Stray(const std::string& what);
u32 Strays();
const std::string& FirstStray();

// The clock: moves on by `counts` (a routine's time, a pause of the test).
void Advance(u32 counts);
u32 Now();
// The clock's reading at each retrace wait, in order: one for each frame shown.
const std::vector<u32>& Retraces();

// A key as the BIOS gives it (scan code high, character low), waiting once `afterShows`
// retraces have passed; a break the same way (a handler hooked notes it, and the BIOS
// leaves a 0000h key in its place).
void PushKey(u16 key, u32 afterShows = 0);
void PushBreak(u32 afterShows = 0);
size_t KeysLeft();

Video::ScreenTwin& Screen();
u8 BiosMode();        // the last mode set through the BIOS (3 after Reset)
bool ClockRunning();
bool BreakHooked();

}  // namespace PlayerTwin
