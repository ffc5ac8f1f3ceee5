/*
 * Finds the byte with memchr and turns the returned pointer into an index.
 */
#include "platform/memscan.h"

#include <cstring>

u16 FindByte(const u8* data, u16 count, u8 value) {
  const void* hit = std::memchr(data, value, count);
  return hit ? static_cast<u16>(static_cast<const u8*>(hit) - data) : count;
}
