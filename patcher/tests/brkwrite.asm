; BRKWRITE.COM: a resident stand-in for a break that comes at a chosen block of a copy.
; It hooks INT 21h and, on the N-th write (AH=40h) to a file handle of 5 or more (a file
; that a program opened, not one of the five standard handles), raises the break before
; DOS takes the call, in one of three ways:
;   C   a Ctrl-C character (2E03h) into the keyboard buffer, as if typed: DOS finds it
;       at its break check (every call with BREAK=ON)
;   B   what the BIOS does on Ctrl-Break (standin.inc): flag, buffer, 0000h key, INT 1Bh
;   I   INT 23h raised at once, as DOS does when it has seen a break (DOSBox finds none
;       itself)
; Usage: BRKWRITE N MODE (N from 1 to 65535; "BRKWRITE 3 C"). Assembled with nasm -f bin.
; Stays resident: run it once before the program under test; it fires once.

bits 16
cpu 386
org 100h

%include "standin.inc"

TAIL            equ 81h             ; the command tail in the PSP
FIRST_FILE      equ 5               ; handles 0-4 are the standard devices

start:
        jmp     install

old21:  dd      0
left:   dw      0                   ; writes still to pass; the break comes at the last
mode:   db      0

; IN:  any INT 21h call
; OUT: the previous handler's result
; Preserves: what the previous handler preserves
dos:
        cmp     ah, 40h
        jne     .chain
        cmp     bx, FIRST_FILE
        jb      .chain
        cmp     word [cs:left], 0
        je      .chain
        dec     word [cs:left]
        jnz     .chain
        cmp     byte [cs:mode], 'B'
        je      .key
        cmp     byte [cs:mode], 'I'
        je      .ctrl_c
        push    ax
        push    cx
        mov     ah, 05h             ; store keystroke CX in the buffer
        mov     cx, 2E03h           ; Ctrl-C
        int     16h
        pop     cx
        pop     ax
        jmp     .chain
.key:
        BIOS_CTRL_BREAK
        jmp     .chain
.ctrl_c:
        clc
        int     23h
.chain:
        jmp     far [cs:old21]

resident_end:

; The tail: blanks, the decimal count, blanks, the mode letter.
install:
        mov     si, TAIL
        xor     ax, ax
.blanks:
        cmp     byte [si], ' '
        jne     .digits
        inc     si
        jmp     .blanks
.digits:
        mov     bl, [si]
        sub     bl, '0'
        cmp     bl, 9
        ja      .number_done
        mov     cx, 10
        mul     cx
        xor     bh, bh
        add     ax, bx
        inc     si
        jmp     .digits
.number_done:
        mov     [left], ax
.blanks2:
        cmp     byte [si], ' '
        jne     .letter
        inc     si
        jmp     .blanks2
.letter:
        mov     al, [si]
        and     al, 0DFh            ; upper case
        mov     [mode], al
        STAY_RESIDENT 21h, old21, dos
