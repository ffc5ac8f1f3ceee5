; BRKEXEC.COM: a resident break injector for a Ctrl-Break pressed while a program is being
; loaded. It hooks INT 21h and, on the first load-and-execute call (AX=4B00h) for a path
; on drive Z:, does what the BIOS does on Ctrl-Break (biosbreak.inc) before DOS takes the
; call. The menu's drive search begins at Z:, so the break comes while the menu waits in
; EXEC with its own PSP current; with BREAK=ON, DOS sees it at that call. A key cannot be
; timed into that moment: the search over drives that do not exist takes no time at all.
;
; Assembled with nasm -f bin. Stays resident: run it once before the program under test.

bits 16
cpu 386
org 100h

%include "biosbreak.inc"

start:
        jmp     install

old21:  dd      0
fired:  db      0

; IN:  any INT 21h call
; OUT: the previous handler's result
; Preserves: what the previous handler preserves
dos:
        cmp     ax, 4B00h
        jne     .chain
        cmp     byte [cs:fired], 0
        jne     .chain
        push    bx
        mov     bx, dx
        mov     bl, [bx]                ; the path's first letter, DS:DX
        and     bl, 0DFh                ; upper case
        cmp     bl, 'Z'
        pop     bx
        jne     .chain
        mov     byte [cs:fired], 1
        BIOS_CTRL_BREAK
.chain:
        jmp     far [cs:old21]

resident_end:

install:
        STAY_RESIDENT 21h, old21, dos
