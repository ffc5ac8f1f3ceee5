// Registration of the graphics resources linked into the image and the graphics start,
// which the main cycle and the launcher's return both take.

#include "generated/font_images.h"
#include "menu/kerbel.h"
#include "platform/graph/graph.h"

i16 SimplexFont;
i16 SmallFont;
i16 MaxY;

void RegisterLinkedGraphics() {
  // With the driver and fonts in the image these cannot fail; nothing is checked.
  RegisterBGIdriver(&EgaVgaDriver);
  SimplexFont = static_cast<i16>(RegisterBGIfont(SimplexFontImage));
  SmallFont = static_cast<i16>(RegisterBGIfont(SmallFontImage));
}

void StartGraphics() {
  // Set afresh each time: InitGraph writes its status back into them.
  int driverRequest = VGA;
  int modeRequest = VGAHi;
  InitGraph(driverRequest, modeRequest, "");
  MaxY = static_cast<i16>(GetMaxY());
}
