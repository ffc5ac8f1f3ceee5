// FDPLAY's player over the device and the routines (player.h).
#include "framedec/player/player.h"

#include "framedec/chunk_pieces.h"
#include "framedec/chunk_walk.h"
#include "framedec/flic_format.h"
#include "framedec/foreign_chunks.h"
#include "framedec/frame_bands.h"
#include "framedec/player/routines.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/player/device.h"
#include "platform/video/video.h"

namespace FdPlay {
namespace {

using namespace FlicFormat;
using PlayerDevice::Clock;
using PlayerRoutines::Pixels;

constexpr u16 kChunkBufferBytes = 0xFFF0;  // the largest record body read whole, in one segment
// Both buffers take a whole segment, whatever the file needs: every position a routine
// can reach (its offsets wrap at 65536) then lies in FDPLAY's own memory, a wall behind
// the chunk walk's checks. A frame larger than a segment is decoded in bands
// (framedec/frame_bands.h), and its block reaches 64 KB past its last band's start.
constexpr u16 kBufferParagraphs = 0x1000;
constexpr u16 kPalettesPerFrame = 16;      // palette chunks of one frame, sent at its show

// How Play ends early: the code and the line, kept by Fail.
Outcome Failure;

// Notes the code and starts the outcome's line, empty, for the caller to write the
// line into piece by piece: no string temporaries (256 bytes each) on the stack.
ShortString& Fail(u8 code) {
  Failure.code = code;
  Failure.line.Clear();
  return Failure.line;
}

// "<file>: <text>"; false, for the caller to return at once.
[[gnu::noinline]] bool FailFile(u8 code, const ShortString& name, const char* text) {
  Fail(code) << name << ": " << text;
  return false;
}

// "<file>: <before><n><after>", a file it cannot play; false.
[[gnu::noinline]] bool FailAt(const ShortString& name, const char* before, u32 n, const char* after) {
  Fail(kNotPlayable) << name << ": " << before << Decimal(n) << after;
  return false;
}

// Starts "<file>: frame <frame>: chunk <chunk>: ", a chunk it cannot play, for the
// caller to add the reason.
[[gnu::noinline]] ShortString& ChunkError(const ShortString& name, u16 frame, u16 chunk) {
  return Fail(kNotPlayable) << name << ": frame " << Decimal(frame) << ": chunk " << Decimal(chunk)
                            << ": ";
}

// --- The buffers -------------------------------------------------------------------------

u16 ChunkSegment, FrameSegment;

// The chunk buffer as the chunk walk reads and repairs it.
class FarRecord final : public ChunkWalk::RecordBytes {
 public:
  u16 Segment() override { return ChunkSegment; }
  u8 Get(u32 pos) override { return PlayerDevice::Get8(ChunkSegment, static_cast<u16>(pos)); }
  void Put(u32 pos, u8 value) override {
    PlayerDevice::Put8(ChunkSegment, static_cast<u16>(pos), value);
  }
  void Read(u32 pos, u8* out, u16 count) override {
    PlayerDevice::Read(ChunkSegment, static_cast<u16>(pos), out, count);
  }
  // Chunks lie in one segment: every count fits 16 bits.
  void MoveDown(u32 to, u32 from, u32 count) override {
    PlayerDevice::Copy(ChunkSegment, static_cast<u16>(to), ChunkSegment, static_cast<u16>(from),
                       static_cast<u16>(count));
  }
};

// The frame buffer from `origin` on, for the last pixels of other writers' DELTA_FLC
// chunks (a piece of a chunk places them from its first line).
class FarFrame final : public ForeignChunks::ByteAccess {
 public:
  explicit FarFrame(u32 origin = 0) : origin_(origin) {}
  u8 Get(u32 pos) override {
    pos += origin_;
    return PlayerDevice::Get8(Segment(pos), static_cast<u16>(pos & 15));
  }
  void Put(u32 pos, u8 value) override {
    pos += origin_;
    PlayerDevice::Put8(Segment(pos), static_cast<u16>(pos & 15), value);
  }

