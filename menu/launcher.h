// Starting a chosen tool: drive search Z: to C:, a fresh copy of the menu after the
// tool, an error bar when no drive could start it.
#pragma once

#include "platform/shortstr.h"
#include "platform/types.h"

// Exec(path, tail) under the console's break rule (platform/console/console.h): a
// break noted before the start, or one that came during a start that failed, ends the
// program with 255; once the started program has run, no break of its time is left.
// DosError as Exec left it.
void StartProgram(const ShortString& path, const ShortString& tail = ShortString());

// relativePath: the tool's path below a drive's root, e.g. "WIN95\setup.exe"; tail: its
// command tail, given to every start of the search.
// Draws with the text settings that the selection menu left. After a tool has run and
// the fresh copy of the menu has returned, graphics and the title are made anew.
void LaunchTool(const ShortString& relativePath, const ShortString& tail = ShortString());

// The error bar below the menu frame (menu/layout.h), yellow "ERROR - code !!!" on red, with the text
// settings the selection menu left; and its removal (painted blue).
void ShowErrorBar(u16 code);
void RemoveErrorBar();
