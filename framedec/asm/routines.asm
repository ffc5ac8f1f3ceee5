; Frame decoder routines: three pixel-chunk decoders and six palette loaders.
;
; Calling convention for every routine: far call, arguments pushed in the order listed
; (a far pointer as segment, then offset), `retf N` removes them. DS, BP, SS and the
; caller's stack are preserved (players rely on BP as their frame pointer), all other
; registers may change, nothing is returned. Every routine but SetColourZeroGrey clears
; the direction flag on entry; that one leaves it as it was. The code holds no data and
; no absolute address, so it runs at any segment and offset.
;
; Offsets into the stack frame below are from BP after `push bp / mov bp, sp`:
; [bp+2] return IP, [bp+4] return CS, [bp+6] the last argument.

DAC_INDEX       equ     3C8h            ; DAC write index port
DAC_DATA        equ     3C9h            ; DAC data port: red, green, blue

; Jump-table entry: a 3-byte near jump, so routine k sits at image offset 3 * (k - 1).
;   ENTRY name, argument bytes, direction flag, arguments in push order
; Records the argument byte count that the routine's `retf` removes. The direction
; flag is `cld` when the routine clears it on entry, `kept` when it leaves it alone.
; The arguments (`far_in` a far pointer to bytes read, `far_out` a far pointer to
; bytes written, `word` a 16-bit value) are read by gen_entries.py, which writes the
; players' declarations from them and checks their sizes against the byte count.
%macro ENTRY 4-*
%ifdef EXPORT_NAMES
        global  %1
%endif
%{1}_ARGS equ %2
        jmp     near %1
%endmacro

; A few cycles between two DAC writes for slow colour registers.
%macro IO_DELAY 0
        jmp     short $ + 2
%endmacro

; Routine prologue: frame pointer, caller's DS saved at [bp-2].
%macro ENTER_FRAME 0
        push    bp
        mov     bp, sp
        push    ds
%endmacro

; Routine epilogue: drops locals, restores DS and BP, removes the arguments.
%macro LEAVE_FRAME 1
        lea     sp, [bp-2]
        pop     ds
        pop     bp
        retf    %1_ARGS
%endmacro

; The line loop of the two byte decoders: [bp-4] counts the lines left, BX holds the
; next line's start and DL counts a line's packets up from -count to 0.
; Starts a line: DI at its start, BX on by the stride %1, no packets skip to .next_line.
%macro START_LINE 1
.line:
        mov     di, bx
        add     bx, %1                  ; next line start
        lodsb                           ; packet count
        sub     dl, al                  ; DL = -count
        jz      .next_line
%endmacro

; After a packet: on to the line's next packet, if any.
%macro NEXT_PACKET 0
        inc     dl
        jnz     .packet
%endmacro

; After a line: on to the next line, if any.
%macro NEXT_LINE 0
        dec     word [bp-4]
        jnz     .line
%endmacro

jump_table:
        ENTRY   DecodeByteDelta,      10, cld,  far_in Source, far_out Dest, word Stride
        ENTRY   DecodeByteRun,        12, cld,  far_in Source, far_out Dest, word Stride, word Lines
        ENTRY   DecodeWordDelta,      10, cld,  far_in Source, far_out Dest, word Stride
        ENTRY   LoadPalettePackets,    8, cld,  far_in Source, far_out Palette
        ENTRY   SetPalettePackets64,   4, cld,  far_in Source
        ENTRY   SetPalettePackets256,  4, cld,  far_in Source
        ENTRY   SetColourRange64,      8, cld,  far_in Colours, word First, word Count
        ENTRY   SetColourRange256,     8, cld,  far_in Colours, word First, word Count
        ENTRY   SetColourZeroGrey,     2, kept, word Level

;------------------------------------------------------------------------------
; DecodeByteDelta: unpacks DELTA_FLI data (changed pixels in byte packets).
; IN:   [bp+12] Source (far, offset low), [bp+8] Dest (far), [bp+6] Stride
; OUT:  frame bytes at Dest that the packets address
; Clobbers: AX, BX, CX, DX, SI, DI, ES, flags (DF cleared)
;
; The packet loop is the hot path. It keeps AH = 0 (so a byte in AL adds to DI as a
; word), CX = 0 between packets (every rep leaves it so; a size byte subtracted from
; CL then gives its negation and the signed comparison with 0 at once), and counts the
; packets of a line up from -count to 0 in DL.
;------------------------------------------------------------------------------
DecodeByteDelta:
        ENTER_FRAME
        cld
        lds     si, [bp+12]
        les     di, [bp+8]
        mov     bx, di                  ; BX = line start
        lodsw                           ; lines to skip
        mul     word [bp+6]             ; low half of skip * Stride
        add     bx, ax
        lodsw                           ; line count
        test    ax, ax
        jz      .done
        push    ax                      ; [bp-4] = lines left
        xor     ax, ax
        xor     cx, cx
        xor     dx, dx
        START_LINE [bp+6]
