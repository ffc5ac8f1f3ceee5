// Reads the fields of one chunk in order and never past its end.
#pragma once

#include "framedec/framedec.h"

namespace FrameDecoder {

class ChunkReader {
 public:
  explicit ChunkReader(Bytes chunk) : chunk_(chunk) {}

  bool Byte(u8* out) {
    if (pos_ >= chunk_.size) return false;
    *out = chunk_.data[pos_++];
    return true;
  }

  bool Word(u16* out) {
    if (chunk_.size - pos_ < 2) return false;
    *out = static_cast<u16>(chunk_.data[pos_] | chunk_.data[pos_ + 1] << 8);
    pos_ += 2;
    return true;
  }

  // The next `count` bytes, in place.
  bool Take(size_t count, const u8** out) {
    if (chunk_.size - pos_ < count) return false;
    *out = chunk_.data + pos_;
    pos_ += count;
    return true;
  }

  size_t Consumed() const { return pos_; }
  Result Done(Status status) const { return Result{status, pos_}; }

 private:
  Bytes chunk_;
  size_t pos_ = 0;
};

}  // namespace FrameDecoder
