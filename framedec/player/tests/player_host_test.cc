// FDPLAY's player on the host's twins of its machine and routines: what a user sees
// (exit codes and lines, frames shown, their times, keys, the mode and the view) on
// files written by the independent generator (testsupport/flicgen.py, through
// write_files.py at build time), and the frames it decodes in bands against flicdec's
// player, which decodes every frame whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "framedec/frame_bands.h"
#include "framedec/player/player.h"
#include "framedec/player/routines_twin.h"
#include "platform/player/host/player_twin.h"
#include "tools/flicdec/flic_file.h"
#include "tools/flicdec/player.h"

namespace {

const std::string kDir = PLAYER_TEST_FILES;

constexpr u16 kEscape = 0x011B, kSpace = 0x3920, kCtrlC = 0x2E03, kLetterA = 0x1E61;
constexpr u16 kRight = 0x4D00, kLeft = 0x4B00, kUp = 0x4800, kDown = 0x5000, kHome = 0x4700;

struct Played {
  FdPlay::Outcome outcome;
  FdPlay::Figures figures;
};

// Plays `file` of the test folder with the options, on the machine as the test set it.
// The command line as ParamStr gives it: the program's path, then the parameters.
std::vector<ShortString> CommandLine;
ShortString Param(int index) { return CommandLine.at(static_cast<size_t>(index)); }

bool Parse(const char* program, const std::vector<std::string>& params, FdPlay::Options* o) {
  CommandLine.assign(1, ShortString(program));
  for (const std::string& p : params) CommandLine.emplace_back(p.c_str());
  return FdPlay::ParseOptions(static_cast<int>(params.size()), Param, o);
}

Played PlayFile(const std::string& file, std::vector<std::string> options = {}) {
  options.insert(options.begin(), file);
  FdPlay::Options o;
  EXPECT_TRUE(Parse("FDPLAY", options, &o));
  Played r;
  r.outcome = FdPlay::Play(o, &r.figures);
  return r;
}

std::string Line(const Played& r) { return std::string(r.outcome.line.Data(), r.outcome.line.Length()); }

std::vector<u8> FileBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}

// The player's frame buffer: its second block (the chunk buffer is the first).
std::vector<u8> PlayerFrame(u32 bytes) {
  const u8* at = PlayerTwin::At(PlayerTwin::Blocks().at(1).segment, 0);
  return std::vector<u8>(at, at + bytes);
}

// What the machine must look like after every play: back in text mode, the clock's
// mode and the break given back, no access outside the player's blocks, no routine
// call the twin stopped, and the frame block's bytes past the frame never written.
void ExpectMachineLeftClean(u16 width, u16 height) {
  EXPECT_EQ(PlayerTwin::BiosMode(), 3);
  EXPECT_FALSE(PlayerTwin::ClockRunning());
  EXPECT_FALSE(PlayerTwin::BreakHooked());
  EXPECT_EQ(PlayerTwin::Strays(), 0u) << PlayerTwin::FirstStray();
  EXPECT_EQ(RoutinesTwin::Faults(), 0u) << RoutinesTwin::FirstFault();
  FrameBands::Layout layout;
  if (PlayerTwin::Blocks().size() < 2 ||
      FrameBands::MakeLayout(width, height, &layout) != FrameBands::LayoutStatus::kOk) {
    return;
  }
  const PlayerTwin::Block& frame = PlayerTwin::Blocks()[1];
  const u8* block = PlayerTwin::At(frame.segment, 0);
  u32 touched = 0;
  for (u32 i = layout.FrameBytes(); i < frame.paragraphs * 16; ++i) touched += block[i] != PlayerTwin::kFreshByte;
  EXPECT_EQ(touched, 0u) << "bytes written past the frame in its block";
}

