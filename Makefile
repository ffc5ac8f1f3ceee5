# The two commands of the project (see README.md):
#   make run   builds everything and runs the main job in DOSBox
#   make test  builds everything and runs all tests
# Both install the Debian packages they need that a fresh machine lacks first.

BUILD ?= build
JOBS ?= $(shell nproc)

# What comes from outside the repository (README: "What comes from outside"), one
# setting each, both optional: `make test DOS_IMAGE=/path/to/floppy.img FLIC_DIR=/path`.
# CMake gets them on every configure and hands them to the tests and benchmarks as
# environment variables of the same names.
#   DOS_IMAGE  a DOS system floppy image: the FreeDOS tests and benchmarks boot from it,
#              the service floppy takes its boot code, kernel and shell from it
#   FLIC_DIR   a directory of extra FLI/FLC animation files for the decoder's tests
default_DOS_IMAGE = $(abspath $(CURDIR)/../shared/dos/freedos722.img)
default_FLIC_DIR = $(abspath $(CURDIR)/../shared/flic)
# A directory of the operator's own files for the service floppy (drivers, their
# CONFIG.SYS and AUTOEXEC.BAT lines); empty: none.
default_EXTRA =
# The menu file of the build (README: "Your own menu"); empty: menu/default.menu.
default_MENU =

# Kept settings: one given on the command line holds for the commands after it until it
# is given again, so that `make boot` and `make iso` use the floppy as `make floppy`
# was told to make it; given empty (`EXTRA=`) it is back at its default. They are kept
# as absolute paths in $(SETTINGS_FILE) (`make clean` forgets them); a path that is not
# there is not kept (the one kept before stays). One from the environment serves when
# none is kept, and is not kept itself.
KEPT_SETTINGS = DOS_IMAGE FLIC_DIR EXTRA MENU
SETTINGS_FILE = $(BUILD)/settings.mk
-include $(SETTINGS_FILE)
SETTINGS_GIVEN := $(foreach s,$(KEPT_SETTINGS),$(if $(filter command line,$(origin $s)),$s))
define keep_setting
ifneq ($(filter $1,$(SETTINGS_GIVEN)),)
given_$1 := $$(if $$($1),$$(abspath $$($1)))
kept_$1 := $$(if $$($1),$$(if $$(wildcard $$($1)),$$(given_$1),$$(kept_$1)))
override $1 := $$(or $$(given_$1),$$(default_$1))
else ifeq ($(origin $1),environment)
$1 := $$(or $$(kept_$1),$$($1))
else
$1 := $$(or $$(kept_$1),$$(default_$1))
endif
endef
$(foreach s,$(KEPT_SETTINGS),$(eval $(call keep_setting,$s)))
ifneq ($(SETTINGS_GIVEN),)
$(shell mkdir -p $(BUILD))
$(file >$(SETTINGS_FILE),# The settings make keeps (make NAME=value changes one, make NAME= sets it back).)
$(foreach s,$(KEPT_SETTINGS),$(if $(kept_$s),$(file >>$(SETTINGS_FILE),kept_$s = $(subst $$,$$$$,$(kept_$s)))))
endif
# Where a setting comes from, for the line a command prints.
setting_from = $(if $(filter $1,$(SETTINGS_GIVEN)),$(if $(given_$1),given now,default),$(if \
  $(kept_$1),kept,$(if $(filter environment,$(origin $1)),from the environment,default)))
OUTSIDE = -DDOS_IMAGE="$(abspath $(DOS_IMAGE))" -DFLIC_DIR="$(abspath $(FLIC_DIR))" \
  -DKERBEL_MENU="$(if $(MENU),$(abspath $(MENU)))"
# The floppy: a default image that is not there means a floppy without system files; a
# named one that is not there is an error.
FLOPPY_DOS_IMAGE = $(if $(filter $(abspath $(default_DOS_IMAGE)),$(abspath $(DOS_IMAGE))),$(wildcard $(DOS_IMAGE)),$(DOS_IMAGE))
FLOPPY_SETTINGS = DOS_IMAGE=$(or $(FLOPPY_DOS_IMAGE),none) ($(call setting_from,DOS_IMAGE)$(if \
  $(FLOPPY_DOS_IMAGE),,: $(abspath $(DOS_IMAGE)) is not there)), EXTRA=$(or $(EXTRA),none) \
  ($(call setting_from,EXTRA)), MENU=$(or $(MENU),menu/default.menu) ($(call setting_from,MENU))

# Runs a Python script with the DOS machines package (machines/) and the machines' own
# programs, in the environment the build writes for the tests too (cmake/machines.cmake).
MACHINES_PYTHON = $(BUILD)/bin/machines-python
# What `make boot` starts the PC from: floppy (SERVICE.IMG) or iso (SERVICE.ISO in the CD drive).
MEDIA ?= floppy

# The Debian packages each command needs (Debian 12 "bookworm"), installed without their
# recommended packages when missing; a command installs only its own lists.
#   BUILD_PACKAGES   every command: the compilers, the libraries and fonts the build uses
#                    (the shell screen's text font comes from console-setup-linux)
#   RUN_PACKAGES     make run, make play, make test, make bench: DOSBox, and the private
#                    X server, keys and screenshots of a run without a display
#   FLOPPY_PACKAGES  make floppy, make iso, make boot, make test, make bench: the disk
#                    images and the CD image
#   TEST_PACKAGES    make test, make bench: the PC emulators (QEMU, Bochs with its BIOS,
#                    VGA BIOS and X display), the Pascal compiler of the entry include test
#   BOOT_PACKAGES    make boot: the PC emulator and its window
#   FUZZ_PACKAGES    no command: clang for the fuzzers (cmake --build build --target fuzz-flicdec)
BUILD_PACKAGES = cmake ninja-build g++ pkg-config nasm python3 libgtest-dev libpng-dev \
  libfreetype-dev libunicorn-dev fonts-dejavu-core fonts-dejavu-extra xfonts-base \
  console-setup-linux
RUN_PACKAGES = dosbox xvfb xdotool imagemagick
FLOPPY_PACKAGES = mtools xorriso
TEST_PACKAGES = qemu-system-x86 fp-compiler bochs bochsbios vgabios bochs-x
BOOT_PACKAGES = qemu-system-x86 qemu-system-gui
FUZZ_PACKAGES = clang libclang-rt-14-dev
GOALS = $(or $(MAKECMDGOALS),all)
PACKAGES = $(sort $(BUILD_PACKAGES) \
  $(if $(filter run play test bench,$(GOALS)),$(RUN_PACKAGES)) \
  $(if $(filter floppy iso boot test bench,$(GOALS)),$(FLOPPY_PACKAGES)) \
  $(if $(filter test bench,$(GOALS)),$(TEST_PACKAGES)) \
  $(if $(filter boot,$(GOALS)),$(BOOT_PACKAGES)) \
  $(if $(filter web,$(GOALS)),$(FLOPPY_PACKAGES) $(WEB_PACKAGES)) \
  $(if $(filter test bench,$(GOALS)),$(WEB_PACKAGES) $(BROWSER_PACKAGES)))

.PHONY: all deps build run play test bench floppy iso boot web clean floppy-settings

all: build

# The floppy's settings are checked before any package is installed (also under -j).
deps: $(if $(filter floppy iso boot,$(GOALS)),floppy-settings)
	@sh scripts/install_packages.sh "make $(GOALS)" $(PACKAGES)

build: deps
	cmake -S . -B $(BUILD) -G Ninja $(OUTSIDE)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(MACHINES_PYTHON) scripts/run_dosbox.py --build $(BUILD)

# An animation played by FDPLAY.EXE in DOSBox: FILE=path, by default the project's own
# SCENE.FLI (build/flic), else the first animation of FLIC_DIR.
FILE ?=
play: build
	$(MACHINES_PYTHON) scripts/play_dosbox.py --build $(BUILD) --file "$(FILE)" \
	  --dir $(BUILD)/flic/SCENE.FLI --dir $(BUILD)/flic --dir "$(abspath $(FLIC_DIR))"

# After the run, the skipped tests with their reasons; the exit code is CTest's.
test: build
	@rc=0; ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) \
	  --output-junit $(abspath $(BUILD))/Testing/results.xml || rc=$$?; \
	python3 scripts/list_skips.py $(BUILD)/Testing/results.xml; exit $$rc

