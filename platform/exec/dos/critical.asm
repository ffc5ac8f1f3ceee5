; CriticalErrorHandler: the INT 24h handler. It fails every critical error at once, so
; DOS never asks Abort, Retry, Fail, and notes the error number for the run time, which
; reports the failed call as 150 plus that number.
;
; IN:  DI low byte = critical-error number (0 write-protect, 1 unknown unit,
;      2 drive not ready, ...); AH, BP:SI describe the device (not used); any SS
; OUT: AL = 3 (fail the DOS call); CriticalErrorNumber = DI, CriticalErrorNoted = 1
; Preserves: everything but AL; touches memory only through CS
; Clobbers: AL

bits 16
cpu 386

FAIL_CALL       equ 3

section .text

global CriticalErrorHandler
CriticalErrorHandler:
        mov     [cs:CriticalErrorNumber], di
        mov     byte [cs:CriticalErrorNoted], 1
        mov     al, FAIL_CALL
        iret

section .bss

global CriticalErrorNumber, CriticalErrorNoted
CriticalErrorNumber:    resw 1          ; the low byte is the number
CriticalErrorNoted:     resb 1

section .note.GNU-stack noalloc noexec nowrite progbits
