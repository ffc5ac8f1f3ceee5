// BYTE_RUN and DELTA_FLC chunks larger than a player's chunk buffer, decoded a buffer at
// a time. The whole encoded lines that the buffer holds are checked and repaired by the
// chunk walk as a chunk of their own, for a frame of just the lines they cover, and
// decoded at their place in the frame; the bytes of the next, partial line move to the
// buffer's start, and the buffer fills again from the file.
//
// A piece never reaches past the end of the band (framedec/frame_bands.h) where it
// starts, so that its lines lie in one segment of the frame block and every position a
// routine can reach from it stays inside that block.
//
// A DELTA_FLC line keeps the words before its packet count (line skips, another
// writer's last pixel) and its packets together. Each piece becomes a DELTA_FLC chunk
// of its own: its line count is written into the two bytes just before its first line,
// and its frame starts at the frame line reached so far, where line skips that lead the
// piece have moved it (those words are then passed over, not decoded). A piece's frame
// runs to its band's end, so that a packet that runs on past its line's end, as the
// frame-wide check lets it, is decoded as it is in the whole frame.
// Freestanding, without allocation, for DOS and host.
#pragma once

#include "framedec/chunk_walk.h"

namespace ChunkPieces {

// What the player does for the pieces.
class Player {
 public:
  // Reads up to `count` of the chunk's next bytes into the buffer at `at`; the bytes read.
  virtual u32 Fill(u32 at, u32 count) = 0;
  // Moves `count` buffer bytes from `from` down to `to`.
  virtual void Move(u32 to, u32 from, u32 count) = 0;
  // Decodes the checked BYTE_RUN data at `at` into `lines` frame lines from `firstLine` on.
  virtual void Decode(u32 at, u16 firstLine, u16 lines) = 0;

 protected:
  ~Player() = default;
};

// The same for DELTA_FLC pieces.
class WordPlayer : public Player {
 public:
  // Decodes the checked DELTA_FLC data at `at` into the `lines` frame lines from
  // `firstLine` on, then stores `pixels` (offsets from that line's first byte) unless
  // null.
  virtual void DecodeWords(u32 at, u16 firstLine, u16 lines,
                           const ForeignChunks::LastPixels* pixels) = 0;

 protected:
  ~WordPlayer() = default;
};

enum class Status : u8 {
  kDecoded,
  kRefused,         // a piece failed the chunk walk's check (its refusal in *refusal)
  kLineTooLong,     // one line's data is more than the buffer holds
  kLastPixelApart,  // DELTA_FLC: a last-pixel word, then a skip into the next band
};

// Decodes BYTE_RUN data of `chunkBytes` bytes for `frame`, the buffer being the
// `room` bytes from `base` in `buffer`, in bands of `linesMax` lines.
Status DecodeByteRun(ChunkWalk::RecordBytes& buffer, u32 base, u32 room, u32 chunkBytes,
                     ChunkWalk::FrameShape frame, u16 linesMax, Player& player,
                     ForeignChunks::LastPixels* pixels, ChunkWalk::Refusal* refusal);

// The same for DELTA_FLC data.
Status DecodeWordDelta(ChunkWalk::RecordBytes& buffer, u32 base, u32 room, u32 chunkBytes,
                       ChunkWalk::FrameShape frame, u16 linesMax, WordPlayer& player,
                       ForeignChunks::LastPixels* pixels, ChunkWalk::Refusal* refusal);

}  // namespace ChunkPieces
