// Access to memory outside our segment (PSP of another program, environment, BIOS data,
// video memory) through FS, and to I/O ports. Compiled code never sees DS/ES/SS change.
#pragma once

#include "platform/types.h"

inline void SetFs(u16 seg) { asm volatile("movw %0, %%fs" : : "rm"(seg) : "memory"); }

inline u8 ReadFar8(u16 seg, u16 off) {
  u8 v;
  SetFs(seg);
  asm volatile("movb %%fs:(%k1), %0" : "=q"(v) : "r"(static_cast<u32>(off)) : "memory");
  return v;
}

inline u16 ReadFar16(u16 seg, u16 off) {
  u16 v;
  SetFs(seg);
  asm volatile("movw %%fs:(%k1), %0" : "=r"(v) : "r"(static_cast<u32>(off)) : "memory");
  return v;
}

inline void WriteFar8(u16 seg, u16 off, u8 v) {
  SetFs(seg);
  asm volatile("movb %0, %%fs:(%k1)" : : "q"(v), "r"(static_cast<u32>(off)) : "memory");
}

inline void WriteFar16(u16 seg, u16 off, u16 v) {
  SetFs(seg);
  asm volatile("movw %0, %%fs:(%k1)" : : "r"(v), "r"(static_cast<u32>(off)) : "memory");
}

inline u16 DataSegment() {
  u16 seg;
  asm volatile("movw %%ds, %0" : "=rm"(seg));
  return seg;
}

// Where our own data at `p` lies in DataSegment(): a tiny-model pointer is its offset.
inline u16 NearOffset(const void* p) {
  return static_cast<u16>(reinterpret_cast<__UINTPTR_TYPE__>(p));
}

inline u8 InPort8(u16 port) {
  u8 v;
  asm volatile("inb %1, %0" : "=a"(v) : "Nd"(port));
  return v;
}

inline void OutPort8(u16 port, u8 v) { asm volatile("outb %0, %1" : : "a"(v), "Nd"(port)); }

inline void OutPort16(u16 port, u16 v) { asm volatile("outw %0, %1" : : "a"(v), "Nd"(port)); }
