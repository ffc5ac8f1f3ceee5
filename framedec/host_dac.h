// A DAC in memory: 256 entries of three 6-bit components, stepped on after every third
// data write as the VGA does, with an optional record of every port write.
#pragma once

#include "framedec/framedec.h"

namespace FrameDecoder {

struct PortWrite {
  u16 port;
  u8 value;
};

inline bool operator==(const PortWrite& a, const PortWrite& b) {
  return a.port == b.port && a.value == b.value;
}

class HostDac final : public Dac {
 public:
  static constexpr u16 kIndexPort = 0x3C8;
  static constexpr u16 kDataPort = 0x3C9;

  HostDac() = default;
  // Records up to `capacity` writes into `log`; further writes are counted only.
  HostDac(PortWrite* log, size_t capacity) : log_(log), capacity_(capacity) {}

  void WriteIndex(u8 index) override;
  void WriteData(u8 value) override;

  // Sets entries and index as a port write would, so emulated port traffic can be
  // replayed into the same model.
  void Port(u16 port, u8 value);

  const u8* Entry(u8 index) const { return entries_[index]; }
  size_t Writes() const { return writes_; }
  bool LogOverflowed() const { return writes_ > capacity_; }

 private:
  void Record(u16 port, u8 value);

  u8 entries_[256][3] = {};
  u8 index_ = 0;
  u8 component_ = 0;
  PortWrite* log_ = nullptr;
  size_t capacity_ = 0;
  size_t writes_ = 0;
};

}  // namespace FrameDecoder
