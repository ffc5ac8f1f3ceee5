; The checks of pixel chunks (framedec/segment_checks.inc) as a code image behind an MZ
; header, for the CPU emulator: place 1 (image offset 0) is a far entry as the frame
; decoder's routines have, so that the emulator's caller reaches it. The image must lie
; at offset 0 of its segment: the checks read their tables at their offsets from CS.
;   1 CheckFar(far block), 2 RepairFar(far block) for BYTE_RUN, 3 RepairWordsFar(far
;   block) for DELTA_FLC: the block's segment pushed first, then its offset; retf 4.
;   The repairs' fix-ups and slots lie in the block's segment.

        cpu     386
        bits    16

%include "framedec/asm/mzheader.inc"

        section header start=0
        MZ_HEADER image_size

        section code follows=header vstart=0
image_start:
        jmp     near CheckFar
        jmp     near RepairFar
        jmp     near RepairWordsFar

%macro FAR_ENTRY 2
%1:
        push    bp
        mov     bp, sp
        push    ds
        mov     ds, [bp+8]
        mov     ax, [bp+6]
        call    dword %2
        pop     ds
        pop     bp
        retf    4
%endmacro

        FAR_ENTRY CheckFar, CheckSegmentPixels
        FAR_ENTRY RepairFar, RepairSegmentByteRun
        FAR_ENTRY RepairWordsFar, RepairSegmentWordDelta

%include "framedec/segment_checks.inc"
image_end:
image_size equ image_end - image_start