// flicdec's frames of the file, decoded whole by the twin: after record 0, 1, ...
std::vector<std::vector<u8>> TwinFrames(const std::string& file, size_t records) {
  static std::vector<u8> bytes;
  bytes = FileBytes(file);
  flicdec::Flic flic;
  std::string error;
  EXPECT_TRUE(flicdec::ParseFlic(bytes, &flic, &error)) << error;
  std::unique_ptr<flicdec::ChunkDecoder> decoder = flicdec::MakeTwinDecoder();
  flicdec::Player player(flic, *decoder);
  std::vector<std::vector<u8>> frames;
  for (size_t i = 0; i < records && i < flic.frames.size(); ++i) {
    EXPECT_TRUE(player.Decode(i, &error)) << error;
    frames.push_back(player.Pixels());
  }
  return frames;
}

class PlayerHost : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream probe(kDir + "/damages.txt");
    ASSERT_TRUE(probe.good()) << "the test files are missing from " << kDir;
    // The player takes a parameter that starts with '/' for an option: the files go
    // by their names in the current directory, as on DOS.
    ASSERT_EQ(chdir(kDir.c_str()), 0);
    PlayerTwin::Reset(0x8000, 64);
    RoutinesTwin::Reset();
  }
};

// --- Damaged files ---------------------------------------------------------------------

TEST_F(PlayerHost, EveryDamagedFileEndsWithItsCodeAndLineAndLeavesMemoryAlone) {
  std::ifstream table(kDir + "/damages.txt");
  std::string file, codes, name;
  int rows = 0;
  while (table >> file >> codes >> name) {
    SCOPED_TRACE(file + " " + name);
    ++rows;
    PlayerTwin::Reset(0x8000, 64);
    RoutinesTwin::Reset();
    Played r = PlayFile(file, {"/N:4"});
    std::string code = std::to_string(r.outcome.code);
    EXPECT_NE(("," + codes + ",").find("," + code + ","), std::string::npos)
        << "exit code " << code << ": " << Line(r);
    if (r.outcome.code == FdPlay::kEnded) {
      EXPECT_EQ(r.figures.frames, 4u);
      EXPECT_TRUE(Line(r).empty()) << Line(r);
    } else {
      EXPECT_EQ(Line(r).rfind(file + ": ", 0), 0u) << Line(r);
      EXPECT_EQ(Line(r).find('\n'), std::string::npos);
    }
    ExpectMachineLeftClean(r.figures.width, r.figures.height);
  }
  EXPECT_GT(rows, 30);
}

// --- What the user is told ---------------------------------------------------------------

