; TELL.COM text: sends its command line to the bench's debug console (port E9h), one
; line per call, after DOS has written its buffers to disk: once the bench reads the
; line, files made before it are on the disk images.
        org     100h

DEBUG_PORT      equ     0E9h
TAIL_LENGTH     equ     80h             ; PSP: length of the command tail
TAIL            equ     81h             ; PSP: the tail itself (leading blank included)

start:
        mov     ah, 0Dh                 ; DOS: flush all disk buffers
        int     21h
        mov     si, TAIL
        mov     cl, [TAIL_LENGTH]
        xor     ch, ch
        mov     dx, DEBUG_PORT
.next:
        jcxz    .done
        lodsb
        out     dx, al
        dec     cx
        jmp     .next
.done:
        mov     al, 10                  ; end of the line for the bench
        out     dx, al
        mov     ax, 4C00h               ; DOS: end with code 0
        int     21h
