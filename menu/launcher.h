// Starting a chosen tool: drive search Z: to C:, a fresh copy of the menu after the
// tool, an error bar when no drive could start it.
#pragma once

#include "platform/shortstr.h"
#include "platform/types.h"

// relativePath: the tool's path below a drive's root, e.g. "WIN95\setup.exe".
// Draws with the text settings that the selection menu left. After a tool has run and
// the fresh copy of the menu has returned, graphics and the title are made anew.
void LaunchTool(const ShortString& relativePath);

// The error bar below the menu frame, yellow "ERROR - code !!!" on red, with the text
// settings the selection menu left; and its removal (painted blue).
void ShowErrorBar(u16 code);
void RemoveErrorBar();
