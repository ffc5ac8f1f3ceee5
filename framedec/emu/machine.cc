#include "framedec/emu/machine.h"

#include <unicorn/unicorn.h>

#include <algorithm>
#include <cstring>
#include <tuple>

namespace FrameDecoder::Emu {
namespace {

constexpr u32 kStubLinear = 0x500;  // segment 0, above the interrupt vectors
constexpr size_t kHeaderBytes = 512;
constexpr u16 kCallerBp = 0x5A3C;  // the caller's frame pointer, which must come back

// Unicorn hands back the pointer given at registration, which is the Machine itself, so the object
// must stay at its address while the engine is open.
void CodeHook(uc_engine*, uint64_t address, u32, void* machine) {
  static_cast<Machine*>(machine)->OnCode(address);
}

void OutHook(uc_engine*, u32 port, int, u32 value, void* machine) {
  static_cast<Machine*>(machine)->OnOut(port, value);
}

// Starts from 0 because Unicorn writes only the register's own width. The low 16 bits are enough
// for EFLAGS, as the direction and interrupt flags both lie there.
u16 ReadReg(uc_engine* uc, int reg) {
  uint64_t value = 0;
  uc_reg_read(uc, reg, &value);
  return static_cast<u16>(value);
}

void WriteReg(uc_engine* uc, int reg, uint64_t value) { uc_reg_write(uc, reg, &value); }

}  // namespace

Machine::Machine() {
  uc_open(UC_ARCH_X86, UC_MODE_16, &uc_);
  uc_mem_map(uc_, 0, kMemoryEnd, UC_PROT_ALL);
  // A pattern under the default stack, so that a stray write to it shows.
  std::vector<u8> pattern(0x1000);
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<u8>(i * 37 + 11);
  Write(Linear(ss_, 0xF000), pattern.data(), pattern.size());
  uc_hook hook;
  // A begin of 1 above an end of 0 makes the hook cover all addresses.
  uc_hook_add(uc_, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(OutHook), this, 1, 0,
              UC_X86_INS_OUT);
}

Machine::~Machine() { uc_close(uc_); }

bool Machine::LoadImage(const std::vector<u8>& exe, u16 segment, u16 offset,
                        std::string* error) {
  if (exe.size() <= kHeaderBytes || exe[0] != 'M' || exe[1] != 'Z') {
    *error = "not an MZ file with a code image";
    return false;
  }
  imageSize_ = static_cast<u32>(exe.size() - kHeaderBytes);
  if (offset + imageSize_ > 0x10000) {
    *error = "image does not fit behind that offset in its segment";
    return false;
  }
  imageSegment_ = segment;
  imageOffset_ = offset;
  imageLinear_ = Linear(segment, offset);
  Write(imageLinear_, exe.data() + kHeaderBytes, imageSize_);
  repAt_.assign(imageSize_, -1);
  uc_hook hook;
  // The end address is inclusive. Hooking the image alone keeps the stub out of the counts and
  // makes address - imageLinear_ a valid index into repAt_.
  uc_hook_add(uc_, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(CodeHook), this,
              imageLinear_, imageLinear_ + imageSize_ - 1);
  return true;
}

void Machine::Write(u32 linear, const void* bytes, size_t size) {
  uc_mem_write(uc_, linear, bytes, size);
}

void Machine::Read(u32 linear, void* bytes, size_t size) {
  uc_mem_read(uc_, linear, bytes, size);
}

std::vector<u8> Machine::Read(u32 linear, size_t size) {
  std::vector<u8> bytes(size);
  Read(linear, bytes.data(), size);
  return bytes;
}

void Machine::Fill(u32 linear, u8 value, size_t size) {
  std::vector<u8> bytes(size, value);
  Write(linear, bytes.data(), size);
}

bool Machine::Unmap(u32 linear, u32 size) {
  if (uc_mem_unmap(uc_, linear, size) != UC_ERR_OK) return false;
  unmapped_.emplace_back(linear, linear + size);
  return true;
}

// Unmapped ranges cannot be read, so memory is copied piece by piece around them; they stay zero
// in every snapshot and never show as a difference.
std::vector<u8> Machine::Snapshot() {
  std::vector<u8> memory(kMemoryEnd);
  u32 pos = 0;
  while (pos < kMemoryEnd) {
    u32 end = kMemoryEnd;
    bool mapped = true;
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
  if (address == lastAddress_) return;
  lastAddress_ = address;
  // -1 means not looked at yet. The first opcode byte decides once per address, and the 0 or 1 is
  // kept for later runs.
  i8& rep = repAt_[address - imageLinear_];
  if (rep < 0) {
    u8 opcode = 0;
    Read(static_cast<u32>(address), &opcode, 1);
    rep = (opcode == 0xF3 || opcode == 0xF2) ? 1 : 0;
  }
  // With CX at 300, a rep movsb adds 1 to repInstructions and 300 to repIterations, and nothing to
  // instructions.
  if (rep) {
    ++current_->repInstructions;
    current_->repIterations += ReadReg(uc_, UC_X86_REG_CX);
  } else {
    ++current_->instructions;
  }
}

void Machine::OnOut(u32 port, u32 value) {
  if (current_ != nullptr) {
    current_->ports.push_back(PortWrite{static_cast<u16>(port),
                                        static_cast<u8>(value)});
    current_->portStamps.push_back(current_->instructions);
  }
}

CallOutcome Machine::Call(int place, std::initializer_list<u16> words) {
  return Call(place, std::vector<u16>(words));
}

CallOutcome Machine::Call(int place, const std::vector<u16>& words) {
  std::vector<u8> stub;
  for (u16 w : words) {
    stub.insert(stub.end(), {0x68, static_cast<u8>(w), static_cast<u8>(w >> 8)});
  }
  u16 entry = static_cast<u16>(imageOffset_ + 3 * (place - 1));
  stub.insert(stub.end(), {0x9A, static_cast<u8>(entry), static_cast<u8>(entry >> 8),
                           static_cast<u8>(imageSegment_),
                           static_cast<u8>(imageSegment_ >> 8)});
  Write(kStubLinear, stub.data(), stub.size());
  u32 stubEnd = kStubLinear + static_cast<u32>(stub.size());

  CallOutcome outcome;
  outcome.spBefore = sp_;
  outcome.dsBefore = ds_;
  WriteReg(uc_, UC_X86_REG_CS, 0);
  WriteReg(uc_, UC_X86_REG_SS, ss_);
  WriteReg(uc_, UC_X86_REG_SP, sp_);
  WriteReg(uc_, UC_X86_REG_DS, ds_);
  WriteReg(uc_, UC_X86_REG_ES, es_);
  WriteReg(uc_, UC_X86_REG_BP, kCallerBp);
  WriteReg(uc_, UC_X86_REG_EFLAGS,
           0x0002 | (direction_ ? 0x0400 : 0) | (interrupts_ ? 0x0200 : 0));
  // The caller's own stack above its SP, which the routine must leave alone.
  u32 callerStack = Linear(ss_, sp_);
  std::vector<u8> stackBefore = Read(callerStack, 64);
  std::vector<u8> memoryBefore = Snapshot();
  current_ = &outcome;
  lastAddress_ = ~uint64_t{0};
  uc_err err = uc_emu_start(uc_, kStubLinear, stubEnd, 10'000'000 /* us */, 0);
  current_ = nullptr;

  u16 ip = ReadReg(uc_, UC_X86_REG_IP);
  outcome.returned = err == UC_ERR_OK && ReadReg(uc_, UC_X86_REG_CS) == 0 && ip == stubEnd;
  if (!outcome.returned) {
    outcome.error = err != UC_ERR_OK ? uc_strerror(err) : "did not return to the caller";
  }
  outcome.spAfter = ReadReg(uc_, UC_X86_REG_SP);
  outcome.dsAfter = ReadReg(uc_, UC_X86_REG_DS);
  outcome.bpKept = ReadReg(uc_, UC_X86_REG_BP) == kCallerBp;
  outcome.ssKept = ReadReg(uc_, UC_X86_REG_SS) == ss_;
  outcome.callerStackKept = Read(callerStack, 64) == stackBefore;
  u16 flags = ReadReg(uc_, UC_X86_REG_EFLAGS);
  outcome.directionAfter = (flags & 0x0400) != 0;
  outcome.interruptsKept = ((flags & 0x0200) != 0) == interrupts_;
  // The routine's own frame lies below the caller's SP: the return address, the saved
  // registers and the words the stub pushed.
  u32 frameLow = callerStack - frameBytes_;
  std::vector<u8> memoryAfter = Snapshot();
  auto before = memoryBefore.begin();
  for (auto after = memoryAfter.begin();;) {
    std::tie(after, before) = std::mismatch(after, memoryAfter.end(), before);
    if (after == memoryAfter.end()) break;
    u32 a = static_cast<u32>(after - memoryAfter.begin());
    if (a >= allowed_ && a - allowed_ < allowedSize_) {
      u32 skip = allowed_ + allowedSize_ - a;
      after += skip, before += skip;
    } else if (a >= frameLow && a < callerStack) {
      after += callerStack - a, before += callerStack - a;
    } else {
      outcome.strayWrite = a;
      break;
    }
  }
  return outcome;
}

}  // namespace FrameDecoder::Emu
