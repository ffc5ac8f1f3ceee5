// Fuzz entry for the twin: any bytes, any routine, frames of any size up to beyond one
// segment. The chunk and the frame sit in buffers of their exact size, so that the
// address sanitizer sees any access outside them.
//
// Input: routine selector, stride (2 bytes), lines/first/level (2 bytes), count
// (2 bytes), frame size selector (2 bytes), then the chunk data.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framedec/framedec.h"
#include "framedec/host_dac.h"

namespace {

u16 Word(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  constexpr size_t kHead = 9;
  if (size < kHead) return 0;
  const unsigned routine = data[0] % 9;
  const u16 stride = Word(data + 1);
  const u16 arg = Word(data + 3);
  const u16 count = Word(data + 5);
  // Up to 2 * 65535 + 1 bytes: small frames, full segments and larger host frames.
  const size_t frameSize = size_t{Word(data + 7)} * (data[0] & 0x80 ? 2 : 1) + 1;

  std::vector<u8> chunk(data + kHead, data + size);
  FrameDecoder::Bytes source{chunk.data(), chunk.size()};
  std::vector<u8> frame(frameSize);
  FrameDecoder::Frame dest{frame.data(), frame.size()};
  u8 palette[FrameDecoder::kPaletteBytes] = {};
  FrameDecoder::PortWrite log[64];
  FrameDecoder::HostDac dac(log, 64);

  FrameDecoder::Result r{FrameDecoder::Status::kOk, 0};
  switch (routine) {
    case 0: r = FrameDecoder::DecodeByteDelta(source, dest, stride); break;
    case 1: r = FrameDecoder::DecodeByteRun(source, dest, stride, arg); break;
    case 2: r = FrameDecoder::DecodeWordDelta(source, dest, stride); break;
    case 3: r = FrameDecoder::LoadPalettePackets(source, palette); break;
    case 4: r = FrameDecoder::SetPalettePackets64(source, dac); break;
    case 5: r = FrameDecoder::SetPalettePackets256(source, dac); break;
    case 6: r.status = FrameDecoder::SetColourRange64(source, arg, count, dac); break;
    case 7: r.status = FrameDecoder::SetColourRange256(source, arg, count, dac); break;
    default: FrameDecoder::SetColourZeroGrey(arg, dac); break;
  }
  Require(r.consumed <= chunk.size());
  if (routine >= 6 && r.status == FrameDecoder::Status::kOk) {
    Require(dac.Writes() == 4 * static_cast<size_t>(routine == 8 ? 1 : count));
  }
  return 0;
}
