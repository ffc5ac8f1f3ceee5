// CONSCRN: runs the screen scenario on the real text screen and writes what the screen
// then holds into SCREEN.BIN: the 4000 bytes of the text page, the cursor column and row,
// the attribute the console found at start and the video mode.

#include "platform/console/console.h"
#include "platform/console/tests/screen_scenario.h"
#include "platform/dos/farmem.h"
#include "platform/dos/memareas.h"
#include "platform/dos/regs.h"
#include "platform/files.h"
#include "platform/program.h"

int ProgramMain() {
  Crt::ConsoleInit();
  u8 found = Crt::TextAttr;
  RunScreenScenario();

  Regs r;
  InitRegs(r);
  r.ah = 0x0F;  // current video mode
  IntCall(0x10, &r, &r);
  u8 mode = r.al & 0x7F;

  File f;
  Rewrite(f, "SCREEN.BIN");
  static u8 line[160];
  for (u16 row = 0; row < 25; ++row) {
    for (u16 i = 0; i < 160; ++i) line[i] = ReadFar8(0xB800, row * 160 + i);
    BlockWrite(f, line, 160);
  }
  u8 tail[4] = {BiosData::CursorColumn(0), BiosData::CursorRow(0), found, mode};
  BlockWrite(f, tail, 4);
  Close(f);
  return IOResult() == 0 ? 0 : 1;
}
