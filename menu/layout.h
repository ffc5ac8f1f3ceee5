// Where the selection menu puts its parts, as functions of the number of items: bars 26
// rows high and 30 apart, each label centred 10 rows below its bar's top, the frame and
// its panel around the list, the error bar below the frame. The program draws by these
// and the menu compiler (buildtools/mkmenu) checks each file against them.
#pragma once

namespace MenuLayout {

// Bars run over columns 90..550; labels are centred on column 320, stroked at size 7.
constexpr int kBarLeft = 90;
constexpr int kBarRight = 550;
constexpr int kLabelX = 320;
constexpr int kLabelSize = 7;

// Item k (1-based): its label row and its bar's rows, both ends included.
constexpr int LabelRow(int item) { return 100 + 30 * item; }
constexpr int BarTop(int item) { return 90 + 30 * item; }
constexpr int BarBottom(int item) { return 115 + 30 * item; }

// The frame of `count` items: its outline, the panel 5 pixels inside it (which leaves a
// 4-pixel cross-hatched band), and the list area from the first bar's top to the last's
// bottom. With five items: 100..280, 105..275 and 120..265.
constexpr int kFrameLeft = 80, kFrameTop = 100, kFrameRight = 560;
constexpr int FrameBottom(int count) { return 130 + 30 * count; }
constexpr int PanelBottom(int count) { return FrameBottom(count) - 5; }
constexpr int ListBottom(int count) { return BarBottom(count); }

// The error bar 10 rows below the frame, as wide as the list, its text centred 10 rows
// below its top: rows 290..315 and 300 with five items.
constexpr int ErrorBarTop(int count) { return FrameBottom(count) + 10; }
constexpr int ErrorBarBottom(int count) { return ErrorBarTop(count) + 25; }
constexpr int ErrorTextRow(int count) { return ErrorBarTop(count) + 10; }

// The title's credit line stands on row 459 (MaxY - 20), its capitals from row 453 (the
// marks over Ё and Й a little higher): nine items keep the error bar (to row 435) clear
// of it; a tenth would bring the bar down to row 465.
constexpr int kMaxItems = 9;

// A label's first column when centred (the stroked text moves left by w/2 - 1) and the
// column just past its advance; a label fits when both stay within the bar.
constexpr int LabelStart(int width) { return kLabelX - (width / 2 - 1); }
constexpr bool LabelFits(int width) {
  return LabelStart(width) >= kBarLeft && LabelStart(width) + width - 1 <= kBarRight;
}

}  // namespace MenuLayout
