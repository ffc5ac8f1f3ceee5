; HOOK1B.COM: a resident program that hooks the Ctrl-Break vector (INT 1Bh) after the
; program that started it, as a keyboard utility would, and passes every break on to
; the handler it found. Run from a program of the console, it stands for a resident
; tool whose hook is newer than that program's when the program ends.
;
; Assembled with nasm -f bin. Stays resident.

bits 16
cpu 386
org 100h

%include "biosbreak.inc"

start:
        jmp     install

old1b:  dd      0

; IN:  nothing (a Ctrl-Break)
; OUT: the previous handler's effect
; Preserves: what the previous handler preserves
pass_on:
        jmp     far [cs:old1b]

resident_end:

install:
        STAY_RESIDENT 1Bh, old1b, pass_on
