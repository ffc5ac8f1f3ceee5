// Positions and block writes in a frame, checked against its end.
//
// A frame of at most 64 KB lies in one segment for the routine image, which takes every
// position sum modulo 65536; the writer does the same there, so a block may even wrap
// from offset 65535 to 0 of a full 64 KB frame. Larger frames use plain sums.
#pragma once

#include "framedec/framedec.h"

namespace FrameDecoder {

class FrameWriter {
 public:
  explicit FrameWriter(Frame frame) : frame_(frame), segment_(frame.size <= 0x10000) {}

  size_t Add(size_t pos, size_t by) const { return Wrap(pos + by); }
  size_t Product(u32 count, u16 stride) const {
    return Wrap(static_cast<size_t>(count) * stride);
  }

  // Each writes `count` units at `*pos` and moves `*pos` behind them; false, with
  // nothing written, when any byte would fall outside the frame.
  bool Copy(size_t* pos, const u8* bytes, size_t count);
  bool Fill(size_t* pos, u8 value, size_t count);
  bool FillWords(size_t* pos, u8 low, u8 high, size_t count);

 private:
  size_t Wrap(size_t pos) const { return segment_ ? pos & 0xFFFF : pos; }
  // Bytes from `pos` that lie before the segment end: all `count` unless the block wraps.
  bool Split(size_t pos, size_t count, size_t* first) const;

  Frame frame_;
  bool segment_;
};

}  // namespace FrameDecoder
