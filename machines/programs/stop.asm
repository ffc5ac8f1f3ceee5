; STOP.COM: writes DOS's buffers to disk and switches the PC off: QEMU's exit device at
; port F4h ends QEMU at once; Bochs ends when "Shutdown" is written to its shutdown port
; 8900h, one byte after another.
        org     100h

EXIT_PORT       equ     0F4h
SHUTDOWN_PORT   equ     8900h

start:
        mov     ah, 0Dh                 ; DOS: flush all disk buffers
        int     21h
        xor     al, al
        out     EXIT_PORT, al
        mov     dx, SHUTDOWN_PORT
        mov     si, shutdown
        mov     cx, shutdown_length
.next:
        lodsb
        out     dx, al
        loop    .next
.halt:
        hlt                             ; not reached on either PC
        jmp     .halt

shutdown        db      "Shutdown"
shutdown_length equ     $ - shutdown
