; Start-up of a tiny-model DOS program. The MZ header sets CS = SS = PSP and SP to the
; top of the stack, so code, data, heap and stack share one segment that begins with
; the PSP, as in a .COM file; compiled code relies on DS = ES = SS = CS and on the
; upper half of ESP being zero.

bits 16
cpu 386

extern RuntimeMain
extern __bss_start, __bss_end, __stack_top
extern __init_array_start, __init_array_end

section .start progbits alloc exec

global _start
_start:
        mov     ax, cs
        mov     ds, ax
        mov     es, ax
        mov     ss, ax                  ; no interrupt between these two
        mov     esp, __stack_top
        cld
        mov     di, __bss_start         ; zero the uninitialised data
        mov     cx, __bss_end
        sub     cx, di
        xor     al, al
        rep stosb
        mov     si, __init_array_start  ; static constructors, in link order
.next_constructor:
        cmp     si, __init_array_end
        jae     .run
        mov     eax, [si]
        push    si
        o32 call eax
        pop     si
        add     si, 4
        jmp     .next_constructor
.run:
        call dword RuntimeMain           ; never returns: it ends through Halt
        mov     ax, 4CFFh
        int     21h

section .note.GNU-stack noalloc noexec nowrite progbits
