// A scene of every primitive of the graphics layer, for the DOS test program and its
// host twin: bars in every colour and pattern, rectangles, clipping at all four edges,
// flood fills around holes and around text, the background colour, and both stroked
// fonts at several sizes and justifications. Same source on the host and on DOS.
#pragma once

// Registers the linked driver and both fonts; returns false if any is refused.
bool RegisterSceneGraphics();
int SceneSimplexFont();
int SceneSmallFont();

// Starts graphics in 640 x 480 x 16 (driver 9, mode 2); false when it did not start.
bool StartSceneGraphics();

// Needs the settings of a fresh graphics start.
void DrawTestScene();
