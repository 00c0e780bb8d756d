/*
 * Draws Jupiter's part of the planet view: the four Galilean moons around a turned picture of the
 * planet, a multi-day page of Red Spot transit times, and a dialog that fits the Red Spot
 * longitude to an observed transit. DrawJupiterMoons computes the moon scene and stores each
 * moon's depth and shadow flag in the global arrays. It then draws the moons behind the planet,
 * the planet frame chosen from the time since the day's first transit, and the moons in front. The
 * sprite strip is loaded on first use and kept until FreeMoonSprites releases it.
 * DrawRedSpotTransits steps the view date forward one day per row and restores it at the end.
 */
#include "solarsys/ui/jupiter_view.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "app/datetime.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/helpers_draw.h"
#include "astro/altaz.h"
#include "astro/calendar.h"
#include "astro/sidereal.h"
#include "chart/stars.h"
#include "solarsys/jupiter_cm.h"
#include "solarsys/ui/planetview.h"

// Per-moon depth from the last scene: negative is drawn behind the planet, positive in front, and
// zero by neither drawing loop.
int jupiterMoonDepth[4] = {};
// Per-moon flag from the last scene; a shadow is drawn only for moons in front of the planet.
int jupiterShadowOnDisk[4] = {};
DrawWindow* jupiterSpriteBitmap = nullptr;
DrawWindow* planetViewSavedArea = nullptr;

using platform::ColorRef;
using platform::MakeColorRef;

namespace {

// Keeps a failed load from being retried on every frame; FreeMoonSprites clears it so the next
// draw tries again.
bool spriteTried = false;

}  // namespace

int DrawJupiterFrame(int, int frame, int x, int y, int flipX, int flipY) {
  // The strip is loaded, and mirrored by the signs of flipX and flipY, only on the first call.
  // Later calls reuse it with that zoom and mirroring until FreeMoonSprites runs.
  if (jupiterSpriteBitmap == nullptr && !spriteTried) {
    spriteTried = true;
    DrawWindow* strip = LoadBitmapWindow16(planetViewZoom == 22.0 ? 1897 : 1870);
    if (strip != nullptr) jupiterSpriteBitmap = MirrorBitmapWindow(strip, flipX < 0, flipY < 0);
  }
  if (jupiterSpriteBitmap == nullptr) return 1;
  // The strip holds 29 cells of equal width side by side, and frame picks the cell by its left
  // edge.
  const int cellW = jupiterSpriteBitmap->width / 29, cellH = jupiterSpriteBitmap->height;
  const Rectangle cell{frame * cellW, 0, cellW, cellH};
  CopyRectangle(jupiterSpriteBitmap, GetDrawWindow(), &cell, x, y, 0);
  return 1;
}

void FreeMoonSprites() {
  if (jupiterSpriteBitmap != nullptr) DeleteDrawWindow(jupiterSpriteBitmap);
  jupiterSpriteBitmap = nullptr;
  spriteTried = false;
  if (planetViewSavedArea != nullptr) DeleteDrawWindow(planetViewSavedArea);
  planetViewSavedArea = nullptr;
}

