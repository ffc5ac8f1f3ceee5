; A DOS caller's two ways out of its own segment (gcc -m16 code knows no far pointers):
; a far call into the frame decoder image as a Pascal caller makes it, and a block copy
; between any two segments (farcall.h). Both take one block address in EAX (regparm)
; and return with everything compiled code relies on as it was: EBX, ESI, EDI, EBP,
; DS, ES, the stack, DF clear.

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

;------------------------------------------------------------------------------
; CopyFar: copies a block of bytes from one segment:offset to another, forward (the
; target may overlap the source from below).
; IN:   AX = address of a FarCopyBlock: +0 target offset, +2 target segment,
;       +4 source offset, +6 source segment, +8 byte count
;------------------------------------------------------------------------------
global CopyFar
CopyFar:
        pushad
        push    ds
        push    es
        mov     bx, ax
        mov     cx, [bx + 8]
        les     di, [bx]
        lds     si, [bx + 4]            ; last: it changes DS
        cld
        mov     dx, cx
        shr     cx, 2                   ; dwords first: forward, so a move down
        rep     movsd                   ; within one segment stays right
        mov     cx, dx
        and     cx, 3
        rep     movsb
        pop     es
        pop     ds
        popad
        o32 ret

section .bss
Block:          resw 1
SpBefore:       resw 1

section .note.GNU-stack noalloc noexec nowrite progbits
