; FDPLAY's checks of pixel chunks for frames of one segment (segment_checks.inc),
; called from compiled code with the block's address in EAX (regparm).

bits 16
cpu 386

section .text

global CheckSegmentPixels
%include "framedec/segment_checks.inc"

section .note.GNU-stack noalloc noexec nowrite progbits
