// Whether DOS can start a tool by a path below the root of a drive.
#pragma once

#include <string>

namespace mkmenu {

// The longest folder part DOS keeps, from the root's "\" to the last "\" included.
constexpr int kMaxFolderPart = 64;

// "" when DOS can use `path` (ASCII) as the tool's path after "X:\"; else why not, e.g.
// "\"LONGNAME1\" is longer than 8 characters". Every part an 8.3 name of the characters
// DOS allows, no device name, no drive, no "." or "..", a .EXE or .COM file at the end.
std::string ToolPathFault(const std::string& path);

}  // namespace mkmenu
