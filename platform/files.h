// Byte-oriented file operations with a status read after each one (IOResult), the way
// the patcher checks every step. Both builds give the same contract; DOS error codes
// are the status values (2 not found, 3 path not found, 5 access denied, ...).
#pragma once

#include "platform/shortstr.h"
#include "platform/types.h"

// FileOffset: as wide as the system's file positions (32 bits on DOS, 64 on Linux);
// each platform's directory holds its definition.
#include "fileoffset.h"

struct File {
  int handle = -1;
};

// Open mode used by Reset: 0 read-only, 1 write-only, 2 read/write (the initial value).
extern u8 FileMode;

// Status of the last file operation, 0 for success; reading it clears it.
u16 IOResult();

// Opens an existing file in FileMode. On Linux only a regular file opens: a directory,
// FIFO or device fails (status 5) without being opened.
void Reset(File& f, const ShortString& name);
void Rewrite(File& f, const ShortString& name);  // create, or truncate an existing file
u16 BlockRead(File& f, void* buf, u16 count);    // bytes read; fewer only at the end
u16 BlockWrite(File& f, const void* buf, u16 count);  // bytes stored; fewer: disk full
FileOffset FilePos(File& f);                     // offset of the next read or write
void Seek(File& f, FileOffset pos);              // to an absolute offset
FileOffset FileSize(File& f);                    // its length; the position stays
void Close(File& f);

// Moves a file to a new name; never replaces an existing file.
void Rename(const ShortString& from, const ShortString& to);
void Erase(const ShortString& name);

// Gives a newly created file the access rights of another: on Linux its permission
// bits, and its owner and group as far as the system allows; DOS files have none.
void InheritPermissions(File& from, File& to);
