; BRKKEY.COM: a resident stand-in for the Ctrl-Break key in DOSBox, whose keyboard BIOS
; gives none. It hooks the keyboard intercept (INT 15h AH=4Fh, which the keyboard
; interrupt calls with each scan code) and turns the F9 key into what a PC BIOS does on
; Ctrl-Break, at interrupt time: the BIOS break flag (0040:0071 bit 7) set, the keyboard
; buffer emptied, a 0000h key stored, INT 1Bh raised. The F9 key itself is dropped.
;
; Assembled with nasm -f bin. Stays resident: run it once before the program under test.

bits 16
cpu 386
org 100h

F9_MAKE         equ 43h
BIOS_DATA       equ 0040h
BIOS_BREAK      equ 71h
BUFFER_HEAD     equ 1Ah
BUFFER_TAIL     equ 1Ch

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
        push    ds
        push    ax
        push    cx
        push    BIOS_DATA
        pop     ds
        or      byte [BIOS_BREAK], 80h
        mov     ax, [BUFFER_TAIL]       ; head = tail: the buffer is empty
        mov     [BUFFER_HEAD], ax
        mov     ah, 05h                 ; store keystroke CX = 0000h
        xor     cx, cx
        int     16h
        int     1Bh
        pop     cx
        pop     ax
        pop     ds
        clc
        retf    2
.chain:
        jmp     far [cs:old15]

resident_end:

install:
        mov     ax, 3515h               ; get the INT 15h vector
        int     21h
        mov     [old15], bx
        mov     [old15 + 2], es
        mov     ax, 2515h               ; set it to ours
        mov     dx, intercept
        int     21h
        mov     dx, (resident_end - start + 100h + 15) / 16
        mov     ax, 3100h               ; stay resident, exit code 0
        int     21h
