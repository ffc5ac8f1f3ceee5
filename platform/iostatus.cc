/*
 * Defines the shared file state; FileMode 2 makes Reset open for reading and writing.
 */
#include "platform/files.h"
#include "platform/iostatus.h"

u8 FileMode = 2;
u16 IoStatus;

u16 IOResult() {
  u16 s = IoStatus;
  IoStatus = 0;
  return s;
}
