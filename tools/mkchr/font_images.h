// The two stroked font images that the menu links into its image. They are generated at
// build time (tools/mkchr) as standard .CHR files and compiled in as byte arrays.
#pragma once

// "SIMP": outline font, codes 32..239 of code page 866.
extern const unsigned char SimplexFontImage[];
extern const unsigned short SimplexFontImageSize;

// "LITT": small single-stroke font, codes 32..241 of code page 866.
extern const unsigned char SmallFontImage[];
extern const unsigned short SmallFontImageSize;
