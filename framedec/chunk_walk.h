// The walk over a frame record's chunks that every player of the frame decoder shares
// (FDPLAY, the test caller FDCALL, flicdec's player): each chunk is checked against the
// frame before a routine sees it, other writers' forms are repaired first
// (framedec/foreign_chunks.h), and a chunk that does not fit is refused with a reason.
//
// A chunk passes when the twin (framedec/framedec.h) would decode it into a frame of
// exactly width x height bytes without stopping: every field inside the chunk, every
// packet's bytes inside the frame, taken with the routines' own position arithmetic
// (modulo 65536 for a frame of one segment). The routines then see only chunks that
// keep their rules, and write nothing outside the frame. Palette chunks are held to
// their own size, so that a packet count can make a routine neither read far past
// the chunk nor loop for long. Freestanding and without allocation, for DOS and host.
#pragma once

#include "framedec/flic_format.h"
#include "framedec/foreign_chunks.h"
#include "platform/types.h"

namespace ChunkWalk {

// The bytes of a frame record's body (the chunks behind its 16-byte header), where the
// player holds them: read in blocks by the checks, byte by byte by the repairs, which
// rewrite a chunk in place.
class RecordBytes : public ForeignChunks::ByteAccess {
 public:
  void Read(u32 pos, u8* out, u16 count) override = 0;
  // The real-mode segment whose offset 0 is the record's position 0, for checks that
  // read the bytes where they lie (FDPLAY's chunk buffer); 0 where they lie elsewhere.
  virtual u16 Segment() { return 0; }

 protected:
  ~RecordBytes() = default;
};

// Bytes of a record (or a chunk, or a frame) in ordinary memory.
class MemoryRecord final : public RecordBytes {
 public:
  explicit MemoryRecord(u8* data) : data_(data) {}
  u8 Get(u32 pos) override { return data_[pos]; }
  void Put(u32 pos, u8 value) override { data_[pos] = value; }
  void Read(u32 pos, u8* out, u16 count) override { __builtin_memcpy(out, data_ + pos, count); }
  void MoveDown(u32 to, u32 from, u32 count) override {
    __builtin_memmove(data_ + to, data_ + from, count);
  }

 private:
  u8* data_;
};

// The frame the chunks decode into: `height` lines of `width` bytes, one after another.
struct FrameShape {
  u16 width, height;
  u32 Bytes() const { return static_cast<u32>(width) * height; }
};

enum class Refusal : u8 {
  kNone,
  kHeaderBeyondRecord,  // a chunk header runs past the end of the record
  kSizeBeyondRecord,    // a chunk's size is below its header or runs past the record
  kChunkEnds,           // the chunk ends before its last field
  kOutsideFrame,        // a packet would write outside the frame
  kOutsidePalette,      // palette packets beyond the 256 colours
  kCopyShort,           // a COPY chunk holds fewer bytes than the frame
  kTooManyPackets,      // a BYTE_RUN line needs more than 255 packets, merged or not
  kTooManyLastPixels,   // more DELTA_FLC last-pixel words than can be kept
  kLastPixelOutside,    // a DELTA_FLC last-pixel word outside the frame
};

// A short English text for messages.
const char* RefusalText(Refusal refusal);

// What a player does with a chunk that passed.
enum class Action : u8 {
  kNothing,          // stamps, thumbnails and other kinds: nothing to show
  kByteRun,          // the routines, with the chunk's data
  kByteDelta,
  kWordDelta,
  kPalette64,
  kPalette256,
  kBlack,            // the frame cleared
  kCopy,             // the frame's bytes copied from the data
};

struct Step {
  Action action = Action::kNothing;
  u16 kind = 0;
  u32 data = 0;             // the data's position in the record (behind the chunk header)
  u32 size = 0;             // its bytes, after a repair its new length
  bool lastPixels = false;  // store the LastPixels into the frame after the routine
};

// Checks the data of one chunk of `kind` at `data` in `bytes`, `*size` bytes long, for
// `frame`, after repairing other writers' forms in place (`*size` then holds the new
// length, `pixels` the last pixels to store after the routine). Fills `step`.
Refusal CheckChunk(RecordBytes& bytes, u16 kind, u32 data, u32* size, FrameShape frame,
                   ForeignChunks::LastPixels* pixels, Step* step);

// The chunks of one frame record, in order.
class Walk {
 public:
  // The record's body of `bodySize` bytes, with the header's chunk count.
  Walk(RecordBytes& bytes, u32 bodySize, u16 chunks, FrameShape frame,
       ForeignChunks::LastPixels* pixels)
      : bytes_(bytes), bodySize_(bodySize), chunks_(chunks), frame_(frame), pixels_(pixels) {}

  // The next chunk, checked and repaired; false after the last one or at a refusal.
  bool Next(Step* step);

  Refusal Refused() const { return refusal_; }
  u16 ChunkNumber() const { return done_; }  // 1 for the first chunk
  u32 ChunkSize() const { return chunkSize_; }  // as its header gives it

 private:
  RecordBytes& bytes_;
  u32 bodySize_;
  u16 chunks_;
  FrameShape frame_;
  ForeignChunks::LastPixels* pixels_;
  u32 pos_ = 0;
  u16 done_ = 0;
  u32 chunkSize_ = 0;
  Refusal refusal_ = Refusal::kNone;
};

}  // namespace ChunkWalk
