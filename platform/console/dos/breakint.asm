; The console's Ctrl-Break (INT 1Bh) and Ctrl-C (INT 23h) handlers.
;
; While the program itself reads the keyboard, a break is only noted in BreakFlag; the
; console's keyboard and screen routines look at the note and end the program properly,
; with the taken vectors put back. The BIOS break flag (0040:0071 bit 7), which the BIOS
; sets before INT 1Bh, is cleared as well: some kernels look at it at their own break
; checks and would otherwise print "^C" and end the program behind the console's back.
;
; A break belongs to the program that DOS runs when it comes. One started through Exec
; gets it as it would without this program (one without a handler of its own is ended by
; DOS): both handlers then pass it on to the vectors found at installation, and nothing
; is noted for later. The Ctrl-C handler asks DOS: the break is ours when our PSP is
; current, and that includes the time in which DOS looks for and loads a program to
; start, or fails to (a break passed on then would have DOS end this program without its
; exit procedures: vectors into freed memory, graphics left on). The keyboard's handler
; cannot ask DOS, which it may interrupt anywhere; it passes the break on for the whole
; EXEC call (ChildRunning set), and what it passes on reaches DOS and from there the
; Ctrl-C handler, which decides.

bits 16
cpu 386

BIOS_DATA       equ 0040h
BIOS_BREAK      equ 71h             ; bit 7: Ctrl-Break pressed

extern ChildRunning
extern PspSegment

section .text

; IN:  nothing (called by the BIOS keyboard handler, any SS)
; OUT: BreakFlag = 1 and the BIOS break bit cleared; or the previous handler's effect
; Preserves: all registers and flags
global BreakKeyHandler
BreakKeyHandler:
        cmp     byte [cs:ChildRunning], 0
        jne     .pass
        mov     byte [cs:BreakFlag], 1
        push    ds
        push    BIOS_DATA
        pop     ds
        and     byte [BIOS_BREAK], 7Fh
        pop     ds
        iret
.pass:
        jmp     far [cs:BreakKeyOld]

; IN:  nothing (called by DOS when it has seen Ctrl-C or Ctrl-Break, any SS)
; OUT: with our PSP current, BreakFlag = 1 and carry clear, returned with RETF 2: DOS
;      goes on with the interrupted function (an IRET would give back the caller's carry,
;      and a set carry asks DOS to end the program); otherwise the previous handler's
;      effect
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
        je      .own
        popf
        jmp     far [cs:BreakCtrlCOld]
.own:
        popf
        mov     byte [cs:BreakFlag], 1
        clc
        retf    2

section .bss

global BreakFlag, BreakKeyOld, BreakCtrlCOld
BreakFlag:      resb 1
BreakKeyOld:    resd 1
BreakCtrlCOld:  resd 1

section .note.GNU-stack noalloc noexec nowrite progbits
