; MEMGUARD.COM report [program [arguments]]: runs a program and says whether it kept
; to its own memory. Before the run it fills the data of every free block of DOS's
; memory chain (below A000h) with a pattern that names each paragraph; while the
; program runs it notes, at each of its allocations, resizes, frees and its exit, every
; block that is not free and every block header (DOS's and the program's own); after
; the run it walks the chain again and compares every filled paragraph that no block
; held with its pattern. The report file gets four lines: the program's exit code,
; the video mode before and after, the chain, the memory. MEMGUARD ends with the
; program's exit code (255: it could not start it). Without a program it only checks
; the chain, as a program that runs after another one.
        cpu     186
        org     100h

TOP             equ     0A000h          ; paragraphs checked lie below
CMD_TAIL        equ     80h             ; PSP: length of the command tail, then the tail

start:
        mov     sp, stack_top
        mov     ah, 4Ah                 ; DOS: shrink our block to the image
        mov     bx, stack_top + 15
        shr     bx, 4
        int     21h
        cld
        mov     di, filled              ; both maps start empty
        mov     cx, 2 * MAP_BYTES / 2
        xor     ax, ax
        rep     stosw
        call    parse_tail
        mov     ah, 0Fh                 ; BIOS: the video mode
        int     10h
        mov     [mode_before], al
        mov     ah, 52h                 ; DOS: list of lists; the first MCB before it
        int     21h
        mov     ax, [es:bx-2]
        mov     [first_mcb], ax
        push    cs
        pop     es
        cmp     byte [program], 0
        je      .check
        call    fill_free
        mov     ax, 3521h               ; DOS: the INT 21h vector
        int     21h
        mov     [old21], bx
        mov     [old21+2], es
        mov     ax, 2521h
        mov     dx, hook21
        int     21h
        mov     [exec_block+4], cs      ; the command tail and the two FCBs are ours
        mov     [exec_block+8], cs
        mov     [exec_block+12], cs
        mov     [saved_ss], ss
        mov     [saved_sp], sp
        push    cs
        pop     es
        mov     bx, exec_block
        mov     dx, program
        mov     ax, 4B00h               ; DOS: load and run
        int     21h
        cli
        mov     ss, [cs:saved_ss]
        mov     sp, [cs:saved_sp]
        sti
        push    cs
        pop     ds
        push    cs
        pop     es
        cld
        mov     byte [rc], 255
        jc      .unhook
        mov     ah, 4Dh                 ; DOS: the program's exit code
        int     21h
        mov     [rc], al
        mov     byte [ran], 1
.unhook:
        push    ds
        lds     dx, [old21]
        mov     ax, 2521h
        int     21h
        pop     ds
.check:
        mov     ah, 0Fh
        int     10h
        mov     [mode_after], al
        call    observe                 ; the headers DOS left after the run
        call    report
        mov     al, [rc]
        mov     ah, 4Ch
        int     21h

; --- the command line -------------------------------------------------------------------

; report <- the first word, program <- the second, the child's tail <- the rest.
parse_tail:
        mov     si, CMD_TAIL + 1
        mov     cl, [CMD_TAIL]
        xor     ch, ch
        mov     bx, si
        add     bx, cx                  ; end of the tail
        mov     di, report_name
        call    word_out
        mov     di, program
        call    word_out
        mov     di, child_tail + 1
        xor     cx, cx
.rest:  cmp     si, bx
        jae     .done
        movsb
        inc     cx
        jmp     .rest
.done:  mov     byte [di], 0Dh
        mov     [child_tail], cl
        ret

; Copies one blank-separated word from [si] (up to bx) to [di] as ASCIIZ.
word_out:
.skip:  cmp     si, bx
        jae     .end
        cmp     byte [si], ' '
        jne     .copy
        inc     si
        jmp     .skip
.copy:  cmp     si, bx
        jae     .end
        lodsb
        cmp     al, ' '
        je      .back
        stosb
        jmp     .copy
.back:  dec     si
.end:   mov     byte [di], 0
        ret

; --- the pattern ------------------------------------------------------------------------

; The pattern of paragraph ax: eight words of ax xor 5AA5h.
%macro PATTERN 0
        xor     ax, 5AA5h
%endmacro

; Fills every free block's data below TOP and marks it in `filled`.
fill_free:
        mov     dx, [first_mcb]
.block: mov     es, dx
        mov     bl, [es:0]
        mov     cx, [es:3]              ; paragraphs
        cmp     word [es:1], 0
        jne     .next
        mov     ax, dx
        inc     ax
        push    bx
        push    cx
        push    dx
