; CopyFar, a block copy between any two segments (farblocks.h; gcc -m16 code knows no
; far pointers). It takes one block address in EAX (regparm) and returns with
; everything compiled code relies on as it was: EBX, ESI, EDI, EBP, DS, ES, DF clear.

bits 16
cpu 386

section .text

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

section .note.GNU-stack noalloc noexec nowrite progbits
