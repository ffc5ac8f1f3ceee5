// The boot menu's spine: the values every screen of the menu shares, the graphics start
// and the dispatcher that acts on the operator's choices.
#pragma once

#include "platform/types.h"

// Font numbers of the two stroked fonts linked into the image, set once at start-up.
extern i16 SimplexFont;
extern i16 SmallFont;
// GetMaxY of the running graphics start (479).
extern i16 MaxY;

// Registers the linked driver and both fonts; once, at start-up.
void RegisterLinkedGraphics();

// Enters 640 x 480 x 16 and notes MaxY; at the start of every turn of the main cycle.
void StartGraphics();

// Runs the selection menu and acts on each choice until the DOS shell has run once.
void RunDispatcher();

// The DOS shell visit of choice 0: text screen with its header, A:\command.com.
void RunDosShell();

// One turn of the endless main cycle: graphics start, title, dispatcher. Returns after
// the shell has run; the program calls it again without end.
void RunMainCycleTurn();
