// FDPLAY: plays a FLI or FLC animation in VGA mode 13h through the frame decoder image,
// loaded from FRAMEDEC.EXE at run time: the way a player uses the image.
//
//   FDPLAY ANIMATION [/D:FRAMEDEC.EXE] [/H:n] [/N:n] [/T]
//
// The file is read one frame record at a time into a chunk buffer of one segment, so
// files of any length play. Each chunk goes through the chunk walk that flicdec and
// FDCALL share (framedec/chunk_walk.h): checked against the frame before a routine
// sees it, other writers' forms (BYTE_RUN packet counts of 0 or wrapped, DELTA_FLC
// last-pixel words) repaired in the buffer, a chunk that does not fit refused with its
// reason (exit code 3). Each frame's pixel chunks are decoded into a frame buffer of
// its own; at the frame's time (the header's speed) the player waits for the
// vertical retrace, sends the frame's palette chunks to the DAC and copies the frame to
// the screen, cropped to 320 x 200. After the ring frame it goes on with the second
// frame, without end. Escape ends, Space pauses and goes on.
//   /D: the frame decoder image (default: FRAMEDEC.EXE beside FDPLAY.EXE)
//   /H: hold at frame n (paused) until Space or Escape
//   /N: end after n frames have been shown
//   /T: after the end, print the time each frame took to read, decode and copy, and
//       the share of the frame interval left idle
// Exit codes: 0 ended by Escape or /N, 1 usage, 2 the animation cannot be opened,
// 3 not a FLIC file it can play, 4 not enough memory, 5 no frame decoder image,
// 6 a read error.

// gcc's 16-bit code knows no far pointers: the routines are called through FarCall at
// the include's offsets, and its pointer types are not used.
#define FRAMEDEC_FAR
#define FRAMEDEC_PASCAL
#include "dos/FRAMEDEC.H"
#include "framedec/dosload/farcall.h"
#include "framedec/dosload/image_loader.h"
#include "framedec/chunk_walk.h"
#include "framedec/flic_format.h"
#include "framedec/foreign_chunks.h"
#include "framedec/player/screen.h"
#include "platform/dos/farmem.h"
#include "platform/dos/regs.h"
#include "platform/dos/vectors.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/program.h"

