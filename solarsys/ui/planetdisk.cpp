#include "solarsys/ui/planetdisk.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/observer.h"
#include "state/prefs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/widgets.h"
#include "astro/fastsin.h"
#include "astro/numtext.h"
#include "chart/helpers.h"
#include "solarsys/sphere.h"

using platform::ColorRef;
using platform::MakeColorRef;

namespace {

constexpr int kUnitsPerDegree = 36;

inline int32_t Q11(int32_t a, int32_t b) { return (a * b) >> 11; }

struct Projected {
  bool visible;
  int x, y;
};

Projected Project(int cx, int cy, int lonDeg, int latDeg) {
  int16_t cl, sl, cp, sp;
  FastSinCos(lonDeg * kUnitsPerDegree, &cl, &sl);
  FastSinCos(latDeg * kUnitsPerDegree, &cp, &sp);
  const int32_t qx = Q11(cp, sl), qy = Q11(cp, cl), qz = sp;
  const int16_t* E = sphereView.matrix;
  const int16_t d = static_cast<int16_t>(Q11(E[8], qx) + Q11(E[7], qy) + Q11(E[4], qz));
  const int16_t u = static_cast<int16_t>(Q11(E[1], qx) + Q11(E[6], qy) + Q11(E[5], qz));
  const int16_t v = static_cast<int16_t>(Q11(E[2], qx) + Q11(E[3], qy) + Q11(E[0], qz));
  return {d <= 35, cx + Q11(u, sphereView.scaleX), cy - Q11(v, sphereView.scaleY)};
}

void Label(const Projected& p, int cx, int cy, int value, const char* suffix) {
  char text[16];
  std::snprintf(text, sizeof text, "%d\xB0%s", value, suffix);
  int x = p.x, y = p.y;
  if (x > cx) x -= static_cast<int>(18 * screenScaleX);
  if (y > cy) y -= static_cast<int>(14 * screenScaleX);
  DrawChars(text, static_cast<int>(std::strlen(text)), x, y);
}

// A run of grid points joined where consecutive points are visible; label(i)
// says whether point i gets a label when it continues a visible run.
template <typename Point, typename Labeller>
void Polyline(int cx, int cy, int from, int to, Point point, Labeller label) {
  Projected last{false, 0, 0};
  for (int t = from; t <= to; t += 15) {
    int lon = 0, lat = 0;
    point(t, &lon, &lat);
    Projected p = Project(cx, cy, lon, lat);
    if (p.visible && last.visible) {
      DrawLine(last.x, last.y, p.x, p.y);
      label(t, p);
    }
    last = p;
  }
}

}  // namespace

bool PlanetDiskPoint(int cx, int cy, int longitude, int latitude, int* x, int* y) {
  Projected p = Project(cx, cy, longitude, latitude);
  if (x) *x = p.x;
  if (y) *y = p.y;
  return p.visible;
}

