; PEEK.COM tag segment offset count: sends "tag " and then count bytes of memory from
; segment:offset as hex digits, two a byte, as one line to the debug port (E9h), where
; the PC's bench reads it as a told line. The numbers are hex (B800 0 FA0: the 80x25
; text screen with its attributes); a scenario runs it at the moment it wants to see
; what a program left in memory, without stopping the machine.
        org     100h

%include "told_line.inc"
CR              equ     0Dh

start:
        cld
        mov     si, TAIL
        mov     bl, [TAIL_LENGTH]
        xor     bh, bh
        mov     byte [si + bx], CR      ; the tail ends at its length, whatever follows
        mov     dx, DEBUG_PORT
        call    skip_blanks
.tag:                                   ; the tag, as written, then one blank
        lodsb
        cmp     al, ' '
        jbe     .tag_done
        out     dx, al
        jmp     .tag
.tag_done:
        dec     si
        mov     al, ' '
        out     dx, al
        call    hex_number
        mov     es, ax                  ; the segment
        call    hex_number
        mov     di, ax                  ; the offset
        call    hex_number
        mov     cx, ax                  ; the count
.byte:
        jcxz    .done
        mov     al, [es:di]
        inc     di
        push    ax
        shr     al, 4
        call    hex_digit
        pop     ax
        call    hex_digit
        dec     cx
        jmp     .byte
.done:
        end_told_line

; Skips blanks and tabs at ds:si.
skip_blanks:
        lodsb
        cmp     al, ' '
        je      skip_blanks
        cmp     al, 9
        je      skip_blanks
        dec     si
        ret

; The hex number after the blanks at ds:si into ax (0 when there is none); si is left
; after it.
hex_number:
        call    skip_blanks
        xor     bx, bx
.next:
        lodsb
        cmp     al, '0'
        jb      .end
        cmp     al, '9'
        jbe     .digit
        and     al, 0DFh                ; a small letter as its capital
        cmp     al, 'A'
        jb      .end
        cmp     al, 'F'
        ja      .end
        sub     al, 'A' - '0' - 10
.digit:
        sub     al, '0'
        shl     bx, 4
        or      bl, al
        jmp     .next
.end:
        dec     si
        mov     ax, bx
        ret

; Sends the low four bits of al as a hex digit to port dx.
hex_digit:
        and     al, 0Fh
        add     al, '0'
        cmp     al, '9'
        jbe     .out
        add     al, 'A' - '9' - 1
.out:
        out     dx, al
        ret