namespace {

using namespace FlicFormat;

enum ExitCode : u8 {
  kEnded = 0,
  kUsage = 1,
  kCannotOpen = 2,
  kNotPlayable = 3,
  kNoMemory = 4,
  kNoDecoder = 5,
  kReadError = 6,
};

constexpr u16 kChunkBufferBytes = 0xFFF0;  // the largest frame record body, in one segment
constexpr u16 kFrameBytesMax = 0xFFF0;     // the largest frame, in one segment
// Both buffers take a whole segment, whatever the file needs: every position a routine
// can reach (its offsets wrap at 65536) then lies in FDPLAY's own memory, a wall behind
// the chunk walk's checks.
constexpr u16 kBufferParagraphs = 0x1000;
constexpr u16 kScreenWidth = 320, kScreenHeight = 200;
constexpr u16 kPalettesPerFrame = 16;      // palette chunks of one frame, sent at its show

// --- The frame decoder image and the buffers ------------------------------------------

FrameDecoderImage::Loaded Image;
u16 ChunkSegment, FrameSegment;

void Call(u16 entry, const u16* words, u16 count) {
  FarCallBlock b{};
  b.offset = static_cast<u16>(Image.offset + entry);
  b.segment = Image.segment;
  b.count = count;
  for (u16 i = 0; i < count; ++i) b.words[i] = words[i];
  b.flags = 0x0002 | kInterruptFlag;
  FarCall(&b);
}

// The chunk buffer as the chunk walk reads and repairs it.
class FarRecord final : public ChunkWalk::RecordBytes {
 public:
  u8 Get(u32 pos) override { return ReadFar8(ChunkSegment, static_cast<u16>(pos)); }
  void Put(u32 pos, u8 value) override { WriteFar8(ChunkSegment, static_cast<u16>(pos), value); }
  void Read(u32 pos, u8* out, u16 count) override {
    CopyFar(DataSegment(), static_cast<u16>(reinterpret_cast<u32>(out)), ChunkSegment,
            static_cast<u16>(pos), count);
  }
};

// The frame buffer, for the last pixels of other writers' DELTA_FLC chunks.
class FarFrame final : public ForeignChunks::ByteAccess {
 public:
  u8 Get(u32 pos) override { return ReadFar8(FrameSegment, static_cast<u16>(pos)); }
  void Put(u32 pos, u8 value) override { WriteFar8(FrameSegment, static_cast<u16>(pos), value); }
};

ForeignChunks::LastPixels LastPixels;

void ClearFrame(u16 size) {
  FarFillBlock fill{0, FrameSegment, size, 0};
  FarFill(&fill);
}

// --- The screen and the timer ----------------------------------------------------------

bool Graphics, FastTimer;
u32 BreakVector;  // the BIOS Ctrl-Break vector before ours, 0 while ours is not set

void SetVideoMode(u8 mode) {
  Regs r;
  InitRegs(r);
  r.ax = mode;  // AH = 0: set mode
  IntCall(0x10, &r, &r);
}

// Channel 0 in mode 2 (rate generator) with the BIOS's period of 65536 counts: the
// clock still ticks 18.2 times a second, and the counter steps down by one, so that
// PitClock can read it. Mode 3, the BIOS's own, goes back at the end.
void SetTimerMode(u8 control) {
  OutPort8(0x43, control);
  OutPort8(0x40, 0);
  OutPort8(0x40, 0);
}

void RestoreScreenAndTimer() {
  if (Graphics) SetVideoMode(0x03);
  if (FastTimer) SetTimerMode(0x36);
  if (BreakVector) SetIntVec(0x1B, BreakVector);
  Graphics = FastTimer = false;
  BreakVector = 0;
}

[[noreturn]] void Fail(u8 code, const ShortString& line) {
  RestoreScreenAndTimer();
  WriteLn(line);
  Halt(code);
}

// --- Keys ------------------------------------------------------------------------------

constexpr u8 kEscape = 27, kSpace = 32;

// The character of a waiting key, 0xFF when none waits. Ctrl-Break and Ctrl-C read
// as Escape.
u8 PollKey() {
  if (BreakSeen) return kEscape;
  Regs r;
  InitRegs(r);
  r.ah = 0x01;
  IntCall(0x16, &r, &r);
  if (r.Zero()) return 0xFF;
  InitRegs(r);
  r.ah = 0x00;
  IntCall(0x16, &r, &r);
  return r.ax == 0 || r.al == 3 ? kEscape : r.al;
}

// --- The animation ---------------------------------------------------------------------

struct Animation {
  ShortString name;
  File file;
  u16 width = 0, height = 0, frames = 0;
  u32 interval = 0;     // timer counts from one frame to the next
  u32 firstFrame = 0;   // file offsets of the first and the second frame record
  u32 secondFrame = 0;
};

// The header's speed: 1/70 s units in a FLI file, milliseconds in a FLC file.
u32 IntervalCounts(bool flc, u32 speed) {
  if (speed > 60000) speed = 60000;
  return flc ? speed * 1193 + speed * 182 / 1000 : speed * 17045 + speed * 46 / 100;
}

void OpenAnimation(Animation& a) {
  FileMode = 0;
  Reset(a.file, a.name);
  u16 status = IOResult();
  if (status != 0) Fail(kCannotOpen, a.name + ": cannot open (DOS error " + Dec(status) + ")");
  u8 header[kFileHeaderBytes];
  u16 got = BlockRead(a.file, header, kFileHeaderBytes);
  if (IOResult() != 0) Fail(kReadError, a.name + ": read error");
  if (got < kFileHeaderBytes) Fail(kNotPlayable, a.name + ": too short for a FLIC file");
  u16 magic = Word(header + kMagicAt);
  if (magic != kFliMagic && magic != kFlcMagic) Fail(kNotPlayable, a.name + ": not a FLIC file");
  bool flc = magic == kFlcMagic;
  a.width = Word(header + kWidthAt);
  a.height = Word(header + kHeightAt);
  a.frames = Word(header + kFramesAt);
  u16 depth = Word(header + kDepthAt);
  if (depth != 8 && depth != 0) {
    Fail(kNotPlayable, a.name + ": " + Dec(depth) + " bits a pixel, not 8");
  }
  if (a.width == 0 || a.height == 0 ||
      static_cast<u32>(a.width) * a.height > kFrameBytesMax) {
    Fail(kNotPlayable, a.name + ": frames of " + Dec(a.width) + " x " + Dec(a.height) +
                           " pixels do not fit one segment (65520 bytes)");
  }
  a.interval = IntervalCounts(flc, flc ? Dword(header + 16) : Word(header + 16));
  a.firstFrame = flc ? Dword(header + kFirstFrameAt) : kFileHeaderBytes;
  if (a.firstFrame < kFileHeaderBytes) a.firstFrame = kFileHeaderBytes;
}

void AllocateBuffers(const Animation& a) {
  u16 frameBytes = static_cast<u16>(a.width * a.height);
  u16 free = DosMemory::Largest();
  ChunkSegment = DosMemory::Allocate(kBufferParagraphs);
  FrameSegment = ChunkSegment ? DosMemory::Allocate(kBufferParagraphs) : 0;
  if (!FrameSegment) {
    u32 need = 2 * static_cast<u32>(kBufferParagraphs) * 16;
    Fail(kNoMemory, ShortString("not enough memory: the buffers take ") + Dec((need + 1023) / 1024) +
                        " KB, the largest free block has " + Dec(free / 64) + " KB");
  }
  ClearFrame(frameBytes);
}

// --- One frame -------------------------------------------------------------------------

// The palette chunks of the frame in the chunk buffer, sent when the frame is shown.
struct PaletteChunk {
  u16 data;
  bool scale64;
};
PaletteChunk Palettes[kPalettesPerFrame];
u16 PaletteCount;

// Calls the routine that fits each pixel chunk of the frame record's `bodySize` bytes
// in the chunk buffer and notes its palette chunks, each chunk first checked and
// repaired by the chunk walk; false with a message when a chunk does not fit the frame.
bool DecodeChunks(const Animation& a, u16 bodySize, u16 chunks, ShortString* error) {
  u16 frameBytes = static_cast<u16>(a.width * a.height);
  PaletteCount = 0;
  FarRecord record;
  ChunkWalk::Walk walk(record, bodySize, chunks, ChunkWalk::FrameShape{a.width, a.height},
                       &LastPixels);
  ChunkWalk::Step step;
  while (walk.Next(&step)) {
    u16 data = static_cast<u16>(step.data);
    const u16 toFrame[] = {ChunkSegment, data, FrameSegment, 0, a.width, a.height};
    switch (step.action) {
      case ChunkWalk::Action::kPalette64:
      case ChunkWalk::Action::kPalette256:
        if (PaletteCount < kPalettesPerFrame) {
          Palettes[PaletteCount++] = {data, step.action == ChunkWalk::Action::kPalette64};
        }
        break;
      case ChunkWalk::Action::kByteRun: Call(DecodeByteRun_ENTRY, toFrame, 6); break;
      case ChunkWalk::Action::kByteDelta: Call(DecodeByteDelta_ENTRY, toFrame, 5); break;
      case ChunkWalk::Action::kWordDelta:
        Call(DecodeWordDelta_ENTRY, toFrame, 5);
        if (step.lastPixels) {
          FarFrame frame;
          LastPixels.Store(frame);
        }
        break;
      case ChunkWalk::Action::kBlack: ClearFrame(frameBytes); break;
      case ChunkWalk::Action::kCopy: CopyFar(FrameSegment, 0, ChunkSegment, data, frameBytes); break;
      case ChunkWalk::Action::kNothing: break;
    }
  }
  if (walk.Refused() == ChunkWalk::Refusal::kNone) return true;
  *error = ShortString("chunk ") + Dec(walk.ChunkNumber()) + ": " +
           ChunkWalk::RefusalText(walk.Refused());
  return false;
}

void SendPalettes() {
  for (u16 i = 0; i < PaletteCount; ++i) {
    const u16 w[] = {ChunkSegment, Palettes[i].data};
    Call(Palettes[i].scale64 ? SetPalettePackets64_ENTRY : SetPalettePackets256_ENTRY, w, 2);
  }
}

void ShowFrame(const Animation& a) {
  ScreenCopy copy{};
  copy.sourceSegment = FrameSegment;
  copy.stride = a.width;
  copy.width = a.width < kScreenWidth ? a.width : kScreenWidth;
  copy.lines = a.height < kScreenHeight ? a.height : kScreenHeight;
  // A smaller frame sits in the middle of the screen; a larger one shows its top left.
  copy.target = static_cast<u16>((kScreenHeight - copy.lines) / 2 * kScreenWidth +
                                 (kScreenWidth - copy.width) / 2);
  CopyToScreen(&copy);
}

// --- Play ------------------------------------------------------------------------------

struct Options {
  ShortString animation, decoder;
  u32 holdAt = 0, endAfter = 0;
  bool timing = false;
};

struct Figures {
  u32 frames = 0, late = 0;
  u32 read = 0, decode = 0, copy = 0;  // timer counts, summed
  u32 busyShareSum = 0;                 // per frame: thousandths of the interval busy
};

// part / whole in thousandths, at most 1000.
u32 Thousandths(u32 part, u32 whole) {
  if (part >= whole) return 1000;
  while (whole > 4000000) {
    part >>= 1;
    whole >>= 1;
  }
  return part * 1000 / whole;
}

// Waits until `until` (a PitClock time), reading keys; false when Escape ends the play.
// Space pauses; `until` moves on by the pause.
bool WaitUntil(u32* until) {
  for (;;) {
    u8 key = PollKey();
    if (key == kEscape) return false;
    if (key == kSpace) {
      u32 paused = PitClock();
      for (;;) {
        u8 k = PollKey();
        if (k == kEscape) return false;
        if (k == kSpace) break;
      }
      *until += PitClock() - paused;
    }
    if (static_cast<i32>(PitClock() - *until) >= 0) return true;
  }
}

// Holds the frame on the screen until Space (true) or Escape (false).
bool Hold() {
  for (;;) {
    u8 k = PollKey();
    if (k == kEscape) return false;
    if (k == kSpace) return true;
  }
}

void Play(Animation& a, const Options& o, Figures& f) {
  u32 pos = a.firstFrame;
  u16 record = 0;             // frame records read in this pass through the file
  u32 shownThisPass = 0;
  u32 deadline = PitClock();
  for (;;) {
    u32 start = PitClock();
    Seek(a.file, pos);
    u8 header[kFrameHeaderBytes];
    u16 got = BlockRead(a.file, header, kFrameHeaderBytes);
    if (IOResult() != 0) Fail(kReadError, a.name + ": read error");
    if (got < kFrameHeaderBytes) {  // the end of the file, without a ring frame
      if (shownThisPass == 0) Fail(kNotPlayable, a.name + ": no frames");
      pos = a.firstFrame;
      record = 0;
      shownThisPass = 0;
      ClearFrame(static_cast<u16>(a.width * a.height));
      continue;
    }
    u32 size = Dword(header);
    if (size < kFrameHeaderBytes) {
      Fail(kNotPlayable, a.name + ": frame record of " + Dec(size) + " bytes");
    }
    if (size - kFrameHeaderBytes > kChunkBufferBytes) {
      Fail(kNotPlayable, a.name + ": frame record of " + Dec(size) +
                             " bytes, more than one segment (65520 bytes)");
    }
    pos += size;
    if (Word(header + kMagicAt) != kFrameMagic) continue;  // prefix records and the like
    ++record;
    if (record == 1) a.secondFrame = pos;
    u16 body = static_cast<u16>(size - kFrameHeaderBytes);
    u16 read = DosMemory::ReadFar(a.file, ChunkSegment, 0, body);
    if (IOResult() != 0) Fail(kReadError, a.name + ": read error");
    if (read != body) Fail(kNotPlayable, a.name + ": frame " + Dec(record) + " cut short");
    u32 readDone = PitClock();
    ShortString error;
    if (!DecodeChunks(a, body, Word(header + kFrameChunksAt), &error)) {
      Fail(kNotPlayable, a.name + ": frame " + Dec(record) + ": " + error);
    }
    u32 decoded = PitClock();

    deadline += a.interval;
    if (f.frames == 0 || static_cast<i32>(decoded - deadline) > 0) {
      if (f.frames != 0 && a.interval) ++f.late;
      deadline = decoded;  // behind (or the first frame): from now on
    }
    if (!WaitUntil(&deadline)) return;
    WaitRetrace();
    u32 copyStart = PitClock();
    SendPalettes();
    ShowFrame(a);
    u32 copied = PitClock();

    ++f.frames;
    ++shownThisPass;
    f.read += readDone - start;
    f.decode += decoded - readDone;
    f.copy += copied - copyStart;
    if (a.interval) f.busyShareSum += Thousandths(copied - copyStart + decoded - start, a.interval);
    if (o.endAfter && f.frames >= o.endAfter) return;
    if (o.holdAt && f.frames == o.holdAt) {
      if (!Hold()) return;
      deadline = PitClock();
    }
    // After the ring frame (one record more than the header's frames), on with the
    // second frame.
    if (a.frames && record == a.frames + 1u) {
      pos = a.secondFrame;
      record = 1;
    }
  }
}

// --- Figures ---------------------------------------------------------------------------

// Timer counts as milliseconds with one decimal.
ShortString Milliseconds(u32 counts) {
  u32 tenths = (counts * 10 + kPitHz / 2000) / (kPitHz / 1000);
  return Dec(tenths / 10) + "." + Dec(tenths % 10) + " ms";
}

void PrintFigures(const Animation& a, const Figures& f) {
  WriteLn(a.name + ": " + Dec(a.width) + " x " + Dec(a.height) + ", " + Dec(f.frames) +
          " frames shown, interval " + Milliseconds(a.interval));
  if (f.frames == 0) return;
  WriteLn("per frame: read " + Milliseconds(f.read / f.frames) + ", decode " +
          Milliseconds(f.decode / f.frames) + ", copy to the screen " +
          Milliseconds(f.copy / f.frames));
  if (a.interval) {
    u32 idle = 1000 - f.busyShareSum / f.frames;
    WriteLn("idle " + Dec(idle / 10) + "." + Dec(idle % 10) + " % of the frame interval, " +
            Dec(f.late) + " frames late");
  }
}

// --- The command line ------------------------------------------------------------------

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

// FRAMEDEC.EXE in the directory of FDPLAY.EXE, or in the current one.
ShortString DefaultDecoder() {
  ShortString self = ParamStr(0);
  int cut = self.Length();
  while (cut > 0 && self[cut - 1] != '\\' && self[cut - 1] != ':' && self[cut - 1] != '/') --cut;
  return self.Sub(0, cut) + "FRAMEDEC.EXE";
}

bool ParseOptions(Options* o) {
  for (int i = 1; i <= ParamCount(); ++i) {
    ShortString p = ParamStr(i);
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
  if (o->decoder.Empty()) o->decoder = DefaultDecoder();
  return !o->animation.Empty();
}

}  // namespace

int ProgramMain() {
  Options o;
  if (!ParseOptions(&o)) {
    WriteLn("usage: FDPLAY ANIMATION [/D:FRAMEDEC.EXE] [/H:frame] [/N:frames] [/T]");
    WriteLn("plays a FLI or FLC file; Escape ends, Space pauses");
    return kUsage;
  }
  FrameDecoderImage::LoadStatus status = FrameDecoderImage::Load(o.decoder, 0, &Image);
  if (status != FrameDecoderImage::LoadStatus::kLoaded) {
    Fail(status == FrameDecoderImage::LoadStatus::kNoMemory ? kNoMemory : kNoDecoder,
         o.decoder + ": " + FrameDecoderImage::LoadStatusText(status));
  }
  Animation a;
  a.name = o.animation;
  OpenAnimation(a);
  AllocateBuffers(a);

  AddExitProc(RestoreScreenAndTimer);
  BreakVector = GetIntVec(0x1B);
  u32 handler = OwnFarPointer(reinterpret_cast<const void*>(&BreakHandler));
  SetIntVec(0x1B, handler);
  SetIntVec(0x23, handler);  // DOS puts this one back from the program prefix
  SetVideoMode(0x13);
  Graphics = true;
  SetTimerMode(0x34);
  FastTimer = true;
  Figures f;
  Play(a, o, f);
  RestoreScreenAndTimer();
  Close(a.file);
  IOResult();
  if (o.timing) PrintFigures(a, f);
  return kEnded;
}
