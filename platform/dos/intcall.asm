; IntCall: the interrupt gate for compiled 16-bit code (gcc -m16, regparm 3).
;
; IN:  AL = interrupt number, DX = address of the Regs block to load,
;      CX = address of the Regs block that receives the results (DS-relative)
; OUT: *out filled: EAX EBX ECX EDX ESI EDI EBP, DS, ES, EFLAGS
; Preserves: all registers, DS, ES, SS:ESP (restored from saved copies, since DOS 2
;            program execution returns with SS:SP destroyed)
; Regs layout: eax 0, ebx 4, ecx 8, edx 12, esi 16, edi 20, ebp 24, ds 28, es 30, eflags 32

bits 16
cpu 386

section .text

global IntCall
IntCall:
        pushad
        push    ds
        push    es
        mov     [cs:OutPtr], cx
        mov     [cs:IntInsn + 1], al    ; patch the interrupt number below
        jmp     short .flushed          ; a jump empties the prefetch queue
.flushed:
        mov     [cs:SavedSs], ss
        mov     [cs:SavedEsp], esp
        mov     si, dx
        push    dword [si + 32]         ; flags, ds and es of the block go in last
        push    word [si + 28]
        push    word [si + 30]
        mov     eax, [si + 0]
        mov     ebx, [si + 4]
        mov     ecx, [si + 8]
        mov     edx, [si + 12]
        mov     edi, [si + 20]
        mov     ebp, [si + 24]
        mov     esi, [si + 16]
        pop     es
        pop     ds
        popfd
IntInsn:
        int     0
        mov     [cs:Result + 0], eax    ; store before anything relies on SS:SP
        mov     [cs:Result + 4], ebx
        mov     [cs:Result + 8], ecx
        mov     [cs:Result + 12], edx
        mov     [cs:Result + 16], esi
        mov     [cs:Result + 20], edi
        mov     [cs:Result + 24], ebp
        mov     [cs:Result + 28], ds
        mov     [cs:Result + 30], es
        mov     ss, [cs:SavedSs]        ; mov to ss holds off interrupts for one insn
        mov     esp, [cs:SavedEsp]
        pushfd
        pop     dword [cs:Result + 32]
        pop     es
        pop     ds
        cld
        mov     si, Result
        mov     di, [cs:OutPtr]
        mov     cx, 9
        rep movsd
        popad
        o32 ret

section .bss
align 4
Result:   resd 9
SavedEsp: resd 1
SavedSs:  resw 1
OutPtr:   resw 1

section .note.GNU-stack noalloc noexec nowrite progbits