void DrawJupiterMoons(int width, int top, int year, int month, int day, int hour, int minute, double outX[4],
                      double outY[4], int codes[4], int draw, int flipX, int flipY) {
  JupiterMoonScene scene;
  JupiterMoonsAt(year, month, day, hour, minute, currentLocation.gmtOffset, &scene);
  for (int k = 0; k < 4; ++k) {
    jupiterMoonDepth[k] = scene.depth[k];
    jupiterShadowOnDisk[k] = scene.shadow[k];
    // X is negated for flipX but screenX below uses +flipX, so callers get offsets with the
    // opposite horizontal sign from the drawing.
    if (outX) outX[k] = -flipX * scene.moon[k].x;
    if (outY) outY[k] = flipY * scene.moon[k].y;
    if (codes) codes[k] = scene.code[k];
  }
  // With draw clear, only the outputs and the two global arrays are updated.
  if (!draw) return;

  int h[3], m[3];
  JupiterCentralMeridian(year, month, day, h, m);
  // Hours since the first of the day's three Red Spot transit times; it chooses the turned planet
  // frame.
  const double dt = (hour + minute / 60.0) - (h[0] + m[0] / 60.0);
  const int frame = JupiterFrameIndex(dt, flipX);

  SetPlanetMapColors();
  if (planetViewHeight == 0 || planetViewWidth == 0) GetDisplayExtent(&planetViewWidth, &planetViewHeight);
  // The field reaches the bottom band of the screen shown now: another form
  // (the object information) draws the moons too, and the planet view's own
  // size may be from an earlier screen.
  int displayWidth = 0, displayHeight = 0;
  GetDisplayExtent(&displayWidth, &displayHeight);
  const bool big = GetScreenScale() > 1;
  if (big) SetDrawFont(4);
  // The field runs from top down to SY(22) above the bottom of the current display, not the stored
  // planet view size.
  const Rectangle field{0, top, width, displayHeight - SY(22) - top};
  SetForeColor(planetSkyColor);
  FillRectangle(&field, 0);
  ClipRectangle(&field);
  SetBackColor(planetSkyColor);
  int lx = 3;
  for (int k = 0; k < 4; ++k) {
    SetTextColorRef(moonColors[k]);
    const int len = static_cast<int>(std::strlen(jupiterMoonNames[k]));
    DrawTextSmall(jupiterMoonNames[k], len, lx, top + 2);
    lx += CharsWidth(jupiterMoonNames[k], len) + 4;
  }
  const double zoom = planetViewZoom;
  const int y0 = top + SY(24) - SY(-13);
  // Centres a 240-pixel-wide scene: the planet centre is 120 + b, and a moon at X radii lies
  // X·zoom pixels from it.
  const int b = (width - 240) / 2;
  const bool sprites = GetScreenScale() != 1 && zoom == 22.0;
  auto screenX = [&](double X) { return 120 + X * flipX * zoom; };
  auto screenY = [&](double Y) { return y0 - Y * flipY * zoom; };
  auto mark = [&](int k) {
    const double x = screenX(scene.moon[k].x), y = screenY(scene.moon[k].y);
    if (sprites)
      DrawStar(GetDrawWindow(), 6, 3, 0, static_cast<int>(x + b), static_cast<int>(y));
    else
      DrawResBitmap(4038, static_cast<int>(x - 1 + b), static_cast<int>(y - 1));
    SetTextColorRef(moonColors[k]);
    DrawTextSmall(jupiterMoonNames[k], 1, static_cast<int>(x + b + 3), static_cast<int>(y));
  };
  // Moons behind the planet are drawn first, from the outermost inwards, so the planet frame
  // covers them where they overlap.
  for (int k = 3; k >= 0; --k)
    if (scene.depth[k] < 0) mark(k);
  // The planet picture offsets differ between the two zoom levels, matching the two strips chosen
  // in DrawJupiterFrame.
  if (zoom == 22.0)
    DrawJupiterFrame(GetScreenScale(), frame, b + 98, y0 - 22, flipX, flipY);
  else
    DrawJupiterFrame(GetScreenScale(), frame, b + 115, y0 - 5, flipX, flipY);
  for (int k = 0; k < 4; ++k) {
    if (scene.depth[k] <= 0) continue;
    if (scene.shadow[k]) {
      const double px = screenX(scene.moon[k].shadowX), py = screenY(scene.moon[k].shadowY);
      if (sprites) {
        DrawResBitmapTransparent(6006, static_cast<int>(px - 1 + b), static_cast<int>(py - 1));
      } else {
        // Without sprites a shadow is a single pixel in the sky colour.
        SetForeColor(planetSkyColor);
        DrawPixel(static_cast<int>(px + b), static_cast<int>(py));
      }
    }
    mark(k);
  }
  ClipToWindow();
  if (big) SetDrawFont(0);
}

