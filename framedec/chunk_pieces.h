// A BYTE_RUN chunk larger than a player's chunk buffer, decoded a buffer at a time: the
// whole lines that the buffer holds are checked and repaired by the chunk walk as a
// chunk of their own (for a frame of just those lines) and decoded at their place in
// the frame; the bytes of the next, partial line move to the buffer's start, and the
// buffer fills again from the file. Each piece's lines fit one segment of the frame.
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

enum class Status : u8 {
  kDecoded,
  kRefused,       // a piece failed the chunk walk's check (its refusal in *refusal)
  kLineTooLong,   // one line's data is more than the buffer holds
};

// Decodes BYTE_RUN data of `chunkBytes` bytes for `frame`, the buffer being the
// `room` bytes from `base` in `buffer`, at most `linesMax` lines a piece.
Status DecodeByteRun(ChunkWalk::RecordBytes& buffer, u32 base, u32 room, u32 chunkBytes,
                     ChunkWalk::FrameShape frame, u16 linesMax, Player& player,
                     ForeignChunks::LastPixels* pixels, ChunkWalk::Refusal* refusal);

}  // namespace ChunkPieces