 private:
  static u16 Segment(u32 pos) { return static_cast<u16>(FrameSegment + (pos >> 4)); }
  u32 origin_;
};

ForeignChunks::LastPixels LastPixels;

// Clears the first `bytes` of the frame block, in pieces that each lie in one segment.
void ClearFrame(u32 bytes) {
  for (u32 at = 0; at < bytes; at += 0x8000) {
    u32 left = bytes - at;
    PlayerDevice::Fill(static_cast<u16>(FrameSegment + (at >> 4)), 0,
                       static_cast<u16>(left < 0x8000 ? left : 0x8000), 0);
  }
}

// Copies `count` chunk buffer bytes from `from` to the frame at `to`, in pieces that
// each lie in one segment.
void CopyToFrame(u32 to, u16 from, u32 count) {
  for (u32 done = 0; done < count; done += 0x8000) {
    u32 left = count - done, at = to + done;
    PlayerDevice::Copy(static_cast<u16>(FrameSegment + (at >> 4)), static_cast<u16>(at & 15),
                       ChunkSegment, static_cast<u16>(from + done),
                       static_cast<u16>(left < 0x8000 ? left : 0x8000));
  }
}

// --- The screen, the clock and the break -----------------------------------------------

bool Graphics, ClockRuns, BreakHooked;

void RestoreAll() {
  if (Graphics) PlayerDevice::TextMode();
  if (ClockRuns) PlayerDevice::StopClock();
  if (BreakHooked) PlayerDevice::UnhookBreak();
  Graphics = ClockRuns = BreakHooked = false;
}

// --- Keys ------------------------------------------------------------------------------

constexpr u16 kEscape = 27, kSpace = 32, kNoKey = 0xFFFF;
// Keys without a character: 100h and the scan code.
constexpr u16 kHome = 0x147, kUp = 0x148, kLeft = 0x14B, kRight = 0x14D, kDown = 0x150;

// The character of a waiting key (or 100h and the scan code of a key without one),
// kNoKey when none waits. Ctrl-Break and Ctrl-C read as Escape.
u16 PollKey() {
  if (PlayerDevice::TakeBreak()) return kEscape;
  u16 key;
  if (!PlayerDevice::ReadKey(&key)) return kNoKey;
  u8 character = static_cast<u8>(key), scan = static_cast<u8>(key >> 8);
  if (key == 0 || character == 3) return kEscape;
  return character == 0 || character == 0xE0 ? static_cast<u16>(0x100 | scan) : character;
}

// --- The animation ---------------------------------------------------------------------

struct Animation {
  explicit Animation(const ShortString& file) : name(file) {}
  const ShortString& name;
  File file;
  bool open = false;
  u16 width = 0, height = 0, frames = 0;
  u32 interval = 0;     // clock counts from one frame to the next
  u32 firstFrame = 0;   // file offsets of the first and the second frame record
  u32 secondFrame = 0;
  u32 fileSize = 0;
  FrameBands::Layout bands;
};

// The header's speed: 1/70 s units in a FLI file, milliseconds in a FLC file.
u32 IntervalCounts(bool flc, u32 speed) {
  if (speed > 60000) speed = 60000;
  return flc ? speed * 1193 + speed * 182 / 1000 : speed * 17045 + speed * 46 / 100;
}

[[gnu::noinline]] bool OpenAnimation(Animation& a) {
  FileMode = 0;
  Reset(a.file, a.name);
  u16 status = IOResult();
  if (status != 0) {
    Fail(kCannotOpen) << a.name << ": cannot open (DOS error " << Decimal(status) << ")";
    return false;
  }
  a.open = true;
  u8 header[kFileHeaderBytes];
  u16 got = BlockRead(a.file, header, kFileHeaderBytes);
  if (IOResult() != 0) return FailFile(kReadError, a.name, "read error");
  if (got < kFileHeaderBytes) return FailFile(kNotPlayable, a.name, "too short for a FLIC file");
  a.fileSize = static_cast<u32>(FileSize(a.file));
  if (IOResult() != 0) return FailFile(kReadError, a.name, "read error");
  u16 magic = Word(header + kMagicAt);
  if (magic != kFliMagic && magic != kFlcMagic) return FailFile(kNotPlayable, a.name, "not a FLIC file");
  bool flc = magic == kFlcMagic;
  a.width = Word(header + kWidthAt);
  a.height = Word(header + kHeightAt);
  a.frames = Word(header + kFramesAt);
  u16 depth = Word(header + kDepthAt);
  if (depth != 8 && depth != 0) return FailAt(a.name, "", depth, " bits a pixel, not 8");
  FrameBands::LayoutStatus fit = FrameBands::MakeLayout(a.width, a.height, &a.bands);
  if (fit != FrameBands::LayoutStatus::kOk) {
    Fail(kNotPlayable) << a.name << ": frames of " << Decimal(a.width) << " x " << Decimal(a.height)
                       << " pixels: " << FrameBands::LayoutStatusText(fit);
    return false;
  }
  a.interval = IntervalCounts(flc, flc ? Dword(header + 16) : Word(header + 16));
  a.firstFrame = flc ? Dword(header + kFirstFrameAt) : kFileHeaderBytes;
  if (a.firstFrame < kFileHeaderBytes) a.firstFrame = kFileHeaderBytes;
  return true;
}

[[gnu::noinline]] bool AllocateBuffers(const Animation& a) {
  u32 frameParagraphs = a.bands.BlockBytes() / 16;
  u16 free = PlayerDevice::Largest();
  ChunkSegment = PlayerDevice::Allocate(kBufferParagraphs);
  FrameSegment = ChunkSegment && frameParagraphs <= 0xFFFF
                     ? PlayerDevice::Allocate(static_cast<u16>(frameParagraphs)) : 0;
  if (!FrameSegment) {
    u32 need = (kBufferParagraphs + frameParagraphs) * 16;
    Fail(kNoMemory) << "not enough memory: the buffers take " << Decimal((need + 1023) / 1024)
                    << " KB for frames of " << Decimal(a.width) << " x " << Decimal(a.height)
                    << ", the largest free block has " << Decimal(free / 64u) << " KB";
    return false;
  }
  ClearFrame(a.bands.FrameBytes());
  return true;
}

// --- One frame -------------------------------------------------------------------------

// The palette chunks of the frame in the chunk buffer, sent when the frame is shown.
struct PaletteChunk {
  u16 data;
  bool scale64;
};
PaletteChunk Palettes[kPalettesPerFrame];
u16 PaletteCount;

u32 CheckCounts;  // clock counts of the frame's chunk walk (checks and repairs)

FrameBands::Plan BandPlan;

// Calls the pixel routine for the checked chunk of `step`: once for a frame of one
// segment, else once for each band the chunk reaches, with the band's header laid
// over the chunk bytes before the band's data for the call; false with the reason when
// a band's part of the chunk does not keep inside its segment.
bool DecodePixels(const Animation& a, const ChunkWalk::Step& step, Pixels routine,
                  const char** error) {
  const FrameBands::Layout& l = a.bands;
  if (!l.Banded()) {
    PlayerRoutines::Decode(routine, ChunkSegment, static_cast<u16>(step.data), FrameSegment, 0,
                           a.width, a.height);
    return true;
  }
  FarRecord record;
  u32 splitStart = Clock();  // the split counts as the player's own share, with the walk
  FrameBands::SplitStatus split = FrameBands::Split(record, step.data, step.size, step.kind, l, &BandPlan);
  CheckCounts += Clock() - splitStart;
  if (split != FrameBands::SplitStatus::kOk) {
    *error = FrameBands::SplitStatusText(split);
    return false;
  }
  for (u16 b = 0; b < l.bands; ++b) {
    const FrameBands::Band& band = BandPlan.band[b];
    if (band.empty) continue;
    u16 at = static_cast<u16>(band.start);
    u8 kept[sizeof band.header];
    for (u16 i = 0; i < band.headerBytes; ++i) {
      kept[i] = PlayerDevice::Get8(ChunkSegment, static_cast<u16>(at + i));
      PlayerDevice::Put8(ChunkSegment, static_cast<u16>(at + i), band.header[i]);
    }
    u32 start = l.Start(b);
    PlayerRoutines::Decode(routine, ChunkSegment, at, static_cast<u16>(FrameSegment + (start >> 4)),
                           static_cast<u16>(start & 15), a.width, band.lines);
    for (u16 i = 0; i < band.headerBytes; ++i) {
      PlayerDevice::Put8(ChunkSegment, static_cast<u16>(at + i), kept[i]);
    }
  }
  return true;
}

// The frame's lines that its chunks may have changed since the last show, [first,
// end): only these go to the screen, as long as the screen shows the last frame
// through the same view. A copy of a whole unchained screen takes longer than a frame
// interval on a 386SX.
u16 ChangedFirst, ChangedEnd;

void Changed(u16 first, u16 end) {
  if (first < ChangedFirst) ChangedFirst = first;
  if (end > ChangedEnd) ChangedEnd = end;
}

// The lines a pixel chunk may change: a DELTA_FLI chunk's from its header, a DELTA_FLC
// chunk's from its leading line skips on, every line for the others.
void NoteChanges(const Animation& a, const ChunkWalk::Step& step) {
  u16 data = static_cast<u16>(step.data);
  if (step.action == ChunkWalk::Action::kByteDelta) {
    u32 first = PlayerDevice::Get16(ChunkSegment, data);
    u32 end = first + PlayerDevice::Get16(ChunkSegment, static_cast<u16>(data + 2));
    Changed(static_cast<u16>(first < a.height ? first : a.height),
            static_cast<u16>(end < a.height ? end : a.height));
    return;
  }
  u32 first = 0;
  if (step.action == ChunkWalk::Action::kWordDelta) {
    for (u32 at = 2; at + 1 < step.size; at += 2) {
      u16 word = PlayerDevice::Get16(ChunkSegment, static_cast<u16>(data + at));
      if ((word & 0xC000) != 0xC000 || first >= a.height) break;
      first += 0x10000u - word;
    }
  }
  Changed(static_cast<u16>(first < a.height ? first : a.height), a.height);
}

// Does what a checked chunk asks: decodes its pixels into the frame or notes its
// palette for the frame's show; false with the reason when it cannot.
bool Perform(const Animation& a, const ChunkWalk::Step& step, const char** error) {
  u16 data = static_cast<u16>(step.data);
  if (step.action != ChunkWalk::Action::kPalette64 && step.action != ChunkWalk::Action::kPalette256 &&
      step.action != ChunkWalk::Action::kNothing) {
    NoteChanges(a, step);
  }
  switch (step.action) {
    case ChunkWalk::Action::kPalette64:
    case ChunkWalk::Action::kPalette256:
      if (PaletteCount < kPalettesPerFrame) {
        Palettes[PaletteCount++] = {data, step.action == ChunkWalk::Action::kPalette64};
      }
      return true;
    case ChunkWalk::Action::kByteRun: return DecodePixels(a, step, Pixels::kByteRun, error);
    case ChunkWalk::Action::kByteDelta: return DecodePixels(a, step, Pixels::kByteDelta, error);
    case ChunkWalk::Action::kWordDelta:
      if (!DecodePixels(a, step, Pixels::kWordDelta, error)) return false;
      if (step.lastPixels && !a.bands.Banded()) {
        PlayerDevice::Scatter(FrameSegment, LastPixels.Offsets(), LastPixels.Values(),
                              LastPixels.Count());
      } else if (step.lastPixels) {
        FarFrame frame;
        LastPixels.Store(frame);
      }
      return true;
    case ChunkWalk::Action::kBlack: ClearFrame(a.bands.FrameBytes()); return true;
    case ChunkWalk::Action::kCopy: CopyToFrame(0, data, a.bands.FrameBytes()); return true;
    case ChunkWalk::Action::kNothing: return true;
  }
  return true;
}

// Decodes the pixel chunks of the frame record's `bodySize` bytes in the chunk buffer
// and notes its palette chunks, each chunk first checked and repaired by the chunk
// walk; false with the failure's line when a chunk of frame record `frame` does not
// fit the frame.
bool DecodeChunks(const Animation& a, u16 bodySize, u16 chunks, u16 frame) {
  PaletteCount = 0;
  CheckCounts = 0;
  FarRecord record;
  ChunkWalk::Walk walk(record, bodySize, chunks, ChunkWalk::FrameShape{a.width, a.height},
                       &LastPixels);
  ChunkWalk::Step step;
  const char* failed = "";
  u32 walkStart = Clock();
  while (walk.Next(&step)) {
    CheckCounts += Clock() - walkStart;
    if (!Perform(a, step, &failed)) {
      ChunkError(a.name, frame, walk.ChunkNumber()) << failed;
      return false;
    }
    walkStart = Clock();
  }
  CheckCounts += Clock() - walkStart;
  if (walk.Refused() == ChunkWalk::Refusal::kNone) return true;
  ChunkError(a.name, frame, walk.ChunkNumber()) << ChunkWalk::RefusalText(walk.Refused());
  return false;
}

enum class RecordRead : u8 { kDecoded, kRefused, kCut, kReadError };

// A BYTE_RUN or DELTA_FLC chunk larger than the chunk buffer, read from the file a
// buffer at a time and decoded a piece of whole lines at a time (framedec/chunk_pieces.h).
class FilePieces final : public ChunkPieces::WordPlayer {
 public:
  explicit FilePieces(Animation& a) : a_(a) {}
  u32 Fill(u32 at, u32 count) override {
    u16 got = PlayerDevice::ReadFile(a_.file, ChunkSegment, static_cast<u16>(at),
                                     static_cast<u16>(count));
    if (IOResult() != 0) failed = true;
    return got;
  }
  void Move(u32 to, u32 from, u32 count) override {
    PlayerDevice::Copy(ChunkSegment, static_cast<u16>(to), ChunkSegment, static_cast<u16>(from),
                       static_cast<u16>(count));
  }
  void Decode(u32 at, u16 firstLine, u16 lines) override {
    Call(Pixels::kByteRun, at, firstLine, lines);
  }
  void DecodeWords(u32 at, u16 firstLine, u16 lines,
                   const ForeignChunks::LastPixels* pixels) override {
    Call(Pixels::kWordDelta, at, firstLine, lines);
    if (pixels == nullptr) return;
    FarFrame frame(static_cast<u32>(firstLine) * a_.width);
    pixels->Store(frame);
  }
  bool failed = false;

