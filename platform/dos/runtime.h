// State the DOS run time learns at start and shares with the other DOS modules.
#pragma once

#include "platform/types.h"

extern u16 PspSegment;  // our PSP; in the tiny model also CS = DS = ES = SS
extern u8 DosMajor;     // DOS version, from INT 21h AH=30h
extern u8 DosMinor;

// Set for the whole EXEC call of a program start: for a handler that cannot ask DOS
// which program runs (the Ctrl-Break key's), a break then belongs to the started one.
extern "C" volatile u8 ChildRunning;

// Paragraphs in the largest block DOS could still give: what a started program gets.
u16 LargestFreeBlock();
