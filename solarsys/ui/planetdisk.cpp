/*
 * Draws a planet's wire-frame globe and the lit part of its disk. Project turns a grid point in
 * degrees into a screen point. It uses the matrix and scales that DrawPlanetDisk sets through
 * SetSphereScales and SetSphereMatrix, so PlanetDiskPoint answers for the last globe drawn.
 * DrawPlanetDisk writes the corner texts first and records their box in a Written list. It then
 * moves the globe clear of that box and traces parallels and meridians through Polyline, dropping
 * any grid label that would overlap a box already recorded. DrawPlanetPhaseDisk compares today's
 * illumination with yesterday's to choose which colour is painted first.
 */
#include "solarsys/ui/planetdisk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

// Degrees are multiplied by this to give FastSinCos its angle, so one unit is 1/36 of a degree;
// for example, 15 degrees becomes 540 units.
constexpr int kUnitsPerDegree = 36;

// Fixed-point product with 11 fraction bits, where 2048 stands for 1.0. For example, Q11(2048,
// 1024) is 1024, that is 1.0 × 0.5. The product is formed in 32 bits before the shift.
inline int32_t Q11(int32_t a, int32_t b) { return (a * b) >> 11; }

struct Projected {
  bool visible;
  int x, y;
};

// Builds the point's direction as (cos lat·sin lon, cos lat·cos lon, sin lat) and rotates it with
// sphereView.matrix into a depth d and screen components u and v. u and v are scaled by the sphere
// scales about (cx, cy); v is subtracted because screen y grows downward. The point counts as
// visible when d is 35 or less.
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

// The places already written on: a label that would fall on one of them is
// left out, so the labels of a small globe never run into each other or
// into the corner texts.
struct Written {
  std::vector<Rectangle> boxes;
  // True when r shares no area with any recorded box. The tests are strict, so a box that only
  // touches another at an edge still counts as free. An empty list leaves every box free.
  bool Free(const Rectangle& r) const {
    for (const Rectangle& b : boxes)
      if (r.x < b.x + b.width && b.x < r.x + r.width && r.y < b.y + b.height && b.y < r.y + r.height) return false;
    return true;
  }
};

// Takes the font height from the draw DC; with no DC or a height of zero it falls back to 13
// pixels scaled by screenScaleY.
int TextHeight() {
  const int h = GetDrawDC() != nullptr ? platform::GetTextMetrics(GetDrawDC()).height : 0;
  return h > 0 ? h : static_cast<int>(13 * screenScaleY);
}

// Points right of or below the centre are shifted left and up, so the text sits towards the middle
// of the disk. A label whose box overlaps one already recorded is skipped without drawing.
// Otherwise its box is recorded before drawing, so later labels avoid it.
void Label(const Projected& p, int cx, int cy, int value, const char* suffix, Written* written) {
  char text[16];
  std::snprintf(text, sizeof text, "%d\xB0%s", value, suffix);
  int x = p.x, y = p.y;
  if (x > cx) x -= static_cast<int>(18 * screenScaleX);
  if (y > cy) y -= static_cast<int>(14 * screenScaleX);
  const int len = static_cast<int>(std::strlen(text));
  const Rectangle box{x, y, CharsWidth(text, len), TextHeight()};
  if (!written->Free(box)) return;
  written->boxes.push_back(box);
  DrawChars(text, len, x, y);
}

