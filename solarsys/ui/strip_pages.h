// The time-strip pages of the planet view: time runs down the strip, the
// planet is the stripe in the middle and each moon a curve beside it; the
// planet as seen at the cursor's moment is drawn below.
#pragma once

#include "drawing/draw.h"

extern int planetStripHeight, planetStripPeriod;
extern Rectangle planetCursorRect;
extern double moonOffsetX[5], moonOffsetY[5];
extern int moonEventCodes[5];

// True on the pages that have a time strip (and a strip drawing for them).
bool PlanetStripDrawn();
// The strip's top row, its height and its row step for the current page.
int StripTop();
int StripRowStep();

void DrawTimeStrip();
// -> 0 outside the strip, else moves the cursor to row y, draws the planet
// for that moment, writes it into the date and time labels and -> 1.
int DrawStripCursor(int x, int y);
// The same with the moment given: the cursor on row y, the planet and the
// labels of that moment.
int DrawStripCursorAt(int x, int y, int year, int month, int day, int hour, int minute);
