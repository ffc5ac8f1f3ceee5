; TELL.COM text: sends its command line to the bench's debug console (port E9h), one
; line per call, after DOS has written its buffers to disk: once the bench reads the
; line, files made before it are on the disk images.
        org     100h

%include "told_line.inc"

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
        end_told_line
