// The contact sheet: every picture in its cell, row by row, grey in the 2-pixel gaps and
// in the cells that no picture fills; sizes beyond the limits refused before allocating.
#include <gtest/gtest.h>

#include <cstdint>

#include "tools/flicdec/png_file.h"

namespace flicdec {
namespace {

// Must equal the byte that Plan fills the sheet with.
constexpr u8 kGrey = 0x80;

// A w x h picture whose pixel (x, y) is (index, x, y).
std::vector<u8> Picture(u8 index, size_t w, size_t h) {
  std::vector<u8> rgb;
  for (size_t y = 0; y < h; ++y) {
    for (size_t x = 0; x < w; ++x) rgb.insert(rgb.end(), {index, u8(x), u8(y)});
  }
  return rgb;
}

// The expected sheet size is given with each case, so the test does not take it from the code it
// checks.
struct Layout {
  const char* name;
  size_t count, width, height, columns;
  size_t sheetWidth, sheetHeight;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

class ContactSheetTest : public ::testing::TestWithParam<Layout> {};

TEST_P(ContactSheetTest, PicturesInTheirCellsAndGreyAround) {
  const Layout& l = GetParam();
  ContactSheet sheet;
  std::string error;
  ASSERT_TRUE(sheet.Plan(l.count, l.width, l.height, l.columns, PictureLimits(), &error))
      << error;
  // The loops below index the sheet by the expected size, so a wrong size has to end the test
  // here.
  ASSERT_EQ(sheet.Width(), l.sheetWidth);
  ASSERT_EQ(sheet.Height(), l.sheetHeight);
  // The first component tells the pictures apart: at most five give 100 to 104, which cannot be
  // mistaken for the grey 128.
  for (size_t i = 0; i < l.count; ++i) sheet.Place(i, Picture(u8(100 + i), l.width, l.height));
  ASSERT_EQ(sheet.Rgb().size(), l.sheetWidth * l.sheetHeight * 3);
  for (size_t y = 0; y < l.sheetHeight; ++y) {
    for (size_t x = 0; x < l.sheetWidth; ++x) {
      const u8* p = &sheet.Rgb()[3 * (y * l.sheetWidth + x)];
      std::vector<u8> want{kGrey, kGrey, kGrey};
      // Each cell is taken with the gap on its left and top, so remainders 0 and 1 are grey. In
      // one_row, with 6x4 cells, the sheet pixel (9, 3) has cx = 3, cy = 3 and cell = 1, and must
      // be (101, 1, 1).
      size_t cx = x % (l.width + 2), cy = y % (l.height + 2);
      size_t cell = y / (l.height + 2) * l.columns + x / (l.width + 2);
      // The column check keeps the right border from counting as the first cell of the next row,
      // and the count check leaves unfilled cells grey.
      bool inPicture = cx >= 2 && cy >= 2 && x / (l.width + 2) < l.columns && cell < l.count;
      if (inPicture) want = {u8(100 + cell), u8(cx - 2), u8(cy - 2)};
      ASSERT_EQ(std::vector<u8>(p, p + 3), want) << "at " << x << "," << y;
    }
  }
}

// With no pictures there are 0 rows, and only the 2-pixel top gap remains.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ContactSheetTest,
    ::testing::Values(
        // name, pictures, picture size, columns, sheet size (2-pixel gaps round each)
        Layout{"one_row", 3, 4, 2, 3, 3 * 6 + 2, 4 + 2},
        Layout{"one_column", 3, 4, 2, 1, 6 + 2, 3 * 4 + 2},
        Layout{"last_row_short", 5, 3, 3, 2, 2 * 5 + 2, 3 * 5 + 2},
        Layout{"more_columns_than_pictures", 2, 2, 2, 4, 4 * 4 + 2, 4 + 2},
        Layout{"no_pictures", 0, 2, 2, 3, 3 * 4 + 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

struct TooLarge {
  const char* name;
  size_t count, width, height, columns;
};

void PrintTo(const TooLarge& t, std::ostream* os) { *os << t.name; }

class ContactSheetLimitTest : public ::testing::TestWithParam<TooLarge> {};

// A refused plan must leave a message and an empty buffer.
TEST_P(ContactSheetLimitTest, RefusedWithAMessage) {
  const TooLarge& t = GetParam();
  PictureLimits limits;
  // Low limits let small pictures reach the edge.
  limits.side = 1000;
  limits.sheetPixels = 100000;
  ContactSheet sheet;
  std::string error;
  EXPECT_FALSE(sheet.Plan(t.count, t.width, t.height, t.columns, limits, &error));
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
  EXPECT_TRUE(sheet.Rgb().empty());
}

// A width of 997 fails because 998 / 999 gives room for 0 columns, and 84 columns of 10 pixels
// fail because 998 / 12 gives 83. The 10 by 10 grid of 30-pixel pictures is 322 on each side,
// within 1000, but its 103684 pixels exceed the total.
INSTANTIATE_TEST_SUITE_P(
    Limits, ContactSheetLimitTest,
    ::testing::Values(
        // 1000 pixels a side and 100000 in all
        TooLarge{"one_pixel_too_wide", 1, 997, 10, 1},
        TooLarge{"one_pixel_too_tall", 1, 10, 997, 1},
        TooLarge{"columns_make_it_too_wide", 2, 10, 10, 84},
        TooLarge{"rows_make_it_too_tall", 84, 10, 10, 1},
        TooLarge{"each_side_fits_the_whole_does_not", 100, 30, 30, 10},
        TooLarge{"largest_column_count", 2, 1, 1, SIZE_MAX},
        TooLarge{"largest_picture_count_in_one_column", 65535, 1, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Both limits are inclusive: the width allows exactly 998 / 998 = 1 column, and 1000 is just
// within 100000 / 100.
TEST(ContactSheetLimitTest, LargestSheetWithinTheLimitsIsPlanned) {
  PictureLimits limits;
  limits.side = 1000;
  limits.sheetPixels = 100000;
  ContactSheet sheet;
  std::string error;
  // 996 + 4 pixels of gap = 1000 wide, 96 + 4 = 100 tall: 100000 pixels
  ASSERT_TRUE(sheet.Plan(1, 996, 96, 1, limits, &error)) << error;
  EXPECT_EQ(sheet.Width(), 1000u);
  EXPECT_EQ(sheet.Height(), 100u);
}

}  // namespace
}  // namespace flicdec
