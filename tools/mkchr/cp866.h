// Code page 866 to Unicode, through the C library's iconv.
#pragma once

namespace mkchr {

// The Unicode code point of a code page 866 byte, or -1 when iconv cannot convert it.
long Cp866ToUnicode(unsigned char code);

}  // namespace mkchr
