; PITMODE.COM: ends with the status byte of the timer chip's channel 0 as its exit
; code, read with the read-back command (8254 and later): bits 5-4 how the counter is
; loaded (11: low byte, then high byte), bits 3-1 the mode, bit 0 BCD counting.
        org     100h

PIT_CONTROL     equ     43h
PIT_CHANNEL0    equ     40h
READ_BACK_STATUS_0 equ  0E2h            ; read back: the status of channel 0, not its count

start:
        cli
        mov     al, READ_BACK_STATUS_0
        out     PIT_CONTROL, al
        in      al, PIT_CHANNEL0
        sti
        and     al, 3Fh                 ; the output and null-count bits change by themselves
        mov     ah, 4Ch                 ; DOS: end with code AL
        int     21h
