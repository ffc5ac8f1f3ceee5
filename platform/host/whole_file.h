// Reads a whole file into memory: the one file reader of the host tools and of the
// emulator harness, which take their inputs whole.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

// The bytes of the file at `path` (an empty file gives none); false with the system's
// reason in `error` when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<u8>* bytes, std::string* error);
