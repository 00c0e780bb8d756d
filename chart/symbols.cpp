/*
 * Draws the chart's small marks: a symbol, icon or star sprite chosen by object kind, a rotated
 * ellipse traced as line segments, and the cursor and telescope marks centred on their point, with
 * the bitmap chosen by whether the chart is a white day chart.
 */
#include "chart/symbols.h"

#include <cmath>

#include "state/prefs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/helpers_draw.h"
#include "chart/helpers.h"
#include "chart/stars.h"

void DrawObjectSymbol(int kind, int subtype, int x, int y) {
  // DrawIconScaled icons are placed 7 scaled pixels up and left of the point.
  const int offX = static_cast<int>(7 * screenScaleX);
  const int offY = static_cast<int>(7 * screenScaleY);
  switch (kind) {
    case 2: DrawSymbol(3, x, y); break;
    case 6: DrawSymbol(2, x, y); break;
    case 13: DrawIcon(11, 0, x, y); break;
    case 14: break;
    case 15: DrawIconScaled(3995, x - offX, y - offY, 0); break;
    case 16: DrawSymbol(1, x, y); break;
    case 18: DrawIcon(12, 0, x, y); break;
    case 25: DrawSymbol(5, x, y); break;
    case 27:
      if (subtype == 1) DrawIconScaled(moonIconId, x - offX, y - offY, 0);
      else if (subtype != 13) DrawIcon(subtype, 0, x, y);
      break;
    case 29: DrawResBitmap(radiantBitmapId, x - 5, y - 5); break;
    // Kind 30 takes a magnitude-0 star's sprite at zoom 7, with subtype as the colour class.
    case 30: DrawStar(GetDrawWindow(), 7, 0, subtype, x, y); break;
    case 31: case 32: case 33: case 34: case 35: case 36: case 37: DrawSymbol(7, x, y); break;
    default: DrawSymbol(4, x, y); break;
  }
}

void DrawRotatedEllipse(int cx, int cy, float a, float b, float angleDegrees, int flipX, int flipY) {
  const float theta = static_cast<float>(angleDegrees * 0.017453292519943295);
  const float c = std::cos(theta), s = std::sin(theta);
  int prevX = 0, prevY = 0;
  float t = 0.0f;
  // Twenty-two points 0.3 radians apart run t from 0 to 6.3, just past a full turn, so the 21
  // segments close the outline.
  for (int i = 0; i < 22; ++i, t += 0.3f) {
    const float X = a * std::cos(t) * c - b * std::sin(t) * s;
    const float Y = a * std::cos(t) * s + b * std::sin(t) * c;
    // The half pixel is added before the flip factor and truncation; a flip of -1 mirrors the
    // outline about the centre.
    const int px = static_cast<int>((X + 0.5f) * flipX + cx);
    const int py = static_cast<int>((Y + 0.5f) * flipY + cy);
    if (i > 0) DrawLine(px, py, prevX, prevY);
    prevX = px;
    prevY = py;
  }
}

namespace {
bool WhiteDayChart() { return prefs.chartBackground >= 2 && prefs.nightMode == 0; }

// The cursor and telescope icons are 17 pixels square, drawn at the screen
// scale; their centre goes on the point.
constexpr int kMarkIconSize = 17;
void DrawMarkIcon(int bitmapId, int x, int y) {
  // Integer halves of the scaled size: at scale 1 the 17-pixel icon starts 8 pixels left of and
  // above the point.
  const int halfW = static_cast<int>(kMarkIconSize * screenScaleX) / 2;
  const int halfH = static_cast<int>(kMarkIconSize * screenScaleY) / 2;
  DrawIconScaled(bitmapId, x - halfW, y - halfH, 0);
}
}  // namespace

int CursorMarkRightReach() {
  const int width = static_cast<int>(kMarkIconSize * screenScaleX);
  // At scale 1 this gives 17 - 1 - 8 = 8 pixels right of the centre column.
  return width - 1 - width / 2;
}

void DrawCursorMark(int x, int y) {
  if (prefs.chartCursorStyle == 2) return;
  DrawMarkIcon(WhiteDayChart() ? 1687 : 1686, x, y);
}

void DrawScopeMark(platform::ColorRef colour, int x, int y) {
  const int scale = GetScreenScale();
  // At scale 1 the mark is four arms from 2 to 8 pixels off the point in the given colour. Other
  // scales draw an icon and ignore the colour.
  if (scale == 1) {
    platform::ColorRef old = SetForeColor(colour);
    DrawLine(x - 8 * scale, y, x - 2 * scale, y);
    DrawLine(x + 8 * scale, y, x + 2 * scale, y);
    DrawLine(x, y - 8 * scale, x, y - 2 * scale);
    DrawLine(x, y + 8 * scale, x, y + 2 * scale);
    SetForeColor(old);
  } else {
    DrawMarkIcon(WhiteDayChart() ? 1689 : 1688, x, y);
  }
}
