// The menu compiler on files of every kind: good ones as an operator writes them, and a
// table of bad ones, each refused on the line that holds its fault.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "buildtools/mkmenu/menu_file.h"
#include "generated/font_images.h"

namespace {

using mkmenu::Fault;
using mkmenu::Item;

const StrokeFont& Font() {
  static StrokeFont font;
  static bool parsed = ParseStrokeFont(SmallFontImage, SmallFontImageSize, &font) == grOk;
  EXPECT_TRUE(parsed);
  return font;
}

struct Read {
  std::vector<Item> items;
  std::vector<Fault> faults;
};

Read ReadText(const std::string& text) {
  Read r;
  mkmenu::ReadMenuFile(text, Font(), &r.items, &r.faults);
  return r;
}

std::string Lines(const std::vector<Fault>& faults) {
  std::string s;
  for (const Fault& f : faults) s += std::to_string(f.line) + ": " + f.text + "\n";
  return s;
}

std::string Items(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "Tool " + std::to_string(i) + " | T" + std::to_string(i) + "\\RUN.EXE\n";
  return s;
}

// Good files: what each item becomes.
struct GoodCase {
  const char* name;
  std::string text;
  std::vector<Item> expected;  // line numbers included
};

// Test lists and failures name a case rather than dump its bytes.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }

class GoodFiles : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodFiles, GiveTheirItems) {
  const Read r = ReadText(GetParam().text);
  EXPECT_EQ(Lines(r.faults), "");
  ASSERT_EQ(r.items.size(), GetParam().expected.size());
  for (size_t i = 0; i < r.items.size(); ++i) {
    const Item& got = r.items[i];
    const Item& want = GetParam().expected[i];
    EXPECT_EQ(got.label, want.label) << "item " << i + 1;
    EXPECT_EQ(got.path, want.path) << "item " << i + 1;
    EXPECT_EQ(got.tail, want.tail) << "item " << i + 1;
    EXPECT_EQ(got.line, want.line) << "item " << i + 1;
  }
}