.packet:
        lodsb                           ; column skip
        add     di, ax
        lodsb                           ; size
        sub     cl, al                  ; CL = -size; flags compare 0 with size
        jg      .run
        mov     cl, al                  ; copy `size` bytes (0 to 127)
        rep     movsb
        NEXT_PACKET
.next_line:
        NEXT_LINE
.done:
        LEAVE_FRAME DecodeByteDelta
.run:                                   ; -size (CL, 128 for 80h) copies of one byte
        lodsb
        rep     stosb
        NEXT_PACKET
        NEXT_LINE
        jmp     .done

;------------------------------------------------------------------------------
; DecodeByteRun: unpacks BYTE_RUN data (a whole frame, run-length coded).
; IN:   [bp+14] Source (far), [bp+10] Dest (far), [bp+8] Stride, [bp+6] Lines
; OUT:  frame bytes at Dest that the packets address
; Clobbers: AX, BX, CX, DX, SI, DI, ES, flags (DF cleared)
;
; Register use as in DecodeByteDelta: CX = 0 between packets, so adding the size byte
; to CL gives the run length and its sign at once; DL counts packets up to 0.
;------------------------------------------------------------------------------
DecodeByteRun:
        ENTER_FRAME
        cld
        lds     si, [bp+14]
        les     di, [bp+10]
        mov     bx, di                  ; BX = line start
        mov     ax, [bp+6]
        test    ax, ax
        jz      .done
        push    ax                      ; [bp-4] = lines left
        xor     cx, cx
        xor     dx, dx
        START_LINE [bp+8]
.packet:
        lodsb                           ; size
        add     cl, al                  ; CL = size; sign set: literal
        js      .literal
        lodsb                           ; run: one byte, `size` times
        rep     stosb
        NEXT_PACKET
.next_line:
        NEXT_LINE
.done:
        LEAVE_FRAME DecodeByteRun
.literal:
        neg     cl                      ; -size bytes follow, 128 for 80h
        rep     movsb
        NEXT_PACKET
        NEXT_LINE
        jmp     .done

;------------------------------------------------------------------------------
; DecodeWordDelta: unpacks DELTA_FLC data (changed pixels in word packets).
; Every word with the top bit set is a line skip of 65536 - word lines.
; IN:   [bp+12] Source (far), [bp+8] Dest (far), [bp+6] Stride
; OUT:  frame bytes at Dest that the packets address
; Clobbers: AX, BX, CX, DX, SI, DI, ES, flags (DF cleared)
;------------------------------------------------------------------------------
DecodeWordDelta:
        ENTER_FRAME
        cld
        lds     si, [bp+12]
        les     di, [bp+8]
        mov     bx, di                  ; BX = line start
        lodsw                           ; line count
        test    ax, ax
        jz      .done
        push    ax                      ; [bp-4] = lines left
        xor     cx, cx
.word:
        lodsw                           ; skip word or packet count
        test    ax, ax
        js      .skip
        jz      .next_line
        mov     dx, ax                  ; DX = packets left
        mov     di, bx
        xor     ah, ah
.packet:
        lodsb                           ; column skip, in bytes
        add     di, ax
        lodsb                           ; size, in words
        sub     cl, al                  ; CL = -size; flags compare 0 with size
        jg      .run
        mov     cl, al                  ; copy `size` words
        rep     movsw
        dec     dx
        jnz     .packet
.next_line:
        add     bx, [bp+6]
        dec     word [bp-4]
        jnz     .word
        jmp     .done
.run:
        lodsw                           ; one word, -size times
        rep     stosw
        mov     ah, 0
        dec     dx
        jnz     .packet
        jmp     .next_line
.skip:
        neg     ax                      ; lines to skip, 1 to 32768
        mul     word [bp+6]             ; low half of lines * Stride
        add     bx, ax
        jmp     .word
.done:
        LEAVE_FRAME DecodeWordDelta

;------------------------------------------------------------------------------
; LoadPalettePackets: copies the colour packets of a palette chunk into a 768-byte
; palette buffer, entry i at bytes 3i to 3i+2, components unchanged.
; IN:   [bp+10] Source (far), [bp+6] Palette (far)
; Clobbers: AX, CX, DX, SI, DI, ES, flags (DF cleared)
;------------------------------------------------------------------------------
LoadPalettePackets:
        ENTER_FRAME
        cld
        lds     si, [bp+10]
        les     di, [bp+6]
        lodsw                           ; packet count
        mov     dx, ax
        test    dx, dx
        jz      .done
