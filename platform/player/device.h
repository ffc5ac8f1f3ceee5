// What an animation player needs from the machine beneath it: blocks of memory outside
// its own segment and the bytes in them, reads from a file into a block, the screen
// (the video layer's device, the retrace, text mode back), the fine clock, the keyboard
// and the break. The DOS build drives DOS, the BIOS, the timer chip and the VGA; the
// host build is the twin that tests and the fuzzer script and inspect
// (host/player_twin.h). The player's decisions above this line are shared.
#pragma once

#include "platform/files.h"
#include "platform/types.h"
#include "platform/video/video.h"

namespace PlayerDevice {

// --- Memory blocks -----------------------------------------------------------------------
// A block of `paragraphs` x 16 bytes; its segment, or 0 when no free block is that large.
u16 Allocate(u16 paragraphs);
// Paragraphs of the largest block that could be had now.
u16 Largest();

// Bytes of far memory at segment:offset; offsets wrap inside their segment.
u8 Get8(u16 segment, u16 offset);
u16 Get16(u16 segment, u16 offset);
void Put8(u16 segment, u16 offset, u8 value);
// `count` bytes into our own memory at `out`.
void Read(u16 segment, u16 offset, u8* out, u16 count);
// `count` bytes between two places of far memory, first byte first.
void Copy(u16 toSegment, u16 toOffset, u16 fromSegment, u16 fromOffset, u16 count);
void Fill(u16 segment, u16 offset, u16 count, u8 value);
// `count` bytes to places of one segment, in order: values[i] at the low 16 bits of
// offsets[i] (other writers' last pixels, stored into a frame after its chunk).
void Scatter(u16 segment, const u32* offsets, const u8* values, u16 count);
// Reads up to `count` bytes of `file` to segment:offset; the bytes read, 0 after an
// error, whose code IOResult then gives.
u16 ReadFile(File& file, u16 segment, u16 offset, u16 count);

// --- The screen --------------------------------------------------------------------------
// The video layer's device, its frame the block at `frameSegment`.
Video::Device& Screen(u16 frameSegment);
// Returns at the start of a vertical retrace.
void WaitRetrace();
// Back to 80 x 25 colour text (BIOS mode 3).
void TextMode();

// --- The fine clock ----------------------------------------------------------------------
constexpr u32 kClockHz = 1193182;
// Starts the clock (the timer chip's channel 0 in a mode whose count can be read, at
// the BIOS's period) and stops it (the mode found before back).
void StartClock();
void StopClock();
// Counts since some moment, kClockHz a second, modulo 2^32; only while it runs.
u32 Clock();

// --- Keys and the break ------------------------------------------------------------------
// Takes Ctrl-Break and Ctrl-C (INT 1Bh, INT 23h) for the player, and gives them back.
void HookBreak();
void UnhookBreak();
// True once for each break since the last call, while hooked.
bool TakeBreak();
// The BIOS's word for a waiting key (scan code high, character low), which is taken;
// false when none waits.
bool ReadKey(u16* key);

}  // namespace PlayerDevice