.para:  jcxz    .filled
        cmp     ax, TOP
        jae     .filled
        push    ax
        push    cx
        mov     bx, filled
        call    set_bit
        mov     es, ax
        PATTERN
        xor     di, di
        mov     cx, 8
        rep     stosw
        pop     cx
        pop     ax
        inc     ax
        dec     cx
        jmp     .para
.filled:
        pop     dx
        pop     cx
        pop     bx
.next:  cmp     bl, 'Z'
        je      .done
        cmp     bl, 'M'
        jne     .done
        add     dx, cx
        jc      .done
        inc     dx
        jnz     .block
.done:  push    cs
        pop     es
        ret

; Sets bit ax of the map at [bx] (ds = cs). Keeps every register.
set_bit:
        push    ax
        push    cx
        push    si
        call    bit_place
        or      [bx+si], al
        jmp     bit_done

; Bit ax of the map at [bx]: ZF clear when set. Keeps every register.
test_bit:
        push    ax
        push    cx
        push    si
        call    bit_place
        test    [bx+si], al
bit_done:
        pop     si
        pop     cx
        pop     ax
        ret

; si <- the byte of bit ax in a map, al <- its mask.
bit_place:
        mov     si, ax
        mov     cl, al
        and     cl, 7
        shr     si, 3
        mov     al, 1
        shl     al, cl
        ret

; --- what the program holds -------------------------------------------------------------

; Marks in `held` every block header of the chain and the data of every block that is
; not free. Keeps every register and the flags; stops where the chain is broken.
observe:
        pushf
        pusha
        push    ds
        push    es
        push    cs
        pop     ds
        mov     dx, [first_mcb]
        mov     di, 8000                ; at most this many blocks
.block: mov     es, dx
        mov     bl, [es:0]
        cmp     bl, 'M'
        je      .valid
        cmp     bl, 'Z'
        jne     .done
.valid: mov     cx, [es:3]
        mov     ax, dx
        call    mark
        cmp     word [es:1], 0
        je      .next
.data:  jcxz    .next
        inc     ax
        call    mark
        dec     cx
        jmp     .data
.next:  mov     cx, [es:3]
        cmp     bl, 'Z'
        je      .done
        dec     di
        jz      .done
        add     dx, cx
        jc      .done
        inc     dx
        jnz     .block
.done:  pop     es
        pop     ds
        popa
        popf
        ret

; Marks paragraph ax in `held` when below TOP.
mark:
        cmp     ax, TOP
        jae     .out
        push    bx
        mov     bx, held
        call    set_bit
        pop     bx
.out:   ret

; INT 21h while the program runs: its allocations and resizes are noted on the way
; back, its frees and exits on the way in.
hook21:
        cmp     ah, 48h
        je      .after
        cmp     ah, 4Ah
        je      .after
        cmp     ah, 49h
        je      .before
        cmp     ah, 4Ch
        je      .before
        cmp     ah, 31h
        je      .before
        cmp     ah, 0
        je      .before
        jmp     far [cs:old21]
.before:
        call    observe
        jmp     far [cs:old21]
.after: pushf
        call    far [cs:old21]
        call    observe
        retf    2                       ; DOS's flags to the caller

; --- after the run ----------------------------------------------------------------------

; Writes the report file.
report:
        mov     di, text
        mov     si, s_exit
        call    put_string
        mov     al, [rc]
        xor     ah, ah
        call    put_decimal
        cmp     byte [ran], 0
        jne     .ran
        cmp     byte [program], 0
        je      .ran
        mov     si, s_not_run
        call    put_string
.ran:   call    put_newline
        mov     si, s_mode
        call    put_string
        mov     al, [mode_before]
        call    put_hex_byte
        mov     si, s_mode_after
        call    put_string
        mov     al, [mode_after]
        call    put_hex_byte
        mov     si, s_h
        call    put_string
        call    put_newline
        call    check_chain
        call    check_memory
        mov     ah, 3Ch                 ; DOS: create the report file
        xor     cx, cx
        mov     dx, report_name
        int     21h
        jc      .out
        mov     bx, ax
        mov     cx, di
        sub     cx, text
        mov     dx, text
        mov     ah, 40h
        int     21h
        mov     ah, 3Eh
        int     21h
.out:   ret

; "MCB chain intact, N blocks" or "MCB chain broken at SSSS".
check_chain:
        mov     dx, [first_mcb]
        xor     bp, bp
