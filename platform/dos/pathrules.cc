#include "platform/paths.h"

// DOS names: case-insensitive, 8.3, directory part of at most 67 characters.
extern const bool kNamesIgnoreCase = true;
extern const int kDirPartMax = 67, kNamePartMax = 8, kExtPartMax = 4;
