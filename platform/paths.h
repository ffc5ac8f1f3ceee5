// File-name rules of the system the program runs on.
#pragma once

#include "platform/shortstr.h"

// Whether the file system ignores the case of names (DOS) or not (Linux).
extern const bool kNamesIgnoreCase;

// True for the characters that end a directory part: "\", "/" and ":".
inline bool IsPathSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// Splits a path into its directory part (up to and including the last separator), its
// name part (up to the first "." after that) and its extension part (the rest, dot
// included). On DOS the parts are cut to 67, 8 and 4 characters, the limits DOS names
// have; elsewhere they are kept whole.
void FSplit(const ShortString& path, ShortString& dir, ShortString& name, ShortString& ext);