 private:
  void Call(Pixels routine, u32 at, u16 firstLine, u16 lines) {
    u32 start = static_cast<u32>(firstLine) * a_.width;
    PlayerRoutines::Decode(routine, ChunkSegment, static_cast<u16>(at),
                           static_cast<u16>(FrameSegment + (start >> 4)),
                           static_cast<u16>(start & 15), a_.width, lines);
  }

  Animation& a_;
};

// A frame record whose `bodySize` bytes at file offset `at` are more than the chunk
// buffer holds, read and decoded chunk by chunk: each chunk into the buffer behind the
// frame's palette chunks, which stay there until the frame is shown; a COPY chunk
// straight into the frame, a larger BYTE_RUN or DELTA_FLC chunk a buffer at a time. The
// failure's line with kRefused, for frame record `frame`.
RecordRead DecodeRecordByChunks(Animation& a, u32 at, u32 bodySize, u16 chunks, u16 frame) {
  PaletteCount = 0;
  CheckCounts = 0;
  FarRecord record;
  ChunkWalk::FrameShape shape{a.width, a.height};
  u32 pos = 0;
  u16 kept = 0;  // chunk buffer bytes that palette chunks hold
  for (u16 i = 1; i <= chunks; ++i) {
    ChunkWalk::Refusal refusal = ChunkWalk::Refusal::kNone;
    u8 header[kChunkHeaderBytes];
    u32 size = 0;
    if (bodySize - pos < kChunkHeaderBytes) {
      refusal = ChunkWalk::Refusal::kHeaderBeyondRecord;
    } else {
      Seek(a.file, at + pos);
      u16 got = BlockRead(a.file, header, kChunkHeaderBytes);
      if (IOResult() != 0) return RecordRead::kReadError;
      if (got != kChunkHeaderBytes) return RecordRead::kCut;
      size = Dword(header);
      if (size < kChunkHeaderBytes || size > bodySize - pos) {
        refusal = ChunkWalk::Refusal::kSizeBeyondRecord;
      }
    }
    u32 dataSize = size - kChunkHeaderBytes;
    u16 kind = refusal == ChunkWalk::Refusal::kNone ? Word(header + kChunkTypeAt) : 0;
    if (refusal != ChunkWalk::Refusal::kNone) {
      // reported below
    } else if (kind == kCopy) {
      Changed(0, a.height);
      u32 frameBytes = a.bands.FrameBytes();
      if (dataSize < frameBytes) {
        refusal = ChunkWalk::Refusal::kCopyShort;
      } else {
        for (u32 done = 0; done < frameBytes; done += 0x8000) {
          u32 left = frameBytes - done;
          u16 count = static_cast<u16>(left < 0x8000 ? left : 0x8000);
          u16 got = PlayerDevice::ReadFile(a.file, static_cast<u16>(FrameSegment + (done >> 4)),
                                           static_cast<u16>(done & 15), count);
          if (IOResult() != 0) return RecordRead::kReadError;
          if (got != count) return RecordRead::kCut;
        }
      }
    } else if (dataSize > static_cast<u32>(kChunkBufferBytes - kept) &&
               (kind == kByteRun || kind == kWordDelta)) {
      Changed(0, a.height);
      FilePieces pieces(a);
      ChunkPieces::Status status =
          kind == kByteRun
              ? ChunkPieces::DecodeByteRun(record, kept, kChunkBufferBytes - kept, dataSize, shape,
                                           a.bands.linesPerBand, pieces, &LastPixels, &refusal)
              : ChunkPieces::DecodeWordDelta(record, kept, kChunkBufferBytes - kept, dataSize,
                                             shape, a.bands.linesPerBand, pieces, &LastPixels,
                                             &refusal);
      if (pieces.failed) return RecordRead::kReadError;
      if (status == ChunkPieces::Status::kLineTooLong) {
        ChunkError(a.name, frame, i) << "a line of more than the chunk buffer holds";
        return RecordRead::kRefused;
      }
      if (status == ChunkPieces::Status::kLastPixelApart) {
        ChunkError(a.name, frame, i) << "a last-pixel word, then a skip into another band";
        return RecordRead::kRefused;
      }
    } else if (dataSize > static_cast<u32>(kChunkBufferBytes - kept)) {
      ChunkError(a.name, frame, i) << Decimal(size)
                                   << " bytes, more than the chunk buffer holds (65520 bytes)";
      return RecordRead::kRefused;
    } else {
      u16 count = static_cast<u16>(dataSize);
      u16 got = PlayerDevice::ReadFile(a.file, ChunkSegment, kept, count);
      if (IOResult() != 0) return RecordRead::kReadError;
      if (got != count) return RecordRead::kCut;
      ChunkWalk::Step step;
      u32 checkStart = Clock();
      refusal = ChunkWalk::CheckChunk(record, kind, kept, &dataSize, shape, &LastPixels, &step);
      CheckCounts += Clock() - checkStart;
      const char* failed = "";
      if (refusal == ChunkWalk::Refusal::kNone && !Perform(a, step, &failed)) {
        ChunkError(a.name, frame, i) << failed;
        return RecordRead::kRefused;
      }
      if (step.action == ChunkWalk::Action::kPalette64 ||
          step.action == ChunkWalk::Action::kPalette256) {
        kept = static_cast<u16>(kept + step.size);
      }
    }
    if (refusal != ChunkWalk::Refusal::kNone) {
      ChunkError(a.name, frame, i) << ChunkWalk::RefusalText(refusal);
      return RecordRead::kRefused;
    }
    pos += size;
  }
  return RecordRead::kDecoded;
}

void SendPalettes() {
  for (u16 i = 0; i < PaletteCount; ++i) {
    PlayerRoutines::SendPalette(Palettes[i].scale64, ChunkSegment, Palettes[i].data);
  }
}

// The screen: the mode that shows the frame whole (or the most of it), and the part
// of the frame it shows, centred at the start, moved by the cursor keys.
Video::Device* Vga;
Video::Shape Screen;
Video::View View;
constexpr i16 kPanStep = 8;
u16 ViewMoves, ShownView;  // pans so far, and the count at the last show

// Copies the view's window of the frame to the screen, whole.
void ShowFrame(const Animation& a) {
  Video::ShowFrame(Screen, View, a.width, *Vga);
  ChangedFirst = a.height;
  ChangedEnd = 0;
}

// Copies the lines of the view's window that changed since the last show.
void ShowChanges(const Animation& a) {
  u16 first = ChangedFirst > View.frameY ? ChangedFirst : View.frameY;
  u16 end = static_cast<u16>(View.frameY + View.height);
  if (ChangedEnd < end) end = ChangedEnd;
  if (first < end) {
    Video::View part = View;
    part.frameY = first;
    part.screenY = static_cast<u16>(View.screenY + (first - View.frameY));
    part.height = static_cast<u16>(end - first);
    Video::ShowFrame(Screen, part, a.width, *Vga);
  }
  ChangedFirst = a.height;
  ChangedEnd = 0;
}

// Moves the view for a cursor key, or back to the middle for Home; false for any
// other key.
bool PanKey(const Animation& a, u16 key) {
  i16 dx = 0, dy = 0;
  switch (key) {
    case kLeft: dx = -kPanStep; break;
    case kRight: dx = kPanStep; break;
    case kUp: dy = -kPanStep; break;
    case kDown: dy = kPanStep; break;
    case kHome:
      View = Video::Centre(Screen, a.width, a.height);
      ++ViewMoves;
      return true;
    default: return false;
  }
  View = Video::Pan(View, a.width, a.height, dx, dy);
  ++ViewMoves;
  return true;
}

// --- Play ------------------------------------------------------------------------------

// part / whole in thousandths, at most 1000.
u32 Thousandths(u32 part, u32 whole) {
  if (part >= whole) return 1000;
  while (whole > 4000000) {
    part >>= 1;
    whole >>= 1;
  }
  return part * 1000 / whole;
}

// Waits until `until` (a clock time), reading keys; false when Escape ends the play.
// Space pauses; `until` moves on by the pause. The cursor keys move the view for the
// next frame; while paused, that frame (already decoded) is shown at once.
bool WaitUntil(const Animation& a, u32* until) {
  for (;;) {
    u16 key = PollKey();
    if (key == kEscape) return false;
    PanKey(a, key);
    if (key == kSpace) {
      u32 paused = Clock();
      for (;;) {
        u16 k = PollKey();
        if (k == kEscape) return false;
        if (k == kSpace) break;
        if (PanKey(a, k)) {
          SendPalettes();
          ShowFrame(a);
        }
      }
      *until += Clock() - paused;
    }
    if (static_cast<i32>(Clock() - *until) >= 0) return true;
  }
}

// Holds the frame on the screen until Space (true) or Escape (false); the cursor keys
// and Home move the view over it.
bool Hold(const Animation& a) {
  for (;;) {
    u16 k = PollKey();
    if (k == kEscape) return false;
    if (k == kSpace) return true;
    if (PanKey(a, k)) ShowFrame(a);
  }
}

// Shows frames until Escape or /N (true) or a failure (false, with its outcome).
bool PlayFrames(Animation& a, const Options& o, Figures& f) {
  u32 pos = a.firstFrame;
  u16 record = 0;             // frame records read in this pass through the file
  u32 shownThisPass = 0;
  u32 deadline = Clock();
  for (;;) {
    u32 start = Clock();
    Seek(a.file, pos);
    u8 header[kFrameHeaderBytes];
    u16 got = BlockRead(a.file, header, kFrameHeaderBytes);
    if (IOResult() != 0) return FailFile(kReadError, a.name, "read error");
    if (got < kFrameHeaderBytes) {  // the end of the file, without a ring frame
      if (shownThisPass == 0) return FailFile(kNotPlayable, a.name, "no frames");
      pos = a.firstFrame;
      record = 0;
      shownThisPass = 0;
      ClearFrame(a.bands.FrameBytes());
      Changed(0, a.height);
      continue;
    }
    u32 size = Dword(header);
    if (size < kFrameHeaderBytes) return FailAt(a.name, "frame record of ", size, " bytes");
    // A record that runs past the end of the file is cut short, however its chunks
    // read: the next record's place would be past the end (or wrap round to before it).
    if (size > a.fileSize - pos) {
      return FailAt(a.name, "frame ", record + 1u, " cut short");
    }
    pos += size;
    if (Word(header + kMagicAt) != kFrameMagic) continue;  // prefix records and the like
    ++record;
    if (record == 1) a.secondFrame = pos;
    u32 body = size - kFrameHeaderBytes;
    u16 chunks = Word(header + kFrameChunksAt);
    u32 readDone;
    if (body <= kChunkBufferBytes) {  // the whole record at once
      u16 read = PlayerDevice::ReadFile(a.file, ChunkSegment, 0, static_cast<u16>(body));
      if (IOResult() != 0) return FailFile(kReadError, a.name, "read error");
      if (read != body) return FailAt(a.name, "frame ", record, " cut short");
      readDone = Clock();
      if (!DecodeChunks(a, static_cast<u16>(body), chunks, record)) return false;
    } else {  // reads and decodes interleaved: counted as decoding
      readDone = Clock();
      switch (DecodeRecordByChunks(a, pos - body, body, chunks, record)) {
        case RecordRead::kDecoded: break;
        case RecordRead::kReadError: return FailFile(kReadError, a.name, "read error");
        case RecordRead::kCut: return FailAt(a.name, "frame ", record, " cut short");
        case RecordRead::kRefused: return false;
      }
    }
    u32 decoded = Clock();

    deadline += a.interval;
    if (f.frames == 0 || static_cast<i32>(decoded - deadline) > 0) {
      if (f.frames != 0 && a.interval) ++f.late;
      deadline = decoded;  // behind (or the first frame): from now on
    }
    if (!WaitUntil(a, &deadline)) return true;
    PlayerDevice::WaitRetrace();
    u32 copyStart = Clock();
    SendPalettes();
    if (ShownView == ViewMoves) {
      ShowChanges(a);
    } else {
      ShowFrame(a);
      ShownView = ViewMoves;
    }
    u32 copied = Clock();

    ++f.frames;
    ++shownThisPass;
    f.read += readDone - start;
    f.check += CheckCounts;
    f.decode += decoded - readDone - CheckCounts;
    f.copy += copied - copyStart;
    if (a.interval) f.busyShareSum += Thousandths(copied - copyStart + decoded - start, a.interval);
    if (o.endAfter && f.frames >= o.endAfter) return true;
    if (o.holdAt && f.frames == o.holdAt) {
      if (!Hold(a)) return true;
      deadline = Clock();
    }
    // After the ring frame (one record more than the header's frames), on with the
    // second frame.
    if (a.frames && record == a.frames + 1u) {
      pos = a.secondFrame;
      record = 1;
    }
  }
}

// Every piece of state of one play, as at the start.
void Forget() {
  Failure = Outcome{};
  ChunkSegment = FrameSegment = 0;
  Graphics = ClockRuns = BreakHooked = false;
  LastPixels.Clear();
  PaletteCount = 0;
  CheckCounts = 0;
  ChangedFirst = ChangedEnd = 0;
  ViewMoves = 0;
  ShownView = 0xFFFF;
}

// A count of tenths with its one decimal: line << Tenths{v}.
struct Tenths {
  u32 value;
};
ShortString& operator<<(ShortString& line, Tenths t) {
  return line << Decimal(t.value / 10) << "." << Decimal(t.value % 10);
}

// Timer counts as milliseconds with one decimal: line << Milliseconds{counts}.
struct Milliseconds {
  u32 counts;
};
ShortString& operator<<(ShortString& line, Milliseconds m) {
  constexpr u32 kHz = PlayerDevice::kClockHz;
  return line << Tenths{(m.counts * 10 + kHz / 2000) / (kHz / 1000)} << " ms";
}

bool NumberAfter(const ShortString& p, u32* out) {
  if (p.Length() < 4) return false;
  u32 v = 0;
  for (int i = 3; i < p.Length(); ++i) {
    if (p[i] < '0' || p[i] > '9' || v > 100000000) return false;
    v = v * 10 + static_cast<u32>(p[i] - '0');
  }
  *out = v;
  return v != 0;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// FRAMEDEC.EXE in the directory of the program `self` (or in the current one), into
// `decoder`.
void DefaultDecoder(ShortString (*self)(int index), ShortString* decoder) {
  ShortString& d = *decoder;
  d = self(0);
  int cut = d.Length();
  while (cut > 0 && d[cut - 1] != '\\' && d[cut - 1] != ':' && d[cut - 1] != '/') --cut;
  d.SetLength(cut);
  d << "FRAMEDEC.EXE";
}

}  // namespace

bool ParseOptions(int count, ShortString (*param)(int index), Options* o) {
  for (int i = 1; i <= count; ++i) {
    ShortString p = param(i);
    if (p[0] != '/') {
      if (!o->animation.Empty()) return false;
      o->animation = p;
      continue;
    }
    char c = Upper(p[1]);
    if (c == 'T' && p.Length() == 2) {
      o->timing = true;
    } else if (c == 'D' && p.Length() > 3 && p[2] == ':') {
      o->decoder = p.Sub(3, 255);
    } else if ((c == 'H' || c == 'N') && p[2] == ':') {
      if (!NumberAfter(p, c == 'H' ? &o->holdAt : &o->endAfter)) return false;
    } else {
      return false;
    }
  }
  if (o->decoder.Empty()) DefaultDecoder(param, &o->decoder);
  return !o->animation.Empty();
}

const char* UsageLine(int line) {
  return line == 0 ? "usage: FDPLAY ANIMATION [/D:FRAMEDEC.EXE] [/H:frame] [/N:frames] [/T]"
                   : "plays a FLI or FLC file; Escape ends, Space pauses";
}

const Outcome& Play(const Options& o, Figures* f) {
  Forget();
  *f = Figures{};
  const char* error = "";
  PlayerRoutines::LoadStatus status = PlayerRoutines::Load(o.decoder, &error);
  if (status != PlayerRoutines::LoadStatus::kLoaded) {
    Fail(status == PlayerRoutines::LoadStatus::kNoMemory ? kNoMemory : kNoDecoder)
        << o.decoder << ": " << error;
    return Failure;
  }
  Animation a(o.animation);
  bool ok = OpenAnimation(a) && AllocateBuffers(a);
  f->width = a.width;
  f->height = a.height;
  f->interval = a.interval;
  if (ok) {
    PlayerDevice::HookBreak();
    BreakHooked = true;
    Video::Mode mode = Video::ChooseMode(a.width, a.height);
    Vga = &PlayerDevice::Screen(FrameSegment);
    Video::EnterMode(mode, *Vga);
    Screen = Video::ShapeOf(mode);
    View = Video::Centre(Screen, a.width, a.height);
    Graphics = true;
    PlayerDevice::StartClock();
    ClockRuns = true;
    PlayFrames(a, o, *f);
  }
  RestoreAll();
  if (a.open) {
    Close(a.file);
    IOResult();
  }
  return Failure;
}

void Restore() { RestoreAll(); }

bool FigureLine(int index, const ShortString& name, const Figures& f, ShortString* line) {
  ShortString& l = *line;
  l.Clear();
  if (index == 0) {
    l << name << ": " << Decimal(f.width) << " x " << Decimal(f.height) << ", "
      << Decimal(f.frames) << " frames shown, interval " << Milliseconds{f.interval};
  } else if (index == 1 && f.frames != 0) {
    l << "per frame: read " << Milliseconds{f.read / f.frames} << ", check "
      << Milliseconds{f.check / f.frames} << ", decode " << Milliseconds{f.decode / f.frames}
      << ", copy to the screen " << Milliseconds{f.copy / f.frames};
  } else if (index == 2 && f.frames != 0 && f.interval) {
    l << "idle " << Tenths{1000 - f.busyShareSum / f.frames} << " % of the frame interval, "
      << Decimal(f.late) << " frames late";
  } else {
    return false;
  }
  return true;
}

}  // namespace FdPlay
