; FDPLAY's checks of pixel chunks for frames of one segment and its one-pass repairs of
; BYTE_RUN count bytes and DELTA_FLC last-pixel words (segment_checks.inc), called from
; compiled code with the block's address in EAX (regparm).

bits 16
cpu 386

section .text

global CheckSegmentPixels
global RepairSegmentByteRun
global RepairSegmentWordDelta
%include "framedec/segment_checks.inc"

section .note.GNU-stack noalloc noexec nowrite progbits
