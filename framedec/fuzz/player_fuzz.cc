// Fuzz entry for FDPLAY's player (framedec/player/player.h) on the host's twins of its
// machine and routines: any bytes as the animation file, played through the player's
// whole loop for a few frames. Every far access must lie inside the player's blocks
// (the twin counts any other), every routine call must keep inside its chunk and its
// frame (the twin stops any other), the frame block's bytes past the frame stay as
// they were, and the play ends with a documented code, one line for a failure, the
// screen, the clock and the break given back.
//
// Input: one byte of settings (bits 0-1: frames to show, 1 to 4; bits 2-3: the free
// memory), then the file.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "framedec/flic_format.h"
#include "framedec/frame_bands.h"
#include "framedec/player/player.h"
#include "framedec/player/routines_twin.h"
#include "platform/player/host/player_twin.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The file the player opens, by a name without a leading '/', which would read as an
// option: in the current directory.
const std::string& FileName() {
  static const std::string name = "player_fuzz_" + std::to_string(getpid()) + ".flc";
  return name;
}

char Frames[] = "/N:1";

// FDPLAY FILE /N:n, as ParamStr gives it.
ShortString CommandLine(int index) {
  return index == 0 ? ShortString("FDPLAY") : index == 1 ? ShortString(FileName().c_str()) : ShortString(Frames);
}

constexpr u32 kFreeParagraphs[] = {0x8000, 0x1800, 0x3000, 0x9F00};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  if (size < 1) return 0;
  const u8 settings = data[0];
  FILE* f = std::fopen(FileName().c_str(), "wb");
  Require(f != nullptr);
  Require(std::fwrite(data + 1, 1, size - 1, f) == size - 1);
  std::fclose(f);

  // The clock moves fast, so that even the longest frame interval passes in a few
  // hundred reads.
  PlayerTwin::Reset(kFreeParagraphs[(settings >> 2) & 3], 1u << 18);
  RoutinesTwin::Reset();
  Frames[3] = static_cast<char>('1' + (settings & 3));
  FdPlay::Options options;
  Require(FdPlay::ParseOptions(2, CommandLine, &options));
  FdPlay::Figures figures;
  FdPlay::Outcome outcome = FdPlay::Play(options, &figures);
  std::remove(FileName().c_str());

  Require(PlayerTwin::Strays() == 0);
  Require(RoutinesTwin::Faults() == 0);
  Require(PlayerTwin::BiosMode() == 3 && !PlayerTwin::ClockRunning() && !PlayerTwin::BreakHooked());
  switch (outcome.code) {
    case FdPlay::kEnded:
      Require(outcome.line.Empty() && figures.frames == 1u + (settings & 3));
      break;
    case FdPlay::kNotPlayable:
    case FdPlay::kNoMemory:
    case FdPlay::kReadError:
      Require(!outcome.line.Empty());
      for (int i = 0; i < outcome.line.Length(); ++i) Require(outcome.line[i] >= ' ');
      break;
    default: Require(false);
  }
  // The frame block (the second) past the frame: never written.
  FrameBands::Layout layout;
  if (PlayerTwin::Blocks().size() >= 2 &&
      FrameBands::MakeLayout(figures.width, figures.height, &layout) == FrameBands::LayoutStatus::kOk) {
    const PlayerTwin::Block& block = PlayerTwin::Blocks()[1];
    const u8* bytes = PlayerTwin::At(block.segment, 0);
    for (u32 i = layout.FrameBytes(); i < block.paragraphs * 16; ++i) {
      Require(bytes[i] == PlayerTwin::kFreshByte);
    }
  }
  return 0;
}
