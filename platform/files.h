// Byte-oriented file operations with a status read after each one (IOResult), the way
// the patcher checks every step. Both builds give the same contract; DOS error codes
// are the status values (2 not found, 3 path not found, 5 access denied, ...).
#pragma once

#include "platform/shortstr.h"
#include "platform/types.h"

struct File {
  int handle = -1;
};

// Open mode used by Reset: 0 read-only, 1 write-only, 2 read/write (the initial value).
extern u8 FileMode;

// Status of the last file operation, 0 for success; reading it clears it.
u16 IOResult();

void Reset(File& f, const ShortString& name);    // open an existing file in FileMode
void Rewrite(File& f, const ShortString& name);  // create, or truncate an existing file
u16 BlockRead(File& f, void* buf, u16 count);    // bytes read; fewer only at the end
u16 BlockWrite(File& f, const void* buf, u16 count);  // bytes stored; fewer: disk full
u32 FilePos(File& f);                            // offset of the next read or write
void Seek(File& f, u32 pos);                     // to an absolute offset
void Close(File& f);

// Moves a file to a new name; never replaces an existing file.
void Rename(const ShortString& from, const ShortString& to);
void Erase(const ShortString& name);

// Gives a newly created file the access rights of another; DOS files have none to give.
void InheritPermissions(File& from, File& to);
