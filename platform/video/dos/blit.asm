; The copies of the video layer on DOS: a block of frame bytes into the screen segment,
; taken one byte apart (chained mode 13h) or four apart (one plane of the unchained
; modes), and the clearing of the whole screen segment. Each takes its argument in
; EAX (regparm) and keeps what compiled code relies on: EBX, ESI, EDI, EBP, DS, ES,
; the stack, DF clear. The program is tiny-model: SS addresses its data, so the block
; stays readable after DS has moved to the frame.

bits 16
cpu 386

SCREEN_SEGMENT  equ     0A000h

; ScreenBlit, as platform/video/dos/blit.h lays it out
BLIT_SOURCE     equ     0               ; offset word, then segment word
BLIT_STRIDE     equ     4               ; frame bytes from one line to the next
BLIT_STEP       equ     6               ; 1 or 4
BLIT_COUNT      equ     8               ; bytes of each line
BLIT_LINES      equ     10
BLIT_TARGET     equ     12              ; offset in the screen segment
BLIT_TSTRIDE    equ     14              ; screen bytes from one line to the next

section .text

;------------------------------------------------------------------------------
; ScreenBlit: copies lines of frame bytes to the screen.
; IN:   AX = address of a ScreenBlit block (in SS)
; Clobbers: EAX, ECX, EDX, flags
;------------------------------------------------------------------------------
global ScreenBlit
ScreenBlit:
        pushad
        push    ds
        push    es
        mov     bx, ax
        mov     ax, SCREEN_SEGMENT
        mov     es, ax
        mov     di, [bx + BLIT_TARGET]
        mov     dx, [bx + BLIT_LINES]
        lds     si, [bx + BLIT_SOURCE]
        cld
        test    dx, dx
        jz      .done
        cmp     word [ss:bx + BLIT_STEP], 1
        jne     .plane
.chained_line:                          ; whole lines: doublewords, then the rest
        push    si
        push    di
        mov     cx, [ss:bx + BLIT_COUNT]
        shr     cx, 2
        rep     movsd
        mov     cx, [ss:bx + BLIT_COUNT]
        and     cx, 3
        rep     movsb
        pop     di
        pop     si
        add     si, [ss:bx + BLIT_STRIDE]
        add     di, [ss:bx + BLIT_TSTRIDE]
        dec     dx
        jnz     .chained_line
        jmp     .done
.plane:                                 ; every fourth byte: sixteen, then four at a time
        push    si
        push    di
        mov     cx, [ss:bx + BLIT_COUNT]
        shr     cx, 4
        jz      .quads
.sixteen:                               ; two loads and a store for every two pixels
%assign at 0
%rep 8
        mov     al, [si + at]
        mov     ah, [si + at + 4]
        stosw
%assign at at + 8
%endrep
        add     si, 64
        dec     cx
        jnz     .sixteen
.quads:
        mov     cx, [ss:bx + BLIT_COUNT]
        shr     cx, 2
        and     cx, 3
        jz      .rest
.quad:
        mov     al, [si]
        mov     ah, [si + 4]
        stosw
        mov     al, [si + 8]
        mov     ah, [si + 12]
        stosw
        add     si, 16
        dec     cx
        jnz     .quad
.rest:
        mov     cx, [ss:bx + BLIT_COUNT]
        and     cx, 3
        jz      .next
.single:
        movsb
        add     si, 3
        dec     cx
        jnz     .single
.next:
        pop     di
        pop     si
        add     si, [ss:bx + BLIT_STRIDE]
        add     di, [ss:bx + BLIT_TSTRIDE]
        dec     dx
        jnz     .plane
.done:
        pop     es
        pop     ds
        popad
        o32 ret

;------------------------------------------------------------------------------
; ClearScreenSegment: zeroes the 64 KB of the screen segment (in every plane that
; the sequencer's map mask enables).
; IN:   nothing
; Clobbers: flags
;------------------------------------------------------------------------------
global ClearScreenSegment
ClearScreenSegment:
        push    eax
        push    ecx
        push    edi
        push    es
        mov     ax, SCREEN_SEGMENT
        mov     es, ax
        xor     eax, eax
        xor     di, di
        mov     cx, 4000h
        cld
        rep     stosd
        pop     es
        pop     edi
        pop     ecx
        pop     eax
        o32 ret

section .note.GNU-stack noalloc noexec nowrite progbits
