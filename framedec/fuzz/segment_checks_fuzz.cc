// Fuzz entry for FDPLAY's assembly checks of pixel chunks against their C++ twin: any
// data of any pixel kind for any frame of one segment, checked in the CPU emulator
// (SEGCHECK.EXE from the build's dos-tests directory, beside bin/) and by the C++
// checks, stopping at another writer's form and going on: the same refusal and the
// same foreign flag. BYTE_RUN and DELTA_FLC data in another writer's form also goes
// through the one-pass repair, which must give the walk's verdict, bytes and last
// pixels, or leave the chunk untouched.
//
// Input: width (2 bytes), height (2), kind (1: 0 BYTE_RUN, 1 DELTA_FLI, else
// DELTA_FLC), the byte behind the chunk (1), then the data.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "framedec/chunk_walk.h"
#include "framedec/emu/segment_check_calls.h"
#include "framedec/segment_checks.h"

namespace {

u16 Word(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }

void Require(bool condition) {
  if (!condition) std::abort();
}

FrameDecoder::Emu::SegmentCheckCalls& Calls() {
  static FrameDecoder::Emu::SegmentCheckCalls* calls = [] {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    Require(n > 0);
    std::string path(self, static_cast<size_t>(n));
    path = path.substr(0, path.rfind('/')) + "/../dos-tests/SEGCHECK.EXE";
    auto* c = new FrameDecoder::Emu::SegmentCheckCalls;
    std::string error;
    Require(c->Load(path.c_str(), &error));
    return c;
  }();
  return *calls;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* input, size_t size) {
  constexpr size_t kHead = 6;
  if (size < kHead || size - kHead > 0x4000) return 0;
  const u16 width = Word(input), height = Word(input + 2);
  const u16 kind = input[4] == 0 ? 15 : input[4] == 1 ? 12 : 7;
  const u8 after = input[5];
  const ChunkWalk::FrameShape frame{width, height};
  if (frame.Bytes() >= 0x10000) return 0;
  const std::vector<u8> data(input + kHead, input + size);

  bool foreignFirst = false;
  for (bool stop : {true, false}) {
    std::vector<u8> copy = data;
    ChunkWalk::MemoryRecord bytes(copy.data());
    bool foreign = false;
    ChunkWalk::Refusal twin = SegmentChecks::Check(bytes, kind, 0, static_cast<u32>(copy.size()),
                                                   frame, &foreign, stop);
    FrameDecoder::Emu::SegmentVerdict v = Calls().Check(kind, data, width, height, stop, 0x0101, after);
    Require(v.returned && v.strayWrite == FrameDecoder::Emu::CallOutcome::kNoStrayWrite);
    Require(v.refusal == twin && v.foreign == foreign);
    if (stop) foreignFirst = foreign;
  }
  if (kind == 12 || !foreignFirst) return 0;

  std::vector<u8> walked = data;
  ChunkWalk::MemoryRecord walkedBytes(walked.data());
  u32 walkedSize = static_cast<u32>(walked.size());
  ChunkWalk::Step step;
  static ForeignChunks::LastPixels pixels;
  ChunkWalk::Refusal twin = ChunkWalk::CheckChunk(walkedBytes, kind, 0, &walkedSize, frame, &pixels, &step);
  walked.resize(walkedSize);
  FrameDecoder::Emu::SegmentVerdict v =
      kind == 15 ? Calls().Repair(data, width, height, 480, 0x0101, after)
                 : Calls().RepairWords(data, width, height, 720, ForeignChunks::kLastPixelsMax, 0x0101, after);
  Require(v.returned && v.strayWrite == FrameDecoder::Emu::CallOutcome::kNoStrayWrite && v.afterKept);
  if (v.undecided) {
    Require(v.chunk == data && v.pixels.empty());
    return 0;
  }
  Require(v.refusal == twin);
  if (kind == 15) {
    Require(v.chunk == walked);
    return 0;
  }
  Require(v.size == walkedSize && std::equal(walked.begin(), walked.end(), v.chunk.begin()));
  if (twin != ChunkWalk::Refusal::kNone) return 0;
  Require(v.pixels.size() == pixels.Count());
  for (u16 i = 0; i < pixels.Count(); ++i) {
    Require(v.pixels[i].first == pixels.Offset(i) && v.pixels[i].second == pixels.Value(i));
  }
  return 0;
}
