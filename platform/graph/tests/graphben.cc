// GRAPHBEN: times the title and the menu frame by BIOS timer ticks (about 18.2 a
// second) and writes the counts to BENCH.TXT: title (its outlines, fills and credit
// line), frame, list, frame drawn again over the list.

#include "platform/dos/farmem.h"
#include "platform/files.h"
#include "platform/graph/graph.h"
#include "platform/graph/tests/graphben_scene.h"
#include "platform/graph/tests/scene.h"
#include "platform/program.h"

namespace {

u16 Ticks() { return ReadFar16(0x40, 0x6C); }

// Waits for the start of a tick so that each measurement begins on a tick edge.
u16 TickEdge() {
  u16 t = Ticks();
  while (Ticks() == t) {
  }
  return Ticks();
}

void AppendNumber(ShortString& s, u16 n) {
  char digits[6];
  int k = 0;
  do digits[k++] = char('0' + n % 10); while (n /= 10);
  while (k) s.Append(digits[--k]);
}

}  // namespace

int ProgramMain() {
  if (!RegisterSceneGraphics() || !StartSceneGraphics()) return 2;
  u16 t0 = TickEdge();
  DrawTitleOutlines();
  u16 ta = Ticks();
  FillTitle();
  u16 tb = Ticks();
  DrawCredit();
  u16 t1 = Ticks();
  DrawMenuFrame();
  u16 t2 = Ticks();
  int frameStatus = GraphResult();
  DrawMenuList(1);
  u16 t3 = TickEdge();
  DrawMenuFrame();
  u16 t4 = Ticks();
  int againStatus = GraphResult();
  CloseGraph();

  ShortString s("title ");
  AppendNumber(s, u16(t1 - t0));
  s.Append("\r\n outlines ");
  AppendNumber(s, u16(ta - t0));
  s.Append("\r\n fills ");
  AppendNumber(s, u16(tb - ta));
  s.Append("\r\n credit ");
  AppendNumber(s, u16(t1 - tb));
  s.Append("\r\nframe ");
  AppendNumber(s, u16(t2 - t1));
  s.Append(frameStatus == grOk ? " ok" : " stopped");
  s.Append("\r\nlist ");
  AppendNumber(s, u16(t3 - t2));
  s.Append("\r\nframe-again ");
  AppendNumber(s, u16(t4 - t3));
  s.Append(againStatus == grOk ? " ok" : " stopped");
  s.Append("\r\n");
  File f;
  Rewrite(f, "BENCH.TXT");
  BlockWrite(f, s.Data(), u16(s.Length()));
  Close(f);
  return IOResult() ? 1 : 0;
}
