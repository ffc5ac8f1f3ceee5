// FDCALL: plays a FLIC file through the frame decoder into memory, as an animation
// player does, and writes one line of checksums per frame: the frame's pixels, the
// palette buffer and the DAC's 256 entries read back from the colour registers. Then
// three lines for the colour-range routines and the grey colour 0, fed from the
// palette buffer, and the number of calls that broke the calling convention. The DOS
// program calls FRAMEDEC.EXE loaded from disk, the host program the twin; for the same
// file both write the same lines.
//
// usage: FDCALL ANIMATION IMAGE OUTPUT    (exit code 0, or 1 with a message)

#include "framedec/chunk_walk.h"
#include "framedec/flic_format.h"
#include "framedec/tests/caller/caller_device.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/program.h"

namespace {

using namespace FlicFormat;

// The chunk buffer as the chunk walk reads and repairs it.
class DeviceRecord final : public ChunkWalk::RecordBytes {
 public:
  u8 Get(u32 pos) override { return CallerDevice::ChunkByte(static_cast<u16>(pos)); }
  void Put(u32 pos, u8 value) override {
    CallerDevice::WriteChunkByte(static_cast<u16>(pos), value);
  }
  void Read(u32 pos, u8* out, u16 count) override {
    CallerDevice::ReadChunkBytes(static_cast<u16>(pos), out, count);
  }
};

class DeviceFrame final : public ForeignChunks::ByteAccess {
 public:
  u8 Get(u32) override { return 0; }  // the last pixels are only stored
  void Put(u32 pos, u8 value) override { CallerDevice::WriteFrameByte(static_cast<u16>(pos), value); }
};

ForeignChunks::LastPixels LastPixels;

// 32-bit FNV-1a over the bytes added.
class Checksum {
 public:
  void Add(const u8* bytes, u16 count) {
    for (u16 i = 0; i < count; ++i) value_ = (value_ ^ bytes[i]) * 16777619u;
  }
  u32 Value() const { return value_; }

 private:
  u32 value_ = 2166136261u;
};

u16 Faults, LastFault;  // calls that broke the convention, the place of the last one

u8 Piece[4096];
bool Palette64 = true;  // the scale of the last palette chunk: COLOR_64 or COLOR_256
u8 Colours[CallerDevice::kPaletteBytes];

u32 FrameChecksum(u16 size) {
  Checksum sum;
  for (u16 pos = 0; pos < size;) {
    u16 n = size - pos < static_cast<u16>(sizeof Piece) ? static_cast<u16>(size - pos)
                                                        : static_cast<u16>(sizeof Piece);
    CallerDevice::ReadFrame(pos, Piece, n);
    sum.Add(Piece, n);
    pos = static_cast<u16>(pos + n);
  }
  return sum.Value();
}

u32 DacChecksum() {
  Checksum sum;
  CallerDevice::ReadDac(Colours);
  sum.Add(Colours, sizeof Colours);
  return sum.Value();
}

u32 PaletteChecksum() {
  Checksum sum;
  CallerDevice::ReadPalette(Colours);
  sum.Add(Colours, sizeof Colours);
  return sum.Value();
}

class Output {
 public:
  explicit Output(const ShortString& name) {
    Rewrite(file_, name);
    ok_ = IOResult() == 0;
  }
  bool Ok() const { return ok_; }
  void Line(const ShortString& text) {
    ShortString line(text);
    line.Append("\r\n");
    u16 stored = BlockWrite(file_, line.Data(), static_cast<u16>(line.Length()));
    ok_ = ok_ && IOResult() == 0 && stored == line.Length();
  }
  bool Finish() {
    Close(file_);
    return IOResult() == 0 && ok_;
  }

