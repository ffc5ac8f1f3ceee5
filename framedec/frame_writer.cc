#include "framedec/frame_writer.h"

namespace FrameDecoder {

bool FrameWriter::Split(size_t pos, size_t count, size_t* first) const {
  // Testing pos first keeps the subtraction from wrapping below zero.
  if (pos > frame_.size || count > frame_.size - pos) {
    // Only a block of a full 64 KB frame may go on at offset 0.
    if (!segment_ || frame_.size != 0x10000 || count > 0x10000) return false;
    *first = frame_.size - pos;
    return true;
  }
  *first = count;
  return true;
}

bool FrameWriter::Copy(size_t* pos, const u8* bytes, size_t count) {
  size_t first;
  if (!Split(*pos, count, &first)) return false;
  __builtin_memcpy(frame_.data + *pos, bytes, first);
  __builtin_memcpy(frame_.data, bytes + first, count - first);
  *pos = Add(*pos, count);
  return true;
}

bool FrameWriter::Fill(size_t* pos, u8 value, size_t count) {
  size_t first;
  if (!Split(*pos, count, &first)) return false;
  __builtin_memset(frame_.data + *pos, value, first);
  __builtin_memset(frame_.data, value, count - first);
  *pos = Add(*pos, count);
  return true;
}

bool FrameWriter::FillWords(size_t* pos, u8 low, u8 high, size_t count) {
  size_t bytes = 2 * count;
  size_t first;
  if (!Split(*pos, bytes, &first)) return false;
  u8* out = frame_.data + *pos;
  for (size_t i = 0; i < first; ++i) out[i] = (i & 1) ? high : low;
  // i keeps counting across the wrap, so low and high still alternate when first is odd.
  for (size_t i = first; i < bytes; ++i) frame_.data[i - first] = (i & 1) ? high : low;
  *pos = Add(*pos, bytes);
  return true;
}

}  // namespace FrameDecoder
