// GRAPHTST: draws the test scene with every primitive and both fonts on the real
// screen, waits for a key so that the picture can be captured, then leaves graphics.
// GRAPHTST NOGRAPH draws without a graphics start instead, which the layer answers
// with its message and exit code 1.

#include "platform/dos/farmem.h"
#include "platform/dos/regs.h"
#include "platform/files.h"
#include "platform/graph/graph.h"
#include "platform/graph/tests/scene.h"
#include "platform/numtext.h"
#include "platform/program.h"

// The VGA registers as the driver left them: Graphics Controller indices 0-8, then the
// Map Mask (Sequencer index 2), each as two hex digits. Parts of the driver count on
// every call leaving the BIOS defaults behind, so the test compares them after the scene.
static ShortString VgaRegisters() {
  ShortString line("GC");
  for (u8 index = 0; index <= 8; ++index) {
    OutPort8(0x3CE, index);
    line.Append(' ').Append(Hex(InPort8(0x3CF), 2));
  }
  OutPort8(0x3C4, 2);
  line.Append(" SEQ2 ").Append(Hex(InPort8(0x3C5), 2));
  return line;
}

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
  // Tells the test that the picture is complete, whether every step of it worked, and
  // how the VGA registers were left; one write, complete with its last line end.
  ShortString status(GraphResult() == grOk ? "ok" : "failed");
  status.Append("\r\n").Append(VgaRegisters()).Append("\r\n");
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
