; BRKKEY.COM: a resident break injector for the Ctrl-Break key in DOSBox, whose keyboard BIOS
; gives none. It hooks the keyboard intercept (INT 15h AH=4Fh, which the keyboard
; interrupt calls with each scan code) and turns the F9 key into what a PC BIOS does on
; Ctrl-Break, at interrupt time (biosbreak.inc). The F9 key itself is dropped.
;
; Assembled with nasm -f bin. Stays resident: run it once before the program under test.

bits 16
cpu 386
org 100h

F9_MAKE         equ 43h

%include "biosbreak.inc"

start:
        jmp     install

old15:  dd      0

; IN:  AH = 4Fh, AL = scan code (other AH: not ours); called from the keyboard interrupt
; OUT: for F9: carry clear (the key is dropped); otherwise the previous handler's result
; Preserves: all registers but the flags
intercept:
        cmp     ah, 4Fh
        jne     .chain
        cmp     al, F9_MAKE
        jne     .chain
        BIOS_CTRL_BREAK
        clc
        retf    2
.chain:
        jmp     far [cs:old15]

resident_end:

install:
        STAY_RESIDENT 15h, old15, intercept
