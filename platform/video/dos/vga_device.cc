// The VGA on DOS.
#include "platform/video/dos/vga_device.h"

#include "platform/dos/farmem.h"
#include "platform/dos/regs.h"
#include "platform/video/dos/blit.h"

namespace Video {
namespace {

constexpr u16 kMiscWrite = 0x3C2, kSequencer = 0x3C4, kCrtc = 0x3D4;
constexpr u8 kMapMask = 0x02;  // sequencer: the planes a CPU write reaches

}  // namespace

void VgaDevice::SetBiosMode(u8 mode) {
  Regs r;
  InitRegs(r);
  r.ax = mode;  // AH = 0: set mode
  IntCall(0x10, &r, &r);
  planeMask_ = 0x0F;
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

void VgaDevice::ClearScreen() {
  OutPort16(kSequencer, 0x0F00 | kMapMask);
  planeMask_ = 0x0F;
  ClearScreenSegment();
}

void VgaDevice::Copy(const Blit& b) {
  if (b.planeMask != planeMask_) {
    OutPort16(kSequencer, static_cast<u16>(b.planeMask << 8 | kMapMask));
    planeMask_ = b.planeMask;
  }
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

}  // namespace Video
