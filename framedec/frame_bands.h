// Frames larger than one segment, decoded by the routines in bands of whole lines.
//
// The routines address their frame inside one segment. A larger frame lies in one
// block of memory, and each band is a window onto it: the band's first byte at a
// segment:offset with an offset below 16, so that the band and whatever its chunk may
// write past its end (a packet that runs on into the next line, as the frame-wide
// twin decodes it) stay inside that segment. A chunk for the whole frame is split into
// one chunk per band: BYTE_RUN and COPY data start at the band's first line; a
// DELTA_FLI or DELTA_FLC band starts inside the frame's chunk behind a short header of
// its own (its line counts and first skip), which the player writes over the bytes
// just before the band's data for the call and puts back after it. Each band's writes
// are checked to stay inside its segment and the frame.
//
// Frames of at most 64 KB are one band at offset 0 and need no split; larger ones have
// lines of at least 2 bytes, so one DELTA_FLC skip word (up to 32768 lines) reaches
// any line of a band. Freestanding,
// without allocation, for DOS and host.
#pragma once

#include "framedec/chunk_walk.h"
#include "framedec/flic_format.h"
#include "platform/types.h"

namespace FrameBands {

constexpr u32 kSegmentBytes = 0x10000;
constexpr u16 kBandBytesMax = 0xFFF0;  // a band with its offset stays below 65536
constexpr u16 kBandsMax = 32;          // 2 MB of frame at the smallest band

enum class LayoutStatus : u8 {
  kOk,
  kEmpty,         // no pixels
  kLineTooLong,   // one line does not fit a segment
  kTooManyBands,  // more than kBandsMax bands
};

// How a width x height frame falls into bands.
struct Layout {
  u16 width = 0, height = 0;
  u16 linesPerBand = 0, bands = 0;

  u32 FrameBytes() const { return static_cast<u32>(width) * height; }
  bool Banded() const { return bands > 1; }
  u16 FirstLine(u16 band) const { return static_cast<u16>(band * linesPerBand); }
  u16 Lines(u16 band) const;
  // The band's first byte, counted from the frame's first byte.
  u32 Start(u16 band) const { return static_cast<u32>(FirstLine(band)) * width; }
  // The bytes from the band's first byte on that its chunk may write: to the end of
  // the frame, and no further than the end of the band's segment.
  u32 Window(u16 band) const;
  // The frame block's size when every band's segment is to lie inside it, so that no
  // position a routine can reach from a band leaves the block.
  u32 BlockBytes() const;
};

LayoutStatus MakeLayout(u16 width, u16 height, Layout* layout);
const char* LayoutStatusText(LayoutStatus status);

// One band's chunk: the routine reads it from `start` in the record (a position inside
// the frame chunk's data), with the `headerBytes` bytes there replaced by `header`
// during the call.
struct Band {
  bool empty = true;  // nothing of the chunk lies in this band: no call
  u32 start = 0;
  u8 header[4] = {};
  u8 headerBytes = 0;
  u32 end = 0;        // behind the band's last field
  u16 lines = 0;      // the line count of DecodeByteRun; COPY: the band's lines
};

struct Plan {
  u16 bands = 0;
  Band band[kBandsMax];
};

enum class SplitStatus : u8 {
  kOk,
  kChunkEnds,      // the chunk ends before its last field
  kOutsideBand,    // a packet writes outside its band's segment or the frame
  kNotPixels,      // a kind of chunk that is not split
};

const char* SplitStatusText(SplitStatus status);

// Splits the data of a chunk of `kind` (BYTE_RUN, DELTA_FLI, DELTA_FLC, COPY), `size`
// bytes at `data` in the record, into the bands of `layout`.
SplitStatus Split(ChunkWalk::RecordBytes& record, u32 data, u32 size, u16 kind,
                  const Layout& layout, Plan* plan);

// The whole lines at the start of `size` bytes of BYTE_RUN data at `data` in the
// record, at most `lines` of them, each line ending where its packets have covered
// `width` pixels (as the chunk walk reads other writers' BYTE_RUN chunks, whatever
// their packet-count bytes say): how many, and their bytes in `*bytes`. A player
// that holds only part of a large chunk decodes these lines and reads on.
u16 ByteRunLines(ChunkWalk::RecordBytes& record, u32 data, u32 size, u16 width, u16 lines,
                 u32* bytes);

// The line skips at the start of `size` bytes of DELTA_FLC data at `data` (words of top
// bits 11): the lines they skip, their bytes in `*bytes`.
u32 WordDeltaLeadSkips(ChunkWalk::RecordBytes& record, u32 data, u32 size, u32* bytes);

// The whole encoded lines at the start of `size` bytes of DELTA_FLC data at `data` (behind
// the chunk's line count, or behind a piece's lead skips), at most `lines` of them, the
// first read at frame line `first`: each line the words before its packet count (line
// skips, another writer's last pixel) and its packets. A line that lands at or past
// `end` ends them. A player that holds only part of a large chunk decodes these lines
// and reads on.
struct WordDeltaRun {
  u16 lines = 0;     // whole lines before `end`
  u32 bytes = 0;     // their bytes
  u32 next = 0;      // the frame line behind the last of them
  u32 stopLine = 0;  // where the line after them lands (`end` or past it), if one was read
  bool stopped = false;  // a line landed at or past `end`
};
WordDeltaRun WordDeltaLines(ChunkWalk::RecordBytes& record, u32 data, u32 size, u16 lines,
                            u32 first, u32 end);

}  // namespace FrameBands
