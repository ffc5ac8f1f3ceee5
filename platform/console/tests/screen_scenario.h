// One sequence of console calls that the DOS test program runs on the real text screen
// and the host test runs on the twin, so that their cells can be compared byte for byte.
#pragma once

// The two header lines of the menu's DOS shell screen, in code page 866.
extern const char kShellLine1[];
extern const char kShellLine2[];

// The shell screen of the menu, then a small window that wraps, scrolls and backs up.
void RunScreenScenario();
