#include "tools/flicenc/flic_writer.h"

#include <cstring>
#include <limits>

#include "framedec/flic_format.h"
#include "framedec/framedec.h"
#include "framedec/host_dac.h"

namespace flicenc {
namespace {

using namespace FlicFormat;

constexpr u32 kNone = std::numeric_limits<u32>::max();

void PutWord(std::vector<u8>* out, unsigned w) {
  out->push_back(static_cast<u8>(w));
  out->push_back(static_cast<u8>(w >> 8));
}
void SetWord(std::vector<u8>* out, size_t at, unsigned w) {
  (*out)[at] = static_cast<u8>(w);
  (*out)[at + 1] = static_cast<u8>(w >> 8);
}
void SetDword(std::vector<u8>* out, size_t at, u32 d) {
  SetWord(out, at, d & 0xFFFF);
  SetWord(out, at + 2, d >> 16);
}

// The cheapest packets for one line, found by a shortest path over the positions of
// the line: best[p] is the fewest bytes that bring the line up to position p, with the
// packet that got there. Each encoder gives the packets it may write from a position.
struct Step {
  u32 cost = kNone;
  u32 packets = 0;
  u32 from = 0;     // position before the packet
  u32 start = 0;    // where the packet starts (after its skip)
  u32 length = 0;   // pixels (BYTE_RUN, DELTA_FLI) or words (DELTA_FLC) it covers
  bool run = false;
};

class LinePlan {
 public:
  explicit LinePlan(u32 positions) : best_(positions + 1) { best_[0].cost = 0; }
  const Step& At(u32 p) const { return best_[p]; }
  void Offer(u32 from, u32 start, u32 to, u32 length, bool run, u32 bytes) {
    const Step& s = best_[from];
    u32 cost = s.cost + bytes, packets = s.packets + 1;
    Step& t = best_[to];
    if (cost < t.cost || (cost == t.cost && packets < t.packets)) {
      t = Step{cost, packets, from, start, length, run};
    }
  }
  // Byte packets from `start` on: runs of up to `runMax` equal pixels for `runBytes`,
  // copies of up to `copyMax` for `copyHeader` plus their pixels.
  void OfferBytePackets(u32 from, u32 start, const u8* pixels, u32 width, u32 runMax,
                        u32 runBytes, u32 copyMax, u32 copyHeader) {
    u32 same = 1;
    while (start + same < width && same < runMax && pixels[start + same] == pixels[start]) ++same;
    for (u32 n = 1; n <= same; ++n) Offer(from, start, start + n, n, true, runBytes);
    for (u32 n = 1; n <= copyMax && start + n <= width; ++n) {
      Offer(from, start, start + n, n, false, copyHeader + n);
    }
  }
  // The packets that end at `end`, first to last.
  std::vector<Step> Path(u32 end) const {
    std::vector<Step> steps;
    for (u32 p = end; p != 0;) {
      steps.push_back(best_[p]);
      p = best_[p].from;
    }
    return {steps.rbegin(), steps.rend()};
  }

 private:
  std::vector<Step> best_;
};

// Byte packets from `pixels`: BYTE_RUN's (no skip, a non-negative size is a run) or
// DELTA_FLI's (a skip first, a negative size is a run).
void PutBytePackets(const std::vector<Step>& steps, const u8* pixels, bool delta,
                    std::vector<u8>* out) {
  out->push_back(static_cast<u8>(steps.size()));
  for (const Step& s : steps) {
    if (delta) out->push_back(static_cast<u8>(s.start - s.from));
    if (s.run == delta) {
      out->push_back(static_cast<u8>(0x100 - s.length));
    } else {
      out->push_back(static_cast<u8>(s.length));
    }
    if (s.run) {
      out->push_back(pixels[s.start]);
    } else {
      out->insert(out->end(), pixels + s.start, pixels + s.start + s.length);
    }
  }
}

// --- BYTE_RUN: the whole picture, a line at a time --------------------------------------

bool ByteRunLine(const u8* line, u16 width, std::vector<u8>* out) {
  LinePlan plan(width);
  for (u32 p = 0; p < width; ++p) {
    if (plan.At(p).cost != kNone) plan.OfferBytePackets(p, p, line, width, 127, 2, 128, 1);
  }
  std::vector<Step> steps = plan.Path(width);
  if (steps.size() > 255) return false;
  PutBytePackets(steps, line, false, out);
  return true;
}

// --- DELTA_FLI: changed pixels in byte packets ----------------------------------------

// Packets for the changed pixels of one line; false when more than 255 are needed.
bool ByteDeltaLine(const u8* before, const u8* after, u16 width, std::vector<u8>* out) {
  LinePlan plan(width);
  u32 end = kNone;
  for (u32 p = 0; p <= width; ++p) {
    if (plan.At(p).cost == kNone) continue;
    u32 c = p;
    while (c < width && before[c] == after[c]) ++c;
    if (c == width) {  // nothing left to change
      if (end == kNone || plan.At(p).cost < plan.At(end).cost) end = p;
      continue;
    }
    u32 q = c - p <= 255 ? c : p + 255;  // a skip holds at most 255 pixels
    plan.OfferBytePackets(p, q, after, width, 128, 3, 127, 2);
  }
  std::vector<Step> steps = plan.Path(end);
  if (steps.size() > 255) return false;
  PutBytePackets(steps, after, true, out);
  return true;
}

bool SameLine(const u8* a, const u8* b, u16 width) { return std::memcmp(a, b, width) == 0; }

// --- DELTA_FLC: changed pixels in word packets ----------------------------------------

// The pixels of one line.
struct WordLine {
  const u8* before;
  const u8* after;  // the frame's pixels
  u16 width;
  size_t start;     // of the line

