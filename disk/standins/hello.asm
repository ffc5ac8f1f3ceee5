; HELLO.SYS: a stand-in for an operator's character device driver on the service floppy.
; Loaded by DEVICE= in CONFIG.SYS, it prints one line while DOS initialises it and stays
; as the device HELLO$, which answers every request with "done".
;
; nasm -f bin -o HELLO.SYS hello.asm

        cpu 8086
        org 0

DEVICE_CHARACTER  equ 8000h           ; attribute: a character device
CMD_INIT          equ 0
STATUS_DONE       equ 0100h
RQ_COMMAND        equ 2               ; request header: command code (byte)
RQ_STATUS         equ 3               ;   status word
RQ_END            equ 0Eh             ;   init: end of the resident part (far pointer)

header: dd -1                         ; the only driver in this file
        dw DEVICE_CHARACTER
        dw strategy
        dw interrupt
        db 'HELLO$  '

request: dd 0                         ; the request header strategy was given

;-----------------------------------------------------------------------------
; strategy: notes the request header.  IN: ES:BX request header.  OUT: none.
strategy:
        mov [cs:request], bx
        mov [cs:request + 2], es
        retf

;-----------------------------------------------------------------------------
; interrupt: serves the noted request; init prints the line and ends the resident part
; before the init code.  Preserves every register.
interrupt:
        push ax
        push bx
        push dx
        push ds
        push es
        les bx, [cs:request]
        cmp byte [es:bx + RQ_COMMAND], CMD_INIT
        jne .done
        push cs
        pop ds
        mov dx, message
        mov ah, 09h                   ; DOS: write a $-ended string
        int 21h
        mov word [es:bx + RQ_END], resident_end
        mov [es:bx + RQ_END + 2], cs
.done:  mov word [es:bx + RQ_STATUS], STATUS_DONE
        pop es
        pop ds
        pop dx
        pop bx
        pop ax
        retf

resident_end:                         ; the message is needed only at init
message: db 'HELLO.SYS: the operator', 27h, 's driver is loaded', 13, 10, '$'