// A run of grid points joined where consecutive points are visible; label(i)
// says whether point i gets a label when it continues a visible run.
template <typename Point, typename Labeller>
void Polyline(int cx, int cy, int from, int to, Point point, Labeller label) {
  Projected last{false, 0, 0};
  // Walks from from to to in 15-degree steps and draws a segment only when both of its ends are
  // visible, so a line breaks at the limb. label only sees points that end a drawn segment, so the
  // point at from is never labelled.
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

// Uses whatever matrix and scales the last DrawPlanetDisk left. Either output pointer may be null,
// and the position is written even when the point is hidden.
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
  // Night mode draws grid and text in the night red level on black; labelled draws black on white;
  // unlabelled draws a white grid and (240, 200, 0) text on black.
  const ColorRef background = night || !labelled ? MakeColorRef(0, 0, 0) : MakeColorRef(255, 255, 255);
  const ColorRef grid = night ? MakeColorRef(L, 0, 0) : labelled ? MakeColorRef(0, 0, 0) : MakeColorRef(255, 255, 255);
  const ColorRef text = night ? MakeColorRef(L, 0, 0) : labelled ? MakeColorRef(0, 0, 0) : MakeColorRef(240, 200, 0);

  const Rectangle area{x, y, w, h};
  ClipRectangle(&area);
  SetForeColor(background);
  // Rectangles taller than 120 scaled pixels get w/2 less 2 scaled pixels as FillRectangle's
  // second argument; shorter ones get 0.
  FillRectangle(&area, h > static_cast<int>(120 * screenScaleX) ? w / 2 - static_cast<int>(2 * screenScaleX) : 0);

  SetTextColorRef(text);
  SetBackColor(background);
  // Holds the corner block first and then every grid label's box, so labels avoid both the texts
  // and each other.
  Written written;
  // A diameter of 0 or less carries a pixel radius instead, so no corner texts are written.
  if (diameter > 0) {
    char value[kFormatDoubleSize], angle[48], size[48];
    FormatDouble(value, axisAngle, 1);
    std::snprintf(angle, sizeof angle, "Angle of North Pole (\xB0): %s", value);
    // diameter is in arc minutes, so × 60 gives arc seconds; for example, 0.5 becomes 30.0.
    FormatDouble(value, diameter * 60.0, 1);
    std::snprintf(size, sizeof size, "Diameter (arcsec): %s", value);
    // Neither pole is named while the tilt lies between -5 and 5 degrees.
    const char* pole = tiltAngle > 5 ? "North Pole visible." : tiltAngle < -5 ? "South Pole visible." : nullptr;
    // The corner texts stay whole inside the rectangle: a narrow one takes
    // the small font, and a text still too wide puts its value on a line of
    // its own; a line never covers the one above, whatever the font.
    const int oldFont = GetCurrentFontId();
    auto fits = [&](const std::string& t) { return CharsWidth(t.c_str(), static_cast<int>(t.size())) <= w - 2; };
    if (!fits(angle) || !fits(size)) SetDrawFont(fontSmall);
    std::vector<std::string> lines;
    for (const std::string& t : {std::string(angle), std::string(size)}) {
      const size_t colon = t.find(": ");
      // A text that still does not fit is split after its ": ". For example, "Diameter (arcsec):
      // 30.0" becomes "Diameter (arcsec):" and "  30.0". A text without that separator stays
      // whole.
      if (fits(t) || colon == std::string::npos) {
        lines.push_back(t);
      } else {
        lines.push_back(t.substr(0, colon + 1));
        lines.push_back("  " + t.substr(colon + 2));
      }
    }
    if (pole) lines.emplace_back(pole);
    const int line = std::max(static_cast<int>(10 * screenScaleY), TextHeight());
    int widest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      const int len = static_cast<int>(lines[i].size());
      DrawChars(lines[i].c_str(), len, x + 1, y + 1 + static_cast<int>(i) * line);
      widest = std::max(widest, CharsWidth(lines[i].c_str(), len));
    }
    // One box covers the whole corner block: the widest line plus one pixel across, and one pixel
    // plus the line count times the spacing down.
    written.boxes.push_back({x, y, widest + 1, 1 + static_cast<int>(lines.size()) * line});
    SetDrawFont(oldFont);
  }

  // 90 pixels an arc minute on the 96 dpi design, scaled with the screen so
  // the printed diameter stays the planet's own.
  const int r = diameter > 0 ? static_cast<int>(diameter * 90.0f * static_cast<float>(screenScaleX) + 0.5f)
                             : static_cast<int>(-diameter);
  // The scales follow r. For example, a diameter of 0.5 at screenScaleX 1 gives r = int(45 + 0.5)
  // = 45.
  SetSphereScales(r);
  int cx = x + w / 2, cy = y + h / 2;
  // The globe clears the corner texts: below them, or else beside them,
  // where the rectangle has the room.
  if (!written.boxes.empty()) {
    const Rectangle& t = written.boxes.front();
    // Only the front box is tested, which is the corner block. The globe's square overlaps it when
    // its left and top edges fall inside the box. Moving down is tried first, then moving right,
    // each only if the full 2r+1 square still fits; otherwise the globe stays centred.
    const bool overlaps = cx - r < t.x + t.width && cy - r < t.y + t.height;
    if (overlaps && t.y + t.height + 2 * r + 1 <= y + h)
      cy = t.y + t.height + r;
    else if (overlaps && t.x + t.width + 2 * r + 1 <= x + w)
      cx = t.x + t.width + r;
  }
  SetForeColor(grid);
  DrawCircle(cx, cy, r, 0);
  // The tilt is negated here. Project and PlanetDiskPoint use this matrix until the next call.
  SetSphereMatrix(meridianAngle, axisAngle, -tiltAngle);

  auto noLabel = [](int, const Projected&) {};
  for (int lat : {75, 45, 15, -15, -45, -75}) {
    Polyline(
        cx, cy, -180, 180, [lat](int t, int* lon, int* la) { *lon = t, *la = lat; },
        [&](int t, const Projected& p) {
          if (!labelled) return;
          // Only longitudes 0 and 180 on the ±45 parallels get a label. On the +15 parallel every
          // 30 degrees from -150 to 180 can be labelled; for example, t = -60 gives 60 with "W",
          // and t = 0 gives 0 with "E".
          if ((lat == 45 || lat == -45) && (t == 0 || t == 180)) Label(p, cx, cy, 45, lat > 0 ? "N" : "S", &written);
          if (lat == 15 && t % 30 == 0) Label(p, cx, cy, std::abs(t), t < 0 ? "W" : "E", &written);
        });
  }
  // Latitude runs from -180 to 180, so each pass goes over both poles and also traces the meridian
  // at lon + 180. The six passes therefore draw twelve half-meridians, 30 degrees apart.
  for (int lon = -90; lon <= 60; lon += 30)
    Polyline(cx, cy, -180, 180, [lon](int t, int* lo, int* la) { *lo = lon, *la = t; }, noLabel);

  // Leaves the fore colour at the background; outside night mode the back colour returns to black.
  ClipToWindow();
  SetForeColor(background);
  if (!night) SetBackColor(MakeColorRef(0, 0, 0));
}