void DrawPlanetDisk(int x, int y, int w, int h, float meridianAngle, float axisAngle, float tiltAngle, float diameter,
                    int labelled) {
  const bool night = prefs.nightMode > 0;
  const int L = GetNightRedLevel();
  const ColorRef background = night || !labelled ? MakeColorRef(0, 0, 0) : MakeColorRef(255, 255, 255);
  const ColorRef grid = night ? MakeColorRef(L, 0, 0) : labelled ? MakeColorRef(0, 0, 0) : MakeColorRef(255, 255, 255);
  const ColorRef text = night ? MakeColorRef(L, 0, 0) : labelled ? MakeColorRef(0, 0, 0) : MakeColorRef(240, 200, 0);

  const Rectangle area{x, y, w, h};
  ClipRectangle(&area);
  SetForeColor(background);
  FillRectangle(&area, h > static_cast<int>(120 * screenScaleX) ? w / 2 - static_cast<int>(2 * screenScaleX) : 0);

  SetTextColorRef(text);
  SetBackColor(background);
  if (diameter > 0) {
    const int line = static_cast<int>(10 * screenScaleY);
    char value[kFormatDoubleSize], buf[96];
    FormatDouble(value, axisAngle, 1);
    std::snprintf(buf, sizeof buf, "Angle of North Pole (\xB0): %s", value);
    DrawChars(buf, static_cast<int>(std::strlen(buf)), x + 1, y + 1);
    FormatDouble(value, diameter * 60.0, 1);
    std::snprintf(buf, sizeof buf, "Diameter (arcsec): %s", value);
    DrawChars(buf, static_cast<int>(std::strlen(buf)), x + 1, y + 1 + line);
    const char* pole = tiltAngle > 5 ? "North Pole visible." : tiltAngle < -5 ? "South Pole visible." : nullptr;
    if (pole) DrawChars(pole, static_cast<int>(std::strlen(pole)), x + 1, y + 1 + 2 * line);
  }

  const int r = diameter > 0 ? static_cast<int>(diameter * 90.0f + 0.5f) : static_cast<int>(-diameter);
  SetSphereScales(r);
  const int cx = x + w / 2, cy = y + h / 2;
  SetForeColor(grid);
  DrawCircle(cx, cy, r, 0);
  SetSphereMatrix(meridianAngle, axisAngle, -tiltAngle);

  auto noLabel = [](int, const Projected&) {};
  for (int lat : {75, 45, 15, -15, -45, -75}) {
    Polyline(
        cx, cy, -180, 180, [lat](int t, int* lon, int* la) { *lon = t, *la = lat; },
        [&](int t, const Projected& p) {
          if (!labelled) return;
          if ((lat == 45 || lat == -45) && (t == 0 || t == 180)) Label(p, cx, cy, 45, lat > 0 ? "N" : "S");
          if (lat == 15 && t % 30 == 0) Label(p, cx, cy, std::abs(t), t < 0 ? "W" : "E");
        });
  }
  for (int lon = -90; lon <= 60; lon += 30)
    Polyline(cx, cy, -180, 180, [lon](int t, int* lo, int* la) { *lo = lon, *la = t; }, noLabel);

  ClipToWindow();
  SetForeColor(background);
  if (!night) SetBackColor(MakeColorRef(0, 0, 0));
}

void DrawPlanetPhaseDisk(int bodyId, int year, int month, int day, int hour, int minute, int width, int height, int cx,
                         int cy, int /*reserved1*/, int /*reserved2*/, int* percentLit, int* diameterArcsec,
                         int* elongation) {
  BodyData today{}, yesterday{};
  GetBodyData(&today, static_cast<BodyId>(bodyId), year, month, day, hour, minute, 0);
  const double percent = today.illumination * 100.0;
  if (percentLit) *percentLit = static_cast<int>(percent + 0.5);
  if (diameterArcsec) *diameterArcsec = static_cast<int>(today.diameter * 60.0 + 0.5);
  if (elongation) *elongation = static_cast<int>(today.elongation + 0.5);
  // Day 0 is the last day of the month before.
  GetBodyData(&yesterday, static_cast<BodyId>(bodyId), year, month, day - 1, hour, minute, 0);
  const double before = yesterday.illumination * 100.0;

  const ColorRef lit = prefs.nightMode > 0 ? MakeColorRef(GetNightRedLevel(), 0, 0) : MakeColorRef(255, 255, 255);
  const ColorRef dark = MakeColorRef(0, 0, 0);
  const ColorRef previous = SetForeColor(lit);
  const int rounded = static_cast<int>(std::lround(percent));
  if (before < percent) {
    SetForeColor(dark);
    DrawPhaseDisk(cx, cy, width, height, 101);
    SetForeColor(lit);
    DrawPhaseDisk(cx, cy, width, height, rounded);
  } else {
    SetForeColor(lit);
    DrawPhaseDisk(cx, cy, width, height, 101);
    SetForeColor(dark);
    DrawPhaseDisk(cx, cy, width, height, 100 - rounded);
  }
  SetForeColor(dark);
  DrawCircle(cx, cy, width / 2, 0);
  SetForeColor(previous);
}
