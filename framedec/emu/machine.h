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

namespace FrameDecoder::Emu {

constexpr u32 Linear(u16 segment, u16 offset) {
  return u32{segment} * 16 + offset;
}

struct CallOutcome {
  bool returned = false;            // came back to the stub behind the far call
  std::string error;                // emulator error when it did not
  u16 spBefore = 0;                 // SP before the arguments were pushed
  u16 spAfter = 0;
  u16 dsBefore = 0;
  u16 dsAfter = 0;
  bool directionAfter = false;      // DF after the return
  bool bpKept = false;              // BP and SS after the return as before the call
  bool ssKept = false;
  bool callerStackKept = false;     // the 64 bytes above the caller's SP are unchanged
  bool interruptsKept = false;      // IF after the return as the caller set it
  // First byte of memory that changed outside the frame, palette or routine's own stack
  // frame, or kNoStrayWrite.
  static constexpr u32 kNoStrayWrite = ~u32{0};
  u32 strayWrite = kNoStrayWrite;
  std::vector<PortWrite> ports;     // OUT instructions, in order
  std::vector<uint64_t> portStamps; // `instructions` at each OUT, that OUT included
  uint64_t instructions = 0;        // executed in the image, rep instructions excepted
  uint64_t repInstructions = 0;     // rep instructions started
  uint64_t repIterations = 0;       // elements they moved
};

class Machine {
 public:
  static constexpr u32 kMemoryEnd = 0x110000;
  static constexpr u32 kPage = 0x1000;

  Machine();
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Places the code image of an MZ file (the bytes behind its header) at segment:offset.
  bool LoadImage(const std::vector<u8>& exe, u16 segment, u16 offset,
                 std::string* error);

  void Write(u32 linear, const void* bytes, size_t size);
  void Read(u32 linear, void* bytes, size_t size);
  std::vector<u8> Read(u32 linear, size_t size);
  void Fill(u32 linear, u8 value, size_t size);
  // Removes whole pages [linear, linear + size) from the address space.
  bool Unmap(u32 linear, u32 size);

  void SetStack(u16 segment, u16 pointer) { ss_ = segment, sp_ = pointer; }
  void SetCallerSegments(u16 ds, u16 es) { ds_ = ds, es_ = es; }
  void SetDirectionOnEntry(bool set) { direction_ = set; }
  void SetInterruptsOnEntry(bool enabled) { interrupts_ = enabled; }
  // The one block (frame or palette) that the next calls may write, besides the stack
  // below the caller's SP; every other change of memory is reported as a stray write.
  void AllowWrites(u32 linear, u32 size) { allowed_ = linear, allowedSize_ = size; }
  // The bytes below the caller's SP that a routine's own frame may take (64: the
  // image's routines run on their caller's stack; FDPLAY's checks on its own).
  void AllowFrame(u16 bytes) { frameBytes_ = bytes; }

  // Calls routine `place` (1 to 9) with the argument words in push order (a far
  // pointer as segment word, then offset word).
  CallOutcome Call(int place, std::initializer_list<u16> words);
  CallOutcome Call(int place, const std::vector<u16>& words);

  // Called from the emulator's hooks.
  void OnCode(uint64_t address);
  void OnOut(u32 port, u32 value);

 private:
  uc_struct* uc_ = nullptr;
  u16 imageSegment_ = 0;
  u16 imageOffset_ = 0;
  u32 imageLinear_ = 0;
  u32 imageSize_ = 0;
  std::vector<i8> repAt_;  // per image byte: -1 unknown, 0 no, 1 a rep instruction
  u16 ss_ = 0x7000, sp_ = 0xFF00, ds_ = 0x1234, es_ = 0x4321;
  bool direction_ = true;
  bool interrupts_ = true;
  u32 allowed_ = 0, allowedSize_ = 0;
  u16 frameBytes_ = 64;
  std::vector<std::pair<u32, u32>> unmapped_;  // [start, end)
  CallOutcome* current_ = nullptr;
  uint64_t lastAddress_ = ~uint64_t{0};

  // All mapped memory, unmapped pages left as zeros.
  std::vector<u8> Snapshot();
};


}  // namespace FrameDecoder::Emu
