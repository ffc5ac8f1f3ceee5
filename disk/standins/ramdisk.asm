; RAMDISK.SYS: a stand-in for an operator's block device driver on the service floppy: a
; 20 KB RAM disk that DOS gives the next drive letter. Loaded by DEVICE= in CONFIG.SYS,
; it formats itself as an empty FAT12 volume labelled RAMDISK and prints its drive.
;
; nasm -f bin -o RAMDISK.SYS ramdisk.asm

        cpu 8086
        org 0

SECTOR_BYTES      equ 512
SECTORS           equ 40              ; boot sector, 2 FATs, root directory, 36 clusters
ROOT_ENTRIES      equ 16              ; one sector
MEDIA             equ 0F8h

CMD_INIT          equ 0
CMD_MEDIA_CHECK   equ 1
CMD_BUILD_BPB     equ 2
CMD_INPUT         equ 4
CMD_OUTPUT        equ 8
CMD_OUTPUT_VERIFY equ 9
STATUS_DONE       equ 0100h
STATUS_ERROR      equ 8000h
ERR_UNKNOWN_CMD   equ 03h
ERR_NOT_FOUND     equ 08h             ; sector not found

RQ_COMMAND        equ 2               ; request header: command code (byte)
RQ_STATUS         equ 3               ;   status word
RQ_UNITS          equ 0Dh             ;   init: units (byte)
RQ_END            equ 0Eh             ;   init: end of the resident part (far pointer)
RQ_BPB_ARRAY      equ 12h             ;   init: the units' BPB pointers (far pointer)
RQ_DRIVE          equ 16h             ;   init: drive number of the first unit, 0 = A:
RQ_CHANGED        equ 0Eh             ;   media check: 1 = not changed (byte)
RQ_BPB            equ 12h             ;   build BPB: the BPB (far pointer)
RQ_BUFFER         equ 0Eh             ;   input/output: transfer address (far pointer)
RQ_COUNT          equ 12h             ;   input/output: sectors (word)
RQ_START          equ 14h             ;   input/output: first sector (word)

header: dd -1
        dw 0000h                      ; a block device, not removable
        dw strategy
        dw interrupt
        db 1                          ; one unit
        db 7 dup (0)

request: dd 0

bpb:    dw SECTOR_BYTES
        db 1                          ; sectors a cluster
        dw 1                          ; reserved: the boot sector
        db 2                          ; FATs
        dw ROOT_ENTRIES
        dw SECTORS
        db MEDIA
        dw 1                          ; sectors a FAT
        dw 8                          ; sectors a track
        dw 1                          ; heads
        dd 0                          ; hidden sectors
        dd 0                          ; sectors when more than 65535
BPB_BYTES equ $ - bpb
bpb_array: dw bpb

;-----------------------------------------------------------------------------
; strategy: notes the request header.  IN: ES:BX request header.  OUT: none.
strategy:
        mov [cs:request], bx
        mov [cs:request + 2], es
        retf

;-----------------------------------------------------------------------------
; interrupt: serves the noted request.  Preserves every register.
interrupt:
        push ax
        push bx
        push cx
        push dx
        push si
        push di
        push ds
        push es
        cld
        les bx, [cs:request]
        mov al, [es:bx + RQ_COMMAND]
        mov dx, STATUS_DONE
        cmp al, CMD_MEDIA_CHECK
        je .media_check
        cmp al, CMD_BUILD_BPB
        je .build_bpb
        cmp al, CMD_INPUT
        je .input
        cmp al, CMD_OUTPUT
        je .output
        cmp al, CMD_OUTPUT_VERIFY
        je .output
        cmp al, CMD_INIT
        je .init
        mov dx, STATUS_DONE | STATUS_ERROR | ERR_UNKNOWN_CMD
        jmp .status
.media_check:
        mov byte [es:bx + RQ_CHANGED], 1
        jmp .status
.build_bpb:
        mov word [es:bx + RQ_BPB], bpb
        mov [es:bx + RQ_BPB + 2], cs
        jmp .status
