# The DOS machines of the tests (the Python package machines/): DOSBox, and PCs with a real
# DOS kernel in QEMU and in Bochs. Everything that runs a script over them takes its
# environment from here: the root of the tree on PYTHONPATH (the package, and beside it
# disk/diskimage.py and testsupport/flicgen.py), the directory of the machines' own
# programs (TELL.COM, STOP.COM), the inputs from outside (cmake/outside.cmake: the DOS
# system floppy image of the PCs, the extra animation files), and compiled modules kept
# in the build tree, never beside the sources.
set(MACHINE_NAMES dosbox qemu bochs browser)
set(MACHINE_PROGRAM_DIR ${CMAKE_BINARY_DIR}/machines)
file(MAKE_DIRECTORY ${MACHINE_PROGRAM_DIR})
# The browser PC's page (web/CMakeLists.txt) and its DevTools client.
set(WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/web-page)
set(WEB_NPM_DIR ${CMAKE_BINARY_DIR}/npm)
set(MACHINES_ENVIRONMENT
  "PYTHONPATH=${CMAKE_SOURCE_DIR}"
  "MACHINE_PROGRAMS=${MACHINE_PROGRAM_DIR}"
  "WEB_PAGE=${WEB_PAGE_DIR}"
  "WEB_NPM=${WEB_NPM_DIR}"
  "PYTHONPYCACHEPREFIX=${CMAKE_BINARY_DIR}/pycache"
  ${OUTSIDE_ENVIRONMENT})

# The same environment for the Makefile's commands (make run, make floppy, make boot):
# BUILD/machines-python runs a Python script with it.
string(REPLACE ";" "' '" MACHINES_ENVIRONMENT_SHELL "'${MACHINES_ENVIRONMENT}'")
set(MACHINES_PYTHON ${CMAKE_BINARY_DIR}/bin/machines-python)
file(WRITE ${MACHINES_PYTHON}
  "#!/bin/sh\nexec env ${MACHINES_ENVIRONMENT_SHELL} ${Python3_EXECUTABLE} \"$@\"\n")
file(CHMOD ${MACHINES_PYTHON} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# How long one run may take on each machine when the test names no time of its own
# (the PCs boot a DOS kernel first).
set(MACHINE_TIMEOUT_dosbox 120)
set(MACHINE_TIMEOUT_qemu 300)
set(MACHINE_TIMEOUT_bochs 300)
set(MACHINE_TIMEOUT_browser 300)

# add_dos_test(AREA <area> BEHAVIOUR <behaviour> SCRIPT <script.py>
#              MACHINES <dosbox|qemu|bochs|browser>... [ARGS ...] [TIMEOUT <s>] [LABELS ...])
# Registers the scenario of <script.py> once per machine as <area>.<behaviour>.<machine>,
# run as `script.py --machine <machine> ARGS...` and labelled with the machine's name.
# In ARGS, <machine> stands for the machine's name (an output directory of its own, say).
# A run that cannot happen here (no DOS image for a PC, a missing emulator) exits with
# 77 and is reported skipped.
function(add_dos_test)
  cmake_parse_arguments(T "" "AREA;BEHAVIOUR;SCRIPT;TIMEOUT" "MACHINES;ARGS;LABELS" ${ARGN})
  if(NOT T_AREA OR NOT T_BEHAVIOUR OR NOT T_SCRIPT OR NOT T_MACHINES)
    message(FATAL_ERROR "add_dos_test needs AREA, BEHAVIOUR, SCRIPT and MACHINES")
  endif()
  get_filename_component(script ${T_SCRIPT} ABSOLUTE)
  foreach(machine ${T_MACHINES})
    if(NOT machine IN_LIST MACHINE_NAMES)
      message(FATAL_ERROR "add_dos_test: no machine '${machine}' (${MACHINE_NAMES})")
    endif()
    set(name ${T_AREA}.${T_BEHAVIOUR}.${machine})
    string(REPLACE "<machine>" "${machine}" args "${T_ARGS}")
    add_test(NAME ${name} COMMAND ${Python3_EXECUTABLE} ${script} --machine ${machine} ${args})
    set(timeout ${MACHINE_TIMEOUT_${machine}})
    if(T_TIMEOUT)
      set(timeout ${T_TIMEOUT})
    endif()
    # An emulator keeps a core busy, and its display, screenshots and disk tools want
    # another: counted as two, so that ctest -j never gives a machine less than it needs.
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "${MACHINES_ENVIRONMENT}"
      SKIP_RETURN_CODE 77
      LABELS "${machine};${T_LABELS}"
      TIMEOUT ${timeout}
      PROCESSORS 2)
  endforeach()
endfunction()