  u8 After(u32 x) const { return after[start + x]; }
  bool Changed(u32 x) const { return before[start + x] != after[start + x]; }
};

// Packets for one line, each within the line: a word never reaches into the line
// below. False when the changed pixels cannot be covered so (a 1-pixel line, or an
// odd width whose changes lie at both ends with no word between to shift parity).
bool WordDeltaLine(const WordLine& l, std::vector<u8>* out) {
  const u32 width = l.width;
  LinePlan plan(width);
  u32 end = kNone;
  for (u32 p = 0; p <= width; ++p) {
    if (plan.At(p).cost == kNone) continue;
    u32 c = p;
    while (c < width && !l.Changed(c)) ++c;
    if (c == width) {
      if (end == kNone || plan.At(p).cost < plan.At(end).cost) end = p;
      continue;
    }
    // The packet starts at the changed pixel or one before it (so that a word can end
    // on the line's last pixel); a skip holds at most 255.
    u32 starts[2] = {c, c - 1};
    unsigned choices = c > p ? 2 : 1;
    if (c - p > 255) {
      starts[0] = p + 255;
      starts[1] = p + 254;
      choices = 2;
    }
    for (unsigned k = 0; k < choices; ++k) {
      u32 q = starts[k];
      if (q + 2 > width) continue;
      u32 same = 1;
      while (q + 2 * same + 2 <= width && same < 128 && l.After(q + 2 * same) == l.After(q) &&
             l.After(q + 2 * same + 1) == l.After(q + 1)) {
        ++same;
      }
      for (u32 n = 1; n <= same; ++n) plan.Offer(p, q, q + 2 * n, n, true, 4);
      for (u32 n = 1; n <= 127 && q + 2 * n <= width; ++n) {
        plan.Offer(p, q, q + 2 * n, n, false, 2 + 2 * n);
      }
    }
  }
  if (end == kNone) return false;
  std::vector<Step> steps = plan.Path(end);
  if (steps.size() > 0x3FFF) return false;  // top bits 00: a packet count
  PutWord(out, static_cast<unsigned>(steps.size()));
  for (const Step& s : steps) {
    out->push_back(static_cast<u8>(s.start - s.from));
    if (s.run) {
      out->push_back(static_cast<u8>(0x100 - s.length));
      out->push_back(l.After(s.start));
      out->push_back(l.After(s.start + 1));
    } else {
      out->push_back(static_cast<u8>(s.length));
      for (u32 i = 0; i < 2 * s.length; ++i) out->push_back(l.After(s.start + i));
    }
  }
  return true;
}

// --- The file ---------------------------------------------------------------------------

void AppendChunk(std::vector<u8>* record, u16 kind, const std::vector<u8>& data) {
  size_t size = kChunkHeaderBytes + data.size() + (data.size() & 1);  // even sizes
  size_t at = record->size();
  record->resize(at + kChunkHeaderBytes);
  SetDword(record, at, static_cast<u32>(size));
  SetWord(record, at + kChunkTypeAt, kind);
  record->insert(record->end(), data.begin(), data.end());
  if (data.size() & 1) record->push_back(0);
}

// The decoder's twin, fed every chunk as it is written.
class Shadow {
 public:
  explicit Shadow(size_t pixels) : pixels_(pixels, 0) {}

  bool Apply(u16 kind, const std::vector<u8>& data, u16 width, u16 height) {
    FrameDecoder::Bytes source{data.data(), data.size()};
    FrameDecoder::Frame frame{pixels_.data(), pixels_.size()};
    FrameDecoder::Result r{FrameDecoder::Status::kOk, data.size()};
    switch (kind) {
      case kByteRun: r = FrameDecoder::DecodeByteRun(source, frame, width, height); break;
      case kByteDelta: r = FrameDecoder::DecodeByteDelta(source, frame, width); break;
      case kWordDelta: r = FrameDecoder::DecodeWordDelta(source, frame, width); break;
      case kColour64:
        r = FrameDecoder::SetPalettePackets64(source, dac_);
        break;
      case kColour256:
        r = FrameDecoder::SetPalettePackets256(source, dac_);
        break;
      case kBlack: std::memset(pixels_.data(), 0, pixels_.size()); break;
      case kCopy: std::memcpy(pixels_.data(), data.data(), pixels_.size()); break;
    }
    return r.status == FrameDecoder::Status::kOk && r.consumed == data.size();
  }

