; The copies of the video layer on DOS: a block of frame bytes into the screen segment,
; taken one byte apart (chained mode 13h) or four apart (one plane of the unchained
; modes); lines of an unchained screen through hidden video memory (FillScratch, then
; LatchCopy); and the clearing of the whole screen segment. Each takes its argument in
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

; ScratchFillBlock, as blit.h lays it out
FILL_SOURCE     equ     0               ; offset word, then segment word
FILL_STRIDE     equ     4
FILL_COUNT      equ     6               ; pixels of each line
FILL_LINES      equ     8
FILL_PLANE      equ     10              ; plane of the first pixel
FILL_SCRATCH    equ     12              ; address of the first line's first group
FILL_SPAN       equ     14              ; scratch bytes from one line to the next

; LatchCopyBlock, as blit.h lays it out
LATCH_SOURCE    equ     0               ; offset of the first line's first group
LATCH_SSTRIDE   equ     2
LATCH_GROUPS    equ     4               ; groups of each line
LATCH_LINES     equ     6
LATCH_TARGET    equ     8
LATCH_TSTRIDE   equ     10
LATCH_MASK      equ     12              ; planes written

SEQUENCER       equ     3C4h            ; index port, data port after it
SEQ_MAP_MASK    equ     02h
SEQ_MEMORY_MODE equ     04h
CHAIN_4         equ     0Eh             ; memory mode: chain-4, no odd/even, 256 KB
UNCHAINED       equ     06h             ; memory mode: planes by the map mask
GRAPHICS        equ     3CEh            ; the graphics controller
GC_MODE         equ     05h
GC_256_COLOURS  equ     40h             ; mode register of the 256-colour modes

; The end of one line of a copy: its start back from the stack, both moved on by
; their strides (block fields), and the next line while DX counts down.
%macro NEXT_LINE 3                      ; source stride, target stride, loop label
        pop     di
        pop     si
        add     si, [ss:bx + %1]
        add     di, [ss:bx + %2]
        dec     dx
        jnz     %3
%endmacro

; CX bytes of DS:SI, each fourth one, to ES:DI one after another.
%macro EVERY_FOURTH 0
%%byte:
        movsb
        add     si, 3
        dec     cx
        jnz     %%byte
%endmacro

; The start of each copy: what compiled code relies on saved, the block's address in BX.
%macro SAVE_AND_TAKE_BLOCK 0
        pushad
        push    ds
        push    es
        mov     bx, ax
%endmacro

; The end of each copy: what it saved on entry back.
%macro RESTORE_AND_RETURN 0
        pop     es
        pop     ds
        popad
        o32 ret
%endmacro

section .text

;------------------------------------------------------------------------------
; ScreenBlit: copies lines of frame bytes to the screen.
; IN:   AX = address of a ScreenBlit block (in SS)
; Clobbers: EAX, ECX, EDX, flags
;------------------------------------------------------------------------------
global ScreenBlit
ScreenBlit:
        SAVE_AND_TAKE_BLOCK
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
        NEXT_LINE BLIT_STRIDE, BLIT_TSTRIDE, .chained_line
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
        EVERY_FOURTH
.next:
        NEXT_LINE BLIT_STRIDE, BLIT_TSTRIDE, .plane
.done:
        RESTORE_AND_RETURN

;------------------------------------------------------------------------------
; FillScratch: writes lines of frame pixels in order into hidden video memory with
; chain-4 on, where a CPU byte at address A lands in plane A mod 4 at offset A with
; its low two bits clear: each four pixels of a line, one in each plane, at one
; offset, for LatchCopy to move with one byte. Chain-4 is off again at the end.
; IN:   AX = address of a ScratchFill block (in SS)
; Clobbers: EAX, ECX, EDX, flags
;------------------------------------------------------------------------------
global FillScratch
FillScratch:
        SAVE_AND_TAKE_BLOCK
        mov     dx, SEQUENCER
        mov     ax, CHAIN_4 << 8 | SEQ_MEMORY_MODE
        out     dx, ax
        mov     ax, 0Fh << 8 | SEQ_MAP_MASK
        out     dx, ax
        mov     ax, SCREEN_SEGMENT
        mov     es, ax
        mov     di, [bx + FILL_SCRATCH]
        add     di, [bx + FILL_PLANE]   ; the first pixel's plane
        mov     dx, [bx + FILL_LINES]
        lds     si, [bx + FILL_SOURCE]
        cld
        test    dx, dx
        jz      .done
.line:
        push    si
        push    di
        mov     ax, [ss:bx + FILL_COUNT]
        mov     cx, 4                   ; single bytes up to a doubleword's start
        sub     cx, [ss:bx + FILL_PLANE]
        and     cx, 3
        cmp     cx, ax
        jbe     .head
        mov     cx, ax
.head:
        sub     ax, cx
        rep     movsb
        mov     cx, ax
        shr     cx, 2
        rep     movsd
        mov     cx, ax
        and     cx, 3
        rep     movsb
        NEXT_LINE FILL_STRIDE, FILL_SPAN, .line
.done:
        mov     dx, SEQUENCER
        mov     ax, UNCHAINED << 8 | SEQ_MEMORY_MODE
        out     dx, ax
        RESTORE_AND_RETURN

;------------------------------------------------------------------------------
; LatchCopy: moves groups of four pixels (one byte in each plane) inside video
; memory: a read loads the four latches, a write in write mode 1 stores them into
; the planes of the map mask. The groups are read four bytes apart, as FillScratch
; leaves them, and written one after another.
; IN:   AX = address of a LatchCopy block (in SS)
; Clobbers: EAX, ECX, EDX, flags
;------------------------------------------------------------------------------
global LatchCopy
LatchCopy:
        SAVE_AND_TAKE_BLOCK
        mov     dx, SEQUENCER
        mov     ah, [bx + LATCH_MASK]
        mov     al, SEQ_MAP_MASK
        out     dx, ax
        mov     dx, GRAPHICS
        mov     ax, (GC_256_COLOURS | 1) << 8 | GC_MODE  ; write mode 1
        out     dx, ax
        mov     ax, SCREEN_SEGMENT
        mov     es, ax
        mov     si, [bx + LATCH_SOURCE]
        mov     di, [bx + LATCH_TARGET]
        mov     dx, [bx + LATCH_LINES]
        mov     ds, ax
        cld
        test    dx, dx
        jz      .done
.line:
        push    si
        push    di
        mov     cx, [ss:bx + LATCH_GROUPS]
        shr     cx, 4
        jz      .rest
.sixteen:
%rep 16
        movsb
        add     si, 3
%endrep
        dec     cx
        jnz     .sixteen
.rest:
        mov     cx, [ss:bx + LATCH_GROUPS]
        and     cx, 15
        jz      .next
        EVERY_FOURTH
.next:
        NEXT_LINE LATCH_SSTRIDE, LATCH_TSTRIDE, .line
.done:
        mov     dx, GRAPHICS
        mov     ax, GC_256_COLOURS << 8 | GC_MODE         ; write mode 0 again
        out     dx, ax
        RESTORE_AND_RETURN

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
