#include "framedec/host_dac.h"

namespace FrameDecoder {

void HostDac::Record(u16 port, u8 value) {
  if (writes_ < capacity_) log_[writes_] = PortWrite{port, value};
  ++writes_;
}

void HostDac::WriteIndex(u8 index) {
  Record(kIndexPort, index);
  index_ = index;
  component_ = 0;
}

void HostDac::WriteData(u8 value) {
  Record(kDataPort, value);
  entries_[index_][component_] = value & 0x3F;  // the DAC keeps 6 bits
  if (++component_ == 3) {
    component_ = 0;
    // The 8-bit index wraps, so entry 0 follows entry 255.
    ++index_;
  }
}

void HostDac::Port(u16 port, u8 value) {
  if (port == kIndexPort) WriteIndex(value);
  if (port == kDataPort) WriteData(value);
}

}  // namespace FrameDecoder