bool DrawPlanetPhaseDisk(int bodyId, int year, int month, int day, int hour, int minute, int width, int height, int cx,
                         int cy, int /*reserved1*/, int /*reserved2*/, int* percentLit, int* diameterArcsec,
                         int* elongation) {
  BodyData today{}, yesterday{};
  if (!GetBodyData(&today, static_cast<BodyId>(bodyId), year, month, day, hour, minute, 0)) return false;
  const double percent = today.illumination * 100.0;
  // Adding 0.5 before truncating rounds non-negative values; for example, 42.6 becomes 43.
  if (percentLit) *percentLit = static_cast<int>(percent + 0.5);
  if (diameterArcsec) *diameterArcsec = static_cast<int>(today.diameter * 60.0 + 0.5);
  if (elongation) *elongation = static_cast<int>(today.elongation + 0.5);
  // Day 0 is the last day of the month before; on the first day of the
  // theory the disk is drawn waning.
  const double before = GetBodyData(&yesterday, static_cast<BodyId>(bodyId), year, month, day - 1, hour, minute, 0)
                            ? yesterday.illumination * 100.0
                            : percent;

  const ColorRef lit = prefs.nightMode > 0 ? MakeColorRef(GetNightRedLevel(), 0, 0) : MakeColorRef(255, 255, 255);
  const ColorRef dark = MakeColorRef(0, 0, 0);
  const ColorRef previous = SetForeColor(lit);
  const int rounded = static_cast<int>(std::lround(percent));
  // If illumination grew since yesterday, the disk is painted dark with 101 and the lit share is
  // drawn over it. Otherwise it is painted lit and the dark share, 100 − rounded, is drawn over
  // it; for example, 70 % waning draws 30 in dark. Equal values take the second path.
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
  // SetForeColor returned the colour in force before the call, so the caller's colour is restored.
  SetForeColor(previous);
  return true;
}