# Before anything is installed or built: the floppy's settings, and what cannot work
# with them (a named DOS image that is not there; make boot without a DOS image).
floppy-settings:
	@echo "make $(GOALS): the service floppy with $(FLOPPY_SETTINGS)"
	@$(if $(and $(DOS_IMAGE),$(FLOPPY_DOS_IMAGE),$(if $(wildcard $(FLOPPY_DOS_IMAGE)),,x)),\
	  echo "make $(GOALS): DOS image $(FLOPPY_DOS_IMAGE) not found"; exit 1)
	@$(if $(and $(filter boot,$(GOALS)),$(if $(FLOPPY_DOS_IMAGE),,x)),\
	  echo "make boot: without a DOS image the floppy does not boot; give one:" \
	    "make boot DOS_IMAGE=/path/to/dos-floppy.img (it is kept for later commands)"; exit 1)

# build/floppy/SERVICE.IMG: the service floppy (1.44 MB), bootable with DOS_IMAGE.
floppy: floppy-settings build
	$(MACHINES_PYTHON) disk/mkfloppy.py --build $(BUILD) --dos-image "$(FLOPPY_DOS_IMAGE)" \
	  --extra "$(EXTRA)"

# build/floppy/SERVICE.ISO: a CD that boots the service floppy as drive A:.
iso: floppy
	$(MACHINES_PYTHON) disk/mkiso.py $(BUILD)/floppy/SERVICE.IMG $(BUILD)/floppy/SERVICE.ISO

# The service floppy (MEDIA=iso: the CD) in QEMU with a hard disk C: of stand-in tools.
boot: $(if $(filter iso,$(MEDIA)),iso,floppy)
	$(MACHINES_PYTHON) scripts/boot_qemu.py --build $(BUILD) --media $(MEDIA)

# Every benchmark runs, whatever the others did; the end says which were skipped and why.
bench: build
	@python3 scripts/run_benches.py $(BUILD)

# --- The service disk in a browser -------------------------------------------------
#   WEB_PACKAGES      make web, make test, make bench: npm (it installs the emulator
#                     pinned in web/package-lock.json) and the BIOS and VGA BIOS the
#                     page ships (seabios)
#   BROWSER_PACKAGES  make test, make bench: the browser the browser PC runs in
WEB_PACKAGES = nodejs npm seabios
BROWSER_PACKAGES = chromium
# The port `make web` serves the page on (127.0.0.1 only).
WEB_PORT ?= 8086

# build/web/: the page that boots the service floppy in a browser, then served on
# 127.0.0.1 until Ctrl-C; the folder also works from any static web server.
web: floppy
	$(MACHINES_PYTHON) web/mkweb.py --build $(BUILD)
	$(MACHINES_PYTHON) scripts/serve_web.py --build $(BUILD) --port $(WEB_PORT)

clean:
	rm -rf $(BUILD)
