// Where `flicdec --image` takes the routine image from: the file given with --framedec;
// else FRAMEDEC.EXE beside the flicdec program, as a user keeps the two together; else
// in the folder dos/ beside the program's folder, as the build folder holds them
// (bin/flicdec and dos/FRAMEDEC.EXE).
#pragma once

#include <string>

namespace flicdec {

// The folder of the running program (from /proc/self/exe, else from argv[0]).
std::string ProgramFolder(const char* argv0);

// The image's path; false with a message naming the places looked at when --framedec
// was not given and neither place holds FRAMEDEC.EXE.
bool FindImage(const std::string& given, const std::string& programFolder, std::string* path,
               std::string* error);

}  // namespace flicdec
