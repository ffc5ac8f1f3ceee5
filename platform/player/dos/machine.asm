; The player's machine in assembly (machine.h): the wait for the vertical retrace, a
; fill of far memory and a scatter of bytes into it, the fine clock read from the timer
; chip and the break handler.
; Each takes its argument in EAX (regparm) and keeps what compiled code relies on:
; EBX, ESI, EDI, EBP, DS, ES, the stack, DF clear.

bits 16
cpu 386

%include "platform/dos/pitclock.inc"    ; READ_PIT_CLOCK

INPUT_STATUS    equ     3DAh            ; bit 3: vertical retrace

; FarFill
FILL_TARGET     equ     0               ; offset word, then segment word
FILL_COUNT      equ     4               ; bytes
FILL_VALUE      equ     6

; FarScatter
SCATTER_SEGMENT equ     0
SCATTER_OFFSETS equ     2               ; dwords, of which the low words count
SCATTER_VALUES  equ     4
SCATTER_COUNT   equ     6

section .text

;------------------------------------------------------------------------------
; WaitRetrace: returns at the start of a vertical retrace (after the end of one
; that is under way).
;------------------------------------------------------------------------------
global WaitRetrace
WaitRetrace:
        push    edx
        push    eax
        mov     dx, INPUT_STATUS
.inside:
        in      al, dx
        test    al, 8
        jnz     .inside
.outside:
        in      al, dx
        test    al, 8
        jz      .outside
        pop     eax
        pop     edx
        o32 ret

;------------------------------------------------------------------------------
; FarFill: fills bytes of any segment with one value.
; IN:   AX = address of a FarFill block
;------------------------------------------------------------------------------
global FarFill
FarFill:
        pushad
        push    es
        mov     bx, ax
        les     di, [bx + FILL_TARGET]
        mov     cx, [bx + FILL_COUNT]
        mov     al, [bx + FILL_VALUE]
        cld
        rep     stosb
        pop     es
        popad
        o32 ret

;------------------------------------------------------------------------------
; FarScatter: bytes to places of one segment, in order.
; IN:   AX = address of a FarScatter block
;------------------------------------------------------------------------------
global FarScatter
FarScatter:
        pushad
        push    es
        mov     bx, ax
        mov     es, [bx + SCATTER_SEGMENT]
        mov     si, [bx + SCATTER_OFFSETS]
        mov     cx, [bx + SCATTER_COUNT]
        mov     bx, [bx + SCATTER_VALUES]
        jcxz    .done
.place:
        mov     di, [si]
        add     si, 4
        mov     al, [bx]
        inc     bx
        mov     [es:di], al
        loop    .place
.done:
        pop     es
        popad
        o32 ret

;------------------------------------------------------------------------------
; PitClock: the time in timer-chip counts (1193182 a second), modulo 2^32: the low
; word of the BIOS tick count above the counts of channel 0 since its last tick.
; Channel 0 must count in mode 2 (platform/dos/pitclock.inc).
; OUT:  EAX = the time
;------------------------------------------------------------------------------
global PitClock
PitClock:
        push    ecx
        push    edx
        push    es
        pushf
        cli
        READ_PIT_CLOCK
        popf
        neg     cx                      ; counts since the tick: 65536 - counter
        movzx   eax, cx
        shl     edx, 16
        or      eax, edx
        pop     es
        pop     edx
        pop     ecx
        o32 ret

;------------------------------------------------------------------------------
; BreakHandler: the player's handler for Ctrl-Break (INT 1Bh, from the BIOS keyboard
; interrupt) and Ctrl-C (INT 23h, from DOS) while it plays: it notes the key in
; BreakSeen and returns, so that the play ends as on Escape, with the screen and the
; timer restored. The program's code and data share one segment, so CS reaches it.
;------------------------------------------------------------------------------
global BreakHandler
BreakHandler:
        mov     byte [cs:BreakSeen], 1
        iret

section .data
global BreakSeen
BreakSeen:      db 0

section .note.GNU-stack noalloc noexec nowrite progbits
