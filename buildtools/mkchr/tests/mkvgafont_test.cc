// The shell screen's text font: the console font reader on small fonts made here, the
// runs of codes against the VGA's own font, and the runs the build linked against the
// console font they came from.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "buildtools/mkchr/psf_font.h"
#include "buildtools/mkchr/text_font.h"
#include "generated/text_font.h"
#include "platform/console/textfont.h"
#include "platform/cp866.h"

using namespace mkchr;

namespace {

using Bytes = std::vector<unsigned char>;

// A glyph whose 16 rows all hold n, so that each glyph of a made font is told apart.
Bytes Glyph(int n) { return Bytes(16, static_cast<unsigned char>(n)); }

// A version 1 font of 256 glyphs 8 x 16; entries[g] lists the characters of glyph g.
Bytes Psf1(const std::vector<std::vector<unsigned>>& entries, bool table = true) {
  Bytes b = {0x36, 0x04, static_cast<unsigned char>(table ? 0x02 : 0x00), 16};
  for (int g = 0; g < 256; ++g) {
    Bytes rows = Glyph(g);
    b.insert(b.end(), rows.begin(), rows.end());
  }
  if (!table) return b;
  for (int g = 0; g < 256; ++g) {
    if (g < static_cast<int>(entries.size()))
      for (unsigned u : entries[g]) b.push_back(u & 0xFF), b.push_back(u >> 8);
    b.push_back(0xFF), b.push_back(0xFF);
  }
  return b;
}

void Le32(Bytes& b, unsigned v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// A version 2 font of count glyphs; table is its Unicode table as raw bytes.
Bytes Psf2(unsigned count, unsigned width, unsigned height, const Bytes& table, unsigned flags = 1) {
  Bytes b = {0x72, 0xB5, 0x4A, 0x86};
  const unsigned perGlyph = (width + 7) / 8 * height;
  Le32(b, 0), Le32(b, 32), Le32(b, flags), Le32(b, count), Le32(b, perGlyph), Le32(b, height),
      Le32(b, width);
  for (unsigned g = 0; g < count; ++g) b.insert(b.end(), perGlyph, static_cast<unsigned char>(g));
  b.insert(b.end(), table.begin(), table.end());
  return b;
}

// Every character of code page 866 from 20h on, glyph n for byte n.
std::vector<std::vector<unsigned>> Cp866Entries() {
  std::vector<std::vector<unsigned>> e(256);
  for (int c = 0x20; c < 256; ++c) e[c] = {cp866::ToUnicode(static_cast<u8>(c))};
  return e;
}

TEST(PsfFont, BadFilesAreRefusedWithTheReason) {
  Bytes good1 = Psf1(Cp866Entries());
  Bytes cutGlyphs(good1.begin(), good1.begin() + 4 + 100 * 16);
  Bytes cutTable(good1.begin(), good1.end() - 10);
  const Bytes utf8Table = {'A', 0xFF};
  const struct {
    const char* what;
    Bytes raw;
    const char* reason;
  } cases[] = {
      {"empty", {}, "not a PC Screen Font"},
      {"another format", {'B', 'M', 0, 0, 0, 0}, "not a PC Screen Font"},
      {"version 1 without a Unicode table", Psf1({}, false), "no Unicode table"},
      {"version 1 cut in its glyphs", cutGlyphs, "glyphs are cut short"},
      {"version 1 cut in its table", cutTable, "Unicode table is cut short"},
      {"version 2 without a table", Psf2(1, 8, 16, utf8Table, 0), "no Unicode table"},
      {"version 2 whose sizes disagree", [] {
         Bytes b = Psf2(1, 8, 16, {'A', 0xFF});
         b[20] = 15;  // bytes a glyph: 15, not 16
         return b;
       }(), "sizes do not agree"},
      {"version 2 with bad UTF-8", Psf2(1, 8, 16, {0xC3, 'A', 0xFF}), "bad UTF-8"},
      {"version 2 with fewer entries than glyphs", Psf2(2, 8, 16, {'A', 0xFF}), "cut short"},
  };
  for (const auto& c : cases) {
    PsfFont font;
    std::string error;
    EXPECT_FALSE(ParsePsf(c.raw, &font, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(PsfFont, BothVersionsMapCharactersToTheirGlyphs) {
  PsfFont v1;
  std::string error;
  // Glyph 3 shows A and Cyrillic A; glyph 5 shows A too but comes later; glyph 7 holds a
  // combining sequence after its own character, which alone is not a character.
  std::vector<std::vector<unsigned>> e(8);
  e[3] = {'A', 0x0410};
  e[5] = {'A', 'B'};
  e[7] = {'C', 0xFFFE, 'D', 0x0301};
  ASSERT_TRUE(ParsePsf(Psf1(e), &v1, &error)) << error;
  EXPECT_EQ(v1.width, 8);
  EXPECT_EQ(v1.height, 16);
  EXPECT_EQ(Bytes(v1.Glyph('A'), v1.Glyph('A') + 16), Glyph(3));
  EXPECT_EQ(Bytes(v1.Glyph(0x0410), v1.Glyph(0x0410) + 16), Glyph(3));
  EXPECT_EQ(Bytes(v1.Glyph('B'), v1.Glyph('B') + 16), Glyph(5));
  EXPECT_EQ(Bytes(v1.Glyph('C'), v1.Glyph('C') + 16), Glyph(7));
  EXPECT_EQ(v1.Glyph('D'), nullptr) << "a character only inside a sequence";

  PsfFont v2;
  // Glyph 0: "Б" (UTF-8 D0 91); glyph 1: "x" then a sequence; glyph 2: "€" (3 bytes).
  const Bytes table = {0xD0, 0x91, 0xFF, 'x', 0xFE, 'y', 0xCC, 0x81, 0xFF, 0xE2, 0x82, 0xAC, 0xFF};
  ASSERT_TRUE(ParsePsf(Psf2(3, 8, 16, table), &v2, &error)) << error;
  EXPECT_EQ(v2.Glyph(0x0411)[0], 0);
  EXPECT_EQ(v2.Glyph('x')[0], 1);
  EXPECT_EQ(v2.Glyph(0x20AC)[0], 2);
  EXPECT_EQ(v2.Glyph('y'), nullptr);
}

TEST(TextFont, RunsHoldTheCodesTheVgaFontShowsOtherwise) {
  PsfFont font;
  std::string error;
  ASSERT_TRUE(ParsePsf(Psf1(Cp866Entries()), &font, &error)) << error;
  std::vector<GlyphRun> runs;
  ASSERT_TRUE(TextFontRuns(font, &runs, &error)) << error;
  // Cyrillic capitals and the first small letters, the rest of the small letters with
  // the Ukrainian and Belarusian letters, numero and currency; box lines, blocks,
  // degree, bullets, root, square and no-break space are the VGA's own.
  ASSERT_EQ(runs.size(), 3u);
  const int want[3][2] = {{0x80, 48}, {0xE0, 24}, {0xFC, 2}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(runs[i].first, want[i][0]);
    EXPECT_EQ(runs[i].count, want[i][1]);
    ASSERT_EQ(runs[i].glyphs.size(), 16u * runs[i].count);
    for (int k = 0; k < runs[i].count; ++k)  // glyph n of the made font shows byte n
      EXPECT_EQ(runs[i].glyphs[16 * k], runs[i].first + k);
  }
  // A code outside the runs shows the same character in both code pages.
  std::set<int> inRuns;
  for (const auto& r : runs)
    for (int k = 0; k < r.count; ++k) inRuns.insert(r.first + k);
  for (int c = 0x80; c < 256; ++c)
    EXPECT_EQ(inRuns.count(c) == 0, VgaRomCharacter(static_cast<u8>(c)) == cp866::ToUnicode(static_cast<u8>(c)))
        << std::hex << c;
}

TEST(TextFont, AFontThatCannotServeIsRefused) {
  std::string error;
  std::vector<GlyphRun> runs;
  auto entries = Cp866Entries();
  entries[0x9D].clear();  // no Э
  PsfFont lacking;
  ASSERT_TRUE(ParsePsf(Psf1(entries), &lacking, &error));
  EXPECT_FALSE(TextFontRuns(lacking, &runs, &error));
  EXPECT_NE(error.find("U+042D (code 9Dh)"), std::string::npos) << error;

  PsfFont wide;
  ASSERT_TRUE(ParsePsf(Psf2(1, 9, 16, {'A', 0xFF}), &wide, &error)) << error;
  EXPECT_FALSE(TextFontRuns(wide, &runs, &error));
  EXPECT_NE(error.find("9 x 16, not 8 x 16"), std::string::npos) << error;
}

// The font the build linked: its runs are the console font's glyphs for the code page
// 866 characters (CP866.F16), the letters of the shell screen among them, and every
// letter has a glyph of its own.
TEST(TextFont, TheLinkedFontIsTheConsoleFontsLetters) {
  std::FILE* f = std::fopen(TEXT_FONT_SHEET, "rb");
  ASSERT_NE(f, nullptr) << TEXT_FONT_SHEET;
  Bytes sheet(4096);
  ASSERT_EQ(std::fread(sheet.data(), 1, sheet.size(), f), sheet.size());
  std::fclose(f);
  PsfFont source;
  std::string error;
  ASSERT_TRUE(LoadPsf(TEXT_FONT_PSF, &source, &error)) << error;

  std::set<Bytes> seen;
  int loaded = 0;
  for (u16 i = 0; i < Cp866TextFont.runCount; ++i) {
    const TextFontRun& run = Cp866TextFont.runs[i];
    for (int k = 0; k < run.count; ++k) {
      const int code = run.first + k;
      const unsigned char* g = Cp866TextFont.glyphs + run.offset + 16 * k;
      Bytes glyph(g, g + 16);
      EXPECT_EQ(glyph, Bytes(sheet.begin() + 16 * code, sheet.begin() + 16 * code + 16)) << code;
      const unsigned char* want = source.Glyph(cp866::ToUnicode(static_cast<u8>(code)));
      ASSERT_NE(want, nullptr) << code;
      EXPECT_EQ(glyph, Bytes(want, want + 16)) << code;
      EXPECT_NE(glyph, Bytes(16, 0)) << code << " is blank";
      if (code < 0xF0 || code > 0xFD) {
        EXPECT_TRUE(seen.insert(glyph).second) << code << " twice";
      }
      ++loaded;
    }
  }
  EXPECT_EQ(loaded, 74);
  // Every Russian letter: А..я, Ё, ё.
  std::set<int> codes;
  for (u16 i = 0; i < Cp866TextFont.runCount; ++i)
    for (int k = 0; k < Cp866TextFont.runs[i].count; ++k) codes.insert(Cp866TextFont.runs[i].first + k);
  for (unsigned u = 0x0410; u <= 0x044F; ++u) EXPECT_TRUE(codes.count(cp866::FromUnicode(u))) << u;
  EXPECT_TRUE(codes.count(0xF0) && codes.count(0xF1));
}

}  // namespace
