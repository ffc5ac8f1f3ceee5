; BRKAT.COM: a resident break injector for a break at a chosen DOS call, where a key
; cannot be timed: the drive search over drives that do not exist takes no time at all,
; and a copy's blocks follow one another as fast. It hooks INT 21h and, before DOS takes
; the chosen call, raises the break in one of three ways:
;   B   what the BIOS does on Ctrl-Break (biosbreak.inc): flag, buffer, 0000h key, INT 1Bh
;   C   a Ctrl-C character (2E03h) into the keyboard buffer, as if typed: DOS finds it
;       at its break check (every call with BREAK=ON)
;   I   INT 23h raised at once, as DOS does when it has seen a break (DOSBox finds none
;       itself)
; The call is the N-th of one kind since BRKAT was run:
;   W        a write (AH=40h) to a handle of 5 or more: a file a program opened
;   F        a flush of the type-ahead buffer (AH=0Ch)
;   Xprefix  a load-and-execute (AX=4B00h) of a path that starts with prefix (at most
;            4 characters, letters in either case): XZ for the first drive of the
;            menu's search, XA:\K for the menu's fresh copy, XA:\C for its shell
; Usage: BRKAT KIND N MODE ("BRKAT W 3 C", "BRKAT XZ 1 B"). Assembled with nasm -f bin.
; Stays resident: run it once before the program under test; it fires once.

bits 16
cpu 386
org 100h

%include "biosbreak.inc"

TAIL            equ 81h             ; the command tail in the PSP
FIRST_FILE      equ 5               ; handles 0-4 are the standard devices
PREFIX_ROOM     equ 4

start:
        jmp     install

old21:  dd      0
left:   dw      0                   ; calls of the kind still to pass; the break at the last
kind:   db      0                   ; 'W', 'F' or 'X'
mode:   db      0                   ; 'B', 'C' or 'I'
prefix_length:  db 0
prefix: times PREFIX_ROOM db 0      ; upper case

; IN:  any INT 21h call
; OUT: the previous handler's result
; Preserves: what the previous handler preserves
dos:
        cmp     word [cs:left], 0
        je      .chain
        cmp     byte [cs:kind], 'W'
        je      .write
        cmp     byte [cs:kind], 'F'
        je      .flush
        cmp     ax, 4B00h
        jne     .chain
        call    path_matches
        jne     .chain
        jmp     .counted
.write:
        cmp     ah, 40h
        jne     .chain
        cmp     bx, FIRST_FILE
        jb      .chain
        jmp     .counted
.flush:
        cmp     ah, 0Ch
        jne     .chain
.counted:
        dec     word [cs:left]
        jnz     .chain
        call    raise
.chain:
        jmp     far [cs:old21]

; path_matches: whether the path at DS:DX starts with the prefix.
; IN:  DS:DX = the path of the EXEC call
; OUT: zero flag set when it matches
; Preserves: all registers
path_matches:
        push    ax
        push    cx
        push    si
        push    di
        mov     si, dx
        mov     di, prefix
        movzx   cx, byte [cs:prefix_length]
.next:
        jcxz    .done                   ; zero flag is set: all matched
        lodsb
        cmp     al, 'a'
        jb      .compare
        cmp     al, 'z'
        ja      .compare
        sub     al, 'a' - 'A'
.compare:
        cmp     al, [cs:di]
        jne     .done                   ; zero flag clear
        inc     di
        dec     cx
        jmp     .next
.done:
        pop     di
        pop     si
        pop     cx
        pop     ax
        ret

; raise: the break in the chosen mode.
; Preserves: all registers; the flags but carry
raise:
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
        ret
.key:
        BIOS_CTRL_BREAK
        ret
.ctrl_c:
        clc
        int     23h
        ret

resident_end:

; The tail: the kind (with its prefix), the decimal count, the mode letter, separated
; by blanks.
install:
        mov     si, TAIL
        call    skip_blanks
        lodsb
        and     al, 0DFh            ; upper case
        mov     [kind], al
        mov     di, prefix
.prefix:
        mov     al, [si]
        cmp     al, ' '
        jbe     .prefix_done
        inc     si
        cmp     byte [prefix_length], PREFIX_ROOM
        je      .prefix
        cmp     al, 'a'
        jb      .store
        cmp     al, 'z'
        ja      .store
        sub     al, 'a' - 'A'
.store:
        mov     [di], al
        inc     di
        inc     byte [prefix_length]
        jmp     .prefix
.prefix_done:
        call    skip_blanks
        xor     ax, ax
.digits:
        movzx   bx, byte [si]
        sub     bl, '0'
        cmp     bl, 9
        ja      .number_done
        mov     cx, 10
        mul     cx
        add     ax, bx
        inc     si
        jmp     .digits
.number_done:
        mov     [left], ax
        call    skip_blanks
        mov     al, [si]
        and     al, 0DFh            ; upper case
        mov     [mode], al
        STAY_RESIDENT 21h, old21, dos

; skip_blanks: IN: SI in the tail; OUT: SI at the first character that is not a blank
skip_blanks:
        cmp     byte [si], ' '
        jne     .done
        inc     si
        jmp     skip_blanks
.done:
        ret
