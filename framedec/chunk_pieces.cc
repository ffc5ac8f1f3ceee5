// BYTE_RUN chunks decoded a buffer at a time.
#include "framedec/chunk_pieces.h"

#include "framedec/frame_bands.h"

namespace ChunkPieces {

Status DecodeByteRun(ChunkWalk::RecordBytes& buffer, u32 base, u32 room, u32 chunkBytes,
                     ChunkWalk::FrameShape frame, u16 linesMax, Player& player,
                     ForeignChunks::LastPixels* pixels, ChunkWalk::Refusal* refusal) {
  *refusal = ChunkWalk::Refusal::kNone;
  u32 left = chunkBytes;  // not yet read
  u32 held = 0;           // read, not yet decoded, at `base`
  u16 y = 0;
  while (y < frame.height) {
    u32 want = room - held < left ? room - held : left;
    u32 got = want ? player.Fill(base + held, want) : 0;
    held += got;
    left -= got;
    u16 rest = static_cast<u16>(frame.height - y);
    u32 bytes;
    u16 lines = FrameBands::ByteRunLines(buffer, base, held, frame.width,
                                         rest < linesMax ? rest : linesMax, &bytes);
    if (lines == 0) {
      if (left != 0 && got == want && held == room) return Status::kLineTooLong;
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

}  // namespace ChunkPieces
