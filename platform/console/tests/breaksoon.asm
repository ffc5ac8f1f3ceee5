; BreakSoonHandler: a timer-tick (INT 1Ch) handler for the break tests. DOSBox's keyboard
; gives no Ctrl-Break, so after BreakSoonTicks ticks this does from interrupt time what
; the BIOS keyboard handler does on Ctrl-Break: it raises INT 1Bh and leaves a 0000h key
; in the keyboard buffer. It then chains to the previous INT 1Ch handler.
;
; IN:  BreakSoonTicks (0: never), BreakSoonOld = the previous INT 1Ch vector
; OUT: nothing
; Preserves: all registers and flags; memory only through CS

bits 16
cpu 386

section .text

global BreakSoonHandler
BreakSoonHandler:
        cmp     word [cs:BreakSoonTicks], 0
        je      .chain
        dec     word [cs:BreakSoonTicks]
        jnz     .chain
        push    ax
        push    cx
        int     1Bh                     ; Ctrl-Break
        mov     ah, 05h                 ; store keystroke CX in the buffer
        xor     cx, cx
        int     16h
        pop     cx
        pop     ax
.chain:
        jmp     far [cs:BreakSoonOld]

section .bss

global BreakSoonTicks, BreakSoonOld
BreakSoonTicks: resw 1
BreakSoonOld:   resd 1

section .note.GNU-stack noalloc noexec nowrite progbits
