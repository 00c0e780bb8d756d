#pragma once
// Object symbols, the outline ellipse, the cursor and the telescope mark.
#include "platform/gfx/surface.h"

// subtype: the planet number for kind 27, the colour class for kind 30.
void DrawObjectSymbol(int kind, int subtype, int x, int y);
void DrawRotatedEllipse(int cx, int cy, float a, float b, float angleDegrees, int flipX, int flipY);
void DrawCursorMark(int x, int y);
// How far the cursor mark reaches right of its middle, pixels.
int CursorMarkRightReach();
void DrawScopeMark(platform::ColorRef colour, int x, int y);