.input:                               ; disk -> buffer
        call sectors
        jc .not_found
        push cs
        pop ds                        ; DS:SI the disk's sectors
        les di, [es:bx + RQ_BUFFER]
        rep movsb
        jmp .status
.output:                              ; buffer -> disk
        call sectors
        jc .not_found
        mov di, si                    ; ES:DI the disk's sectors
        lds si, [es:bx + RQ_BUFFER]
        push cs
        pop es
        rep movsb
        jmp .status
.not_found:
        mov word [es:bx + RQ_COUNT], 0
        mov dx, STATUS_DONE | STATUS_ERROR | ERR_NOT_FOUND
        jmp .status
.init:
        call init
.status:
        les bx, [cs:request]
        mov [es:bx + RQ_STATUS], dx
        pop es
        pop ds
        pop di
        pop si
        pop dx
        pop cx
        pop bx
        pop ax
        retf

;-----------------------------------------------------------------------------
; sectors: the disk bytes of an input or output request.
;  IN: ES:BX request header.  OUT: SI offset of its first sector in the disk, CX bytes;
;  carry set when the sectors lie beyond the disk.  Clobbers: AX.
sectors:
        mov ax, [es:bx + RQ_START]
        mov cx, [es:bx + RQ_COUNT]
        cmp ax, SECTORS
        ja .beyond
        mov si, ax
        add si, cx
        jc .beyond
        cmp si, SECTORS
        ja .beyond
        mov si, ax
        push cx
        mov cl, 9                     ; 512 bytes a sector
        shl si, cl
        pop cx
        add si, disk
        xchg cl, ch                   ; count (at most SECTORS) * 256,
        shl cx, 1                     ; * 2
        clc
        ret
.beyond:
        stc
        ret

;-----------------------------------------------------------------------------
; init: formats the volume, prints its drive and ends the resident part at its end (the
; init code stays: a stand-in need not save its few bytes).
;  IN: ES:BX request header.  OUT: the init fields of the request.  Clobbers: AX, CX,
;  DX, DI, DS.
init:
        mov byte [es:bx + RQ_UNITS], 1
        mov word [es:bx + RQ_END], disk_end
        mov [es:bx + RQ_END + 2], cs
        mov word [es:bx + RQ_BPB_ARRAY], bpb_array
        mov [es:bx + RQ_BPB_ARRAY + 2], cs
        mov al, [es:bx + RQ_DRIVE]
        add al, 'A'
        push es
        push cs
        pop es
        push cs
        pop ds
        mov [drive_letter], al
        mov di, disk                  ; an empty volume: zeros,
        mov cx, SECTORS * SECTOR_BYTES
        xor al, al
        rep stosb
        mov si, bpb                   ; the boot sector's parameter block,
        mov di, disk + 0Bh
        mov cx, BPB_BYTES
        rep movsb
        mov word [disk + 1FEh], 0AA55h
        mov di, disk + SECTOR_BYTES   ; both FATs' media bytes and end marks,
        call fat_start
        mov di, disk + 2 * SECTOR_BYTES
        call fat_start
        mov si, label                 ; and the volume label in the root directory
        mov di, disk + 3 * SECTOR_BYTES
        mov cx, 11
        rep movsb
        mov byte [di], 08h            ; attribute: volume label
        pop es
        mov dx, message
        mov ah, 09h                   ; DOS: write a $-ended string
        int 21h
        ret

; fat_start: the first three bytes of a FAT at ES:DI.  Clobbers: DI.
fat_start:
        mov byte [es:di], MEDIA
        mov word [es:di + 1], 0FFFFh
        ret

label:  db 'RAMDISK    '
message: db 'RAMDISK.SYS: a RAM disk of 20 KB is drive '
drive_letter: db '?:', 13, 10, '$'

        align 16
disk:                                 ; the volume, in memory only
disk_end equ disk + SECTORS * SECTOR_BYTES
