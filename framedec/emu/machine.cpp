/*
 * Emulates a DOS caller around a code image and observes each routine from outside. Call writes a
 * stub of pushes and one far call into low memory, runs it with Unicorn, and fills a CallOutcome
 * from the registers, the stack and two full memory snapshots. In between, the engine's hooks feed
 * OnCode and OnOut, which record only while current_ points to an outcome. An image must have been
 * loaded before the first Call, and the buffers and the allowed write range must be in place
 * before each one.
 */
#include "framedec/emu/machine.h"

#include <unicorn/unicorn.h>

#include <algorithm>
#include <cstring>
#include <tuple>

namespace framedec::emu {
namespace {

constexpr uint32_t kStubLinear = 0x500;  // segment 0, above the interrupt vectors
// LoadImage takes the header to be exactly this long and everything behind it to be the code
// image, without reading a length from the header.
constexpr size_t kHeaderBytes = 512;

void CodeHook(uc_engine*, uint64_t address, uint32_t, void* machine) {
  static_cast<Machine*>(machine)->OnCode(address);
}

void OutHook(uc_engine*, uint32_t port, int, uint32_t value, void* machine) {
  static_cast<Machine*>(machine)->OnOut(port, value);
}

uint16_t ReadReg(uc_engine* uc, int reg) {
  uint64_t value = 0;
  uc_reg_read(uc, reg, &value);
  return static_cast<uint16_t>(value);
}

void WriteReg(uc_engine* uc, int reg, uint64_t value) { uc_reg_write(uc, reg, &value); }

}  // namespace

Machine::Machine() {
  uc_open(UC_ARCH_X86, UC_MODE_16, &uc_);
  uc_mem_map(uc_, 0, kMemoryEnd, UC_PROT_ALL);
  // A pattern under the default stack, so that a stray write to it shows.
  std::vector<uint8_t> pattern(0x1000);
  // 37 is odd, so the values 11, 48, 85 and so on repeat only after 256 bytes, and neighbours
  // always differ.
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>(i * 37 + 11);
  Write(Linear(ss_, 0xF000), pattern.data(), pattern.size());
  uc_hook hook;
  uc_hook_add(uc_, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(OutHook), this, 1, 0,
              UC_X86_INS_OUT);
}

Machine::~Machine() { uc_close(uc_); }

bool Machine::LoadImage(const std::vector<uint8_t>& exe, uint16_t segment, uint16_t offset,
                        std::string* error) {
  if (exe.size() <= kHeaderBytes || exe[0] != 'M' || exe[1] != 'Z') {
    *error = "not an MZ file with a code image";
    return false;
  }
  image_size_ = static_cast<uint32_t>(exe.size() - kHeaderBytes);
  // An image at offset 0x100 may have at most 0xFF00 bytes, so that one segment value reaches all
  // of it.
  if (offset + image_size_ > 0x10000) {
    *error = "image does not fit behind that offset in its segment";
    return false;
  }
  image_segment_ = segment;
  image_offset_ = offset;
  image_linear_ = Linear(segment, offset);
  Write(image_linear_, exe.data() + kHeaderBytes, image_size_);
  rep_at_.assign(image_size_, -1);
  uc_hook hook;
  uc_hook_add(uc_, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(CodeHook), this,
              image_linear_, image_linear_ + image_size_ - 1);
  return true;
}

void Machine::Write(uint32_t linear, const void* bytes, size_t size) {
  uc_mem_write(uc_, linear, bytes, size);
}

void Machine::Read(uint32_t linear, void* bytes, size_t size) {
  uc_mem_read(uc_, linear, bytes, size);
}

std::vector<uint8_t> Machine::Read(uint32_t linear, size_t size) {
  std::vector<uint8_t> bytes(size);
  Read(linear, bytes.data(), size);
  return bytes;
}

void Machine::Fill(uint32_t linear, uint8_t value, size_t size) {
  std::vector<uint8_t> bytes(size, value);
  Write(linear, bytes.data(), size);
}

// Only a range that Unicorn agreed to unmap is recorded, which keeps the list Snapshot walks in
// step with the engine. Unicorn wants address and size in multiples of 4 KB.
bool Machine::Unmap(uint32_t linear, uint32_t size) {
  if (uc_mem_unmap(uc_, linear, size) != UC_ERR_OK) return false;
  unmapped_.emplace_back(linear, linear + size);
  return true;
}

std::vector<uint8_t> Machine::Snapshot() {
  std::vector<uint8_t> memory(kMemoryEnd);
  uint32_t pos = 0;
  while (pos < kMemoryEnd) {
    uint32_t end = kMemoryEnd;
    bool mapped = true;
    // Inside a hole the piece ends where the hole does; outside, it ends at the nearest hole
    // above.
    for (const auto& [start, stop] : unmapped_) {
      if (pos >= start && pos < stop) mapped = false, end = stop;
      if (pos < start && start < end) end = start;
    }
    if (mapped) uc_mem_read(uc_, pos, memory.data() + pos, end - pos);
    pos = end;
  }
  return memory;
}

void Machine::OnCode(uint64_t address) {
  if (current_ == nullptr) return;
  // The emulator reports a rep instruction once per element and once more at the
  // end: count the instruction on its first report and its elements from CX then.
  if (address == last_address_) return;
  last_address_ = address;
  int8_t& rep = rep_at_[address - image_linear_];
  if (rep < 0) {
    uint8_t opcode = 0;
    Read(static_cast<uint32_t>(address), &opcode, 1);
    rep = (opcode == 0xF3 || opcode == 0xF2) ? 1 : 0;
  }
  if (rep) {
    ++current_->rep_instructions;
    current_->rep_iterations += ReadReg(uc_, UC_X86_REG_CX);
  } else {
    ++current_->instructions;
  }
}

void Machine::OnOut(uint32_t port, uint32_t value) {
  if (current_ != nullptr) {
    current_->ports.push_back(PortWrite{static_cast<uint16_t>(port),
                                        static_cast<uint8_t>(value)});
    // Stamps and ports grow together, so equal indexes belong together. A stamp is the count of
    // plain instructions so far, without the rep ones.
    current_->port_stamps.push_back(current_->instructions);
  }
}

CallOutcome Machine::Call(int place, std::initializer_list<uint16_t> words) {
  return Call(place, std::vector<uint16_t>(words));
}

CallOutcome Machine::Call(int place, const std::vector<uint16_t>& words) {
  std::vector<uint8_t> stub;
  for (uint16_t w : words) {
    stub.insert(stub.end(), {0x68, static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8)});
  }
  uint16_t entry = static_cast<uint16_t>(image_offset_ + 3 * (place - 1));
  stub.insert(stub.end(), {0x9A, static_cast<uint8_t>(entry), static_cast<uint8_t>(entry >> 8),
                           static_cast<uint8_t>(image_segment_),
                           static_cast<uint8_t>(image_segment_ >> 8)});
  // Written before the first snapshot, so the stub itself is never taken for a stray write.
  Write(kStubLinear, stub.data(), stub.size());
  uint32_t stub_end = kStubLinear + static_cast<uint32_t>(stub.size());

