// Loaded into the host dlypatch with LD_PRELOAD by the break test: sends the program a
// signal at a chosen block, as a Ctrl-C in a terminal or a system going down would come
// in the middle of a copy. SIGNAL_AT_READ="SIGNAL N" sends signal number SIGNAL to the
// process right after its N-th read from a file descriptor above 2: the copy reads its
// source one 16,384-byte block a call (its writes go out in larger pieces). Without the
// variable nothing is sent.

#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

int signalToSend, readsLeft = -1;

void ReadSetting() {
  static bool read;
  if (read) return;
  read = true;
  const char* setting = getenv("SIGNAL_AT_READ");
  if (!setting) return;
  char* end;
  signalToSend = static_cast<int>(strtol(setting, &end, 10));
  readsLeft = static_cast<int>(strtol(end, nullptr, 10));
}

}  // namespace

extern "C" ssize_t read(int fd, void* data, size_t count) {
  using Read = ssize_t (*)(int, void*, size_t);
  static Read real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
  ssize_t n = real(fd, data, count);
  ReadSetting();
  if (fd > 2 && readsLeft > 0 && --readsLeft == 0) kill(getpid(), signalToSend);
  return n;
}
