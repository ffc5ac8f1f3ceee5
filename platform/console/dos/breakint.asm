; The console's Ctrl-Break (INT 1Bh) and Ctrl-C (INT 23h) handlers. The rule they serve
; is written down in console.h; here is how each vector keeps it.
;
; INT 1Bh, the Ctrl-Break key, is the only way a break becomes this program's. While the
; program runs by itself, and while it starts another with its own PSP still current
; (DOS looking for and loading the program), the handler notes the break in BreakFlag
; and takes it: the BIOS break flag (0040:0071 bit 7), which the BIOS sets before
; INT 1Bh, is cleared, so that no kernel finds it at its own break checks, prints "^C"
; and ends a program behind the console's back, or hands it to the program being
; started. Once the started program's PSP is current the break is that program's and is
; passed on, as if this program were not there. The handler cannot ask DOS whose PSP is
; current, since it may interrupt DOS anywhere: it reads it from DOS's swappable data
; area, whose address the console asked for at installation. Where DOS gave none, a
; break during the whole EXEC call is passed on. The console decides after the call: a
; start that failed had no program to give the break to, so a break noted, or left in
; the BIOS break flag, was this program's and ends it; after a program that ran, the note
; and the flag are cleared.
;
; INT 23h is DOS telling of a Ctrl-C character or of a break it found. With another
; program's PSP current it is that program's and goes to the vector found at
; installation. With our PSP current it is never a break of ours: a Ctrl-C character is
; a key, and a Ctrl-Break has already come through INT 1Bh. DOS is told to go on with the
; interrupted function, so that it never ends this program without its exit procedures
; (vectors into freed memory, graphics left on).
;
; A vector found null at installation is not jumped to: the pass-through then does what
; an empty handler would.

bits 16
cpu 386

%include "platform/dos/biosdata.inc"
SDA_CURRENT_PSP equ 10h             ; word in DOS's swappable data area

extern ChildRunning
extern PspSegment

section .text

; IN:  nothing (called by the BIOS keyboard handler, any SS)
; OUT: ours (see above): BreakFlag = 1 and the BIOS break bit cleared; the started
;      program's: the previous handler's effect (none when it is null)
; Preserves: all registers and flags
global BreakKeyHandler
BreakKeyHandler:
        cmp     byte [cs:ChildRunning], 0
        je      .take
        cmp     word [cs:BreakSda + 2], 0
        je      .pass
        push    ds
        push    bx
        lds     bx, [cs:BreakSda]
        mov     bx, [bx + SDA_CURRENT_PSP]
        cmp     bx, [cs:PspSegment]
        pop     bx
        pop     ds
        je      .take
.pass:
        cmp     dword [cs:BreakKeyOld], 0
        je      .none
        jmp     far [cs:BreakKeyOld]
.take:
        mov     byte [cs:BreakFlag], 1
        CLEAR_BIOS_BREAK
.none:
        iret

; IN:  nothing (called by DOS when it has seen Ctrl-C or Ctrl-Break, any SS)
; OUT: with our PSP current, or another's and a null previous vector: carry clear,
;      returned with RETF 2: DOS goes on with the interrupted function (an IRET would
;      give back the caller's carry, and a set carry asks DOS to end the program);
;      otherwise the previous handler's effect
; Preserves: all registers and all flags but carry
global BreakCtrlCHandler
BreakCtrlCHandler:
        pushf
        push    ax
        push    bx
        mov     ah, 51h             ; current PSP in BX (allowed inside INT 23h)
        int     21h
        cmp     bx, [cs:PspSegment]
        pop     bx
        pop     ax
        je      .go_on
        cmp     dword [cs:BreakCtrlCOld], 0
        je      .go_on
        popf
        jmp     far [cs:BreakCtrlCOld]
.go_on:
        popf
        clc
        retf    2

section .bss

global BreakFlag, BreakKeyOld, BreakCtrlCOld, BreakSda
BreakFlag:      resb 1
BreakKeyOld:    resd 1
BreakCtrlCOld:  resd 1
BreakSda:       resd 1              ; DOS's swappable data area; segment 0: unknown

section .note.GNU-stack noalloc noexec nowrite progbits