// Code page 866 bytes written out: А is 80h, а A0h, р E0h, Ё F0h, ё F1h.
INSTANTIATE_TEST_SUITE_P(
    Menus, GoodFiles,
    ::testing::Values(
        GoodCase{"OneItem", "Memtest | MEMTEST\\MT86.EXE\n", {{"Memtest", "MEMTEST\\MT86.EXE", "", 1}}},
        GoodCase{"NoLineEndAtTheEnd", "A | A.COM", {{"A", "A.COM", "", 1}}},
        GoodCase{"CommentsBlanksAndBlanksAroundFields",
                 "# tools\n\n   \t\n  Disk check  |  DISK\\CHK.EXE  \n# end\n",
                 {{"Disk check", "DISK\\CHK.EXE", "", 4}}},
        GoodCase{"ByteOrderMarkAndCrLf", "\xEF\xBB\xBF# x\r\nЁж | a\\b\\c\\d.exe\r\n",
                 {{"\xF0\xA6", "a\\b\\c\\d.exe", "", 2}}},
        GoodCase{"CommandTailAfterABlank", "Flash | BIOS\\FLASH.EXE | /auto   NEW.ROM \n",
                 {{"Flash", "BIOS\\FLASH.EXE", " /auto   NEW.ROM", 1}}},
        GoodCase{"CyrillicInTheTail", "Тест | T.EXE | /имя\n",
                 {{"\x92\xA5\xE1\xE2", "T.EXE", " /\xA8\xAC\xEF", 1}}},
        GoodCase{"EmptyTailIsNone", "X | X.EXE |   \n", {{"X", "X.EXE", "", 1}}},
        GoodCase{"SignsDosNamesTake", "S | $TOOLS~1\\{A}-B_C.COM\n", {{"S", "$TOOLS~1\\{A}-B_C.COM", "", 1}}},
        GoodCase{"NamesThatOnlyStartLikeDevices", "N | CONFIG\\NULL.EXE\n", {{"N", "CONFIG\\NULL.EXE", "", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GoodFiles, NineItemsAreTheMost) {
  const Read r = ReadText(Items(9));
  EXPECT_EQ(Lines(r.faults), "");
  EXPECT_EQ(r.items.size(), 9u);
}

// Every Cyrillic letter of the code page, capital and small, in labels that fit.
TEST(GoodFiles, EveryCyrillicLetter) {
  const Read r = ReadText(
      "АБВГДЕЁЖЗИЙКЛМНОП | A.EXE\nРСТУФХЦЧШЩЪЫЬЭЮЯ | B.EXE\n"
      "абвгдеёжзийклмноп | C.EXE\nрстуфхцчшщъыьэюя | D.EXE\n");
  ASSERT_EQ(Lines(r.faults), "");
  std::string all;
  for (const Item& item : r.items) all += item.label;
  std::string expected;
  for (int b = 0x80; b <= 0x85; ++b) expected += static_cast<char>(b);
  expected += '\xF0';
  for (int b = 0x86; b <= 0x8F; ++b) expected += static_cast<char>(b);
  for (int b = 0x90; b <= 0x9F; ++b) expected += static_cast<char>(b);
  for (int b = 0xA0; b <= 0xA5; ++b) expected += static_cast<char>(b);
  expected += '\xF1';
  for (int b = 0xA6; b <= 0xAF; ++b) expected += static_cast<char>(b);
  for (int b = 0xE0; b <= 0xEF; ++b) expected += static_cast<char>(b);
  EXPECT_EQ(all, expected);
}

// Bad files: the line named and a word of the reason, one fault each.
struct BadCase {
  const char* name;
  std::string text;
  int line;
  const char* reason;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadFiles : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadFiles, RefusedOnTheirLine) {
  const Read r = ReadText(GetParam().text);
  ASSERT_EQ(r.faults.size(), 1u) << Lines(r.faults);
  EXPECT_EQ(r.faults[0].line, GetParam().line) << Lines(r.faults);
  EXPECT_NE(r.faults[0].text.find(GetParam().reason), std::string::npos) << Lines(r.faults);
}

const std::string kOk = "Good | GOOD.EXE\n";

INSTANTIATE_TEST_SUITE_P(
    Faults, BadFiles,
    ::testing::Values(
        BadCase{"LabelTooWide", kOk + "Установить Windows Millennium Edition с диска | W.EXE\n", 2, "pixels wide"},
        BadCase{"LetterOutsideTheCodePage", kOk + "Ωmega | O.EXE\n", 2, "not in code page 866"},
        BadCase{"LetterOutsideTheFont", kOk + "Єдиний | E.EXE\n", 2, "not in the menu's font"},
        BadCase{"TabInTheLabel", "A\tB | A.EXE\n", 1, "a tab"},
        BadCase{"EmptyLabel", kOk + "  | A.EXE\n", 2, "label is empty"},
        BadCase{"NoSeparator", kOk + "Just a label\n", 2, "no \"|\""},
        BadCase{"NoPath", "Label |  \n", 1, "no tool path"},
        BadCase{"FolderLongerThan8", "L | LONGNAME1\\A.EXE\n", 1, "longer than 8"},
        BadCase{"FileLongerThan8", "L | A\\VERYLONGNAME.EXE\n", 1, "longer than 8"},
        BadCase{"ExtensionLongerThan3", "L | A\\B.EXEC\n", 1, "extension longer"},
        BadCase{"TwoDots", "L | A.B.EXE\n", 1, "more than one"},
        BadCase{"BlankInAName", "L | MY TOOL\\A.EXE\n", 1, "a blank"},
        BadCase{"SignDosRefuses", "L | A+B\\A.EXE\n", 1, "\"+\""},
        BadCase{"LetterOutsideAscii", "L | ТУЛ\\A.EXE\n", 1, "outside ASCII"},
        BadCase{"DeviceFolder", "L | NUL\\A.EXE\n", 1, "device name"},
        BadCase{"DeviceWithExtension", "L | TOOLS\\con.exe\n", 1, "device name"},
        BadCase{"DevicePort", "L | COM1.COM\n", 1, "device name"},
        BadCase{"DriveLetter", kOk + "L | C:\\TOOLS\\A.EXE\n", 2, "drive"},
        BadCase{"FromTheRoot", "L | \\TOOLS\\A.EXE\n", 1, "root"},
        BadCase{"Parent", "L | TOOLS\\..\\A.EXE\n", 1, "below the root"},
        BadCase{"ParentFirst", "L | ..\\A.EXE\n", 1, "below the root"},
        BadCase{"EmptyFolder", "L | TOOLS\\\\A.EXE\n", 1, "empty folder"},
        BadCase{"Slashes", "L | TOOLS/A.EXE\n", 1, "\"/\""},
        BadCase{"NotAProgram", "L | TOOLS\\RUN.BAT\n", 1, ".EXE or .COM"},
        BadCase{"AFolderOnly", "L | TOOLS\n", 1, ".EXE or .COM"},
        BadCase{"FoldersLongerThanDosKeeps",
                "L | AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\HH\\A.EXE\n", 1,
                "DOS keeps 64"},
        BadCase{"TailLongerThanDosTakes", "L | A.EXE | " + std::string(126, 'x') + "\n", 1, "DOS takes 125"},
        BadCase{"TenItems", Items(10), 10, "at most 9"},
        BadCase{"NoItems", "# only a comment\n\n", 0, "no items"},
        BadCase{"EmptyFile", "", 0, "no items"},
        BadCase{"Latin1Byte", kOk + "Caf\xE9 | C.EXE\n", 2, "not UTF-8"},
        BadCase{"OverlongSlash", kOk + "A\xC0\xAF | C.EXE\n", 2, "not UTF-8"},
        BadCase{"Surrogate", "A\xED\xA0\x80 | C.EXE\n" + kOk, 1, "not UTF-8"},
        BadCase{"CutAtTheEnd", kOk + "A | C.EXE\xD0", 2, "not UTF-8"},
        BadCase{"NulByte", kOk + std::string("A\0B | C.EXE\n", 12), 2, "control character"},
        BadCase{"Utf16File", std::string("\xFF\xFEL\0 \0|\0 \0A\0", 12), 1, "not UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BadFiles, TheLongestLabelThatFitsAndOneLetterMore) {
  std::string label = "W";
  while (ReadText(label + "W | A.EXE\n").faults.empty()) label += "W";
  EXPECT_GT(label.size(), 10u);
  EXPECT_TRUE(ReadText(label + " | A.EXE\n").faults.empty());
  const Read r = ReadText(label + "W | A.EXE\n");
  ASSERT_EQ(r.faults.size(), 1u);
  EXPECT_NE(r.faults[0].text.find("pixels wide"), std::string::npos);
}

TEST(BadFiles, EveryFaultInOneRunInTheOrderOfTheLines) {
  const Read r = ReadText("# x\nΩ | C:\\A.EXE\nGood | A.EXE\nNo bar\nB | A\\..\\B.EXE | " +
                          std::string(130, 't') + "\n\xFF\n");
  ASSERT_EQ(r.faults.size(), 6u) << Lines(r.faults);
  const int lines[] = {2, 2, 4, 5, 5, 6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r.faults[i].line, lines[i]) << Lines(r.faults);
}

TEST(Source, TableOfTheItemsWithEveryByteEscaped) {
  const std::string source = mkmenu::MenuItemsSource(
      {{"\x8F\"?\\", "A\\B.EXE", "", 3}, {"x", "C.COM", " /q", 4}}, "my.menu");
  EXPECT_NE(source.find("MenuItemCount = 2;"), std::string::npos);
  EXPECT_NE(source.find("{\"\\217\\\"\\077\\\\\", \"A\\\\B.EXE\", \"\"},  // line 3"), std::string::npos)
      << source;
  EXPECT_NE(source.find("{\"x\", \"C.COM\", \" /q\"},  // line 4"), std::string::npos) << source;
}

}  // namespace
