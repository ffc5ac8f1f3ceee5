// Chunks of other FLIC writers, brought into the form the pixel routines decode.
//
// Writers that follow the format's published description part from the routines in
// two places, and a player repairs such chunks around the routines, which stay as they
// are:
//  - BYTE_RUN: the published description has readers ignore each line's packet-count
//    byte and end a line when its packets have covered the frame's width, so writers
//    leave that byte 0 or let it wrap past 255; the routine ends a line by it.
//    RepairByteRun rewrites each count from the width where the two disagree. A line
//    of more than 255 packets has its packets merged until the count fits: literal
//    packets with their literal neighbours (a one-pixel run counts as literal), runs of
//    one value with each other, empty runs dropped.
//  - DELTA_FLC: a word whose top bits are 10 puts its low byte into the last pixel of
//    the current line (of an odd-width frame); the routine reads every word with the
//    top bit set as a line skip. RepairWordDelta takes those words out of the chunk and
//    keeps their pixels in LastPixels, which the player stores into the frame after
//    the routine has decoded the chunk.
//
// Both work in place, on a chunk's data (the bytes behind its header), through
// ByteAccess, so that a DOS player can repair a chunk held in far memory. Neither
// allocates. A chunk that needs nothing is only read; one that cannot be repaired is
// left exactly as it was, and the outcome says why. Freestanding, for DOS and host.
#pragma once

#include "platform/types.h"

namespace ForeignChunks {

// Bytes read and written by position: a chunk's data or a frame. The repairs read
// blocks into a window of their own and move what they keep in blocks; memory that a
// player reaches only through calls (far memory) does both faster than byte by byte.
class ByteAccess {
 public:
  virtual u8 Get(u32 pos) = 0;
  virtual void Put(u32 pos, u8 value) = 0;
  // `count` bytes from `pos` into `out`.
  virtual void Read(u32 pos, u8* out, u16 count) {
    for (u16 i = 0; i < count; ++i) out[i] = Get(pos + i);
  }
  // `count` bytes from `from` to the lower position `to`, first byte first.
  virtual void MoveDown(u32 to, u32 from, u32 count) {
    for (u32 i = 0; i < count; ++i) Put(to + i, Get(from + i));
  }

 protected:
  ~ByteAccess() = default;
};

enum class Outcome : u8 {
  kAsWritten,          // nothing to repair: the chunk was only read
  kRepaired,           // rewritten in place, *size is its new length
  kChunkEnds,          // the chunk ends before its last field: left for the routine
  kTooManyPackets,     // a BYTE_RUN line needs more than 255 packets, merged or not
  kTooManyLastPixels,  // more DELTA_FLC last pixels than LastPixels holds
  kOutsideFrame,       // a DELTA_FLC last pixel lies outside the frame
};

// True when the chunk may go to the routine (repaired or as it was).
inline bool Decodable(Outcome outcome) {
  return outcome == Outcome::kAsWritten || outcome == Outcome::kRepaired ||
         outcome == Outcome::kChunkEnds;
}

// A short English text for messages.
const char* OutcomeText(Outcome outcome);

// One for each line of a frame of up to 512 lines (every odd-width frame of one
// segment that is 129 pixels wide or wider).
constexpr u16 kLastPixelsMax = 512;

// The last pixels taken out of one DELTA_FLC chunk: frame offsets and their values.
class LastPixels {
 public:
  u16 Count() const { return count_; }
  u32 Offset(u16 i) const { return offsets_[i]; }
  u8 Value(u16 i) const { return values_[i]; }
  // All of them, Count() each, for a store of the player's own.
  const u32* Offsets() const { return offsets_; }
  const u8* Values() const { return values_; }

  // Writes every pixel into the frame, in the order the chunk gave them.
  void Store(ByteAccess& frame) const;

  void Clear() { count_ = 0; }
  // A second pixel for the offset of the latest one replaces its value; false when
  // the storage is full.
  bool Add(u32 offset, u8 value);
  // Forgets the latest pixel when it has this offset (a later packet covers it).
  void Forget(u32 offset);

  // The storage, for a repair that fills it by itself (FDPLAY's assembly) as Add and
  // Forget would, and then says how many pixels it holds.
  struct Slots {
    u32* offsets;
    u8* values;
  };
  Slots SlotsToFill() { return Slots{offsets_, values_}; }
  void Filled(u16 count) { count_ = count; }

 private:
  u32 offsets_[kLastPixelsMax];
  u8 values_[kLastPixelsMax];
  u16 count_ = 0;
};

// BYTE_RUN data of *size bytes for a frame `width` pixels wide and `lines` high.
Outcome RepairByteRun(ByteAccess& chunk, u32* size, u16 width, u16 lines);

// DELTA_FLC data of *size bytes for a frame `width` pixels wide, lines `stride` bytes
// apart, `frameBytes` long. Frames of at most 64 KB take positions modulo 65536, as
// the routine does in its segment. `pixels` is cleared and then holds the last pixels
// to store after the call (none unless the outcome is kRepaired).
Outcome RepairWordDelta(ByteAccess& chunk, u32* size, u16 width, u16 stride,
                        u32 frameBytes, LastPixels* pixels);

}  // namespace ForeignChunks
