// The video layer on the twin of the VGA: the mode for each frame size, the registers
// of each mode read back as the screen's size, and frames shown whole, centred or
// panned, against the pixels the view should show, worked out here pixel by pixel.
#include "platform/video/video.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/video/host/screen_twin.h"

namespace Video {
namespace {

struct ModeRow {
  u16 width, height;
  Mode mode;
};

TEST(VideoTest, ModeShowsTheFrameWholeOrTheMostOfIt) {
  const ModeRow rows[] = {
      {320, 200, Mode::k320x200}, {16, 16, Mode::k320x200},   {320, 201, Mode::k320x240},
      {320, 240, Mode::k320x240}, {200, 300, Mode::k320x400}, {320, 400, Mode::k320x400},
      {321, 200, Mode::k360x480}, {360, 480, Mode::k360x480}, {400, 280, Mode::k360x480},
      {640, 480, Mode::k360x480}, {1000, 100, Mode::k360x480}, {320, 1000, Mode::k360x480},
  };
  for (const ModeRow& row : rows) {
    EXPECT_EQ(ChooseMode(row.width, row.height), row.mode)
        << row.width << " x " << row.height;
  }
}

TEST(VideoTest, RegistersGiveTheModesSize) {
  for (u8 m = 0; m < kModes; ++m) {
    Mode mode = static_cast<Mode>(m);
    ScreenTwin twin;
    EnterMode(mode, twin);
    SCOPED_TRACE(ModeName(mode));
    EXPECT_EQ(twin.Width(), ShapeOf(mode).width);
    EXPECT_EQ(twin.Height(), ShapeOf(mode).height);
    // The unchained modes scan 480 lines at the 25 or 28 MHz clock; 400 lines keep
    // mode 13h's timing.
    u8 clock = twin.Misc() & 0x0C, polarity = twin.Misc() & 0xC0;
    EXPECT_EQ(clock, mode == Mode::k360x480 ? 0x04 : 0x00);
    EXPECT_EQ(polarity, mode == Mode::k320x200 || mode == Mode::k320x400 ? 0x40 : 0xC0);
    EXPECT_EQ(twin.Crtc(0x11) & 0x80, 0x80) << "registers 0-7 left writable";
    // What a VGA monitor takes: 31.5 kHz lines, 60 or 70 frames a second.
    EXPECT_TRUE(twin.TimingInOrder());
    EXPECT_NEAR(twin.HorizontalHz(), 31500, 300);
    EXPECT_NEAR(twin.VerticalHz(), mode == Mode::k320x200 || mode == Mode::k320x400 ? 70 : 60, 1);
  }
}

struct ViewRow {
  u16 width, height;  // the frame
  i16 dx, dy;         // panned by
  View view;
};

TEST(VideoTest, ViewsCentreAndPanInsideTheFrame) {
  const ViewRow rows[] = {
      {320, 240, 0, 0, {0, 0, 0, 0, 320, 240}},
      {200, 100, 0, 0, {0, 0, 60, 70, 200, 100}},      // on 320 x 240
      {640, 480, 0, 0, {160, 120, 0, 0, 320, 240}},
      {640, 480, -8, 16, {152, 136, 0, 0, 320, 240}},
      {640, 480, -1000, 1000, {0, 240, 0, 0, 320, 240}},
      {641, 100, 1000, 5, {321, 0, 0, 70, 320, 100}},  // no pan where it fits
  };
  Shape screen = ShapeOf(Mode::k320x240);
  for (const ViewRow& row : rows) {
    SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height) + " by " +
                 std::to_string(row.dx) + ", " + std::to_string(row.dy));
    View v = Pan(Centre(screen, row.width, row.height), row.width, row.height, row.dx, row.dy);
    EXPECT_EQ(v.frameX, row.view.frameX);
    EXPECT_EQ(v.frameY, row.view.frameY);
    EXPECT_EQ(v.screenX, row.view.screenX);
    EXPECT_EQ(v.screenY, row.view.screenY);
    EXPECT_EQ(v.width, row.view.width);
    EXPECT_EQ(v.height, row.view.height);
  }
}

// A frame whose every pixel differs from its neighbours' in both directions.
std::vector<u8> Pattern(u16 width, u16 height) {
  std::vector<u8> frame(size_t{width} * height);
  for (u32 y = 0; y < height; ++y) {
    for (u32 x = 0; x < width; ++x) frame[y * width + x] = static_cast<u8>(1 + (x * 7 + y * 13) % 251);
  }
  return frame;
}

struct ShowRow {
  Mode mode;
  u16 width, height;
  i16 dx, dy;
};

TEST(VideoTest, ScreenShowsTheViewOfTheFrame) {
  const ShowRow rows[] = {
      {Mode::k320x200, 320, 200, 0, 0},  {Mode::k320x200, 17, 9, 0, 0},
      {Mode::k320x200, 640, 480, 33, -7}, {Mode::k320x240, 320, 240, 0, 0},
      {Mode::k320x240, 301, 239, 0, 0},  {Mode::k320x240, 640, 480, -3, 1},
      {Mode::k320x400, 320, 400, 0, 0},  {Mode::k320x400, 319, 133, 0, 0},
      {Mode::k360x480, 360, 480, 0, 0},  {Mode::k360x480, 400, 280, 5, 0},
      {Mode::k360x480, 640, 480, 101, 0}, {Mode::k360x480, 3, 1, 0, 0},
      {Mode::k360x480, 2000, 300, -555, 0},
  };
  for (const ShowRow& row : rows) {
    SCOPED_TRACE(std::string(ModeName(row.mode)) + ": " + std::to_string(row.width) + " x " +
                 std::to_string(row.height));
    std::vector<u8> frame = Pattern(row.width, row.height);
    ScreenTwin twin(frame.data());
    EnterMode(row.mode, twin);
    Shape screen = ShapeOf(row.mode);
    View v = Pan(Centre(screen, row.width, row.height), row.width, row.height, row.dx, row.dy);
    ShowFrame(screen, v, row.width, twin);
    std::vector<u8> picture = twin.Picture();
    ASSERT_EQ(picture.size(), size_t{screen.width} * screen.height);
    // Outside the window black; inside it the frame from the view's pixel on.
    u32 wrong = 0;
    for (u32 y = 0; y < screen.height; ++y) {
      for (u32 x = 0; x < screen.width; ++x) {
        bool inside = x >= v.screenX && x < v.screenX + v.width && y >= v.screenY &&
                      y < v.screenY + v.height;
        u8 want = inside ? frame[(y - v.screenY + v.frameY) * row.width + x - v.screenX + v.frameX]
                         : 0;
        if (picture[y * screen.width + x] != want && wrong++ == 0) {
          ADD_FAILURE() << "first wrong pixel at " << x << ", " << y;
        }
      }
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(twin.HiddenWrites(), 0u);
    EXPECT_EQ(twin.SegmentOverruns(), 0u);
  }
}

}  // namespace
}  // namespace Video