  bool Shows(const Picture& p) const {
    if (p.pixels != pixels_) return false;
    for (unsigned i = 0; i < 256; ++i) {
      for (unsigned k = 0; k < 3; ++k) {
        if (dac_.Entry(static_cast<u8>(i))[k] != p.palette[3 * i + k] >> 2) return false;
      }
    }
    return true;
  }

  const std::vector<u8>& Pixels() const { return pixels_; }

 private:
  std::vector<u8> pixels_;
  FrameDecoder::HostDac dac_;
};

struct Candidate {
  u16 kind = 0;
  std::vector<u8> data;
};

// The smallest pixel chunk from `before` (null for the first frame) to `after`.
Candidate PixelChunk(const Settings& s, const u8* before, const std::vector<u8>& after) {
  const size_t size = after.size();
  std::vector<Candidate> all;
  if (before != nullptr && std::memcmp(before, after.data(), size) == 0) return {};
  bool black = true;
  for (u8 v : after) black = black && v == 0;
  if (black) all.push_back({kBlack, {}});
  all.push_back({kCopy, after});
  Candidate run{kByteRun, {}};
  if (EncodeByteRun(after.data(), s.width, s.height, &run.data)) all.push_back(std::move(run));
  if (before != nullptr) {
    Candidate delta{s.format == Format::kFli ? u16{kByteDelta} : u16{kWordDelta}, {}};
    bool ok = s.format == Format::kFli
                  ? EncodeByteDelta(before, after.data(), s.width, s.height, &delta.data)
                  : EncodeWordDelta(before, after.data(), s.width, s.height, &delta.data);
    if (ok) all.push_back(std::move(delta));
  }
  size_t best = 0;
  for (size_t i = 1; i < all.size(); ++i) {
    if (all[i].data.size() <= all[best].data.size()) best = i;
  }
  return all[best];
}

}  // namespace

bool EncodeByteRun(const u8* pixels, u16 width, u16 height, std::vector<u8>* out) {
  for (size_t y = 0; y < height; ++y) {
    if (!ByteRunLine(pixels + y * width, width, out)) return false;
  }
  return true;
}

bool EncodeByteDelta(const u8* before, const u8* after, u16 width, u16 height,
                     std::vector<u8>* out) {
  u32 first = 0, last = height;
  while (first < height && SameLine(before + first * width, after + first * width, width)) {
    ++first;
  }
  if (first == height) return false;
  while (SameLine(before + (last - 1) * width, after + (last - 1) * width, width)) --last;
  PutWord(out, first);
  PutWord(out, last - first);
  for (u32 y = first; y < last; ++y) {
    if (!ByteDeltaLine(before + y * width, after + y * width, width, out)) return false;
  }
  return true;
}

bool EncodeWordDelta(const u8* before, const u8* after, u16 width, u16 height,
                     std::vector<u8>* out) {
  size_t countAt = out->size();
  PutWord(out, 0);
  u32 lines = 0, skip = 0;
  for (u32 y = 0; y < height; ++y) {
    WordLine l{before, after, width, size_t{y} * width};
    if (SameLine(l.before + l.start, l.after + l.start, width)) {
      ++skip;
      continue;
    }
    for (; skip > 0; skip -= skip > 16384 ? 16384 : skip) {  // skip words of 1 to 16384
      PutWord(out, 0x10000 - (skip > 16384 ? 16384 : skip));
    }
    if (!WordDeltaLine(l, out)) return false;
    ++lines;
  }
  if (lines == 0) return false;
  SetWord(out, countAt, lines);
  return true;
}

bool EncodePalette(const u8* before, const u8* after, unsigned shift, std::vector<u8>* out,
                   unsigned* packets) {
  auto differs = [&](unsigned i) {
    if (before == nullptr) return true;
    for (unsigned k = 0; k < 3; ++k) {
      if (before[3 * i + k] >> shift != after[3 * i + k] >> shift) return true;
    }
    return false;
  };
  size_t countAt = out->size();
  PutWord(out, 0);
  unsigned made = 0, pos = 0;
  for (unsigned i = 0; i < 256;) {
    if (!differs(i)) {
      ++i;
      continue;
    }
    unsigned n = 1;
    while (i + n < 256 && differs(i + n)) ++n;
    // A skip holds at most 255 entries: the packet starts there and carries the
    // unchanged ones up to the change.
    unsigned start = i - pos > 255 ? pos + 255 : i;
    unsigned count = i + n - start;
    out->push_back(static_cast<u8>(start - pos));
    out->push_back(static_cast<u8>(count));  // 256 as 0
    for (unsigned e = start; e < start + count; ++e) {
      for (unsigned k = 0; k < 3; ++k) out->push_back(static_cast<u8>(after[3 * e + k] >> shift));
    }
    ++made;
    pos = i = start + count;
  }
  if (made == 0) {
    out->resize(countAt);
    return false;
  }
  SetWord(out, countAt, made);
  *packets = made;
  return true;
}

bool WriteFlic(const Settings& s, const std::vector<Picture>& pictures, std::vector<u8>* file,
               std::vector<FrameReport>* report, std::string* error) {
  file->clear();
  if (report != nullptr) report->clear();
  const size_t size = size_t{s.width} * s.height;
  if (s.format == Format::kFli && (s.width != 320 || s.height != 200)) {
    *error = "FLI frames are 320x200";
    return false;
  }
  if (size == 0 || size > s.maxPixels) {
    *error = "frames of " + std::to_string(s.width) + "x" + std::to_string(s.height) +
             " do not fit one segment (at most " + std::to_string(s.maxPixels) + " pixels)";
    return false;
  }
  if (pictures.empty() || pictures.size() > 0xFFFF) {
    *error = "an animation has 1 to 65535 frames";
    return false;
  }
  for (size_t i = 0; i < pictures.size(); ++i) {
    if (pictures[i].pixels.size() != size) {
      *error = "picture " + std::to_string(i + 1) + " is not " + std::to_string(s.width) +
               "x" + std::to_string(s.height);
      return false;
    }
  }

  const bool fli = s.format == Format::kFli;
  std::vector<u8> out(kFileHeaderBytes, 0);
  Shadow shadow(size);
  u32 secondFrame = 0;
  // Frame records 1 to n, then the ring frame from picture n back to picture 1 (record
  // 2 is the ring frame of a single picture).
  for (size_t i = 0; i <= pictures.size(); ++i) {
    const Picture& want = pictures[i % pictures.size()];
    const Picture* last = i == 0 ? nullptr : &pictures[i - 1];
    std::vector<u8> record(kFrameHeaderBytes, 0);
    FrameReport frame;
    std::vector<u8> colours;
    u16 colourKind = fli ? u16{kColour64} : u16{kColour256};
    u16 chunks = 0;
    if (EncodePalette(last ? last->palette.data() : nullptr, want.palette.data(), fli ? 2 : 0,
                      &colours, &frame.palettePackets)) {
      AppendChunk(&record, colourKind, colours);
      frame.palette = true;
      ++chunks;
      if (!shadow.Apply(colourKind, colours, s.width, s.height)) {
        *error = "palette chunk of frame " + std::to_string(i + 1) + " does not decode";
        return false;
      }
    }
    Candidate pixels = PixelChunk(s, last ? shadow.Pixels().data() : nullptr, want.pixels);
    if (pixels.kind != 0) {
      AppendChunk(&record, pixels.kind, pixels.data);
      frame.pixelKind = pixels.kind;
      ++chunks;
      if (!shadow.Apply(pixels.kind, pixels.data, s.width, s.height)) {
        *error = "pixel chunk of frame " + std::to_string(i + 1) + " does not decode";
        return false;
      }
    }
    if (!shadow.Shows(want)) {
      *error = "frame " + std::to_string(i + 1) + " would not decode to its picture";
      return false;
    }
    SetDword(&record, 0, static_cast<u32>(record.size()));
    SetWord(&record, kMagicAt, kFrameMagic);
    SetWord(&record, kFrameChunksAt, chunks);
    if (i == 1) secondFrame = static_cast<u32>(out.size());
    out.insert(out.end(), record.begin(), record.end());
    frame.bytes = record.size();
    if (report != nullptr) report->push_back(frame);
  }

  SetDword(&out, 0, static_cast<u32>(out.size()));
  SetWord(&out, kMagicAt, fli ? kFliMagic : kFlcMagic);
  SetWord(&out, kFramesAt, static_cast<unsigned>(pictures.size()));
  SetWord(&out, kWidthAt, s.width);
  SetWord(&out, kHeightAt, s.height);
  SetWord(&out, kDepthAt, 8);
  if (fli) {
    SetWord(&out, 16, (s.speed * 70 + 500) / 1000);  // in 1/70 s
  } else {
    SetWord(&out, 14, 3);  // flags: written completely, ring frame included
    SetDword(&out, 16, s.speed);
    SetDword(&out, kFirstFrameAt, kFileHeaderBytes);
    SetDword(&out, kFirstFrameAt + 4, secondFrame);
  }
  *file = std::move(out);
  return true;
}

}  // namespace flicenc
