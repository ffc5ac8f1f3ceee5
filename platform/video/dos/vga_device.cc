// The VGA on DOS.
#include "platform/video/dos/vga_device.h"

#include "platform/dos/farmem.h"
#include "platform/dos/regs.h"
#include "platform/video/dos/blit.h"

namespace Video {
namespace {

constexpr u16 kMiscWrite = 0x3C2, kSequencer = 0x3C4, kGraphics = 0x3CE, kCrtc = 0x3D4;
constexpr u8 kMapMask = 0x02;  // sequencer: the planes a CPU write reaches
constexpr u8 kReadMap = 0x04;  // graphics controller: the plane a CPU read returns
constexpr u16 kScreenSegment = 0xA000;

// The top 16 KB of each plane, past what any of the modes shows (360 x 480 shows
// 43,200 bytes of each): where FillScratch leaves lines for LatchCopy.
constexpr u16 kScratch = 0xC000, kScratchBytes = 0x4000;

u16 Min(u16 a, u16 b) { return a < b ? a : b; }

}  // namespace

void VgaDevice::SetBiosMode(u8 mode) {
  Regs r;
  InitRegs(r);
  r.ax = mode;  // AH = 0: set mode
  IntCall(0x10, &r, &r);
  planeMask_ = 0x0F;
  latchCopies_ = false;
}

void VgaDevice::Write(const RegisterWrite& w) {
  switch (w.port) {
    case RegisterWrite::kMisc: OutPort8(kMiscWrite, w.value); break;
    case RegisterWrite::kSequencer:  // index in the low byte, value in the high one
      OutPort16(kSequencer, static_cast<u16>(w.value << 8 | w.index));
      break;
    case RegisterWrite::kCrtc:
      OutPort16(kCrtc, static_cast<u16>(w.value << 8 | w.index));
      break;
  }
}

// Entering an unchained mode ends here: the place to find out how its memory takes
// the copies, before the clear hides what the probe wrote.
void VgaDevice::ClearScreen() {
  latchCopies_ = latchesAllowed_ && ProbeLatchCopies();
  SetPlaneMask(0x0F);
  ClearScreenSegment();
}

void VgaDevice::SetPlaneMask(u8 mask) {
  if (mask == planeMask_) return;
  OutPort16(kSequencer, static_cast<u16>(mask << 8 | kMapMask));
  planeMask_ = mask;
}

void VgaDevice::Copy(const Blit& b) {
  if (b.inOrder) {
    CopyInOrder(b);
    return;
  }
  SetPlaneMask(b.planeMask);
  ScreenBlitBlock block{};
  block.sourceOffset = static_cast<u16>(b.source & 15);
  block.sourceSegment = static_cast<u16>(frameSegment_ + (b.source >> 4));
  block.sourceStride = b.sourceStride;
  block.step = b.step;
  block.count = b.count;
  block.lines = b.lines;
  block.target = b.target;
  block.targetStride = b.targetStride;
  ScreenBlit(&block);
}

void VgaDevice::CopyInOrder(const Blit& b) {
  if (b.count == 0 || b.lines == 0) return;
  // Lines of fewer than four pixels: at most three passes of a byte a line, less than
  // the scratch's fill and moves cost.
  if (latchCopies_ && b.count >= 4) {
    CopyThroughLatches(b);
  } else {
    CopyByPlanes(b);
  }
}

// Four passes, each taking every fourth pixel of the lines into one plane.
void VgaDevice::CopyByPlanes(const Blit& b) {
  for (u8 p = 0; p < 4; ++p) {
    u16 first = static_cast<u16>((p - b.firstPlane) & 3);  // the line's first pixel in plane p
    if (first >= b.count) continue;
    Blit plane{b.source + first, b.sourceStride, 4, static_cast<u16>((b.count - first + 3) / 4),
               b.lines, static_cast<u16>(b.target + (b.firstPlane + first) / 4),
               b.targetStride, static_cast<u8>(1 << p)};
    Copy(plane);
  }
}

// The lines in batches that fit the scratch: each batch written chained (four pixels a
// doubleword), then moved group by group, the groups at the two ends of a line (when
// the line starts or ends inside a group) only into the planes the line covers there.
void VgaDevice::CopyThroughLatches(const Blit& b) {
  u16 end = static_cast<u16>(b.firstPlane + b.count);  // columns from the first group's
  u16 span = static_cast<u16>((end + 3) & ~3u);
  u16 groups = static_cast<u16>(span / 4);
  u8 leftMask = static_cast<u8>(0x0F << b.firstPlane & 0x0F);
  u8 rightMask = static_cast<u8>(end & 3 ? (1 << (end & 3)) - 1 : 0x0F);
  // Passes over the groups [first, first + count) of each line into `mask`.
  struct Pass {
    u16 first, count;
    u8 mask;
  } passes[3];
  u8 passCount = 0;
  if (groups == 1) {
    passes[passCount++] = {0, 1, static_cast<u8>(leftMask & rightMask)};
  } else {
    u16 first = 0, last = groups;
    if (leftMask != 0x0F) passes[passCount++] = {first++, 1, leftMask};
    if (rightMask != 0x0F) passes[passCount++] = {--last, 1, rightMask};
    if (last > first) passes[passCount++] = {first, static_cast<u16>(last - first), 0x0F};
  }
  u16 perBatch = static_cast<u16>(kScratchBytes / span);
  for (u16 done = 0; done < b.lines;) {
    u16 lines = Min(perBatch, static_cast<u16>(b.lines - done));
    u32 source = b.source + static_cast<u32>(done) * b.sourceStride;
    ScratchFillBlock fill{static_cast<u16>(source & 15),
                          static_cast<u16>(frameSegment_ + (source >> 4)),
                          b.sourceStride, b.count, lines, b.firstPlane, kScratch, span};
    if (b.sourceStride == b.count && span == b.count) {  // the lines follow on: one run
      fill.count = static_cast<u16>(b.count * lines);
      fill.lines = 1;
    }
    FillScratch(&fill);
    planeMask_ = 0x0F;  // FillScratch writes every plane
    u16 target = static_cast<u16>(b.target + done * b.targetStride);
    for (u8 k = 0; k < passCount; ++k) {
      const Pass& p = passes[k];
      LatchCopyBlock move{static_cast<u16>(kScratch + p.first * 4), span, p.count, lines,
                          static_cast<u16>(target + p.first), b.targetStride, p.mask};
      if (p.count == groups && b.targetStride == groups) {  // whole screen lines: one run
        move.groups = static_cast<u16>(groups * lines);
        move.lines = 1;
      }
      LatchCopy(&move);
      planeMask_ = p.mask;
    }
    done = static_cast<u16>(done + lines);
  }
}

// Whether FillScratch and LatchCopy do what CopyThroughLatches needs of the VGA: four
// bytes written chained come back one from each plane at the scratch's first offset,
// and the latches carry them to an offset no chained write reaches; twice, with other
// bytes. VGAs (and their emulations) that map chained addresses otherwise are copied
// to plane by plane.
bool VgaDevice::ProbeLatchCopies() {
  bool works = true;
  for (u8 round = 0; round < 2 && works; ++round) {
    u8 bytes[4];
    for (u8 p = 0; p < 4; ++p) bytes[p] = static_cast<u8>((round ? 0xA5 : 0x3C) + p * 0x11);
    ScratchFillBlock fill{NearOffset(bytes), DataSegment(), 4, 4, 1,
                          0, kScratch, 4};
    FillScratch(&fill);
    LatchCopyBlock move{kScratch, 4, 1, 1, kScratch + 1, 1, 0x0F};
    LatchCopy(&move);
    for (u8 p = 0; p < 4; ++p) {
      OutPort16(kGraphics, static_cast<u16>(p << 8 | kReadMap));
      if (ReadFar8(kScreenSegment, kScratch) != bytes[p] ||
          ReadFar8(kScreenSegment, kScratch + 1) != bytes[p]) {
        works = false;
      }
    }
  }
  OutPort16(kGraphics, 0 << 8 | kReadMap);
  planeMask_ = 0x0F;
  return works;
}

}  // namespace Video
