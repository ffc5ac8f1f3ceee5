; FRAMEDEC.EXE: the routines as a loadable code image behind an MZ header.

        cpu     286
        bits    16

%include "mzheader.inc"

        section header start=0
        MZ_HEADER image_size

        section code follows=header vstart=0
image_start:
%include "routines.asm"
image_end:
image_size equ image_end - image_start
