// A real-mode PC in the CPU emulator for the routine image: loads FRAMEDEC.EXE at any
// segment and offset and calls its routines as a Pascal caller does, from a small stub
// in segment 0 (push the argument words, far call into the jump table).
//
// The whole first megabyte (plus the 64 KB above it) is RAM unless a page is unmapped on
// purpose: a routine that reads or writes there stops with an error, which is how tests
// catch reads past the end of a chunk.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "framedec/host_dac.h"

struct uc_struct;

namespace framedec::emu {

constexpr uint32_t Linear(uint16_t segment, uint16_t offset) {
  return uint32_t{segment} * 16 + offset;
}

struct CallOutcome {
  bool returned = false;        // came back to the stub behind the far call
  std::string error;            // emulator error when it did not
  uint16_t sp_before = 0;       // SP before the arguments were pushed
  uint16_t sp_after = 0;
  uint16_t ds_before = 0;
  uint16_t ds_after = 0;
  bool direction_after = false; // DF after the return
  bool caller_stack_kept = false; // the 64 bytes above the caller's SP are unchanged
  bool interrupts_kept = false;   // IF after the return as the caller set it
  // First byte of memory that changed outside the frame, palette or routine's own stack
  // frame, or kNoStrayWrite.
  static constexpr uint32_t kNoStrayWrite = ~uint32_t{0};
  uint32_t stray_write = kNoStrayWrite;
  std::vector<PortWrite> ports; // OUT instructions, in order
  std::vector<uint64_t> port_stamps; // `instructions` at each OUT, that OUT included
  uint64_t instructions = 0;      // executed in the image, rep instructions excepted
  uint64_t rep_instructions = 0;  // rep instructions started
  uint64_t rep_iterations = 0;    // elements they moved
};

class Machine {
 public:
  static constexpr uint32_t kMemoryEnd = 0x110000;
  static constexpr uint32_t kPage = 0x1000;

  Machine();
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Places the code image of an MZ file (the bytes behind its header) at segment:offset.
  bool LoadImage(const std::vector<uint8_t>& exe, uint16_t segment, uint16_t offset,
                 std::string* error);

  void Write(uint32_t linear, const void* bytes, size_t size);
  void Read(uint32_t linear, void* bytes, size_t size);
  std::vector<uint8_t> Read(uint32_t linear, size_t size);
  void Fill(uint32_t linear, uint8_t value, size_t size);
  // Removes whole pages [linear, linear + size) from the address space.
  bool Unmap(uint32_t linear, uint32_t size);

  void SetStack(uint16_t segment, uint16_t pointer) { ss_ = segment, sp_ = pointer; }
  void SetCallerSegments(uint16_t ds, uint16_t es) { ds_ = ds, es_ = es; }
  void SetDirectionOnEntry(bool set) { direction_ = set; }
  void SetInterruptsOnEntry(bool enabled) { interrupts_ = enabled; }
  // The one block (frame or palette) that the next calls may write, besides the stack
  // below the caller's SP; every other change of memory is reported as a stray write.
  void AllowWrites(uint32_t linear, uint32_t size) { allowed_ = linear, allowed_size_ = size; }

  // Calls routine `place` (1 to 9) with the argument words in push order (a far
  // pointer as segment word, then offset word).
  CallOutcome Call(int place, std::initializer_list<uint16_t> words);
  CallOutcome Call(int place, const std::vector<uint16_t>& words);

  // Called from the emulator's hooks.
  void OnCode(uint64_t address);
  void OnOut(uint32_t port, uint32_t value);

 private:
  uc_struct* uc_ = nullptr;
  uint16_t image_segment_ = 0;
  uint16_t image_offset_ = 0;
  uint32_t image_linear_ = 0;
  uint32_t image_size_ = 0;
  std::vector<int8_t> rep_at_;  // per image byte: -1 unknown, 0 no, 1 a rep instruction
  uint16_t ss_ = 0x7000, sp_ = 0xFF00, ds_ = 0x1234, es_ = 0x4321;
  bool direction_ = true;
  bool interrupts_ = true;
  uint32_t allowed_ = 0, allowed_size_ = 0;
  std::vector<std::pair<uint32_t, uint32_t>> unmapped_;  // [start, end)
  CallOutcome* current_ = nullptr;
  uint64_t last_address_ = ~uint64_t{0};

  // All mapped memory, unmapped pages left as zeros.
  std::vector<uint8_t> Snapshot();
};


}  // namespace framedec::emu
