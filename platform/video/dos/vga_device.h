// The video layer's device on DOS: the VGA's ports, the BIOS's mode set, the screen
// segment at A000h; frames come from one block of DOS memory. Lines of pixels in order
// go to an unchained screen through hidden video memory and the latches where the VGA
// is found to work that way when the mode is entered (LatchCopies), else plane by
// plane.
#pragma once

#include "platform/video/video.h"

namespace Video {

class VgaDevice final : public Device {
 public:
  // The frame that Copy reads starts at offset 0 of `frameSegment`.
  explicit VgaDevice(u16 frameSegment = 0) : frameSegment_(frameSegment) {}
  void SetFrame(u16 frameSegment) { frameSegment_ = frameSegment; }

  void SetBiosMode(u8 mode) override;
  void Write(const RegisterWrite& w) override;
  void ClearScreen() override;
  void Copy(const Blit& blit) override;

  // Whether lines in order go through the latches (found by ClearScreen, unless
  // refused here beforehand: a test copies both ways).
  bool LatchCopies() const { return latchCopies_; }
  void AllowLatchCopies(bool allowed) { latchesAllowed_ = allowed; }

 private:
  void CopyInOrder(const Blit& blit);
  void CopyByPlanes(const Blit& blit);
  void CopyThroughLatches(const Blit& blit);
  void SetPlaneMask(u8 mask);
  bool ProbeLatchCopies();

  u16 frameSegment_;
  u8 planeMask_ = 0x0F;
  bool latchCopies_ = false, latchesAllowed_ = true;
};

}  // namespace Video
