; DELAYED.EXE: a test program whose start-up calibrates its delay loop the way the
; affected programs do: DX:AX holds the down-counter of loop passes made in one timer
; tick, NOT turns it into the count, DIV by 55 ms gives passes per millisecond. With a
; count as large as a fast processor makes, the quotient does not fit 16 bits and the
; division faults; the handler reports it as those programs do and ends with code 200.
; After the repair the division is gone and the program runs to its normal end.

bits 16
cpu 8086

IMAGE_BYTES equ image_end - start
IMAGE_PARAS equ (IMAGE_BYTES + 15) / 16
FILE_BYTES equ 32 + IMAGE_BYTES
STACK_BYTES equ 256

; ---- MZ header: 32 bytes, no relocations, CS:IP = image:0, SS:SP = image:stack_top
section .hdr start=0
header:
        db      'MZ'
        dw      FILE_BYTES % 512                ; bytes in the last page
        dw      (FILE_BYTES + 511) / 512        ; pages
        dw      0                               ; relocations
        dw      2                               ; header paragraphs
        dw      STACK_BYTES / 16                ; minalloc
        dw      STACK_BYTES / 16                ; maxalloc
        dw      0                               ; SS (relative)
        dw      IMAGE_PARAS * 16 + STACK_BYTES  ; SP
        dw      0                               ; checksum
        dw      start                           ; IP
        dw      0                               ; CS (relative)
        dw      1Ch                             ; relocation table offset
        dw      0                               ; overlay
        times 32 - ($ - header) db 0

section .text follows=.hdr vstart=0
start:
        push    cs
        pop     ds
        xor     ax, ax                  ; take INT 0, the divide error
        mov     es, ax
        mov     ax, [es:0]
        mov     [old_int0], ax
        mov     ax, [es:2]
        mov     [old_int0 + 2], ax
        cli
        mov     word [es:0], divide_error
        mov     [es:2], cs
        sti

        xor     ax, ax                  ; down-counter of 0x00FFFFFF passes
        mov     dx, 0FF00h
calibration:
        db      0F7h, 0D0h              ; not ax
        db      0F7h, 0D2h              ; not dx
        db      0B9h, 37h, 00h          ; mov cx, 55
        db      0F7h, 0F1h              ; div cx
        mov     [passes_per_ms], ax

        call    restore_int0
        mov     dx, ok_text
        mov     ah, 09h                 ; write $-ended text
        int     21h
        mov     ax, 4C00h
        int     21h

divide_error:
        push    cs
        pop     ds
        call    restore_int0
        mov     dx, error_text
        mov     ah, 09h
        int     21h
        mov     ax, 4CC8h               ; exit code 200
        int     21h

restore_int0:
        push    es
        xor     ax, ax
        mov     es, ax
        cli
        mov     ax, [old_int0]
        mov     [es:0], ax
        mov     ax, [old_int0 + 2]
        mov     [es:2], ax
        sti
        pop     es
        ret

old_int0:       dd      0
passes_per_ms:  dw      0
ok_text:        db      'Delay calibrated, program started.', 13, 10, '$'
error_text:     db      'Runtime error 200 at 0000:0010.', 13, 10, '$'
image_end:
