; The drawing half of the VGA driver (mode 12h, four bit planes at A000h): spans, lines
; and the border searches of a flood fill, for compiled 16-bit code (gcc -m16,
; regparm 3: the first three arguments in EAX, EDX, ECX, the others on the stack above
; the 32-bit return address, removed by the caller; the result in EAX).
;
; Every write goes out in one pass whatever the colour and pattern: Enable Set/Reset is
; set on the planes where the colour has a 0 bit (they get 0 from Set/Reset, which stays
; 0), the other planes take the byte written, which is the pattern (FFh for lines). A
; pixel thus gets the colour where the pattern has a 1 and value 0 where it has a 0.
; Whole bytes are stored under a full Bit Mask, four at a time; only the partial
; bytes at the ends of a span and the bytes of slanted and upright lines load the
; latches first.
; Border searches use read mode 1, which compares eight pixels with a colour in one read,
; and pass whole bytes with one repeated compare.
;
; Every register of the card is back at its BIOS default when a routine returns, except
; between DriverFindBegin and DriverFindEnd (read mode 1 and the compare colour; writes
; work the same then).
; Preserve: EBX, ESI, EDI, EBP, DS, ES; the direction flag is clear on return.

bits 16
cpu 386

VIDEO_SEGMENT           equ 0A000h
GC_INDEX                equ 3CEh        ; Graphics Controller index, data at 3CFh
GC_ENABLE_SET_RESET     equ 1
GC_COLOR_COMPARE        equ 2
GC_MODE                 equ 5
GC_BIT_MASK             equ 8
ROW_BYTES               equ 80
SCREEN_WIDTH            equ 640

; Entry of a routine called from compiled code: saves what that code keeps in registers,
; for ReturnToCompiled to restore. With `frame`, BP = SP after the saved EBP, for the
; arguments on the stack ([bp + 8] the first).
%macro SAVE_COMPILED 0-1
        push    ebp
%ifidn %1, frame
        mov     bp, sp
%endif
        push    ebx
        push    esi
        push    edi
        push    es
%endmacro

section .text

; ---------------------------------------------------------------------------------
; BeginColour: planes whose colour bit is 0 take 0 from Set/Reset, the others the byte
; written.
; IN:  AH = colour. OUT: DX = GC_INDEX, ES = video memory. Clobbers: AX.
BeginColour:
        not     ah
        and     ah, 0Fh
        mov     al, GC_ENABLE_SET_RESET
        mov     dx, GC_INDEX
        out     dx, ax
        push    VIDEO_SEGMENT
        pop     es
        ret

; EndColour: Enable Set/Reset back to 0, the Bit Mask to FFh. IN: DX = GC_INDEX.
; Clobbers: AX.
EndColour:
        mov     ax, GC_ENABLE_SET_RESET ; value 0
        out     dx, ax
        mov     ax, 0FF00h | GC_BIT_MASK
        out     dx, ax
        ret

; ---------------------------------------------------------------------------------
; Masked: the byte at ES:DI takes BL on the bits of BH only; reading it loads the
; latches, which supply the other bits. The Bit Mask stays BH: the routines set it
; again before they store whole bytes, and EndColour puts it back.
; IN:  BH = mask, BL = byte, ES:DI, DX = GC_INDEX.
; OUT: DI one further, Bit Mask BH. Clobbers: AX.
Masked:
        mov     al, GC_BIT_MASK
        mov     ah, bh
        out     dx, ax
        mov     al, [es:di]
        mov     [es:di], bl
        inc     di
        ret

; ---------------------------------------------------------------------------------
; PaintSpan: columns SI..CX of the row at ES:DI take BL; the partial bytes at the ends
; under their masks, the whole ones between in one repeated store.
; IN:  DI = offset of the row, SI = x1, CX = x2 (x1 <= x2), BL = byte, DX = GC_INDEX,
;      ES = video memory.
; OUT: Bit Mask any. Clobbers: AX, BH, CX, SI, DI.
PaintSpan:
        mov     ax, cx
        mov     cx, si
        and     cl, 7
        mov     bh, 0FFh
        shr     bh, cl                  ; BH = mask of the first byte
        mov     cl, al
        and     cl, 7
        xor     cl, 7
        mov     ch, 0FFh
        shl     ch, cl                  ; CH = mask of the last byte
        shr     si, 3
        shr     ax, 3
        add     di, si                  ; DI -> first byte
        sub     ax, si                  ; AX = bytes after the first
        jnz     .wide
        and     bh, ch
        jmp     Masked
.wide:
        mov     si, ax
        inc     si                      ; SI = bytes of the span
        cmp     bh, 0FFh
        je      .last
        call    Masked
        dec     si
.last:
        mov     bh, ch
        cmp     bh, 0FFh
        je      .whole
        dec     si
.whole:
        test    si, si
        jz      .end
        mov     ax, 0FF00h | GC_BIT_MASK
        out     dx, ax
        call    StoreBytes
.end:
        cmp     bh, 0FFh
        jne     Masked
        ret

; ---------------------------------------------------------------------------------
; StoreBytes: SI bytes of BL from ES:DI on, four at a time as far as they go (the card
; takes a double word as its four bytes in turn).
; OUT: DI past them. Clobbers: EAX, CX.
StoreBytes:
        movzx   eax, bl
        imul    eax, eax, 01010101h
        mov     cx, si
        shr     cx, 2
        rep stosd
        mov     cx, si
        and     cx, 3
        rep stosb
        ret

; ---------------------------------------------------------------------------------
; void DriverSpan(int y, int x1, int x2, u8 colour, u8 pattern)
; IN:  EAX = y, EDX = x1, ECX = x2 (x1 <= x2, on the screen), [esp+4] colour,
;      [esp+8] pattern (bit 7 for columns divisible by 8).
global DriverSpan
DriverSpan:
        SAVE_COMPILED frame
        mov     si, dx
        imul    di, ax, ROW_BYTES
        mov     bl, [bp + 12]           ; pattern
        mov     ah, [bp + 8]            ; colour
        call    BeginColour
        call    PaintSpan
        call    EndColour
        jmp     ReturnToCompiled

; ---------------------------------------------------------------------------------
; void DriverBar(int x1, int y1, int x2, int y2, u8 colour, const u8* tile)
; IN:  EAX = x1, EDX = y1, ECX = x2, [esp+4] y2, [esp+8] colour, [esp+12] -> 8 bytes:
;      the pattern of the rows by y mod 8 (x1 <= x2, y1 <= y2, on the screen).
global DriverBar
DriverBar:
        SAVE_COMPILED frame
        mov     [barX1], ax
        mov     [barX2], cx
        mov     bx, dx                  ; BX = y1
        mov     cx, [bp + 8]
        sub     cx, bx
        inc     cx
        mov     [barRows], cx
        mov     ax, [bp + 16]
        mov     [barTile], ax
        mov     ah, [bp + 12]           ; colour
        call    BeginColour
        mov     bp, bx                  ; BP = row
        imul    di, bx, ROW_BYTES
        cmp     word [barX1], 0
        jne     .row
        cmp     word [barX2], SCREEN_WIDTH - 1
        je      .wholeRows
.row:
        push    di
        mov     bx, bp
        and     bx, 7
        add     bx, [barTile]
        mov     bl, [bx]                ; the row's pattern
        mov     si, [barX1]
        mov     cx, [barX2]
        call    PaintSpan
        pop     di
        add     di, ROW_BYTES
        inc     bp
        dec     word [barRows]
        jnz     .row
        jmp     .done
.wholeRows:                             ; rows of 80 whole bytes: one store each
        mov     bx, bp
        and     bx, 7
        add     bx, [barTile]
        mov     bl, [bx]
        mov     si, ROW_BYTES
        call    StoreBytes
        inc     bp
        dec     word [barRows]
        jnz     .wholeRows
.done:
        call    EndColour
        jmp     ReturnToCompiled

; ---------------------------------------------------------------------------------
; void DriverLine(int x1, int y1, int x2, int y2, u8 colour)
; The pixels of the one-pixel line from (x1, y1) to (x2, y2), both on the screen, walked
; as line.h walks it: along the major axis from the end with the smaller coordinate,
; the minor one stepping when the error term, started at half the major length, drops
; below zero. A line nearer the horizontal gathers its pixels of one byte and row into
; one mask and stores them at once; one nearer the vertical stores a pixel a row and sets
; the Bit Mask again only when it moves to another column.
; IN:  EAX = x1, EDX = y1, ECX = x2, [esp+4] y2, [esp+8] colour.
global DriverLine
DriverLine:
        SAVE_COMPILED frame
        mov     si, ax                  ; (SI, DI) = (x1, y1), (CX, BX) = (x2, y2)
        mov     di, dx
        mov     bx, [bp + 8]
        mov     ah, [bp + 12]
        call    BeginColour             ; DX = GC_INDEX, ES = video memory
        mov     ax, cx
        sub     ax, si
        jns     .adx
        neg     ax                      ; AX = |x2 - x1|
.adx:
        mov     bp, bx
        sub     bp, di
        jns     .ady
        neg     bp                      ; BP = |y2 - y1|
.ady:
        cmp     bp, ax
        jg      .steep
        cmp     si, cx                  ; nearer the horizontal: from the left end
        jle     .flat
        xchg    si, cx
        xchg    di, bx
.flat:
        test    bp, bp
        jnz     .slanted
        imul    di, di, ROW_BYTES       ; a row: a span
        mov     bl, 0FFh
        call    PaintSpan
        jmp     .done
.slanted:
        mov     [lineMajor], ax
        mov     [lineMinor], bp
        mov     word [lineStep], ROW_BYTES
        cmp     bx, di
        jge     .flatDown
        neg     word [lineStep]         ; the rows go up
.flatDown:
        sub     cx, si
        inc     cx                      ; CX = pixels
        call    LineStart
        xor     bl, bl                  ; BL = the pixels gathered for the byte at DI
.flatPixel:
        or      bl, bh
        sub     si, [lineMinor]
        jl      .flatRow
        ror     bh, 1                   ; the next column; carry: in the next byte
        jc      .flatByte
        loop    .flatPixel
        jmp     .flatEnd
.flatByte:
        call    LineStore
        inc     di
        loop    .flatPixel
        jmp     .flatEnd
.flatRow:
        add     si, [lineMajor]
        call    LineStore
        add     di, [lineStep]
        ror     bh, 1
        adc     di, 0
        loop    .flatPixel
.flatEnd:
        test    bl, bl
        jz      .done
        call    LineStore
        jmp     .done

.steep:                                 ; nearer the vertical: from the top end
        cmp     di, bx
        jle     .tall
        xchg    si, cx
        xchg    di, bx
.tall:
        mov     [lineMajor], bp
        mov     [lineMinor], ax
        sub     cx, si                  ; the columns' direction, in its sign
        mov     [lineStep], cx
        mov     cx, bx
        sub     cx, di
        inc     cx                      ; CX = pixels
        call    LineStart
.tallColumn:
        mov     al, GC_BIT_MASK
        mov     ah, bh
        out     dx, ax
.tallPixel:
        mov     al, [es:di]             ; load the latches
        mov     byte [es:di], 0FFh
        add     di, ROW_BYTES
        sub     si, [lineMinor]
        jl      .tallStep
        loop    .tallPixel
        jmp     .done
.tallStep:
        add     si, [lineMajor]
        cmp     word [lineStep], 0
        jl      .tallLeft
        ror     bh, 1
        adc     di, 0
        loop    .tallColumn
        jmp     .done
.tallLeft:
        rol     bh, 1
        sbb     di, 0
        loop    .tallColumn
.done:
        call    EndColour
        jmp     ReturnToCompiled

; LineStart: the byte and bit of the first pixel and the error term.
; IN:  SI = x, DI = y. OUT: DI -> byte, BH = bit, SI = half the major length.
; Clobbers: AX.
LineStart:
        imul    di, di, ROW_BYTES
        mov     ax, si
        shr     ax, 3
        add     di, ax
        mov     ax, si
        and     al, 7
        xchg    ax, cx
        mov     bh, 80h
        shr     bh, cl
        xchg    ax, cx
        mov     si, [lineMajor]
        shr     si, 1
        ret

; LineStore: the pixels of mask BL into the byte at ES:DI; BL = 0 after.
; IN:  DX = GC_INDEX. Clobbers: AX.
LineStore:
        mov     al, GC_BIT_MASK
        mov     ah, bl
        out     dx, ax
        mov     al, [es:di]             ; load the latches
        mov     byte [es:di], 0FFh
        xor     bl, bl
        ret

; ---------------------------------------------------------------------------------
; void DriverFindBegin(u8 border): read mode 1, comparing every plane with the colour.
; IN:  AL = colour.
global DriverFindBegin
DriverFindBegin:
        mov     ah, al
        mov     al, GC_COLOR_COMPARE
        mov     dx, GC_INDEX
        out     dx, ax
        mov     ax, 0800h | GC_MODE     ; Color Don't Care stays 0Fh from the mode set
        out     dx, ax
        o32 ret