  CallOutcome outcome;
  outcome.sp_before = sp_;
  outcome.ds_before = ds_;
  WriteReg(uc_, UC_X86_REG_CS, 0);
  WriteReg(uc_, UC_X86_REG_SS, ss_);
  WriteReg(uc_, UC_X86_REG_SP, sp_);
  WriteReg(uc_, UC_X86_REG_DS, ds_);
  WriteReg(uc_, UC_X86_REG_ES, es_);
  // Bit 1 of EFLAGS is always set; 0x0400 is the direction flag and 0x0200 the interrupt flag.
  WriteReg(uc_, UC_X86_REG_EFLAGS,
           0x0002 | (direction_ ? 0x0400 : 0) | (interrupts_ ? 0x0200 : 0));
  // The caller's own stack above its SP, which the routine must leave alone.
  uint32_t caller_stack = Linear(ss_, sp_);
  std::vector<uint8_t> stack_before = Read(caller_stack, 64);
  std::vector<uint8_t> memory_before = Snapshot();
  // Points the hooks at this call's local outcome. It is cleared right after the run so that no
  // pointer to the local outlives the call.
  current_ = &outcome;
  last_address_ = ~uint64_t{0};
  // Stops at the stub's end, which the routine's far return leads to, or after ten seconds; the
  // final 0 sets no instruction limit.
  uc_err err = uc_emu_start(uc_, kStubLinear, stub_end, 10'000'000 /* us */, 0);
  current_ = nullptr;

  // CS is 0 in the stub, so IP there equals the linear address and can be compared with stub_end.
  uint16_t ip = ReadReg(uc_, UC_X86_REG_IP);
  outcome.returned = err == UC_ERR_OK && ReadReg(uc_, UC_X86_REG_CS) == 0 && ip == stub_end;
  if (!outcome.returned) {
    outcome.error = err != UC_ERR_OK ? uc_strerror(err) : "did not return to the caller";
  }
  outcome.sp_after = ReadReg(uc_, UC_X86_REG_SP);
  outcome.ds_after = ReadReg(uc_, UC_X86_REG_DS);
  outcome.caller_stack_kept = Read(caller_stack, 64) == stack_before;
  uint16_t flags = ReadReg(uc_, UC_X86_REG_EFLAGS);
  outcome.direction_after = (flags & 0x0400) != 0;
  outcome.interrupts_kept = ((flags & 0x0200) != 0) == interrupts_;
  // The routine's own frame lies below the caller's SP: the return address, the saved
  // registers and the words the stub pushed.
  uint32_t frame_low = caller_stack - 64;
  std::vector<uint8_t> memory_after = Snapshot();
  auto before = memory_before.begin();
  for (auto after = memory_after.begin();;) {
    std::tie(after, before) = std::mismatch(after, memory_after.end(), before);
    if (after == memory_after.end()) break;
    uint32_t a = static_cast<uint32_t>(after - memory_after.begin());
    // Testing a >= allowed_ first keeps the unsigned subtraction from wrapping. With 64000 bytes
    // allowed from 0x30013, a change at 0x30020 skips 0xF9F3 bytes to 0x3FA13; a size of 0 allows
    // nothing.
    if (a >= allowed_ && a - allowed_ < allowed_size_) {
      uint32_t skip = allowed_ + allowed_size_ - a;
      after += skip, before += skip;
    } else if (a >= frame_low && a < caller_stack) {
      after += caller_stack - a, before += caller_stack - a;
    } else {
      outcome.stray_write = a;
      break;
    }
  }
  return outcome;
}

}  // namespace framedec::emu
