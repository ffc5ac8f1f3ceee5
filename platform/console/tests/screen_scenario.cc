#include "platform/console/tests/screen_scenario.h"

#include "platform/console/console.h"

// "* * * ЭТО DOS * * *" after 31 blanks, and " Запущен файл A:\COMMAND.COM , для возврата
// в меню введите EXIT".
const char kShellLine1[] = "                               * * * \x9D\x92\x8E DOS * * *";
const char kShellLine2[] =
    " \x87\xA0\xAF\xE3\xE9\xA5\xAD \xE4\xA0\xA9\xAB A:\\COMMAND.COM , \xA4\xAB\xEF "
    "\xA2\xAE\xA7\xA2\xE0\xA0\xE2\xA0 \xA2 \xAC\xA5\xAD\xEE \xA2\xA2\xA5\xA4\xA8\xE2\xA5 EXIT";

void RunScreenScenario() {
  using namespace Crt;
  // The shell screen: blue, an empty row, the two lines, the shell's window below.
  Window(1, 1, 80, 25);
  TextBackground(1);
  ClrScr();
  TextColor(15);
  WriteLn("");
  WriteLn(kShellLine1);
  WriteLn(kShellLine2);
  Window(1, 5, 80, 25);
  TextColor(14);

  // A 10 x 4 window at columns 50-59, rows 8-11: a 16-character line wraps onto a second
  // row, two more lines fill it, the fourth scrolls it up by one row.
  Window(50, 8, 59, 11);
  TextBackground(4);
  ClrScr();
  WriteLn("0123456789ABCDEF");
  WriteLn("third");
  WriteLn("fourth");
  TextColor(10);
  Write("fifth");
  Write("\b\bXY\rF");  // back over "th", then to the start of the row
  WriteLn("");
  Window(79, 2, 81, 3);  // does not fit: ignored, the window stays
  Write("end");
  // The cursor ends inside the shell window, where the shell would start.
  Window(1, 5, 80, 25);
}
