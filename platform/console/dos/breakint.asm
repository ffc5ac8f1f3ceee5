; The console's Ctrl-Break (INT 1Bh) and Ctrl-C (INT 23h) handlers. The rule they serve
; is written down in console.h; here is how each vector keeps it.
;
; INT 1Bh, the Ctrl-Break key, is the only way a break becomes this program's. While the
; program runs by itself the handler notes the break in BreakFlag and clears the BIOS
; break flag (0040:0071 bit 7), which the BIOS sets before INT 1Bh: some kernels look at
; it at their own break checks and would otherwise print "^C" and end the program behind
; the console's back. For the whole EXEC call of a program start (ChildRunning set) the
; handler cannot tell whether DOS is still looking for and loading the program or the
; program already runs, and it cannot ask DOS, which it may interrupt anywhere: it notes
; the break and passes it on, as if this program were not there. The console decides
; after the call: a start that failed had no program to give the break to, so the break
; was this program's and ends it; after a program that ran, every note is dropped.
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

BIOS_DATA       equ 0040h
BIOS_BREAK      equ 71h             ; bit 7: Ctrl-Break pressed

extern ChildRunning
extern PspSegment

section .text

; IN:  nothing (called by the BIOS keyboard handler, any SS)
; OUT: BreakFlag = 1; by ourselves: the BIOS break bit cleared; during a program start:
;      the previous handler's effect (none when it is null)
; Preserves: all registers and flags
global BreakKeyHandler
BreakKeyHandler:
        mov     byte [cs:BreakFlag], 1
        cmp     byte [cs:ChildRunning], 0
        jne     .pass
        push    ds
        push    BIOS_DATA
        pop     ds
        and     byte [BIOS_BREAK], 7Fh
        pop     ds
        iret
.pass:
        cmp     dword [cs:BreakKeyOld], 0
        je      .none
        jmp     far [cs:BreakKeyOld]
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

global BreakFlag, BreakKeyOld, BreakCtrlCOld
BreakFlag:      resb 1
BreakKeyOld:    resd 1
BreakCtrlCOld:  resd 1

section .note.GNU-stack noalloc noexec nowrite progbits
