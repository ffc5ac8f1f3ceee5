// File operations over POSIX descriptors, reporting DOS status codes so that callers
// read the same values in both builds.

#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <vector>

#include "platform/files.h"
#include "platform/iostatus.h"

namespace {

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
    case ENOSPC: return 39;  // disk full
    default: return 5;       // access denied
  }
}

void Fail(int err) { IoStatus = DosCode(err); }
void Succeed() { IoStatus = 0; }

// Files made by Rewrite are written through a write-behind buffer: callers write in
// 16 KiB blocks, and on Linux a system call per block costs more than the copying
// itself. The buffer goes out when full and before anything that needs the file as
// written (position, seek, read, close); a failure then is that call's failure, so a
// full disk still fails the copy.
constexpr size_t kWriteBehind = 256 * 1024;
std::map<int, std::vector<u8>> writeBehind;

// Writes all of data; 0, or the error. A full disk is an error here: the bytes that do
// not fit were accepted by earlier calls.
int WriteOut(int fd, const u8* data, size_t count) {
  while (count > 0) {
    ssize_t n = ::write(fd, data, count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    data += n;
    count -= static_cast<size_t>(n);
  }
  return 0;
}

// Empties the file's write-behind buffer; false (with the status set) on failure.
bool Flush(File& f) {
  auto it = writeBehind.find(f.handle);
  if (it == writeBehind.end() || it->second.empty()) return true;
  int err = WriteOut(f.handle, it->second.data(), it->second.size());
  it->second.clear();
  if (err == 0) return true;
  Fail(err);
  return false;
}

// Modes to give files again as they are closed: a write by a process without the
// right to set IDs clears the set-ID bits that InheritPermissions gave.
std::map<int, mode_t> modeAtClose;

}  // namespace

void Reset(File& f, const ShortString& name) {
  // Only a regular file is a file here. A FIFO or a device is refused before anything
  // opens it: its open can wait for ever (a FIFO without a writer) or act on the device.
  struct stat st;
  if (::stat(name.CStr(), &st) != 0) return Fail(errno);
  if (!S_ISREG(st.st_mode)) return Fail(EACCES);  // a directory is no file either
  int flags = FileMode == 0 ? O_RDONLY : FileMode == 1 ? O_WRONLY : O_RDWR;
  // Non-blocking, in case the name was given to a FIFO since the stat.
  f.handle = ::open(name.CStr(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (f.handle < 0) return Fail(errno);
  if (::fstat(f.handle, &st) != 0 || !S_ISREG(st.st_mode) ||
      ::fcntl(f.handle, F_SETFL, flags) != 0) {
    ::close(f.handle);
    f.handle = -1;
    return Fail(EACCES);
  }
  Succeed();
}

void Rewrite(File& f, const ShortString& name) {
  f.handle = ::open(name.CStr(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (f.handle < 0) return Fail(errno);
  writeBehind[f.handle].reserve(kWriteBehind);
  Succeed();
}

u16 BlockRead(File& f, void* buf, u16 count) {
  if (!Flush(f)) return 0;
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
  auto it = writeBehind.find(f.handle);
  if (it != writeBehind.end()) {
    if (it->second.size() + count > kWriteBehind && !Flush(f)) return 0;
    const u8* bytes = static_cast<const u8*>(buf);
    it->second.insert(it->second.end(), bytes, bytes + count);
    Succeed();
    return count;
  }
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

FileOffset FilePos(File& f) {
  if (!Flush(f)) return 0;
  off_t pos = ::lseek(f.handle, 0, SEEK_CUR);
  if (pos < 0) {
    Fail(errno);
    return 0;
  }
  Succeed();
  return static_cast<FileOffset>(pos);
}

void Seek(File& f, FileOffset pos) {
  if (!Flush(f)) return;
  if (pos > static_cast<FileOffset>(INT64_MAX)) return Fail(EINVAL);
  if (::lseek(f.handle, static_cast<off_t>(pos), SEEK_SET) < 0) return Fail(errno);
  Succeed();
}

FileOffset FileSize(File& f) {
  if (!Flush(f)) return 0;
  struct stat st;
  if (::fstat(f.handle, &st) != 0) {
    Fail(errno);
    return 0;
  }
  Succeed();
  return static_cast<FileOffset>(st.st_size);
}

void Close(File& f) {
  bool flushed = Flush(f);
  writeBehind.erase(f.handle);
  auto mode = modeAtClose.find(f.handle);
  if (mode != modeAtClose.end()) {
    ::fchmod(f.handle, mode->second);  // the rights are no part of the copy's success
    modeAtClose.erase(mode);
  }
  int rc = ::close(f.handle);
  f.handle = -1;
  if (!flushed) return;  // the status says why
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
  // Owner and group as far as the system lets this process give them (all of it as
  // root, the group to one of its members), as "cp -p" does; a file it cannot give
  // stays its maker's. The mode goes last, because a change of owner clears the
  // set-ID bits, and a set-ID bit is kept only with the owner or group it names:
  // under anyone else it would hand out that one's rights.
  mode_t mode = st.st_mode & 07777;
  bool ownerKept = ::fchown(to.handle, st.st_uid, st.st_gid) == 0;
  bool groupKept = ownerKept || ::fchown(to.handle, static_cast<uid_t>(-1), st.st_gid) == 0;
  if (!ownerKept) mode &= ~static_cast<mode_t>(S_ISUID);
  if (!groupKept) mode &= ~static_cast<mode_t>(S_ISGID);
  if (::fchmod(to.handle, mode) != 0) return Fail(errno);
  if (mode & (S_ISUID | S_ISGID)) modeAtClose[to.handle] = mode;
  Succeed();
}