.packet:
        lodsb                           ; entries to skip
        xor     ah, ah
        add     di, ax
        add     di, ax
        add     di, ax
        lodsb                           ; entries in the packet, 0 = 256
        dec     al
        inc     ax                      ; AX = 1 to 256
        mov     cx, ax
        add     cx, ax
        add     cx, ax
        rep     movsb
        dec     dx
        jnz     .packet
.done:
        LEAVE_FRAME LoadPalettePackets

; One colour to the DAC: the index BL (then stepped on), three components from DS:SI.
; %1 = shift applied to components, %2 = 1 for an I/O delay before each component.
%macro SEND_COLOUR 2
        mov     dx, DAC_INDEX
        mov     al, bl
        out     dx, al
        inc     bl
        inc     dx                      ; DAC_DATA
%rep 3
        lodsb
%if %1
        shr     al, %1
%endif
%if %2
        IO_DELAY
%endif
        out     dx, al
%endrep
%endmacro

; Body shared by SetPalettePackets64 and SetPalettePackets256. Sends every packet's
; colours to the DAC, the index written anew before each colour; BL is the position,
; whose low 8 bits wrap from 255 to 0 by themselves. %1 = shift applied to components.
%macro SEND_PACKETS 1
        ENTER_FRAME
        cld
        lds     si, [bp+6]
        lodsw                           ; packet count
        mov     di, ax                  ; DI = packets left
        test    di, di
        jz      %%done
        xor     bx, bx                  ; BL = DAC position
        xor     cx, cx
%%packet:
        lodsb                           ; entries to skip
        add     bl, al
        lodsb                           ; colours in the packet, 0 = 256
        mov     cl, al
        dec     cl
        inc     cx                      ; CX = 1 to 256
%%colour:
        SEND_COLOUR %1, 0
        loop    %%colour
        dec     di
        jnz     %%packet
%%done:
%endmacro

;------------------------------------------------------------------------------
; SetPalettePackets64: sends COLOR_64 packets (components 0 to 63) to the DAC.
; IN:   [bp+6] Source (far)
; Clobbers: AX, BX, CX, DX, SI, DI, flags (DF cleared)
;------------------------------------------------------------------------------
SetPalettePackets64:
        SEND_PACKETS 0
        LEAVE_FRAME SetPalettePackets64

;------------------------------------------------------------------------------
; SetPalettePackets256: sends COLOR_256 packets to the DAC, each component / 4.
; IN:   [bp+6] Source (far)
; Clobbers: AX, BX, CX, DX, SI, DI, flags (DF cleared)
;------------------------------------------------------------------------------
SetPalettePackets256:
        SEND_PACKETS 2
        LEAVE_FRAME SetPalettePackets256

; Body shared by the two colour-range routines: Count colours from entry First on.
; %1 = shift applied to components, %2 = 1 for an I/O delay before each component.
%macro SEND_RANGE 2
        ENTER_FRAME
        cld
        lds     si, [bp+10]
        mov     bl, [bp+8]              ; BL = DAC index, wraps by itself
        mov     cx, [bp+6]
        jcxz    %%done
%%colour:
        SEND_COLOUR %1, %2
        loop    %%colour
%%done:
%endmacro

;------------------------------------------------------------------------------
; SetColourRange64: sends Count triplets (0 to 63) to DAC entries First, First+1, ...
; IN:   [bp+10] Colours (far), [bp+8] First (low byte), [bp+6] Count
; Clobbers: AX, BX, CX, DX, SI, flags (DF cleared)
;------------------------------------------------------------------------------
SetColourRange64:
        SEND_RANGE 0, 1
        LEAVE_FRAME SetColourRange64

;------------------------------------------------------------------------------
; SetColourRange256: as SetColourRange64, components 0 to 255 divided by 4.
; IN:   [bp+10] Colours (far), [bp+8] First (low byte), [bp+6] Count
; Clobbers: AX, BX, CX, DX, SI, flags (DF cleared)
;------------------------------------------------------------------------------
SetColourRange256:
        SEND_RANGE 2, 0
        LEAVE_FRAME SetColourRange256

;------------------------------------------------------------------------------
; SetColourZeroGrey: sets DAC entry 0 to the grey Level (low byte, 0 to 63).
; IN:   [sp+4] Level on entry
; Clobbers: AX, BX, DX, flags
;------------------------------------------------------------------------------
SetColourZeroGrey:
        mov     bx, sp
        mov     ah, [ss:bx+4]
        mov     dx, DAC_INDEX
        xor     al, al
        out     dx, al
        inc     dx                      ; DAC_DATA
        mov     al, ah
%rep 3
        IO_DELAY
        out     dx, al
%endrep
        retf    SetColourZeroGrey_ARGS
