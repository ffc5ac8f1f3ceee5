/*
 * Turns the bytes of a FLIC file into a list of frames, each a list of chunks that point into the
 * caller's buffer, so no chunk data is copied. ParseFlic checks the file header, walks the blocks
 * behind it by their size fields and hands the inside of each frame to ParseChunks. Both return
 * false at the first size that does not fit, with the message in *error.
 */
#include "tools/flicdec/flic_file.h"

namespace flicdec {
namespace {

using namespace FlicFormat;

std::string At(size_t offset) { return " at file offset " + std::to_string(offset); }

bool ParseChunks(const u8* file, size_t start, size_t end, unsigned count,
                 FlicFrame* frame, std::string* error) {
  size_t pos = start;
  for (unsigned i = 0; i < count; ++i) {
    if (end - pos < kChunkHeaderBytes) {
      *error = "chunk " + std::to_string(i + 1) + " header runs past its frame" + At(pos);
      return false;
    }
    u32 size = Dword(file + pos);
    // Comparing with the room left, instead of adding size to pos, keeps a huge size from wrapping
    // round. It also keeps pos from passing end, so end - pos stays valid. With 10 bytes left,
    // sizes 6 to 10 pass.
    if (size < kChunkHeaderBytes || size > end - pos) {
      *error = "chunk size " + std::to_string(size) + " does not fit its frame" + At(pos);
      return false;
    }
    frame->chunks.push_back(Chunk{Word(file + pos + kChunkTypeAt), file + pos + kChunkHeaderBytes,
                                  size - kChunkHeaderBytes});
    pos += size;
  }
  return true;
}

}  // namespace

bool ParseFlic(const std::vector<u8>& bytes, Flic* flic, std::string* error) {
  const u8* file = bytes.data();
  if (bytes.size() < kFileHeaderBytes) {
    *error = "file is shorter than a FLIC header (128 bytes)";
    return false;
  }
  u16 magic = Word(file + kMagicAt);
  if (magic != kFliMagic && magic != kFlcMagic) {
    *error = "not a FLI or FLC file (no AF11h or AF12h at offset 4)";
    return false;
  }
  *flic = Flic();
  flic->flc = magic == kFlcMagic;
  flic->frameCount = Word(file + kFramesAt);
  flic->width = Word(file + kWidthAt);
  flic->height = Word(file + kHeightAt);
  if (flic->width == 0 || flic->height == 0 || Word(file + kDepthAt) != 8) {
    *error = "header gives no 8-bit frame size";
    return false;
  }
  size_t pos = kFileHeaderBytes;
  // An offset at or past the end of the file skips the loop below, and the frame count check then
  // refuses any nonzero count.
  if (flic->flc && Dword(file + kFirstFrameAt) != 0) pos = Dword(file + kFirstFrameAt);
  // Frames follow one another; other chunks at this level (prefix chunks) are skipped.
  while (pos < bytes.size() && flic->frames.size() <= flic->frameCount) {
    if (bytes.size() - pos < kFrameHeaderBytes) {
      *error = "frame header cut short" + At(pos);
      return false;
    }
    u32 size = Dword(file + pos);
    if (size < kFrameHeaderBytes || size > bytes.size() - pos) {
      *error = "frame size " + std::to_string(size) + " runs past the end of the file" + At(pos);
      return false;
    }
    if (Word(file + pos + kMagicAt) == kFrameMagic) {
      FlicFrame frame;
      if (!ParseChunks(file, pos + kFrameHeaderBytes, pos + size,
                       Word(file + pos + kFrameChunksAt), &frame, error)) {
        *error = "frame " + std::to_string(flic->frames.size() + 1) + ": " + *error;
        return false;
      }
      // The loop ends after frameCount + 1 frames: a count of 10 stores at most 11, the last being
      // the ring frame, and later bytes stay unread.
      flic->frames.push_back(std::move(frame));
    }
    pos += size;
  }
  // A missing ring frame is no error: 10 stored frames satisfy a count of 10.
  if (flic->frames.size() < flic->frameCount) {
    *error = "header promises " + std::to_string(flic->frameCount) + " frames, file holds " +
             std::to_string(flic->frames.size());
    return false;
  }
  return true;
}

}  // namespace flicdec
