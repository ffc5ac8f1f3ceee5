// Frame decoder for hosts: the nine operations of the 16-bit routine image over memory
// spans, for players and tools that read chunk data from files.
//
// Every operation reads only inside its source span and writes only inside its target;
// where a chunk would read or write beyond them it stops and says so. Frames of at most
// 64 KB follow the image's segment arithmetic exactly (positions wrap at 65536), so both
// give the same bytes for the same chunk; larger frames, which the image cannot address,
// use plain arithmetic.
//
// No exceptions, no heap: the library also builds freestanding.
#pragma once

#include <stddef.h>
#include "platform/types.h"

namespace FrameDecoder {

enum class Status : u8 {
  kOk,
  kChunkTooShort,   // the chunk ends before its last field
  kOutsideTarget,   // a packet would write outside the frame or palette buffer
};

// A short English text for messages ("chunk ends early", ...).
const char* StatusText(Status status);

struct Result {
  Status status;
  size_t consumed;  // chunk bytes read up to the end or to the failing field
};

struct Bytes {
  const u8* data;
  size_t size;
};

// The frame: line y starts stride * y bytes after data[0].
struct Frame {
  u8* data;
  size_t size;
};

constexpr size_t kPaletteBytes = 768;

// Pixel chunks. A line count of 0 (in the chunk, or `lines`) decodes nothing.
Result DecodeByteDelta(Bytes source, Frame dest, u16 stride);
Result DecodeByteRun(Bytes source, Frame dest, u16 stride, u16 lines);
Result DecodeWordDelta(Bytes source, Frame dest, u16 stride);

// The VGA colour registers as the palette operations drive them.
class Dac {
 public:
  virtual void WriteIndex(u8 index) = 0;  // port 3C8h
  virtual void WriteData(u8 value) = 0;   // port 3C9h
  virtual void Pause() {}                 // the short I/O delay before some writes

 protected:
  ~Dac() = default;
};

// Palette chunks (COLOR_64 and COLOR_256 share the layout). A packet count of 0 does
// nothing. `palette` holds kPaletteBytes bytes.
Result LoadPalettePackets(Bytes source, u8* palette);
Result SetPalettePackets64(Bytes source, Dac& dac);
Result SetPalettePackets256(Bytes source, Dac& dac);

// `colours` must hold 3 * count bytes, else nothing is sent and kChunkTooShort returned.
Status SetColourRange64(Bytes colours, u16 first, u16 count, Dac& dac);
Status SetColourRange256(Bytes colours, u16 first, u16 count, Dac& dac);
void SetColourZeroGrey(u16 level, Dac& dac);

}  // namespace FrameDecoder
