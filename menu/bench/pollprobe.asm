; POLLPROBE.COM: a resident probe that times the menu from outside, as an operator
; would see it. Installed before KERBEL.EXE, it hooks INT 10h and INT 16h and notes the
; time of these events, made by the program that set mode 12h (calls from other code,
; such as DOS's own console, are passed over):
;   'M'  INT 10h AX=0012h, the graphics start (noted on entry)
;   'F'  the first two keyboard polls (INT 16h AH=01h) after it: the first comes after
;        the title and the frame, the second after the list as well
;   'K'  a poll that finds the key the probe typed
;   'P'  the next poll that finds the keyboard empty again: the highlight has moved
; After the second 'F' and after each 'P' the probe types cursor down (INT 16h AH=05h),
; MOVES times in all; after the last 'P' it writes its records to PROBE.DAT in the
; current directory and passes every later call straight on.
;
; Time is the BIOS tick count (0040:006Ch) plus the timer chip's channel 0, which the
; probe sets to the rate generator with the BIOS's period: it counts down from 65536 to
; 0 linearly once a tick, so the fraction of the tick is (65536 - count) / 65536.
;
; PROBE.DAT: "PRB1", then per record 8 bytes: kind (ASCII), 0, tick count (dword),
; channel-0 count (word). Little-endian.

bits 16
cpu 386
org 100h

MOVES           equ 6
MAX_RECORDS     equ 3 + 2 * MOVES
RECORD_BYTES    equ 8

PIT_CH0         equ 40h
PIT_MODE        equ 43h
PIC_CMD         equ 20h
%include "generated/biosfields.inc"      ; BIOS_DATA, BIOS_TICKS
KEY_DOWN        equ 5000h           ; scan code 50h, character 0: cursor down

; WITH_CALLER_CS instruction: at the entry of an interrupt handler, the instruction with
; AX = the CS of the interrupted code (the word above the return IP); AX, BP and the
; instruction's flags are kept.
%macro WITH_CALLER_CS 1+
        push    bp
        mov     bp, sp
        push    ax
        mov     ax, [ss:bp + 4]
        %1
        pop     ax
        pop     bp
%endmacro

start:
        jmp     install

old10           dd 0
old16           dd 0
owner           dw 0                ; CS of the program that set mode 12h, 0 before
polls           db 0                ; owner's polls since the mode set, up to 2
waitingKey      db 0                ; 1: typed a key, waiting for the poll that sees it
                                    ; 2: seen, waiting for the poll that finds none
moves           db 0
finished        db 0
tempName        db "PROBE.TMP", 0  ; renamed when complete: a watcher never reads half
fileName        db "PROBE.DAT", 0
magic           db "PRB1"
recordCount     dw 0
records         times MAX_RECORDS * RECORD_BYTES db 0

; ---------------------------------------------------------------------------------
; Stamp: appends a record.
; IN:  AL = kind. Interrupts off (inside an interrupt handler).
; OUT: nothing. Preserves all registers but the flags.
Stamp:
        push    ds
        push    es
        pushad
        push    cs
        pop     ds
        mov     bx, [recordCount]
        cmp     bx, MAX_RECORDS
        jae     .done
        inc     word [recordCount]
        shl     bx, 3
        add     bx, records
        mov     [bx], al
        mov     byte [bx + 1], 0
        xor     al, al
        out     PIT_MODE, al        ; latch channel 0
        in      al, PIT_CH0
        mov     ah, al
        in      al, PIT_CH0
        xchg    al, ah
        mov     [bx + 6], ax
        mov     cx, ax
        mov     al, 0Ah             ; OCW3: read the request register next
        out     PIC_CMD, al
        in      al, PIC_CMD
        mov     dl, al
        push    BIOS_DATA
        pop     es
        mov     eax, [es:BIOS_TICKS]
        ; The count wrapped but the tick's interrupt is still waiting: the tick is one
        ; further than the BIOS has counted.
        test    dl, 1
        jz      .store
        cmp     cx, 8000h
        jb      .store
        inc     eax
.store:
        mov     [bx + 2], eax
.done:
        popad
        pop     es
        pop     ds
        ret

; ---------------------------------------------------------------------------------
; Video10: notes the graphics start, then the BIOS. Only the first one is timed: once
; it has an owner the probe never looks at mode sets again, finished or not.
Video10:
        cmp     ax, 0012h
        jne     .chain
        cmp     word [cs:owner], 0
        jne     .chain
        WITH_CALLER_CS mov [cs:owner], ax
        push    ax
        mov     al, 'M'
        call    Stamp
        pop     ax
.chain:
        jmp     far [cs:old10]

; ---------------------------------------------------------------------------------
; Keyboard16: times the owner's polls and types the keys.
Keyboard16:
        cmp     ah, 01h
        jne     .chain
        cmp     byte [cs:finished], 0
        jne     .chain
        cmp     word [cs:owner], 0
        je      .chain
        WITH_CALLER_CS cmp ax, [cs:owner]
        jne     .chain

        ; Ask the BIOS first: whether a key waits decides what this poll means. Its
        ; answer goes back in the caller's own flags, so that the interrupt flag and
        ; the rest stay the caller's.
        pushf
        call    far [cs:old16]
        push    bp
        mov     bp, sp              ; [bp + 2] IP, [bp + 4] CS, [bp + 6] flags
        push    ax
        push    cx
        jz      .empty
        and     byte [bp + 6], 0BFh ; zero flag clear: a key waits
        cmp     byte [cs:waitingKey], 1
        jne     .return
        mov     byte [cs:waitingKey], 2
        mov     al, 'K'
        call    Stamp
        jmp     .return
.empty:
        or      byte [bp + 6], 40h
        cmp     byte [cs:polls], 2
        jae     .afterMove
        inc     byte [cs:polls]
        mov     al, 'F'
        call    Stamp
        cmp     byte [cs:polls], 2
        jne     .return
        jmp     .typeKey
.afterMove:
        cmp     byte [cs:waitingKey], 2
        jne     .return
        mov     byte [cs:waitingKey], 0
        mov     al, 'P'
        call    Stamp
        inc     byte [cs:moves]
        cmp     byte [cs:moves], MOVES
        jb      .typeKey
        call    WriteRecords
        mov     byte [cs:finished], 1
        jmp     .return
.typeKey:
        mov     byte [cs:waitingKey], 1
        mov     ah, 05h             ; store a keystroke in the type-ahead buffer
        mov     cx, KEY_DOWN
        pushf
        call    far [cs:old16]
.return:
        pop     cx
        pop     ax
        pop     bp
        iret
.chain:
        jmp     far [cs:old16]

; ---------------------------------------------------------------------------------
; WriteRecords: PROBE.DAT in the current directory, through DOS. The owner polls from
; its main loop, outside DOS, so DOS may be called here.
; IN:  nothing. OUT: nothing. Preserves all registers but the flags.
WriteRecords:
        push    ds
        push    es
        pushad
        push    cs
        pop     ds
        push    cs
        pop     es
        mov     ah, 3Ch             ; create or truncate
        xor     cx, cx
        mov     dx, tempName
        int     21h
        jc      .done
        mov     bx, ax
        mov     cx, [recordCount]
        shl     cx, 3
        add     cx, 4 + 2
        mov     ah, 40h             ; write: magic, count, records
        mov     dx, magic
        int     21h
        mov     ah, 3Eh             ; close
        int     21h
        mov     ah, 56h             ; rename DS:DX to ES:DI
        mov     dx, tempName
        mov     di, fileName
        int     21h
.done:
        popad
        pop     es
        pop     ds
        ret

resident_end:

; ---------------------------------------------------------------------------------
; Installation: the timer chip's channel 0 to the rate generator, the two vectors
; taken, the resident part kept.
install:
        cli
        mov     al, 34h             ; channel 0, low then high byte, mode 2, binary
        out     PIT_MODE, al
        xor     al, al
        out     PIT_CH0, al         ; count 0 = 65536, the BIOS's period
        out     PIT_CH0, al
        sti

        mov     ax, 3510h           ; get vector 10h
        int     21h
        mov     [old10], bx
        mov     [old10 + 2], es
        mov     ax, 3516h           ; get vector 16h
        int     21h
        mov     [old16], bx
        mov     [old16 + 2], es

        mov     ax, 2510h           ; set vector 10h
        mov     dx, Video10
        int     21h
        mov     ax, 2516h           ; set vector 16h
        mov     dx, Keyboard16
        int     21h

        mov     dx, message
        mov     ah, 09h
        int     21h

        mov     dx, (resident_end - $$ + 100h + 15) / 16
        mov     ax, 3100h           ; stay resident, exit code 0
        int     21h

message db "POLLPROBE resident", 13, 10, "$"
