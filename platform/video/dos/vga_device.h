// The video layer's device on DOS: the VGA's ports, the BIOS's mode set, the screen
// segment at A000h; frames come from one block of DOS memory.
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

 private:
  u16 frameSegment_;
  u8 planeMask_ = 0x0F;
};

}  // namespace Video