TEST_F(PlayerHost, FailuresEndWithTheirCodeAndOneLine) {
  std::ofstream(kDir + "/TEXT.FLC") << "this is a text file and no animation at all, "
                                       "long enough for a FLIC header of 128 bytes ........"
                                       "................................................";
  std::ofstream(kDir + "/SHORT.FLC") << "AF12";
  struct Case {
    const char* file;
    u32 freeParagraphs;
    PlayerRoutines::LoadStatus load;
    u8 code;
    const char* line;  // after the path of the file (or the decoder) and ": "
  } cases[] = {
      {"NONE.FLC", 0x8000, PlayerRoutines::LoadStatus::kLoaded, FdPlay::kCannotOpen,
       "cannot open (DOS error 2)"},
      {"TEXT.FLC", 0x8000, PlayerRoutines::LoadStatus::kLoaded, FdPlay::kNotPlayable,
       "not a FLIC file"},
      {"SHORT.FLC", 0x8000, PlayerRoutines::LoadStatus::kLoaded, FdPlay::kNotPlayable,
       "too short for a FLIC file"},
      {"BIG.FLC", 0x5000, PlayerRoutines::LoadStatus::kLoaded, FdPlay::kNoMemory,
       // 64 KB of chunk buffer; bands of 102 lines, the last from line 408, its
       // segment 64 KB from 408 x 640 bytes on: 383 KB in all.
       "the buffers take 383 KB for frames of 640 x 480, the largest free block has 320 KB"},
      {"S200.FLC", 0x8000, PlayerRoutines::LoadStatus::kFailed, FdPlay::kNoDecoder, "no image"},
      {"S200.FLC", 0x8000, PlayerRoutines::LoadStatus::kNoMemory, FdPlay::kNoMemory, "no room"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    PlayerTwin::Reset(c.freeParagraphs, 64);
    RoutinesTwin::Reset();
    if (c.load != PlayerRoutines::LoadStatus::kLoaded) {
      RoutinesTwin::FailLoad(c.load, c.load == PlayerRoutines::LoadStatus::kFailed ? "no image" : "no room");
    }
    Played r = PlayFile(c.file, {"/D:DEC.EXE", "/N:2"});
    EXPECT_EQ(r.outcome.code, c.code);
    std::string said = Line(r);
    std::string subject = c.code == FdPlay::kNoMemory && c.load == PlayerRoutines::LoadStatus::kLoaded
                              ? "not enough memory: "
                          : c.load != PlayerRoutines::LoadStatus::kLoaded ? "DEC.EXE: "
                                                                          : std::string(c.file) + ": ";
    EXPECT_EQ(said, subject + c.line);
    EXPECT_EQ(PlayerTwin::BiosMode(), 3);
    // Only the heavy file shows a frame: its first, before the one refused.
    EXPECT_EQ(PlayerTwin::Retraces().size(), std::string(c.file) == "HEAVY.FLC" ? 1u : 0u);
  }
}

TEST_F(PlayerHost, OptionsAreReadAsTheUsageLineSays) {
  struct Case {
    std::vector<const char*> params;
    bool ok;
    u32 holdAt, endAfter;
    bool timing;
    const char* decoder;
  } cases[] = {
      {{"A.FLC"}, true, 0, 0, false, "C:\\PLAY\\FRAMEDEC.EXE"},
      {{"a.flc", "/n:12", "/h:3", "/t"}, true, 3, 12, true, "C:\\PLAY\\FRAMEDEC.EXE"},
      {{"/D:D:\\X.EXE", "A.FLC"}, true, 0, 0, false, "D:\\X.EXE"},
      {{}, false, 0, 0, false, ""},
      {{"A.FLC", "B.FLC"}, false, 0, 0, false, ""},
      {{"A.FLC", "/N:0"}, false, 0, 0, false, ""},
      {{"A.FLC", "/N:"}, false, 0, 0, false, ""},
      {{"A.FLC", "/N:1x"}, false, 0, 0, false, ""},
      {{"A.FLC", "/N:999999999999"}, false, 0, 0, false, ""},
      {{"A.FLC", "/Q"}, false, 0, 0, false, ""},
      {{"A.FLC", "/TT"}, false, 0, 0, false, ""},
      {{"A.FLC", "/D:"}, false, 0, 0, false, ""},
  };
  for (const Case& c : cases) {
    FdPlay::Options o;
    bool ok = Parse("C:\\PLAY\\FDPLAY.EXE", std::vector<std::string>(c.params.begin(), c.params.end()), &o);
    SCOPED_TRACE(c.params.empty() ? "(none)" : c.params.back());
    EXPECT_EQ(ok, c.ok);
    if (!ok || !c.ok) continue;
    EXPECT_EQ(o.holdAt, c.holdAt);
    EXPECT_EQ(o.endAfter, c.endAfter);
    EXPECT_EQ(o.timing, c.timing);
    EXPECT_STREQ(o.decoder.CStr(), c.decoder);
  }
}

// --- Time --------------------------------------------------------------------------------

TEST_F(PlayerHost, FramesComeAtTheHeadersIntervalAndSlowOnesAreCountedLate) {
  struct Case {
    const char* file;
    u32 callCounts;  // what each routine call costs on the clock
    bool late;
  } cases[] = {
      {"S200.FLC", 0, false},
      {"BIG.FLI", 500, false},
      {"S200.FLC", 400000, true},
      {"BIG.FLC", 40000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + std::string(" ") + std::to_string(c.callCounts));
    PlayerTwin::Reset(0x8000, 16);
    RoutinesTwin::Reset();
    RoutinesTwin::SetCallCounts(c.callCounts);
    Played r = PlayFile(c.file, {"/N:6"});
    ASSERT_EQ(r.outcome.code, FdPlay::kEnded) << Line(r);
    const std::vector<u32>& shows = PlayerTwin::Retraces();
    ASSERT_EQ(shows.size(), 6u);
    u32 interval = r.figures.interval;
    ASSERT_GT(interval, 0u);
    EXPECT_EQ(r.figures.late, c.late ? 5u : 0u);
    for (size_t i = 1; i < shows.size(); ++i) {
      u32 gap = shows[i] - shows[i - 1];
      if (c.late) {
        EXPECT_GT(gap, interval);
      } else {
        // Each show comes a few clock reads past its deadline.
        EXPECT_LE(gap > interval ? gap - interval : interval - gap, 64u);
      }
    }
    ShortString line;
    EXPECT_FALSE(FdPlay::FigureLine(3, "X", r.figures, &line));
    ASSERT_TRUE(FdPlay::FigureLine(2, "X", r.figures, &line));
    EXPECT_NE(std::string(line.CStr()).find(std::to_string(r.figures.late) + " frames late"),
              std::string::npos);
  }
}

// The lines of /T, worked out by hand from the clock's 1193182 counts a second: times
// rounded to the nearest tenth of a millisecond, the idle share from the busy
// thousandths, no per-frame line without frames, no idle line without an interval.
TEST(PlayerFigures, TimesAreMillisecondsToATenthAndTheLinesStopWhereTheFiguresDo) {
  FdPlay::Figures played;
  played.width = 320;
  played.height = 200;
  played.frames = 4;
  played.late = 1;
  played.interval = 83523;       // 69.99975 ms
  played.read = 4 * 60;          // 0.0503 ms a frame: up to 0.1
  played.check = 4 * 59;         // 0.0494 ms: down to 0.0
  played.decode = 4 * 11932;     // 10.0001 ms
  played.copy = 4 * 119318;      // a tenth of a second
  played.busyShareSum = 4 * 987;  // 98.7 % busy
  FdPlay::Figures none = played;
  none.frames = 0;
  FdPlay::Figures untimed = played;
  untimed.interval = 0;
  const struct {
    const FdPlay::Figures* figures;
    std::vector<std::string> lines;
  } cases[] = {
      {&played,
       {"A.FLC: 320 x 200, 4 frames shown, interval 70.0 ms",
        "per frame: read 0.1 ms, check 0.0 ms, decode 10.0 ms, copy to the screen 100.0 ms",
        "idle 1.3 % of the frame interval, 1 frames late"}},
      {&none, {"A.FLC: 320 x 200, 0 frames shown, interval 70.0 ms"}},
      {&untimed,
       {"A.FLC: 320 x 200, 4 frames shown, interval 0.0 ms",
        "per frame: read 0.1 ms, check 0.0 ms, decode 10.0 ms, copy to the screen 100.0 ms"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    ShortString line("left over");
    for (int i = 0; FdPlay::FigureLine(i, "A.FLC", *c.figures, &line); ++i) {
      lines.emplace_back(line.Data(), line.Length());
    }
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(PlayerHost, SpacePausesAndTheNextFrameWaitsTheRestOfItsInterval) {
  PlayerTwin::PushKey(kSpace, 2);
  PlayerTwin::PushKey(kSpace, 2);
  Played r = PlayFile("S200.FLC", {"/N:3"});
  ASSERT_EQ(r.outcome.code, FdPlay::kEnded);
  ASSERT_EQ(PlayerTwin::Retraces().size(), 3u);
  const std::vector<u32>& shows = PlayerTwin::Retraces();
  EXPECT_GE(shows[2] - shows[1], r.figures.interval);
  EXPECT_EQ(PlayerTwin::KeysLeft(), 0u);
}

// --- Keys ----------------------------------------------------------------------------------

TEST_F(PlayerHost, EscapeBreakAndCtrlCEndThePlayOtherKeysDoNot) {
  struct Case {
    bool isBreak;
    u16 key;
    u32 afterShows;
    u32 frames;  // shown before the end (/N:5 ends the others)
  } cases[] = {
      {false, kEscape, 2, 2}, {false, kEscape, 0, 0}, {true, 0, 3, 3},
      {false, kCtrlC, 1, 1},  {false, kLetterA, 1, 5}, {false, kRight, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + " after " + std::to_string(c.afterShows));
    PlayerTwin::Reset(0x8000, 64);
    RoutinesTwin::Reset();
    if (c.isBreak) {
      PlayerTwin::PushBreak(c.afterShows);
    } else {
      PlayerTwin::PushKey(c.key, c.afterShows);
    }
    Played r = PlayFile("S200.FLC", {"/N:5"});
    EXPECT_EQ(r.outcome.code, FdPlay::kEnded);
    EXPECT_TRUE(Line(r).empty());
    EXPECT_EQ(r.figures.frames, c.frames);
    EXPECT_EQ(PlayerTwin::Retraces().size(), c.frames);
    ExpectMachineLeftClean(320, 200);
  }
}

TEST_F(PlayerHost, HoldWaitsForSpaceOrEscape) {
  struct Case {
    u16 key;
    u32 frames;
  } cases[] = {{kSpace, 4}, {kEscape, 2}};
  for (const Case& c : cases) {
    PlayerTwin::Reset(0x8000, 64);
    RoutinesTwin::Reset();
    PlayerTwin::PushKey(kLetterA, 2);
    PlayerTwin::PushKey(c.key, 2);
    Played r = PlayFile("S240.FLC", {"/H:2", "/N:4"});
    EXPECT_EQ(r.outcome.code, FdPlay::kEnded);
    EXPECT_EQ(r.figures.frames, c.frames);
  }
}

// --- The mode and the view ---------------------------------------------------------------

TEST_F(PlayerHost, EachSizeGetsTheModeThatShowsMostOfIt) {
  struct Case {
    const char* file;
    u16 screenWidth, screenHeight;
  } cases[] = {
      {"SMALL.FLC", 320, 200}, {"S200.FLC", 320, 200},  {"S240.FLC", 320, 240},
      {"S400.FLC", 320, 400},  {"S480.FLC", 360, 480},  {"BIG.FLC", 360, 480},
      {"BIG.FLI", 360, 480},   {"ODDBIG.FLC", 360, 480}, {"COPYREC.FLC", 360, 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    PlayerTwin::Reset(0x8000, 64);
    RoutinesTwin::Reset();
    Played r = PlayFile(c.file, {"/N:1"});
    ASSERT_EQ(r.outcome.code, FdPlay::kEnded) << Line(r);
    EXPECT_EQ(PlayerTwin::Screen().Width(), c.screenWidth);
    EXPECT_EQ(PlayerTwin::Screen().Height(), c.screenHeight);
  }
}

// The picture must be the frame's window at (frameX, frameY) placed at (screenX,
// screenY), black around it.
void ExpectPicture(const std::vector<u8>& frame, u16 width, u16 height, u16 frameX,
                   u16 frameY) {
  const Video::ScreenTwin& s = PlayerTwin::Screen();
  std::vector<u8> picture = s.Picture();
  u16 shownW = width < s.Width() ? width : s.Width();
  u16 shownH = height < s.Height() ? height : s.Height();
  u16 screenX = static_cast<u16>((s.Width() - shownW) / 2);
  u16 screenY = static_cast<u16>((s.Height() - shownH) / 2);
  u32 wrong = 0;
  for (u32 y = 0; y < s.Height(); ++y) {
    for (u32 x = 0; x < s.Width(); ++x) {
      bool inside = x >= screenX && x < screenX + shownW && y >= screenY && y < screenY + shownH;
      u8 want = inside ? frame[(frameY + y - screenY) * width + frameX + x - screenX] : 0;
      wrong += picture[y * s.Width() + x] != want;
    }
  }
  EXPECT_EQ(wrong, 0u) << "pixels unlike the frame's window at " << frameX << ", " << frameY;
}

TEST_F(PlayerHost, CursorKeysPanOverALargeFrameAndHomeCentresIt) {
  struct Case {
    const char* file;
    std::vector<u16> keys;
    u16 frameX, frameY;
  } cases[] = {
      {"BIG.FLC", {}, 140, 0},
      {"BIG.FLC", {kRight, kRight}, 156, 0},
      {"BIG.FLC", {kRight, kRight, kHome}, 140, 0},
      {"BIG.FLC", std::vector<u16>(40, kLeft), 0, 0},
      {"BIG.FLC", std::vector<u16>(40, kRight), 280, 0},
      {"BIG.FLC", {kDown, kUp, kUp}, 140, 0},
      {"TALL.FLC", {kDown}, 20, 68},
      {"TALL.FLC", std::vector<u16>(30, kUp), 20, 0},
      {"TALL.FLC", std::vector<u16>(30, kDown), 20, 120},
      {"S240.FLC", {kLeft, kDown}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " after " + std::to_string(c.keys.size()) + " keys");
    PlayerTwin::Reset(0x8000, 64);
    RoutinesTwin::Reset();
    for (u16 k : c.keys) PlayerTwin::PushKey(k, 1);
    PlayerTwin::PushKey(kEscape, 1);
    Played r = PlayFile(c.file, {"/H:1"});
    ASSERT_EQ(r.outcome.code, FdPlay::kEnded) << Line(r);
    std::vector<std::vector<u8>> twin = TwinFrames(c.file, 1);
    ExpectPicture(twin.at(0), r.figures.width, r.figures.height, c.frameX, c.frameY);
  }
}

// --- Frames in bands and records read by chunks --------------------------------------------

TEST_F(PlayerHost, FramesInBandsAreTheFramesFlicdecDecodesWhole) {
  struct Case {
    const char* file;
    size_t records;  // frame records to compare, the ring frame included
  } cases[] = {
      {"BIG.FLC", 5},  {"BIGZERO.FLC", 5}, {"BIG.FLI", 5}, {"ODDBIG.FLC", 6},
      {"TALL.FLC", 3}, {"COPYREC.FLC", 4}, {"S200.FLC", 5},
      // DELTA_FLC chunks larger than the chunk buffer, decoded a piece at a time: every
      // pixel of a 640 x 480 frame changes (311,048 bytes), and a ring frame back from
      // the third picture to the first (75,850 bytes).
      {"HEAVY.FLC", 3}, {"S480.FLC", 4},
  };
  for (const Case& c : cases) {
    const char* file = c.file;
    std::vector<std::vector<u8>> twin = TwinFrames(file, c.records);
    for (u32 shown = 1; shown <= twin.size(); ++shown) {
      SCOPED_TRACE(std::string(file) + " frame " + std::to_string(shown));
      PlayerTwin::Reset(0x8000, 64);
      RoutinesTwin::Reset();
      Played r = PlayFile(file, {"/N:" + std::to_string(shown)});
      ASSERT_EQ(r.outcome.code, FdPlay::kEnded) << Line(r);
      const std::vector<u8>& want = twin[shown - 1];
      EXPECT_TRUE(PlayerFrame(static_cast<u32>(want.size())) == want);
      ExpectMachineLeftClean(r.figures.width, r.figures.height);
    }
  }
}

}  // namespace
