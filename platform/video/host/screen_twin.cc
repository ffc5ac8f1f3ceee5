// The VGA model of the host twin.
#include "platform/video/host/screen_twin.h"

namespace Video {
namespace {

// The BIOS's mode 13h.
constexpr u8 kMode13Misc = 0x63;
constexpr u8 kMode13Sequencer[5] = {0x03, 0x01, 0x0F, 0x00, 0x0E};
constexpr u8 kMode13Crtc[0x19] = {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00,
                                  0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x9C, 0x8E,
                                  0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF};

}  // namespace

void ScreenTwin::SetBiosMode(u8 mode) {
  if (mode != 0x13) return;  // the model knows only the mode its modes start from
  misc_ = kMode13Misc;
  for (int i = 0; i < 5; ++i) sequencer_[i] = kMode13Sequencer[i];
  for (int i = 0; i < 0x19; ++i) crtc_[i] = kMode13Crtc[i];
  for (u32 a = 0; a < 320u * 200; ++a) planes_[(a & 3) * 0x10000 + (a & ~3u)] = 0;
}

void ScreenTwin::Write(const RegisterWrite& w) {
  switch (w.port) {
    case RegisterWrite::kMisc: misc_ = w.value; break;
    case RegisterWrite::kSequencer:
      if (w.index < 5) sequencer_[w.index] = w.value;
      break;
    case RegisterWrite::kCrtc:
      if (w.index >= 0x19) break;
      if (w.index < 8 && (crtc_[0x11] & 0x80)) break;  // protected
      crtc_[w.index] = w.value;
      break;
  }
}

void ScreenTwin::ClearScreen() { planes_.assign(planes_.size(), 0); }

u32 ScreenTwin::RowAddresses() const { return crtc_[0x13] * 2u; }

u16 ScreenTwin::Width() const { return static_cast<u16>((crtc_[1] + 1) * 4); }

u16 ScreenTwin::Height() const {
  u32 end = crtc_[0x12] | (crtc_[7] & 0x02) << 7 | (crtc_[7] & 0x40) << 3;
  u32 perLine = ((crtc_[9] & 0x1F) + 1u) * (crtc_[9] & 0x80 ? 2 : 1);
  return static_cast<u16>((end + 1) / perLine);
}

// Vertical counts carry bits 8 and 9 in the overflow register (and the maximum scan
// line register for the blank start).
namespace {
u32 Vertical(const u8* crtc, u8 index, u8 bit8, u8 bit9, u8 bit9Register = 7) {
  return crtc[index] | ((crtc[7] >> bit8) & 1) << 8 | ((crtc[bit9Register] >> bit9) & 1) << 9;
}
}  // namespace

u32 ScreenTwin::HorizontalHz() const {
  u32 clock = (misc_ & 0x0C) == 0x04 ? 28322000 : 25175000;
  u32 dotsPerChar = sequencer_[1] & 0x01 ? 8 : 9;
  return clock / ((crtc_[0] + 5u) * dotsPerChar);
}

u32 ScreenTwin::VerticalHz() const { return HorizontalHz() / (Vertical(crtc_, 6, 0, 5) + 2); }

bool ScreenTwin::TimingInOrder() const {
  u32 total = Vertical(crtc_, 6, 0, 5), end = Vertical(crtc_, 0x12, 1, 6);
  u32 blank = Vertical(crtc_, 0x15, 3, 5, 9), retrace = Vertical(crtc_, 0x10, 2, 7);
  return crtc_[1] < crtc_[2] && crtc_[2] <= crtc_[4] && crtc_[4] < crtc_[0] + 5u &&
         end < blank && blank <= retrace && retrace < total;
}

void ScreenTwin::Store(u32 address, u8 plane, u8 value) {
  address &= 0xFFFF;
  planes_[plane * 0x10000u + address] = value;
}

void ScreenTwin::Copy(const Blit& b) {
  if (b.lines == 0 || b.count == 0) return;
  u32 span = (b.source & 15) + static_cast<u32>(b.lines - 1) * b.sourceStride +
             static_cast<u32>(b.count - 1) * b.step + 1;
  if (span > 0x10000) ++overruns_;
  u32 shown = RowAddresses() * Height();
  for (u32 y = 0; y < b.lines; ++y) {
    for (u32 i = 0; i < b.count; ++i) {
      u8 value = frame_[b.source + y * b.sourceStride + i * b.step];
      if (b.inOrder) {  // unchained, pixel after pixel over the planes
        u32 column = b.firstPlane + i;
        u32 a = (b.target + y * b.targetStride + column / 4) & 0xFFFF;
        if (Chained() || a >= shown) ++hidden_;
        Store(a, static_cast<u8>(column & 3), value);
        continue;
      }
      u32 a = (b.target + y * b.targetStride + i) & 0xFFFF;
      if (Chained()) {  // the address's low bits choose the plane
        if (a >= shown * 4) ++hidden_;
        Store(a & ~3u, static_cast<u8>(a & 3), value);
        continue;
      }
      if (a >= shown) ++hidden_;
      for (u8 p = 0; p < 4; ++p) {
        if (b.planeMask & 1 << p) Store(a, p, value);
      }
    }
  }
}

std::vector<u8> ScreenTwin::Picture() const {
  u16 width = Width(), height = Height();
  // The CRT controller's address counter steps once for four pixels; doubleword or
  // word mode shift it before it addresses the planes.
  u32 shift = crtc_[0x14] & 0x40 ? 2 : crtc_[0x17] & 0x40 ? 0 : 1;
  u32 start = static_cast<u32>(crtc_[0x0C]) << 8 | crtc_[0x0D];
  std::vector<u8> picture(static_cast<std::size_t>(width) * height);
  for (u32 y = 0; y < height; ++y) {
    for (u32 x = 0; x < width; ++x) {
      u32 counter = start + y * RowAddresses() + x / 4;
      picture[y * width + x] = planes_[(x & 3) * 0x10000u + ((counter << shift) & 0xFFFF)];
    }
  }
  return picture;
}

}  // namespace Video
