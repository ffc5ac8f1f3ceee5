// GRAPHTST: draws the test scene with every primitive and both fonts on the real
// screen, waits for a key so that the picture can be captured, then leaves graphics.
// GRAPHTST NOGRAPH draws without a graphics start instead, which the layer answers
// with its message and exit code 1.

#include "platform/dos/regs.h"
#include "platform/files.h"
#include "platform/graph/graph.h"
#include "platform/graph/tests/scene.h"
#include "platform/program.h"

int ProgramMain() {
  if (!RegisterSceneGraphics()) {
    WriteLn("GRAPHTST: driver or font refused");
    return 2;
  }
  if (ParamCount() == 1 && ParamStr(1) == ShortString("NOGRAPH")) {
    Bar(0, 0, 10, 10);
    WriteLn("GRAPHTST: drew without graphics");
    return 0;
  }
  if (!StartSceneGraphics()) {
    WriteLn("GRAPHTST: graphics did not start");
    return 3;
  }
  DrawTestScene();
  // Tells the test that the picture is complete, and whether every step of it worked.
  ShortString status(GraphResult() == grOk ? "ok" : "failed");
  File done;
  Rewrite(done, "DRAWN.TXT");
  BlockWrite(done, status.Data(), u16(status.Length()));
  Close(done);
  IOResult();
  Regs r;
  InitRegs(r);
  r.ax = 0;  // wait for a key
  IntCall(0x16, &r, &r);
  CloseGraph();
  return 0;
}
