# What comes from outside the repository, one setting each, both optional:
#   DOS_IMAGE  a DOS system floppy image (boot sector, kernel, COMMAND.COM): the FreeDOS
#              tests and benchmarks boot from it, the service floppy takes its system files
#   FLIC_DIR   a directory of extra FLI/FLC animation files, an extra run of the decoder
#              tests and figures
# The Makefile holds their defaults and passes them on every configure (make ...
# DOS_IMAGE=path FLIC_DIR=path); CMake run by hand takes -D, empty meaning none. Tests and
# benchmarks get them as environment variables of the same names, and one whose input is
# missing exits 77 (skipped) with the reason.
set(DOS_IMAGE "" CACHE FILEPATH "DOS system floppy image; empty: none")
set(FLIC_DIR "" CACHE PATH "Directory of extra FLIC animation files; empty: none")
set(OUTSIDE_ENVIRONMENT "DOS_IMAGE=${DOS_IMAGE}" "FLIC_DIR=${FLIC_DIR}")
