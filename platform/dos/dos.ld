/* Flat tiny-model image: one 64 KB segment whose first 256 bytes are the PSP. The
   image (code and initialised data) is what the MZ file holds; uninitialised data,
   stack and heap follow it and are claimed through the header's memory fields. The
   heap comes last: the header's minimum ends at the stack's top, its maximum at the
   heap's end, and a program that DOS gives less than the maximum still starts, with
   the heap cut at the end of its block. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.start))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data : {
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT(.init_array.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
    *(.data .data.*)
  }
  __image_end = .;
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(4);
    __bss_end = .;
  }
  . = ALIGN(4);
  __stack_bottom = .;
  . = . + __stack_size;
  __stack_top = .;
  . = ALIGN(16);
  __heap_start = .;
  . = . + __heap_size;
  __heap_end = .;
  ASSERT(__heap_end <= 0xFFF0, "the program does not fit into its 64 KB segment")
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu*) }
}
