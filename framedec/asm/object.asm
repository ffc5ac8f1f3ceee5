; FRAMEDEC.OBJ: the same routines as an OMF object for players that bind by name.

        cpu     286
        bits    16

%define EXPORT_NAMES

        segment CODE public class=CODE use16
%include "routines.asm"
