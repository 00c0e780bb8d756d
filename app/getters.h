// Preference getters that turn stored list rows into values (the aperture,
// focal length and sky value are in state/getters.h, the selection
// capacity in catalog/selection.h), and the two list-row drawing functions of
// the preference pages.
#pragma once

#include "state/getters.h"
#include "drawing/draw.h"

// Degrees above the mathematical horizon below which objects are not
// visible: 0, 2, 4, 5, 6, 8 or 10 for horizonChoice 0..6.
int GetHorizonDeg();

// Limiting magnitudes of a chart zoom level from the magnitude-limit rows of
// the preferences: a level above 9 counts as 9, a negative one gives 13.0 for
// stars and 100.0 (no limit) for objects. "Scope" and "Eyes" rows read the
// limits the selection criteria hold.
void GetZoomMagLimits(int zoomLevel, float* starMag, float* objectMag);

// Mirrors a chart offset by zoomView[level] (a level above 9 counts as 9):
// 1 negates y, 2 negates x and y, 3 negates x.
void ApplyViewOrientation(int zoomLevel, int* x, int* y);

// Item drawing of the View popups: the orientation icon 1682 + index (2008 +
// index in night mode) at the row's top-left corner.
void DrawListIcon(int index, const Rectangle* bounds);
// Item drawing of the serial-port popups: "None" or "COM%d:".
void DrawPortListItem(int row, const Rectangle* bounds);
