// The repair engine: copies the backup to the target's name in 16,384-byte blocks and
// replaces, in each block, the first occurrence of the start-up calibration that
// divides into an overflow on fast processors.
#pragma once

#include "patcher/patcher_names.h"
#include "platform/types.h"

constexpr int kPatternLength = 9;
constexpr u16 kBlockSize = 16384;
constexpr int kCarrySize = 8;  // the last 8 bytes of the previous block, as written

// not ax; not dx; mov cx, 55; div cx  -->  not ax; not dx; mov ax, 55; nop; nop
extern const u8 DelayPattern[kPatternLength];
extern const u8 DelayReplacement[kPatternLength];

// Position p stands for file offset B - 8 + p while the block that begins at B is
// handled: the carry first, then the block just read.
extern u8 CopyBuffer[kCarrySize + kBlockSize];

// State of the last copy: whether any replacement was made, whether the whole source
// was copied and both files closed without error, and whether a file was created
// under TargetName (so that a failed copy can be taken back).
extern bool Patched;
extern bool CopyComplete;
extern bool DestinationCreated;

// Lowest buffer position p < count at which the 9 bytes p..p+8 equal DelayPattern,
// or -1. count is the number of bytes just read into the block area (1 to 16,384).
i16 FindPattern(u16 count);

// Copies BackupName to TargetName, patching; true when at least one replacement was
// made and the copy completed. A break held (platform/breakhold.h) stops it before the
// next block, as a failure.
bool CopyAndPatch();
