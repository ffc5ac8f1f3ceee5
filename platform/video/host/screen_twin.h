// The VGA of the 256-colour modes on the host: its registers and its four planes of
// 64 KB, written as the DOS device writes them, and the picture the CRT controller
// would scan out of them, taken from the registers themselves (display end, scan
// lines per line of pixels, line offset, chained or byte addressing). A mode whose
// register table is wrong shows the wrong picture here.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/video/video.h"

namespace Video {

class ScreenTwin final : public Device {
 public:
  // The frame that Copy reads: one block of bytes.
  explicit ScreenTwin(const u8* frame = nullptr) : frame_(frame), planes_(4 * 0x10000, 0) {}
  void SetFrame(const u8* frame) { frame_ = frame; }

  void SetBiosMode(u8 mode) override;
  void Write(const RegisterWrite& w) override;
  void ClearScreen() override;
  void Copy(const Blit& blit) override;

  u8 Misc() const { return misc_; }
  u8 Crtc(u8 index) const { return crtc_[index]; }
  u8 Sequencer(u8 index) const { return sequencer_[index]; }

  // What the screen shows, from the registers: width and height in pixels.
  u16 Width() const;
  u16 Height() const;
  // The scan the registers make: its rates from the dot clock the miscellaneous
  // register chooses, and whether the horizontal and vertical events come in their
  // order (display end, blank start, retrace start, total).
  u32 HorizontalHz() const;
  u32 VerticalHz() const;
  bool TimingInOrder() const;
  // Its pixels, line by line.
  std::vector<u8> Picture() const;

  // Writes that reached memory outside what the screen shows, and copies whose source
  // left one segment from their first paragraph on.
  u32 HiddenWrites() const { return hidden_; }
  u32 SegmentOverruns() const { return overruns_; }

 private:
  bool Chained() const { return sequencer_[4] & 0x08; }
  u32 RowAddresses() const;  // addresses from one screen line to the next
  void Store(u32 address, u8 plane, u8 value);

  const u8* frame_;
  std::vector<u8> planes_;  // plane p at p * 65536
  u8 misc_ = 0;
  u8 sequencer_[5] = {};
  u8 crtc_[0x19] = {};
  u32 hidden_ = 0, overruns_ = 0;
};

}  // namespace Video