void DrawRedSpotTransits() {
  // The loop below advances the view date one day per row, so the starting date is kept and
  // restored afterwards.
  const int keepY = planetViewYear, keepM = planetViewMonth, keepD = planetViewDay;
  const int h = SY(2) - SY(-13);
  // Spare width beyond SX(240), spread as gaps between the transit columns.
  const int g = (planetViewWidth - SX(240)) / SY(13);
  BeginFormOffscreen(0);
  BodyData jup{}, sun{};
  // Without Jupiter's place the transits are listed as they are, none
  // judged seen or hidden, and the last row says why.
  const bool jupiterPlaced =
      GetBodyData(&jup, static_cast<BodyId>(5), planetViewYear, planetViewMonth, planetViewDay, 21, 0, 0);
  GetBodyData(&sun, static_cast<BodyId>(0), planetViewYear, planetViewMonth, planetViewDay, 12, 0, 0);
  SetPlanetMapColors();
  const ColorRef red = MakeColorRef(GetNightRedLevel() & 0xFF, 0, 0);
  planetHighlightColor = red;
  const bool night = prefs.nightMode > 0;
  const ColorRef odd = night ? planetSkyColor : planetRowColorB;
  const Rectangle back{0, SY(24), planetViewWidth, planetViewHeight - SY(29)};
  SetForeColor(odd);
  FillRectangle(&back, 0);
  // Row count fitting the view height; row 0 is the header and rows 1 to n-1 are successive days.
  const int n = (SY(-22) - SY(24) - SY(13) + planetViewHeight) / h;
  for (int i = 0; i < n; ++i) {
    const Rectangle row{0, i * h - SY(-24), planetViewWidth, h};
    SetForeColor(i % 2 == 0 ? planetRowColorA : odd);
    FillRectangle(&row, 0);
  }
  SetDrawFont(1);
  SetTextColorRef(planetTextColor);
  SetBackColor(planetRowColorA);
  DrawTextPlain("Date", 4, 1, SY(24));
  SetDrawFont(0);
  for (int i = 1; i < n; ++i) {
    const int y = i * h - SY(-24);
    const ColorRef rowColour = i % 2 == 0 ? planetRowColorA : odd;
    // Without Jupiter's place, the last row shows the reason for the starting date instead of a
    // date.
    if (!jupiterPlaced && i == n - 1) {
      const char* reason = BodyNotComputedReason(kBodyJupiter, keepY, keepM, keepD, 21, 0, 0);
      char line[48];
      std::snprintf(line, sizeof line, "Jupiter: %s", reason != nullptr ? reason : "not computed");
      SetBackColor(rowColour);
      SetTextColorRef(planetTextColor);
      DrawTextPlain(line, static_cast<int>(std::strlen(line)), 1, y);
      break;
    }
    int hours[3], minutes[3];
    JupiterCentralMeridian(planetViewYear, planetViewMonth, planetViewDay, hours, minutes);
    char text[40];
    FormatDate(text, sizeof text, planetViewDay, planetViewMonth, planetViewYear);
    SetBackColor(rowColour);
    SetTextColorRef(planetTextColor);
    DrawTextPlain(text, static_cast<int>(std::strlen(text)), 1, y);
    int c = 0;
    for (int k = 0; k < 3; ++k) {
      // An hour of 24 or more marks no transit in that slot for the day, so nothing is drawn for
      // it.
      if (hours[k] >= 24) continue;
      // The column header is drawn once, on the first day row, before its first transit.
      if (i == 1 && c == 0) {
        SetDrawFont(1);
        SetBackColor(planetRowColorA);
        DrawTextPlain("Red Spot transit (LT)", 21, c - SX(-75), SY(24));
        SetDrawFont(0);
        SetBackColor(rowColour);
      }
      const double s = LocalSiderealTime(planetViewYear, planetViewMonth, planetViewDay, hours[k], minutes[k], 0,
                                         currentLocation.longitude, currentLocation.gmtOffset);
      const double aJ = AltitudeFromEQ(s, jup.ra, jup.dec, currentLocation.latitude);
      const double aS = AltitudeFromEQ(s, sun.ra, sun.dec, currentLocation.latitude);
      // A transit counts as observable when the Sun is below −10° and Jupiter above +10° at that
      // moment; only then is it drawn in the highlight red.
      const bool dark = aS < -10, up = aJ > 10;
      if (jupiterPlaced && dark && up) SetTextColorRef(planetHighlightColor);
      std::snprintf(text, sizeof text, "%02dh%02d", hours[k], minutes[k]);
      const int len = static_cast<int>(std::strlen(text));
      DrawTextPlain(text, len, c - SX(-75), y);
      c += SX(5 * len) + g / 2;
      // Icon 0 marks daylight. Icon 5 with a slanted line marks a dark sky with Jupiter too low.
      if (!jupiterPlaced) {
        // neither mark
      } else if (!dark) {
        DrawIcon(0, 0, c + SX(18) - SX(-75), y + SY(6));
      } else if (!up) {
        DrawIcon(5, 0, c + SX(18) - SX(-75), y + SY(6));
        DrawLineColor(c - SX(-24) - SX(-75), y, c - SX(-10) - SX(-75), y + h, planetHighlightColor);
      }
      c += SX(29) + g;
      SetTextColorRef(planetTextColor);
    }
    AddDays(&planetViewYear, &planetViewMonth, &planetViewDay, 1);
    // February's length is kept in step with the year reached, then reset for the restored year
    // below.
    monthLengths[2] = IsLeapYear(planetViewYear) ? 29 : 28;
  }
  EndFormOffscreen();
  planetViewYear = keepY;
  planetViewMonth = keepM;
  planetViewDay = keepD;
  monthLengths[2] = IsLeapYear(planetViewYear) ? 29 : 28;
}

