; The handlers that hold a break (platform/breakhold.h): they note it for the program,
; which looks at the note between its steps, and never let DOS end the program.

bits 16
cpu 386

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
; once. It is not passed on: the program holds it. (The BIOS break flag stays as the
; BIOS set it, for a kernel that looks there.)
; IN:  nothing (called by the BIOS keyboard handler, any SS)
; OUT: BreakNoted = 1
; Preserves: all registers and flags
global HoldBreakKey
HoldBreakKey:
        mov     byte [cs:BreakNoted], 1
        iret

section .bss

global BreakNoted
BreakNoted:      resb 1

section .note.GNU-stack noalloc noexec nowrite progbits
