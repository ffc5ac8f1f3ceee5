; BreakHandler: the Ctrl-Break (INT 1Bh) and Ctrl-C (INT 23h) handler of the console.
; It only notes the request; the console's keyboard and screen routines look at the note
; and end the program properly, with the taken vectors put back.
;
; IN:  nothing (called by the BIOS keyboard handler or by DOS, any SS)
; OUT: BreakFlag = 1; IRET, so DOS goes on with the interrupted function
; Preserves: all registers and flags; touches memory only through CS

bits 16
cpu 386

section .text

global BreakHandler
BreakHandler:
        mov     byte [cs:BreakFlag], 1
        iret

section .bss

global BreakFlag
BreakFlag:      resb 1

section .note.GNU-stack noalloc noexec nowrite progbits
