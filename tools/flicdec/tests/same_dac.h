// Whether two DAC models hold the same 256 colours, for the tests that compare the
// routine image with the twin.
#pragma once

#include <cstring>

#include "framedec/host_dac.h"

namespace flicdec {

inline bool SameDac(const FrameDecoder::HostDac& a, const FrameDecoder::HostDac& b) {
  for (int i = 0; i < 256; ++i) {
    if (std::memcmp(a.Entry(u8(i)), b.Entry(u8(i)), 3) != 0) return false;
  }
  return true;
}

}  // namespace flicdec
