# add_fuzz(<name> CORPUS <dir> SOURCES <files...> MAX_LEN <bytes> SECONDS <s>
#          [REPLAY_LIBS <targets...>] [CLANG_LIBS <flags...>])
# A fuzz entry (LLVMFuzzerTestOneInput among SOURCES) in two builds:
#  - <name>_fuzz_replay, the sources with the corpus replayer that every entry shares
#    (testsupport/fuzz_replay_main.cc) under the address and undefined-behaviour
#    sanitizers, run over the kept corpus as test <name>.fuzz_corpus;
#  - fuzz-<name> (when clang is there), the libFuzzer engine over a work copy of the
#    corpus for <NAME>_FUZZ_SECONDS, a cache setting that defaults to SECONDS.
set(FUZZ_REPLAY_MAIN ${CMAKE_SOURCE_DIR}/testsupport/fuzz_replay_main.cc)
set(FUZZ_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all)
find_program(CLANGXX_PROGRAM NAMES clang++ clang++-14)

function(add_fuzz name)
  cmake_parse_arguments(FZ "" "CORPUS;MAX_LEN;SECONDS" "SOURCES;REPLAY_LIBS;CLANG_LIBS" ${ARGN})
  add_executable(${name}_fuzz_replay ${FZ_SOURCES} ${FUZZ_REPLAY_MAIN})
  target_compile_options(${name}_fuzz_replay PRIVATE ${FUZZ_SANITIZE} -g)
  target_link_options(${name}_fuzz_replay PRIVATE ${FUZZ_SANITIZE})
  target_link_libraries(${name}_fuzz_replay PRIVATE ${FZ_REPLAY_LIBS})
  add_test(NAME ${name}.fuzz_corpus COMMAND ${name}_fuzz_replay ${FZ_CORPUS})

  string(TOUPPER ${name} upper)
  set(${upper}_FUZZ_SECONDS ${FZ_SECONDS} CACHE STRING "How long fuzz-${name} runs")
  if(NOT CLANGXX_PROGRAM)
    # No command installs clang; the target says what it lacks.
    add_custom_target(fuzz-${name}
      COMMAND ${CMAKE_COMMAND} -E echo "fuzz-${name} needs clang, which is not installed:"
              "apt-get install --no-install-recommends clang libclang-rt-14-dev"
              "(the Makefile's FUZZ_PACKAGES), then configure again"
      COMMAND ${CMAKE_COMMAND} -E false
      VERBATIM USES_TERMINAL)
    return()
  endif()
  set(fuzzer ${CMAKE_BINARY_DIR}/bin/${name}_fuzz)
  set(work ${CMAKE_BINARY_DIR}/${name}-fuzz-corpus)
  add_custom_command(
    OUTPUT ${fuzzer}
    COMMAND ${CLANGXX_PROGRAM} -std=c++17 -O1 -g ${CXX_WARNINGS} -fsanitize=fuzzer,address,undefined
            -I${CMAKE_SOURCE_DIR} ${FZ_SOURCES} ${FZ_CLANG_LIBS} -o ${fuzzer}
    DEPENDS ${FZ_SOURCES}
    COMMENT "Building the ${name} fuzzer with clang")
  add_custom_target(fuzz-${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${work}
    COMMAND ${fuzzer} -max_total_time=${${upper}_FUZZ_SECONDS} -max_len=${FZ_MAX_LEN}
            ${work} ${FZ_CORPUS}
    COMMAND ${CMAKE_COMMAND} -E echo
            "to refresh the kept corpus: ${name}_fuzz -merge=1 NEW_DIR ${work}"
    DEPENDS ${fuzzer}
    USES_TERMINAL)
endfunction()
