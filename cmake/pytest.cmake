# add_python_test(<name> <script> [ARGS ...] [LABELS ...] [TIMEOUT <s>])
# Registers a Python test of real DOS programs. The test support modules (the DOSBox
# harness and its checks in tests/dosbox, the PC-emulator bench in tests/qemu) are on
# PYTHONPATH for every such test, so no script changes its own import path. A script
# that cannot run here (no DOS image, no tmpfs) exits with 77 and is reported skipped.
set(TEST_PYTHONPATH "${CMAKE_SOURCE_DIR}/tests/dosbox:${CMAKE_SOURCE_DIR}/tests/qemu")
function(add_python_test name script)
  cmake_parse_arguments(PT "" "TIMEOUT" "ARGS;LABELS" ${ARGN})
  add_test(NAME ${name} COMMAND ${Python3_EXECUTABLE} ${script} ${PT_ARGS})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "PYTHONPATH=${TEST_PYTHONPATH}"
    SKIP_RETURN_CODE 77)
  if(PT_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${PT_LABELS}")
  endif()
  if(PT_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${PT_TIMEOUT})
  endif()
endfunction()
