; A DOS caller's way into the frame decoder image (gcc -m16 code knows no far pointers):
; a far call as a Pascal caller makes it (farcall.h). It takes one block address in EAX
; (regparm) and returns with everything compiled code relies on as it was: EBX, ESI,
; EDI, EBP, DS, ES, the stack, DF clear.

bits 16
cpu 386

CALLER_BP       equ     5A3Ch           ; kFarCallBp: BP during the call

; FarCallBlock, as farcall.h lays it out
CALL_TARGET     equ     0               ; offset word, then segment word
CALL_COUNT      equ     4               ; argument words, 0 to 6
CALL_WORDS      equ     6               ; the words in push order
CALL_FLAGS      equ     18              ; flags loaded before the call (DF, IF)
CALL_SP_DELTA   equ     20              ; SP after the return minus SP before the pushes
CALL_DS_AFTER   equ     22
CALL_BP_AFTER   equ     24
CALL_FLAGS_AFTER equ    26

section .text

;------------------------------------------------------------------------------
; FarCall: pushes the argument words, loads the flags, calls the routine far.
; IN:   AX = address of a FarCallBlock (DS-relative)
; OUT:  the block's SP delta, DS, BP and flags as the routine left them
; Preserves: all registers, DS, ES; DF clear on return
;------------------------------------------------------------------------------
global FarCall
FarCall:
        pushad
        push    ds
        push    es
        mov     bx, ax
        mov     [cs:Block], bx
        mov     [cs:SpBefore], sp
        mov     cx, [bx + CALL_COUNT]
        lea     si, [bx + CALL_WORDS]
.push:
        jcxz    .call
        push    word [si]
        add     si, 2
        dec     cx
        jmp     .push
.call:
        push    word [bx + CALL_FLAGS]
        popf
        mov     bp, CALLER_BP
        call    far [bx + CALL_TARGET]
        pushf
        mov     bx, [cs:Block]          ; the routine may change BX and DS
        pop     word [cs:bx + CALL_FLAGS_AFTER]
        mov     [cs:bx + CALL_DS_AFTER], ds
        mov     [cs:bx + CALL_BP_AFTER], bp
        mov     ax, sp
        sub     ax, [cs:SpBefore]
        mov     [cs:bx + CALL_SP_DELTA], ax
        mov     sp, [cs:SpBefore]       ; whatever the routine removed
        pop     es
        pop     ds
        popad
        cld
        o32 ret

section .bss
Block:          resw 1
SpBefore:       resw 1

section .note.GNU-stack noalloc noexec nowrite progbits
