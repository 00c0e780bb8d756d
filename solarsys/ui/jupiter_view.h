// Jupiter in the planet view: the Galilean moons' scene with the turned
// planet, the Red Spot page and the spot's calibration.
#pragma once

#include "drawing/draw.h"
#include "solarsys/jupiter_moons.h"

extern int jupiterMoonDepth[4];
extern int jupiterShadowOnDisk[4];
extern DrawWindow* jupiterSpriteBitmap;
extern DrawWindow* planetViewSavedArea;

// The moons at a local date and time: offsets in radii (outX = -flipX X,
// outY = flipY Y'), event codes; each output may be null. With draw set the
// scene is drawn in the band from top down to the form's bottom row.
void DrawJupiterMoons(int width, int top, int year, int month, int day, int hour, int minute, double outX[4],
                      double outY[4], int codes[4], int draw, int flipX, int flipY);
// Copies frame of the turned picture to (x, y) of the draw target. -> 1.
int DrawJupiterFrame(int scale, int frame, int x, int y, int flipX, int flipY);
// Frees the picture strip and the strip cursor's saved band.
void FreeMoonSprites();

void DrawRedSpotTransits();
void CalibrateRedSpot();
