; The handlers that hold a break (platform/breakhold.h): they note it for the program,
; which looks at the note between its steps, and never let DOS end the program.

bits 16
cpu 386

%include "platform/dos/biosdata.inc"

section .text

; HoldCtrlC: the INT 23h handler.
; IN:  nothing (called by DOS when it has seen Ctrl-C or Ctrl-Break, any SS)
; OUT: BreakNoted = 1; carry clear, returned with RETF 2: DOS goes on with the
;      interrupted function (an IRET would give back the caller's carry, and a set carry
;      asks DOS to end the program)
; Preserves: all registers and all flags but carry
global HoldCtrlC
HoldCtrlC:
        mov     byte [cs:BreakNoted], 1
        clc
        retf    2

; HoldBreakKey: the INT 1Bh handler, for the kernels and settings (BREAK=OFF) under
; which DOS looks for a break only at console input and output: the break is noted at
; once and taken: not passed on, and the BIOS break flag (0040:0071 bit 7), which the
; BIOS sets before INT 1Bh, cleared, so that no kernel finds it again afterwards.
; IN:  nothing (called by the BIOS keyboard handler, any SS)
; OUT: BreakNoted = 1, the BIOS break bit cleared
; Preserves: all registers and flags
global HoldBreakKey
HoldBreakKey:
        mov     byte [cs:BreakNoted], 1
        CLEAR_BIOS_BREAK
        iret

section .bss

global BreakNoted
BreakNoted:      resb 1

section .note.GNU-stack noalloc noexec nowrite progbits