; void DriverFindEnd(): read mode 0, compare colour 0.
global DriverFindEnd
DriverFindEnd:
        mov     dx, GC_INDEX
        mov     ax, GC_MODE             ; value 0
        out     dx, ax
        mov     ax, GC_COLOR_COMPARE    ; value 0
        out     dx, ax
        o32 ret

; ---------------------------------------------------------------------------------
; Scan: from column DX of a row on, in direction BP, the first pixel of the compare
; colour (BL = 0) or the first other pixel (BL = FFh). Whole bytes are passed in one
; repeated compare with BL, which stops one byte past the first that differs.
; IN:  SI = offset of the row, DX = x (0..639), BP = step (1 or -1), BL, ES = video
;      memory, read mode 1.
; OUT: AX = the column; -1 or 640 when the row ends first. Clobbers: BH, CX, DI.
Scan:
        mov     di, dx
        shr     di, 3
        add     di, si                  ; DI -> byte of x
        mov     cl, dl
        and     cl, 7
        mov     bh, 0FFh
        test    bp, bp
        js      .leftwards
        shr     bh, cl                  ; the pixels from x to the right
        jmp     .first
.leftwards:
        xor     cl, 7
        shl     bh, cl                  ; the pixels from x to the left
.first:
        mov     cl, [es:di]
        xor     cl, bl
        and     cl, bh
        jnz     .found
        mov     cx, dx                  ; the bytes beyond, up to the row's end
        shr     cx, 3
        test    bp, bp
        js      .count
        neg     cx
        add     cx, ROW_BYTES - 1
.count:
        jcxz    .none
        add     di, bp
        mov     al, bl
        test    bp, bp
        jg      .scan
        std
.scan:
        repe scasb
        cld
        je      .none
        sub     di, bp                  ; DI -> the byte that differs
        mov     cl, [es:di]
        xor     cl, bl
.found:
        mov     ax, di
        sub     ax, si
        shl     ax, 3
        movzx   cx, cl
        test    bp, bp
        js      .lowest
        bsr     cx, cx                  ; to the right: the leftmost pixel sought
        jmp     .column
.lowest:
        bsf     cx, cx                  ; to the left: the rightmost
.column:
        add     ax, 7
        sub     ax, cx
        ret
.none:
        mov     ax, -1
        test    bp, bp
        js      .end
        mov     ax, SCREEN_WIDTH
.end:
        ret

; ---------------------------------------------------------------------------------
; u32 DriverRun(int y, int x, int last): from column x of row y on, the first run of
; pixels not of the compare colour that starts by column last, as first << 16 | last;
; followed to the left of x too when it starts at x. FFFFFFFFh when there is none.
; Needs DriverFindBegin.
; IN:  EAX = y, EDX = x (0..639), ECX = last.
; OUT: EAX.
global DriverRun
DriverRun:
        SAVE_COMPILED
        push    VIDEO_SEGMENT
        pop     es
        imul    si, ax, ROW_BYTES       ; SI = offset of the row
        mov     [runFrom], dx
        mov     [runLast], cx
        mov     bl, 0FFh                ; the first pixel not of the colour
        mov     bp, 1
        call    Scan
        cmp     ax, [runLast]
        jg      .none
        mov     dx, ax                  ; DX = where the run starts from x on
        mov     [runFirst], ax
        xor     bl, bl                  ; from here on: the border pixels around it
        cmp     ax, [runFrom]
        jne     .right                  ; the pixel before it is a border pixel
        mov     bp, -1
        call    Scan
        inc     ax
        mov     [runFirst], ax
        mov     bp, 1
.right:
        call    Scan
        dec     ax
        movzx   eax, ax
        movzx   ecx, word [runFirst]
        shl     ecx, 16
        or      eax, ecx
        jmp     ReturnToCompiled
.none:
        or      eax, -1
        ; falls through

; ReturnToCompiled: the common end of the routines above, which begin with
; SAVE_COMPILED.
ReturnToCompiled:
        pop     es
        pop     edi
        pop     esi
        pop     ebx
        pop     ebp
        o32 ret

section .bss
lineMajor:      resw 1                  ; DriverLine: the lengths along both axes and
lineMinor:      resw 1                  ; the step of the minor one
lineStep:       resw 1
runFrom:        resw 1                  ; DriverRun: x, last and the run's first column
runLast:        resw 1
runFirst:       resw 1
barX1:          resw 1                  ; DriverBar: its columns, rows left and tile
barX2:          resw 1
barRows:        resw 1
barTile:        resw 1

section .note.GNU-stack noalloc noexec nowrite progbits
