// BYTE_RUN and DELTA_FLC chunks decoded a buffer at a time.
#include "framedec/chunk_pieces.h"

#include "framedec/frame_bands.h"

namespace ChunkPieces {
namespace {

// The line behind the band that holds line `y`, at most `height`.
u32 BandEnd(u32 y, u16 linesMax, u16 height) {
  u32 end = (y / linesMax + 1) * linesMax;
  return end < height ? end : height;
}

// Reads on into the buffer's free room behind the `*held` bytes at `at`: true when the
// buffer is full and the chunk goes on (a line that still does not fit is too long).
bool FillOn(Player& player, u32 at, u32 room, u32* held, u32* left) {
  u32 want = room - *held < *left ? room - *held : *left;
  u32 got = want ? player.Fill(at + *held, want) : 0;
  *held += got;
  *left -= got;
  return *left != 0 && got == want && *held == room;
}

}  // namespace

Status DecodeByteRun(ChunkWalk::RecordBytes& buffer, u32 base, u32 room, u32 chunkBytes,
                     ChunkWalk::FrameShape frame, u16 linesMax, Player& player,
                     ForeignChunks::LastPixels* pixels, ChunkWalk::Refusal* refusal) {
  *refusal = ChunkWalk::Refusal::kNone;
  u32 left = chunkBytes;  // not yet read
  u32 held = 0;           // read, not yet decoded, at `base`
  u16 y = 0;
  while (y < frame.height) {
    bool full = FillOn(player, base, room, &held, &left);
    u16 rest = static_cast<u16>(BandEnd(y, linesMax, frame.height) - y);
    u32 bytes;
    u16 lines = FrameBands::ByteRunLines(buffer, base, held, frame.width, rest, &bytes);
    if (lines == 0) {
      if (full) return Status::kLineTooLong;
      *refusal = ChunkWalk::Refusal::kChunkEnds;  // the chunk (or the file) ends first
      return Status::kRefused;
    }
    u32 size = bytes;
    ChunkWalk::Step step;
    *refusal = ChunkWalk::CheckChunk(buffer, FlicFormat::kByteRun, base, &size,
                                     ChunkWalk::FrameShape{frame.width, lines}, pixels, &step);
    if (*refusal != ChunkWalk::Refusal::kNone) return Status::kRefused;
    player.Decode(base, y, lines);
    player.Move(base, base + bytes, held - bytes);
    held -= bytes;
    y = static_cast<u16>(y + lines);
  }
  return Status::kDecoded;
}

// The buffer's first two bytes hold the chunk's line count, then each piece's: the
// lines read wait behind them, at `at`.
Status DecodeWordDelta(ChunkWalk::RecordBytes& buffer, u32 base, u32 room, u32 chunkBytes,
                       ChunkWalk::FrameShape frame, u16 linesMax, WordPlayer& player,
                       ForeignChunks::LastPixels* pixels, ChunkWalk::Refusal* refusal) {
  *refusal = ChunkWalk::Refusal::kChunkEnds;
  if (chunkBytes < 2 || room < 4 || player.Fill(base, 2) != 2) return Status::kRefused;
  u8 count[2];
  buffer.Read(base, count, 2);
  u16 linesLeft = FlicFormat::Word(count);
  u32 at = base + 2, space = room - 2;
  u32 left = chunkBytes - 2, held = 0;
  u32 y = 0;  // the frame line reached so far
  while (linesLeft != 0) {
    bool full = FillOn(player, at, space, &held, &left);
    u32 lead;
    u32 first = y + FrameBands::WordDeltaLeadSkips(buffer, at, held, &lead);
    if (first >= frame.height) {  // a line would follow past the frame's last
      *refusal = ChunkWalk::Refusal::kOutsideFrame;
      return Status::kRefused;
    }
    u32 end = BandEnd(first, linesMax, frame.height);
    FrameBands::WordDeltaRun run =
        FrameBands::WordDeltaLines(buffer, at + lead, held - lead, linesLeft, first, end);
    if (run.lines == 0 && run.stopped) {  // a last-pixel word, then a skip beyond the band
      *refusal = ChunkWalk::Refusal::kOutsideFrame;
      return run.stopLine >= frame.height ? Status::kRefused : Status::kLastPixelApart;
    }
    if (run.lines == 0 && lead == 0) {
      if (full) return Status::kLineTooLong;
      *refusal = ChunkWalk::Refusal::kChunkEnds;  // the chunk (or the file) ends first
      return Status::kRefused;
    }
    u32 used = lead;
    if (run.lines != 0) {
      // The piece's line count goes into the two bytes before its first line: the
      // buffer's first two, or the last of the lead skips, which are done with.
      u32 start = at + lead - 2;
      buffer.Put(start, static_cast<u8>(run.lines));
      buffer.Put(start + 1, static_cast<u8>(run.lines >> 8));
      u32 size = 2 + run.bytes;
      u16 lines = static_cast<u16>(end - first);
      ChunkWalk::Step step;
      *refusal = ChunkWalk::CheckChunk(buffer, FlicFormat::kWordDelta, start, &size,
                                       ChunkWalk::FrameShape{frame.width, lines}, pixels, &step);
      if (*refusal != ChunkWalk::Refusal::kNone) return Status::kRefused;
      player.DecodeWords(start, static_cast<u16>(first), lines, step.lastPixels ? pixels : nullptr);
      used += run.bytes;
      linesLeft = static_cast<u16>(linesLeft - run.lines);
      y = run.next;
    } else {
      y = first;  // only skips so far: the line they lead to is still to come
    }
    player.Move(at, at + used, held - used);
    held -= used;
  }
  *refusal = ChunkWalk::Refusal::kNone;
  return Status::kDecoded;
}

}  // namespace ChunkPieces
