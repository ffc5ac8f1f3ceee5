// The runs of a line are exactly its pixels: RasterRuns against RasterLine, the pixel
// set that the seed tools and the tests predict, for lines in every direction.

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/graph/line.h"

namespace {

using Pixels = std::multiset<std::pair<int, int>>;

struct LineCase {
  int x1, y1, x2, y2;
};

class RunsOfLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(RunsOfLine, CoverEachPixelOnce) {
  const LineCase& c = GetParam();
  Pixels want, got;
  RasterLine(c.x1, c.y1, c.x2, c.y2, [&](int x, int y) { want.insert({x, y}); });
  int adx = c.x2 > c.x1 ? c.x2 - c.x1 : c.x1 - c.x2;
  int ady = c.y2 > c.y1 ? c.y2 - c.y1 : c.y1 - c.y2;
  bool steep = ady > adx;
  RasterRuns(c.x1, c.y1, c.x2, c.y2, [&](int x, int y, int n) {
    ASSERT_NE(n, 0);
    // Runs go along the line's major axis.
    EXPECT_EQ(steep, n < 0) << x << "," << y << " length " << n;
    for (int i = 0; i < (n > 0 ? n : -n); ++i)
      got.insert(n > 0 ? std::make_pair(x + i, y) : std::make_pair(x, y + i));
  });
  EXPECT_EQ(want, got);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunsOfLine,
    ::testing::Values(LineCase{5, 5, 5, 5},      // one pixel
                      LineCase{0, 0, 9, 0},      // horizontal
                      LineCase{9, 3, 0, 3},      // horizontal, given right to left
                      LineCase{4, 0, 4, 9},      // vertical
                      LineCase{4, 9, 4, 0},      // vertical, given bottom up
                      LineCase{0, 0, 7, 7},      // diagonal
                      LineCase{7, 0, 0, 7},      // the other diagonal
                      LineCase{0, 0, 20, 3},     // shallow, down
                      LineCase{20, 3, 0, 0},     // the same line reversed
                      LineCase{0, 3, 20, 0},     // shallow, up
                      LineCase{0, 0, 3, 20},     // steep, right
                      LineCase{3, 0, 0, 20},     // steep, left
                      LineCase{-5, -7, 30, 11},  // off the screen's corner
                      LineCase{0, 0, 11, 5},     // ties in the error term
                      LineCase{0, 0, 5, 11}));

}  // namespace
