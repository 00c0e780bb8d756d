#include "solarsys/ui/strip_pages.h"

#include <cstdio>
#include <cstring>

#include "app/base/alert.h"
#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/prefs.h"
#include "app/controls.h"
#include "app/draw/colors.h"
#include "app/draw/draw.h"
#include "app/helpers_draw.h"
#include "solarsys/ui/jupiter_view.h"
#include "solarsys/ui/planetview.h"
#include "solarsys/ui/saturn_view.h"
#include "astro/calendar.h"

int planetStripHeight = 0, planetStripPeriod = 0;
Rectangle planetCursorRect{};
double moonOffsetX[5] = {}, moonOffsetY[5] = {};
int moonEventCodes[5] = {};

using platform::ColorRef;

namespace {

int SX(double v) { return static_cast<int>(v * screenScaleX); }
int SY(double v) { return static_cast<int>(v * screenScaleY); }

bool YearPage() { return planetViewMode == kViewSaturn && planetViewPage == 1; }

int StripHeight() { return planetViewHeight - SY(24) - SY(22) - SY(86); }

bool SaturnRings() { return planetViewMode == kViewSaturn && planetViewPage == 1; }

int StripPeriod(int H) {
  switch (planetStripSpan) {
    case 0: return H;
    case 1: return H / 2;
    case 2: return H / 4;
    default: return static_cast<int>(screenScaleY) + SY(13);
  }
}

int StripeWidth() { return planetViewMode == kViewJupiter ? SX(5) : SX(6); }

// The curves of one row: x positions of up to five moons, -1 where skipped.
int RowCurves(int W, int H, int T, int year, int month, int day, int hour, int minute, int xs[5]) {
  for (int i = 0; i < 5; ++i) xs[i] = -1;
  if (planetViewMode == kViewSaturn) {
    int colours[5];
    GetPlanetMapColors(colours);
    DrawSaturnMoons(year, month, day, hour, minute, 0, H + T, W, SaturnRings() ? SY(50) : SY(60), moonOffsetX,
                    moonOffsetY, moonEventCodes, SaturnRings() ? 1 : 0, colours, planetViewFlipX, planetViewFlipY);
    for (int i = 0; i < 5; ++i)
      if (moonEventCodes[i] != 4 && moonEventCodes[i] != 5) xs[i] = W / 2 + static_cast<int>(moonOffsetX[i]);
    return 5;
  }
  DrawJupiterMoons(W, H + T, year, month, day, hour, minute, moonOffsetX, moonOffsetY, moonEventCodes, 0,
                   planetViewFlipX, planetViewFlipY);
  for (int i = 0; i < 4; ++i) {
    if (moonEventCodes[i] == 4 || moonEventCodes[i] == 5) continue;
    xs[i] = W / 2 - static_cast<int>(2 * GetScreenScale() * moonOffsetX[i]);
  }
  return 4;
}

void DrawPicture(int W, int H, int T, int year, int month, int day, int hour, int minute) {
  if (planetViewMode == kViewSaturn) {
    int colours[5];
    GetPlanetMapColors(colours);
    DrawSaturnMoons(year, month, day, hour, minute, 0, H + T, W, SY(86), moonOffsetX, moonOffsetY, moonEventCodes,
                    SaturnRings() ? 4 : 2, colours, planetViewFlipX, planetViewFlipY);
    return;
  }
  DrawJupiterMoons(W, H + T, year, month, day, hour, minute, nullptr, nullptr, nullptr, 1, planetViewFlipX,
                   planetViewFlipY);
}

}  // namespace

bool PlanetStripDrawn() {
  return (planetViewMode == kViewJupiter && planetViewPage == 0) ||
         (planetViewMode == kViewSaturn && (planetViewPage == 0 || planetViewPage == 1));
}

int StripTop() { return SY(24); }

int StripRowStep() { return planetViewMode == kViewJupiter || planetViewMode == kViewSaturn ? 2 : 1; }

