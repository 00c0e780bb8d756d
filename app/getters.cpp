// Preference getters: horizon, chart magnitude limits and orientation, and the
// list-row drawing of the preference pages.
#include "app/getters.h"

#include <cstdio>
#include <cstring>

#include "state/globals.h"
#include "state/prefs.h"
#include "drawing/colors.h"
#include "app/helpers_draw.h"
#include "scope/serial.h"

namespace {

constexpr float kScope = -1.0f;  // the row "Scope": the telescope's limit
constexpr float kEyes = -2.0f;   // the row "Eyes": the naked-eye limit
constexpr int kRows = 8;
constexpr int kLevels = 10;

// Object limits per zoom level 0..9, rows as the page 4/7 lists them.
const float kObjectLimits[kLevels][kRows] = {
    {100, 3, 4, 5, kScope, kEyes, 7, 7},       {100, 3, 4, 5, kScope, kEyes, 7, 7},
    {100, 4, 5, 6, 7, kScope, kEyes, 7},       {100, 5, 6, 7, 8, 9, kScope, kEyes},
    {100, 6, 7, 8, 9, 10, kScope, kEyes},      {100, 7, 8, 9, 10, 11, kScope, kEyes},
    {100, 7, 8, 9, 10, 11, kScope, kEyes},     {100, 8, 9, 10, 11, 12, kScope, kEyes},
    {100, 8, 9, 10, 11, 12, kScope, kEyes},    {100, 9, 10, 11, 12, 13, kScope, kEyes},
};

// Star rows of the levels that take their limit from zoomStarLimit[k].
const float kStarLimits[5][kRows] = {
    {5, 6, 6.5f, 7, 7.5f, kScope, kEyes, kEyes},
    {5, 6, 6.5f, 7, 7.5f, 8, kScope, kEyes},
    {5, 7, 7.5f, 8, 8.5f, 9, kScope, kEyes},
    {5, 8, 8.5f, 9, 9.5f, 10, kScope, kEyes},
    {10, 10.5f, 11, 11.5f, 12, kScope, kEyes, kEyes},
};

int Row(int stored) { return stored < 0 ? 0 : (stored >= kRows ? kRows - 1 : stored); }

float Resolve(float v) {
  if (v == kScope) return selectionCriteria.telescopeLimit;
  if (v == kEyes) return selectionCriteria.nakedEyeLimit;
  return v;
}

int ClampLevel(int level) { return level > 9 ? 9 : level; }

}  // namespace

int GetHorizonDeg() {
  static const int kHorizon[7] = {0, 2, 4, 5, 6, 8, 10};
  int c = prefs.horizonChoice;
  if (c < 0 || c > 6) c = 0;
  return kHorizon[c];
}

void GetZoomMagLimits(int zoomLevel, float* starMag, float* objectMag) {
  if (zoomLevel < 0) {
    if (starMag) *starMag = 13.0f;
    if (objectMag) *objectMag = 100.0f;
    return;
  }
  const int level = ClampLevel(zoomLevel);
  if (objectMag) *objectMag = Resolve(kObjectLimits[level][Row(prefs.zoomObjectLimit[level])]);
  if (!starMag) return;
  if (level <= 2) {
    *starMag = 5.0f;
  } else if (level == 3) {
    *starMag = 6.0f;
  } else {
    // Level 4 has no star list of its own and follows the 45-degree row.
    const int k = level <= 5 ? 0 : level - 5;
    *starMag = Resolve(kStarLimits[k][Row(prefs.zoomStarLimit[k])]);
  }
}

void ApplyViewOrientation(int zoomLevel, int* x, int* y) {
  const int level = ClampLevel(zoomLevel < 0 ? 0 : zoomLevel);
  switch (prefs.zoomView[level]) {
    case 1: *y = -*y; break;
    case 2: *x = -*x; *y = -*y; break;
    case 3: *x = -*x; break;
    default: break;
  }
}

void DrawListIcon(int index, const Rectangle* bounds) {
  if (!bounds) return;
  const int base = prefs.nightMode != 0 ? 2008 : 1682;
  DrawIconScaled(base + index, bounds->x, bounds->y, 0);
}

void DrawPortListItem(int row, const Rectangle* bounds) {
  if (!bounds) return;
  char name[32];
  GetSerialPortName(row, name, static_cast<int>(sizeof name));
  DrawTextPlain(name, static_cast<int>(std::strlen(name)), bounds->x + static_cast<int>(2 * screenScaleX), bounds->y);
}