.block: inc     bp
        mov     es, dx
        mov     bl, [es:0]
        cmp     bl, 'Z'
        je      .intact
        cmp     bl, 'M'
        jne     .broken
        cmp     bp, 8000
        jae     .broken
        add     dx, [es:3]
        jc      .broken
        inc     dx
        jmp     .block
.intact:
        push    cs
        pop     es
        mov     si, s_chain_ok
        call    put_string
        mov     ax, bp
        call    put_decimal
        mov     si, s_blocks
        call    put_string
        jmp     put_newline
.broken:
        push    cs
        pop     es
        mov     si, s_chain_broken
        call    put_string
        mov     ax, dx
        call    put_hex_word
        jmp     put_newline

; "memory intact, N paragraphs checked" or "memory changed in N paragraphs, the first
; at SSSS" over the paragraphs filled and held by no block.
check_memory:
        xor     ax, ax                  ; paragraph
        xor     bp, bp                  ; checked
        xor     dx, dx                  ; changed
        mov     word [first_changed], 0
.para:  cmp     ax, TOP
        jae     .said
        mov     bx, filled
        call    test_bit
        jz      .next
        mov     bx, held
        call    test_bit
        jnz     .next
        inc     bp
        push    ax
        push    di
        mov     es, ax
        PATTERN
        xor     di, di
        mov     cx, 8
        repe    scasw
        pop     di
        pop     ax
        je      .next
        test    dx, dx
        jnz     .counted
        mov     [first_changed], ax
.counted:
        inc     dx
.next:  inc     ax
        jmp     .para
.said:  push    cs
        pop     es
        test    dx, dx
        jnz     .changed
        mov     si, s_memory_ok
        call    put_string
        mov     ax, bp
        call    put_decimal
        mov     si, s_checked
        call    put_string
        jmp     put_newline
.changed:
        mov     si, s_memory_changed
        call    put_string
        mov     ax, dx
        call    put_decimal
        mov     si, s_first_at
        call    put_string
        mov     ax, [first_changed]
        call    put_hex_word
        jmp     put_newline

; --- text -------------------------------------------------------------------------------

put_string:                             ; [si] ASCIIZ -> [di]
        lodsb
        test    al, al
        jz      .end
        stosb
        jmp     put_string
.end:   ret

put_newline:
        mov     ax, 0A0Dh
        stosw
        ret

put_decimal:                            ; ax, unsigned
        push    bx
        push    cx
        push    dx
        mov     bx, 10
        xor     cx, cx
.div:   xor     dx, dx
        div     bx
        push    dx
        inc     cx
        test    ax, ax
        jnz     .div
.put:   pop     ax
        add     al, '0'
        stosb
        loop    .put
        pop     dx
        pop     cx
        pop     bx
        ret

put_hex_word:
        push    ax
        mov     al, ah
        call    put_hex_byte
        pop     ax
put_hex_byte:
        push    ax
        shr     al, 4
        call    .digit
        pop     ax
        and     al, 0Fh
.digit: and     al, 0Fh
        add     al, '0'
        cmp     al, '9'
        jbe     .put
        add     al, 'A' - '9' - 1
.put:   stosb
        ret

s_exit          db "exit code ", 0
s_not_run       db " (not started)", 0
s_mode          db "video mode ", 0
s_mode_after    db "h before, after ", 0
s_h             db "h", 0
s_chain_ok      db "MCB chain intact, ", 0
s_blocks        db " blocks", 0
s_chain_broken  db "MCB chain broken at ", 0
s_memory_ok     db "memory intact, ", 0
s_checked       db " paragraphs checked", 0
s_memory_changed db "memory changed in ", 0
s_first_at      db " paragraphs, the first at ", 0

exec_block:
        dw      0                       ; the environment: a copy of ours
        dw      child_tail, 0
        dw      5Ch, 0                  ; our FCBs
        dw      6Ch, 0
saved_ss        dw      0
saved_sp        dw      0
ran             db      0

MAP_BYTES       equ     TOP / 8

        align   2
bss_start:
        absolute bss_start
old21           resd    1
first_mcb       resw    1
first_changed   resw    1
rc              resb    1
mode_before     resb    1
mode_after      resb    1
                resb    1               ; the maps at an even offset
report_name     resb    128
program         resb    128
child_tail      resb    130
text            resb    512
filled          resb    MAP_BYTES
held            resb    MAP_BYTES
                resb    1024
stack_top:
