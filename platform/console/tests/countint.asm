; CountKeyBreak / CountCtrlC: INT 1Bh and INT 23h handlers for the break tests that only
; count their calls, standing in for whatever handled a break before the program under
; test was started.
;
; IN:  nothing
; OUT: KeyBreakCalls or CtrlCCalls one more; IRET
; Preserves: all registers and flags; memory only through CS

bits 16
cpu 386

section .text

global CountKeyBreak, CountCtrlC
CountKeyBreak:
        inc     word [cs:KeyBreakCalls]
        iret
CountCtrlC:
        inc     word [cs:CtrlCCalls]
        iret

section .bss

global KeyBreakCalls, CtrlCCalls
KeyBreakCalls:  resw 1
CtrlCCalls:     resw 1

section .note.GNU-stack noalloc noexec nowrite progbits
