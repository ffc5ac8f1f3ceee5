# add_python_test(<name> <script> [ARGS ...] [LABELS ...] [TIMEOUT <s>])
# Registers a Python test that runs on the host only (host tools, files the build made).
# Tests of DOS programs on the machines are registered with add_dos_test()
# (cmake/machines.cmake). The machines package is on PYTHONPATH here too, for its checks
# and verdict line; a script that cannot run here (no tmpfs, say) exits with 77 and is
# reported skipped.
function(add_python_test name script)
  cmake_parse_arguments(PT "" "TIMEOUT" "ARGS;LABELS" ${ARGN})
  add_test(NAME ${name} COMMAND ${Python3_EXECUTABLE} ${script} ${PT_ARGS})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${MACHINES_ENVIRONMENT}"
    SKIP_RETURN_CODE 77)
  if(PT_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${PT_LABELS}")
  endif()
  if(PT_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${PT_TIMEOUT})
  endif()
endfunction()
