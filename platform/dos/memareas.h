// The fixed structures of the PC and of DOS that programs read outside their own
// segment: the BIOS data area, the program segment prefix (PSP) and the memory control
// block (MCB) in front of each DOS memory block. Each is described here once, with the
// address of every field, and read through the named accessors below (through FS, see
// farmem.h); the structures themselves are never instantiated.
#pragma once

#include <stddef.h>

#include "platform/dos/farmem.h"
#include "platform/types.h"

// The BIOS data area, at 0040:0000. Only the fields this system reads are named.
struct __attribute__((packed)) BiosDataArea {
  u8 before1A[0x1A];
  u16 keyHead;       // 40:1A offset in this segment of the next key to read
  u16 keyTail;       // 40:1C offset where the next key typed goes; equal: no key
  u8 before4E[0x30];
  u16 pageOffset;    // 40:4E offset of the active page in text memory
  u8 cursor[8][2];   // 40:50 column and row of the cursor, for each of 8 pages
  u16 cursorShape;   // 40:60
  u8 activePage;     // 40:62
  u8 before6C[9];
  u32 timerTicks;    // 40:6C timer ticks since midnight, 18.2 a second
  u8 midnight;       // 40:70 set when the tick count passed midnight
  u8 breakFlag;      // 40:71 bit 7: Ctrl-Break was pressed since it was cleared
};
static_assert(offsetof(BiosDataArea, keyHead) == 0x1A, "BIOS data area layout");
static_assert(offsetof(BiosDataArea, keyTail) == 0x1C, "BIOS data area layout");
static_assert(offsetof(BiosDataArea, pageOffset) == 0x4E, "BIOS data area layout");
static_assert(offsetof(BiosDataArea, cursor) == 0x50, "BIOS data area layout");
static_assert(offsetof(BiosDataArea, activePage) == 0x62, "BIOS data area layout");
static_assert(offsetof(BiosDataArea, timerTicks) == 0x6C, "BIOS data area layout");
static_assert(offsetof(BiosDataArea, breakFlag) == 0x71, "BIOS data area layout");

// The 256 bytes DOS puts in front of a program; in the tiny model it is offset 0 of the
// program's one segment (PspSegment).
struct __attribute__((packed)) ProgramSegmentPrefix {
  u16 exitCall;      // 00h INT 20h
  u16 memoryTop;     // 02h first segment beyond the program's memory block
  u8 before2C[0x28];
  u16 environment;   // 2Ch segment of the environment, 0 when there is none
  u8 before5C[0x2E];
  u8 fcb1[16];       // 5Ch first file control block, from the first parameter
  u8 fcb2[20];       // 6Ch second file control block
  u8 tailLength;     // 80h length of the command tail
  u8 tail[127];      // 81h the command tail's text, ended by CR
};
static_assert(offsetof(ProgramSegmentPrefix, memoryTop) == 0x02, "PSP layout");
static_assert(offsetof(ProgramSegmentPrefix, environment) == 0x2C, "PSP layout");
static_assert(offsetof(ProgramSegmentPrefix, fcb1) == 0x5C, "PSP layout");
static_assert(offsetof(ProgramSegmentPrefix, fcb2) == 0x6C, "PSP layout");
static_assert(offsetof(ProgramSegmentPrefix, tailLength) == 0x80, "PSP layout");
static_assert(offsetof(ProgramSegmentPrefix, tail) == 0x81, "PSP layout");
static_assert(sizeof(ProgramSegmentPrefix) == 0x100, "PSP layout");

// The paragraph in front of every DOS memory block (at block segment - 1).
struct __attribute__((packed)) MemoryControlBlock {
  u8 kind;           // 00h 'M', or 'Z' for the last block of the chain
  u16 owner;         // 01h PSP segment of the owner, 0 for a free block
  u16 paragraphs;    // 03h size of the block in paragraphs, without this one
  u8 reserved[3];    // 05h
  char name[8];      // 08h the owner's program name (DOS 4.0 on)
};
static_assert(offsetof(MemoryControlBlock, owner) == 0x01, "MCB layout");
static_assert(offsetof(MemoryControlBlock, paragraphs) == 0x03, "MCB layout");
static_assert(sizeof(MemoryControlBlock) == 16, "MCB layout");

namespace BiosData {

constexpr u16 kSegment = 0x0040;

inline u16 PageOffset() { return ReadFar16(kSegment, offsetof(BiosDataArea, pageOffset)); }
inline u8 ActivePage() { return ReadFar8(kSegment, offsetof(BiosDataArea, activePage)); }
inline u8 CursorColumn(u8 page) { return ReadFar8(kSegment, offsetof(BiosDataArea, cursor) + page * 2); }
inline u8 CursorRow(u8 page) { return ReadFar8(kSegment, offsetof(BiosDataArea, cursor) + page * 2 + 1); }
// The low word of the tick count: enough to measure spans of under an hour.
inline u16 TicksLow() { return ReadFar16(kSegment, offsetof(BiosDataArea, timerTicks)); }
// Empties the keyboard buffer: the next key read is the next one typed. A key the
// keyboard interrupt adds meanwhile moves only the tail and stays.
inline void DropKeys() {
  WriteFar16(kSegment, offsetof(BiosDataArea, keyHead), ReadFar16(kSegment, offsetof(BiosDataArea, keyTail)));
}
inline u8 BreakFlag() { return ReadFar8(kSegment, offsetof(BiosDataArea, breakFlag)); }
inline void SetBreakFlag(u8 value) { WriteFar8(kSegment, offsetof(BiosDataArea, breakFlag), value); }

}  // namespace BiosData

namespace Psp {

// Offsets for far pointers into a PSP (the file control blocks a started program gets).
constexpr u16 kFcb1 = offsetof(ProgramSegmentPrefix, fcb1);
constexpr u16 kFcb2 = offsetof(ProgramSegmentPrefix, fcb2);
constexpr u16 kTail = offsetof(ProgramSegmentPrefix, tail);
constexpr u16 kEnd = sizeof(ProgramSegmentPrefix);

inline u16 MemoryTop(u16 psp) { return ReadFar16(psp, offsetof(ProgramSegmentPrefix, memoryTop)); }
inline u16 Environment(u16 psp) { return ReadFar16(psp, offsetof(ProgramSegmentPrefix, environment)); }
inline u8 TailLength(u16 psp) { return ReadFar8(psp, offsetof(ProgramSegmentPrefix, tailLength)); }
inline u8 TailByte(u16 psp, u16 index) { return ReadFar8(psp, kTail + index); }

}  // namespace Psp

namespace Mcb {

// The size in paragraphs of the DOS memory block that starts at the segment.
inline u16 BlockParagraphs(u16 block) {
  return ReadFar16(block - 1, offsetof(MemoryControlBlock, paragraphs));
}

}  // namespace Mcb