void DrawTimeStrip() {
  const int keepY = planetViewYear, keepM = planetViewMonth, keepD = planetViewDay;
  const int keepH = planetViewHour, keepMin = planetViewMinute;
  const bool year = YearPage();
  if (year) {
    planetViewMonth = 1;
    planetViewDay = 1;
  }
  // The rings leave the moons' codes alone: none is hidden on that strip.
  for (int& c : moonEventCodes) c = 0;
  BeginFormOffscreen(1);
  const int T = StripTop(), W = planetViewWidth;
  const int H = StripHeight();
  planetStripHeight = H;
  const Rectangle strip{0, T, W, H};
  EraseRectangle(&strip, 0);
  const Rectangle back{0, T, W, H + 2};
  SetForeColor(planetRowColorB);
  FillRectangle(&back, 0);
  SetBackColor(planetRowColorB);
  SetTextColorRef(planetTextColor);
  const int P = StripPeriod(H);
  planetStripPeriod = P;
  const int B = planetStripSpan == 0 ? (year ? H / 12 : H / 4) : P;
  const ColorRef odd = prefs.nightMode > 0 ? planetSkyColor : planetRowColorB;
  for (int i = 0; B > 0 && i < H / B; ++i) {
    const Rectangle band{0, T + i * B, W, B};
    SetForeColor(i % 2 == 0 ? planetRowColorA : odd);
    FillRectangle(&band, 0);
    if (planetStripSpan == 0) {
      SetBackColor(i % 2 == 0 ? planetRowColorA : odd);
      if (year) {
        DrawTextPlain(&"JFMAMJJASONDJ"[i % 13], 1, W - 15, T + i * B);
      } else {
        char text[8];
        std::snprintf(text, sizeof text, "%dh", 6 * i);
        DrawTextSmall(text, static_cast<int>(std::strlen(text)), W - 15, T + i * B);
      }
    }
  }
  DrawPicture(W, H, T, planetViewYear, planetViewMonth, planetViewDay, planetViewHour, planetViewMinute);
  const int w = StripeWidth();
  const Rectangle stripe{(W - w) / 2, T, w, H};
  SetForeColor(planetStripeColor);
  FillRectangle(&stripe, 0);
  SetForeColor(planetRowColorB);
  const bool big = GetScreenScale() > 1;
  if (big) SetDrawFont(4);
  const int s = StripRowStep();
  const int covered = P > 0 ? (H / P) * P : 0;
  int prev[5] = {-1, -1, -1, -1, -1};
  for (int r = 0; r < covered; r += s) {
    int y = planetViewYear, m = planetViewMonth, d = planetViewDay, h = 0, mi = 0;
    if (year)
      AddDays(&y, &m, &d, r * 366 / P);
    else
      AddMinutes(&y, &m, &d, &h, &mi, static_cast<int>(static_cast<long long>(r) * 1440 / P));
    int xs[5];
    const int n = RowCurves(W, H, T, y, m, d, h, mi, xs);
    for (int i = 0; i < n; ++i) {
      if (r > 0 && xs[i] >= 0 && prev[i] >= 0) DrawLineColor(prev[i], T + r - s, xs[i], T + r, moonColors[i]);
      prev[i] = xs[i];
    }
    if (r % P < s) {
      char text[32];
      if (year) {
        std::snprintf(text, sizeof text, "%04d", y);
      } else {
        FormatDate(text, sizeof text, d, m, y);
        text[5] = '\0';
      }
      const int period = r / P;
      SetBackColor(period % 2 == 0 ? planetRowColorA : odd);
      SetTextColorRef(planetTextColor);
      DrawTextSmall(text, static_cast<int>(std::strlen(text)), 1, T + r);
    }
  }
  if (big) SetDrawFont(0);
  planetViewYear = keepY;
  planetViewMonth = keepM;
  planetViewDay = keepD;
  planetViewHour = keepH;
  planetViewMinute = keepMin;
  if (year) {
    planetPenY = static_cast<int>((JulianDay(keepY, keepM, keepD) - JulianDay(keepY, 1, 1)) * P / 365.0 + T);
    planetViewMonth = 1;
    planetViewDay = 1;
  } else {
    planetPenY = P > 0 ? (keepH * 60 + keepMin) * P / 1440 + T : T;
  }
  DrawStripCursor(W / 2, planetPenY);
  EndFormOffscreen();
}

int DrawStripCursor(int x, int y) {
  const int T = StripTop(), W = planetViewWidth, H = planetStripHeight, P = planetStripPeriod;
  if (x < 0 || x >= W || y < T || y >= T + H || P <= 0) return 0;
  if (planetCursorRect.x == 0 && planetCursorRect.y != 0 && planetViewSavedArea != nullptr) {
    RestoreRectangle(planetViewSavedArea, planetCursorRect.x, planetCursorRect.y);
    planetViewSavedArea = nullptr;
  } else if (planetViewSavedArea != nullptr) {
    DeleteDrawWindow(planetViewSavedArea);
    planetViewSavedArea = nullptr;
  }
  planetCursorRect = Rectangle{0, y, W, 3};
  int error = 0;
  planetViewSavedArea = SaveRectangle(&planetCursorRect, &error);
  if (planetViewSavedArea == nullptr) ShowAlert("Can't allocate offscreen buffer", "");
  int a = 80, b = 8, c = 6;
  if (planetViewMode == kViewJupiter) {
    a = planetViewZoom == 22.0 ? 20 : 110;
    b = 5;
    c = 4;
  } else if (planetViewMode == kViewMars) {
    b = 12;
    c = 10;
  }
  SetForeColor(planetHighlightColor);
  DrawLine(W / 2 - SX(a), y, W / 2 - SX(b), y);
  DrawLine(W / 2 + SX(c), y, W / 2 + SX(a), y);
  const bool yearPage = YearPage();
  const int days = yearPage ? (y - T) * 365 / P : (y - T) / P;
  const int minutes = yearPage ? 0 : ((y - T) - days * P) * 1440 / P;
  int year = planetViewYear, month = planetViewMonth, day = planetViewDay, hour = 0, minute = 0;
  AddDays(&year, &month, &day, days);
  AddMinutes(&year, &month, &day, &hour, &minute, minutes);
  DrawPicture(W, H, T, year, month, day, hour, minute);
  char text[32];
  FormatDate(text, sizeof text, day, month, year);
  SetField(kPvDate, text);
  std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
  SetField(kPvTime, text);
  return 1;
}
