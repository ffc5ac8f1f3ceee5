// File offsets on Linux: 64 bits, so that files beyond 4 GiB are read and written
// where they are. The build puts this directory on the include path of host code.
#pragma once

typedef unsigned long long FileOffset;
static_assert(sizeof(FileOffset) == 8, "file offsets must hold any Linux file size");