 private:
  File file_;
  bool ok_ = false;
};

// Calls the routine that fits each chunk of the frame held in the chunk buffer, each
// checked and repaired first by the chunk walk every player shares.
bool PlayChunks(u16 bodySize, u16 chunks, u16 width, u16 height, ShortString* error) {
  u16 frameSize = static_cast<u16>(width * height);
  DeviceRecord record;
  ChunkWalk::Walk walk(record, bodySize, chunks, ChunkWalk::FrameShape{width, height},
                       &LastPixels);
  ChunkWalk::Step step;
  while (walk.Next(&step)) {
    u16 data = static_cast<u16>(step.data);
    switch (step.action) {
      case ChunkWalk::Action::kPalette64:
        Palette64 = true;
        CallerDevice::LoadPalettePackets(data);
        CallerDevice::SetPalettePackets64(data);
        break;
      case ChunkWalk::Action::kPalette256:
        Palette64 = false;
        CallerDevice::LoadPalettePackets(data);
        CallerDevice::SetPalettePackets256(data);
        break;
      case ChunkWalk::Action::kByteRun: CallerDevice::DecodeByteRun(data, width, height); break;
      case ChunkWalk::Action::kByteDelta: CallerDevice::DecodeByteDelta(data, width); break;
      case ChunkWalk::Action::kWordDelta:
        CallerDevice::DecodeWordDelta(data, width);
        if (step.lastPixels) {
          DeviceFrame frame;
          LastPixels.Store(frame);
        }
        break;
      case ChunkWalk::Action::kBlack: CallerDevice::ClearFrame(frameSize); break;
      case ChunkWalk::Action::kCopy: CallerDevice::CopyFrame(data, frameSize); break;
      case ChunkWalk::Action::kNothing: break;  // stamps and the like: nothing for the decoder
    }
  }
  if (walk.Refused() == ChunkWalk::Refusal::kNone) return true;
  *error = ShortString("chunk ") + Dec(walk.ChunkNumber()) + ": " +
           ChunkWalk::RefusalText(walk.Refused());
  return false;
}

bool Play(File& in, Output& out, ShortString* error) {
  u8 header[kFileHeaderBytes];
  if (BlockRead(in, header, kFileHeaderBytes) != kFileHeaderBytes || IOResult() != 0) {
    *error = "no FLIC header";
    return false;
  }
  u16 magic = Word(header + kMagicAt);
  u16 width = Word(header + kWidthAt), height = Word(header + kHeightAt);
  if (magic != kFliMagic && magic != kFlcMagic) {
    *error = "not a FLIC file";
    return false;
  }
  if (width == 0 || height == 0 || static_cast<u32>(width) * height > CallerDevice::kFrameBytesMax) {
    *error = "frame does not fit one segment";
    return false;
  }
  u32 pos = magic == kFlcMagic ? Dword(header + kFirstFrameAt) : kFileHeaderBytes;
  u16 frames = 0;
  for (;;) {
    Seek(in, pos);
    u8 frameHeader[kFrameHeaderBytes];
    u16 got = BlockRead(in, frameHeader, kFrameHeaderBytes);
    if (IOResult() != 0) {
      *error = "read error";
      return false;
    }
    if (got < kFrameHeaderBytes) {  // the end of the file: a file of no frame is refused
      if (frames == 0) *error = "no frames";
      return frames != 0;
    }
    u32 size = Dword(frameHeader);
    if (size < kFrameHeaderBytes || size - kFrameHeaderBytes > CallerDevice::kChunkBufferBytes) {
      *error = ShortString("frame record of ") + Dec(size) + " bytes";
      return false;
    }
    pos += size;
    if (Word(frameHeader + kMagicAt) != kFrameMagic) continue;  // prefix records and the like
    u16 body = static_cast<u16>(size - kFrameHeaderBytes);
    if (CallerDevice::ReadChunks(in, body) != body || IOResult() != 0) {
      *error = "frame cut short";
      return false;
    }
    if (!PlayChunks(body, Word(frameHeader + kFrameChunksAt), width, height, error)) return false;
    ++frames;
    u32 frameSum = FrameChecksum(static_cast<u16>(width * height));
    u32 paletteSum = PaletteChecksum();
    out.Line(ShortString("frame ") + Dec(frames) + " pixels " + Hex(frameSum, 8) +
             " palette " + Hex(paletteSum, 8) + " dac " + Hex(DacChecksum(), 8));
  }
}

// The colour-range routines and the grey colour 0 on the DAC, from the palette that
// the animation left: first the range routine of the palette's own scale, then the
// one for components of 0 to 255, which takes either.
void SetRanges(Output& out) {
  if (Palette64) {
    CallerDevice::SetColourRange64(5, 0x0180, 200);
  } else {
    CallerDevice::SetColourRange256(5, 0x0180, 200);
  }
  out.Line(ShortString(Palette64 ? "range64" : "range256") + " dac " + Hex(DacChecksum(), 8));
  CallerDevice::SetColourRange256(100, 0x02FA, 12);
  out.Line(ShortString("range256 dac ") + Hex(DacChecksum(), 8));
  CallerDevice::SetColourZeroGrey(0x012A);
  out.Line(ShortString("grey dac ") + Hex(DacChecksum(), 8));
}

}  // namespace

void CallerDevice::ConventionFault(u16 place) {
  ++Faults;
  LastFault = place;
}

int ProgramMain() {
  if (ParamCount() != 3) {
    WriteLn("usage: FDCALL ANIMATION IMAGE OUTPUT");
    return 1;
  }
  ShortString error;
  if (!CallerDevice::Open(ParamStr(2), &error)) {
    WriteLn(ParamStr(2) + ": " + error);
    return 1;
  }
  File in;
  FileMode = 0;
  Reset(in, ParamStr(1));
  if (IOResult() != 0) {
    CallerDevice::Close();
    WriteLn(ParamStr(1) + ": cannot open");
    return 1;
  }
  Output out(ParamStr(3));
  bool played = out.Ok() && Play(in, out, &error);
  Close(in);
  IOResult();
  if (played) {
    SetRanges(out);
    out.Line(ShortString("convention faults ") + Dec(Faults) + " last place " +
             Dec(LastFault));
  }
  bool written = out.Finish();
  CallerDevice::Close();
  if (!played) {
    WriteLn(ParamStr(1) + ": " + (error.Empty() ? ShortString("cannot write ") + ParamStr(3) : error));
    return 1;
  }
  if (!written) {
    WriteLn(ParamStr(3) + ": cannot write");
    return 1;
  }
  return 0;
}
