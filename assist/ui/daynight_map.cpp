// The day and night world map.
#include "assist/ui/daynight_map.h"

#include <algorithm>
#include <cmath>

#include "state/prefs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/helpers_draw.h"
#include "assist/daynight.h"
#include "platform/gfx/dc.h"

float dayNightSunGha = 0;
int32_t dayNightSunDec = 0;
float dayNightUt = 0;
float dayNightEotDegrees = 0;
float dayNightEotMinutes = 0;
int32_t dayNightFastDraw = 0;
// Set to 0 by DayNightFormInit.
int32_t dayNightMapX = 0;

namespace {

// Degrees to radians, π/180.
constexpr double kRad = 0.0174532925199433;
// Shading strength: black blended at alpha 100 in DrawAlphaColumn.
constexpr int kShadeAlpha = 100;

// A shaded column of the map from row a to row b: blended, or one opaque
// line in the fast mode.
void ShadeColumn(int x, int a, int b, bool fast) {
  // The fast mode's line is in the fore colour, which DrawDayNightShadow sets to 0 while it
  // shades.
  if (fast)
    DrawLine(x, a, x, b);
  else
    DrawAlphaColumn(x, a, b);
}

// The world map picture, stretched over the whole map window.
void DrawWorldPicture(DrawWindow* map, int s) {
  // One world picture at scale 1, another at larger scales, stretched over the map either way.
  DrawWindow* picture = KeptResourcePicture(s == 1 ? 1221 : 6010);
  if (picture == nullptr || picture->dc == nullptr) return;
  platform::StretchBlt(map->dc, 0, 0, map->width, map->height, picture->dc, 0, 0, picture->width, picture->height);
}

}  // namespace

void DrawAlphaColumn(int x, int y1, int y2) {
  const int from = std::min(y1, y2), to = std::max(y1, y2);
  const platform::ColorRef black = 0;
  for (int y = from; y < to; ++y) BlendPixel(x, y, black, kShadeAlpha);
}

void DrawDayNightShadow(int x, int y, int year, int month, int day, int hour, int minute, int second) {
  // Scale 1 gives 120 x 60 pixels, three degrees per pixel, with the equator on row 30.
  const int s = std::max(1, GetScreenScale());
  const int width = 120 * s, height = 60 * s, equator = 30 * s;
  int error = 0;
  DrawWindow* map = CreateDibWindow(width, height, 16, &error);
  if (map == nullptr) return;
  DrawWindow* previous = SetDrawWindow(map);
  const Rectangle all{0, 0, width, height};
  EraseRectangle(&all, 0);
  DrawWorldPicture(map, s);

  // No date carry: the value can fall below 0 or reach 24 and above.
  const double ut = hour + (minute - currentLocation.gmtOffset) / 60.0 + second / 3600.0;
  dayNightUt = static_cast<float>(ut);
  dayNightSunGha = static_cast<float>(DayNightSunGha(day, month, year, ut));
  dayNightSunDec = static_cast<int32_t>(std::trunc(DayNightSunDeclination(day, month, year, ut)));
  double e = DayNightSunGha(day, month, year, 12.0);
  // Wraps to negative: a GHA of 357.5 at 12 h UT gives -2.5 degrees, -10 minutes.
  if (e > 5) e -= 360;
  dayNightEotDegrees = static_cast<float>(e);
  dayNightEotMinutes = static_cast<float>(4 * e);

  // The sub-solar column, in degrees from the left edge (180 W).
  int c = 180 - static_cast<int>(std::trunc(dayNightSunGha + 0.5));
  if (c < 0) c += 360;
  if (c > 360) c -= 360;

  const platform::ColorRef oldColour = SetForeColor(0);
  // At declination 0 the cotangent is infinite: the line runs along the
  // meridians 90 degrees either side of the Sun.
  const double cot = 1.0 / std::tan(dayNightSunDec * kRad);
  const int sign = dayNightSunDec >= 0 ? 1 : -1;
  // Polar night's edge: row 2 * equator - 2 for a northern Sun, row -2 for a southern one;
  // DrawAlphaColumn takes either order.
  const int darkEdge = equator + sign * equator - 2;
  const bool fast = dayNightFastDraw != 0;
  const int step = fast ? 4 : 2;
  auto scaled = [s](int degrees) { return static_cast<int>(std::trunc(degrees * s / 3.0)); };
  int yCur = scaled(TerminatorLatitude(-c, cot));
  int last = -1;
  for (int p = 0; p < 360; p += step) {
    const int h = p - c;
    const int col = scaled(p);
    const int yNext = scaled(TerminatorLatitude(h + 1, cot));
    // last skips columns that steps of 2 or 4 degrees land on twice; outside fast mode a skipped
    // pixel column is filled too.
    if (col > last) {
      const int row = equator - yCur;
      if (col - last > 1 && !fast) ShadeColumn(col - 1, row, darkEdge, fast);
      ShadeColumn(col, row, darkEdge, fast);
      ShadeColumn(col + 1, equator - (yCur + yNext) / 2, darkEdge, fast);
      last = col + 1;
    }
    yCur = yNext;
  }
  SetForeColor(oldColour);
  SetDrawWindow(previous);
  CopyRectangle(map, previous, &all, x, y, 0);
  // The Sun's icon at the sub-solar column and its declination row, rounded.
  DrawIcon(0, 0, x + scaled(c), y + equator - static_cast<int>(std::trunc(dayNightSunDec * s / 3.0 + 0.5)));
  DeleteDrawWindow(map);
}
