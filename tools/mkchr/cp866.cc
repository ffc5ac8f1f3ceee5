/*
 * Converts one byte per call through a freshly opened iconv descriptor and assembles the
 * little-endian result.
 */
#include "cp866.h"

#include <iconv.h>

namespace mkchr {

long Cp866ToUnicode(unsigned char code) {
  iconv_t cd = iconv_open("UTF-32LE", "CP866");
  if (cd == (iconv_t)-1) return -1;
  char in[1] = {char(code)};
  unsigned char out[8];
  char* ip = in;
  char* op = reinterpret_cast<char*>(out);
  size_t il = 1, ol = sizeof out;
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  // Four of the eight output bytes left over means exactly one code point was written.
  if (r == size_t(-1) || ol != 4) return -1;
  return long(out[0]) | long(out[1]) << 8 | long(out[2]) << 16 | long(out[3]) << 24;
}

}  // namespace mkchr
