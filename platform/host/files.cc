// File operations over POSIX descriptors, reporting DOS status codes so that callers
// read the same values in both builds.

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

u8 FileMode = 2;

namespace {

u16 status;

// The DOS code closest to the system's error.
u16 DosCode(int err) {
  switch (err) {
    case 0: return 0;
    case ENOENT: return 2;   // file not found
    case ENOTDIR: return 3;  // path not found
    case EMFILE:
    case ENFILE: return 4;   // too many open files
    case EBADF: return 6;    // invalid handle
    case EXDEV: return 17;   // not the same device
    case EIO: return 30;     // read fault
    default: return 5;       // access denied
  }
}

void Fail(int err) { status = DosCode(err); }
void Succeed() { status = 0; }

}  // namespace

u16 IOResult() {
  u16 s = status;
  status = 0;
  return s;
}

void Reset(File& f, const ShortString& name) {
  int flags = FileMode == 0 ? O_RDONLY : FileMode == 1 ? O_WRONLY : O_RDWR;
  f.handle = ::open(name.CStr(), flags | O_CLOEXEC);
  if (f.handle < 0) return Fail(errno);
  struct stat st;
  if (::fstat(f.handle, &st) != 0 || !S_ISREG(st.st_mode)) {  // a directory is no file
    ::close(f.handle);
    f.handle = -1;
    return Fail(EACCES);
  }
  Succeed();
}

void Rewrite(File& f, const ShortString& name) {
  f.handle = ::open(name.CStr(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (f.handle < 0) return Fail(errno);
  Succeed();
}

u16 BlockRead(File& f, void* buf, u16 count) {
  size_t done = 0;
  while (done < count) {  // DOS reads fewer only at the end of the file
    ssize_t n = ::read(f.handle, static_cast<char*>(buf) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Fail(errno);
      return static_cast<u16>(done);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  Succeed();
  return static_cast<u16>(done);
}

u16 BlockWrite(File& f, const void* buf, u16 count) {
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::write(f.handle, static_cast<const char*>(buf) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == ENOSPC) break;  // a full disk stores fewer bytes, as on DOS
    if (n < 0) {
      Fail(errno);
      return static_cast<u16>(done);
    }
    done += static_cast<size_t>(n);
  }
  Succeed();
  return static_cast<u16>(done);
}

u32 FilePos(File& f) {
  off_t pos = ::lseek(f.handle, 0, SEEK_CUR);
  if (pos < 0) {
    Fail(errno);
    return 0;
  }
  Succeed();
  return static_cast<u32>(pos);
}

void Seek(File& f, u32 pos) {
  if (::lseek(f.handle, static_cast<off_t>(pos), SEEK_SET) < 0) return Fail(errno);
  Succeed();
}

void Close(File& f) {
  int rc = ::close(f.handle);
  f.handle = -1;
  if (rc != 0) return Fail(errno);
  Succeed();
}

void Rename(const ShortString& from, const ShortString& to) {
  // POSIX rename would replace an existing file; this one must not.
  if (::renameat2(AT_FDCWD, from.CStr(), AT_FDCWD, to.CStr(), RENAME_NOREPLACE) == 0)
    return Succeed();
  if (errno != EINVAL && errno != ENOSYS) return Fail(errno);
  // File systems without RENAME_NOREPLACE: a hard link fails when the name is taken.
  if (::link(from.CStr(), to.CStr()) != 0) return Fail(errno);
  if (::unlink(from.CStr()) != 0) {
    int err = errno;
    ::unlink(to.CStr());
    return Fail(err);
  }
  Succeed();
}

void Erase(const ShortString& name) {
  if (::unlink(name.CStr()) != 0) return Fail(errno);
  Succeed();
}

void InheritPermissions(File& from, File& to) {
  struct stat st;
  if (::fstat(from.handle, &st) != 0) return Fail(errno);
  if (::fchmod(to.handle, st.st_mode & 07777) != 0) return Fail(errno);
  Succeed();
}
