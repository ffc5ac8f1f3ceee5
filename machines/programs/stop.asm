; STOP.COM: writes DOS's buffers to disk and switches the PC off (the bench's exit
; device at port F4h ends the emulator).
        org     100h

EXIT_PORT       equ     0F4h

start:
        mov     ah, 0Dh                 ; DOS: flush all disk buffers
        int     21h
        xor     al, al
        out     EXIT_PORT, al
.halt:
        hlt                             ; not reached when the device is there
        jmp     .halt
