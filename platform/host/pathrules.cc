#include "platform/paths.h"

// Linux names: case-sensitive, parts limited only by the short string.
extern const bool kNamesIgnoreCase = false;
extern const int kDirPartMax = 255, kNamePartMax = 255, kExtPartMax = 255;