void CalibrateRedSpot() {
  const CivilTime today = ProgramMoment();
  int year = today.year, month = today.month, day = today.day, hour = 0, minute = 0, second = 0;
  ShowAlert("Please select the date and time when a transit of GRS occurred.",
            "When done, then press OK or Cancel to abandon.");
  DateTimeDialog(&year, &month, &day, &hour, &minute, &second);
  if (GetActiveForm() != nullptr) EraseControl(GetDrawDC());
  if (DateTimeDialogCancelled()) return;
  int hours[3], minutes[3];
  JupiterCentralMeridian(year, month, day, hours, minutes);
  int k = -1;
  // Picks the first of the day's three computed transits less than two hours from the chosen hour.
  // For example, with transits at 3h, 13h and 23h and a chosen hour of 14, k is 1.
  for (int i = 0; i < 3 && k < 0; ++i)
    if (std::abs(hours[i] - hour) < 2) k = i;
  if (k < 0) {
    ShowAlert("It seems it is not a valid Red Spot UTC transit time", "");
    return;
  }
  const float old = prefs.grsLongitude;
  const int target = hour * 60 + minute;
  bool found = false;
  // Steps the longitude by 0.1° at most 3600 times, one full turn. The direction is decided again
  // on each step from whether the target minute is later or earlier than the recomputed transit k.
  for (int step = 0; step < 3600; ++step) {
    const double next = target - (hours[k] * 60 + minutes[k]) > 0 ? prefs.grsLongitude + 0.1 : prefs.grsLongitude - 0.1;
    prefs.grsLongitude = static_cast<float>(next);
    JupiterCentralMeridian(year, month, day, hours, minutes);
    if (hours[k] * 60 + minutes[k] == target) {
      found = true;
      break;
    }
  }
  // With no exact minute match, the previous longitude is put back.
  if (!found) {
    prefs.grsLongitude = old;
    ShowAlert("It seems it is not a valid Red Spot UTC transit time", "");
    return;
  }
  prefs.grsLongitude = static_cast<float>(NormalizeDegrees(prefs.grsLongitude));
  const float L = prefs.grsLongitude;
  char text[48];
  // Prints one truncated decimal: 123.47 shows as "Red Spot longitude 123.4".
  std::snprintf(text, sizeof text, "Red Spot longitude %d.%d", static_cast<int>(L),
                static_cast<int>((L - static_cast<int>(L)) * 10));
  ShowAlert(text, "");
  if (GetActiveForm() != nullptr) EraseControl(GetDrawDC());
}
