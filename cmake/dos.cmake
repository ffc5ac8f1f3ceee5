# DOS programs: the same g++ in -m16 mode, freestanding, linked into one flat tiny-model
# segment (code, data, heap and stack together, PSP at offset 0) and wrapped into an MZ
# file by mzwrap, which also sets the memory budget in the header.

set(DOS_CXX_FLAGS
  -m16 -march=i386 -Os
  -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-pie
  -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-threadsafe-statics
  -fno-stack-protector -fcf-protection=none -fno-use-cxa-atexit
  -mregparm=3 -mpreferred-stack-boundary=2 -mno-sse -mno-mmx -mno-80387
  -ffunction-sections -fdata-sections
  -Wstack-usage=2048 -Werror)
# -Wstack-usage: no function may take more than half of the smallest stack a program
# has (4096 bytes); a program's own sources, half of its own stack (add_dos_program).
# A frame that large (string temporaries, callers inlined) overruns the stack silently
# into the data below it.
set(DOS_LINKER_SCRIPT ${CMAKE_SOURCE_DIR}/platform/dos/dos.ld)

# Applies the DOS compile flags to a target's C++ sources (NASM sources keep theirs).
function(dos_compile_options target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${DOS_CXX_FLAGS}>)
  # platform/dos holds the DOS side of the types that differ by platform (fileoffset.h).
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/platform/dos)
endfunction()

# The menu program's memory budget, one setting each: the DOS link and the MZ header of
# KERBEL.EXE take them, and the host twin of the run time gives its heap the same size.
set(KERBEL_STACK_BYTES 9000 CACHE STRING "Stack of KERBEL.EXE in bytes")
set(KERBEL_HEAP_BYTES 6000 CACHE STRING "Most heap of KERBEL.EXE in bytes (also the host twin's heap)")

# add_dos_program(<target> OUTPUT <NAME.EXE> STACK <bytes> HEAP <bytes> [DIR <dir>] SOURCES ...)
# Builds <dir>/<NAME.EXE> from the sources plus the DOS runtime. The directory is
# ${DOS_OUTPUT_DIR} (the shipped programs) unless given; test programs go to
# ${DOS_TEST_DIR}.
set(DOS_TEST_DIR ${CMAKE_BINARY_DIR}/dos-tests)
file(MAKE_DIRECTORY ${DOS_TEST_DIR})
function(add_dos_program target)
  cmake_parse_arguments(P "" "OUTPUT;STACK;HEAP;DIR" "SOURCES" ${ARGN})
  if(NOT P_DIR)
    set(P_DIR ${DOS_OUTPUT_DIR})
  endif()
  if(NOT P_STACK)
    set(P_STACK 4096)
  endif()
  if(NOT P_HEAP)
    set(P_HEAP 0)
  endif()
  add_executable(${target} ${P_SOURCES} $<TARGET_OBJECTS:dosrt>)
  dos_compile_options(${target})
  math(EXPR frame_limit "${P_STACK} / 2")
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wstack-usage=${frame_limit}>)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/dos-elf
    SUFFIX ".elf"
    LINK_DEPENDS ${DOS_LINKER_SCRIPT})
  target_link_options(${target} PRIVATE
    -m16 -nostdlib -static -no-pie
    -Wl,-T,${DOS_LINKER_SCRIPT}
    -Wl,--defsym,__stack_size=${P_STACK}
    -Wl,--defsym,__heap_size=${P_HEAP}
    -Wl,--gc-sections -Wl,--build-id=none -Wl,-z,noexecstack -Wl,--no-warn-rwx-segments
    -Wl,-Map,${CMAKE_BINARY_DIR}/dos-elf/${target}.map)
  # The MZ file is its own build step, so that it is made again whenever it is missing.
  set(exe ${P_DIR}/${P_OUTPUT})
  add_custom_command(OUTPUT ${exe}
    COMMAND mzwrap $<TARGET_FILE:${target}> ${exe}
    DEPENDS ${target} mzwrap
    COMMENT "Wrapping ${P_OUTPUT}"
    VERBATIM)
  add_custom_target(${target}_mz ALL DEPENDS ${exe})
endfunction()

# The BIOS data area's fields as NASM constants, written at build time from the C++
# layout (platform/dos/memareas.h) by platform/dos/biosfields.cc: the one declaration
# both languages read. Every assembly source may %include "generated/biosfields.inc".
set(BIOS_FIELDS_INC ${GENERATED_DIR}/biosfields.inc)

# add_flat_binary(<target> OUTPUT <path> SOURCE <file.asm> [INCLUDE <dir>] [DEPENDS ...])
# Assembles a flat binary (`nasm -f bin`: a .COM file, or an image with its own header)
# into <path>, with the tree's NASM warnings; <target> builds it with `all`. INCLUDE is
# the directory of its %include files (default: the source's own; the build tree's
# generated includes are found too), DEPENDS the files beside the source that a change
# of must assemble it again.
function(add_flat_binary target)
  cmake_parse_arguments(F "" "OUTPUT;SOURCE;INCLUDE" "DEPENDS" ${ARGN})
  get_filename_component(source ${F_SOURCE} ABSOLUTE)
  if(NOT F_INCLUDE)
    get_filename_component(F_INCLUDE ${source} DIRECTORY)
  endif()
  get_filename_component(name ${F_OUTPUT} NAME)
  add_custom_command(OUTPUT ${F_OUTPUT}
    COMMAND ${CMAKE_ASM_NASM_COMPILER} ${NASM_WARNINGS} -f bin -I${F_INCLUDE}/
            -I${CMAKE_BINARY_DIR}/ -o ${F_OUTPUT} ${source}
    DEPENDS ${source} ${F_DEPENDS} ${BIOS_FIELDS_INC}
    COMMENT "Assembling ${name}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${F_OUTPUT})
endfunction()
