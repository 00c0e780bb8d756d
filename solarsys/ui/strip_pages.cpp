/*
 * Draws the planet view's time strip. Rows down the strip are times through one day, or through a
 * year from the 1st of January on the year pages (Saturn's rings, Mars's size and the phases). The
 * strip has shaded bands with period labels, one curve per moon offset or per disk edge, and a
 * centre stripe for the planet. DrawTimeStrip saves the view's moment, draws into the form's
 * offscreen buffer, and leaves the strip height and period in planetStripHeight and
 * planetStripPeriod for the cursor functions. DrawStripCursor maps a pen row back to a moment, and
 * DrawStripCursorAt puts back the row saved under the last cursor, draws the new line, and
 * repaints the picture and the date and time fields.
 */
#include "solarsys/ui/strip_pages.h"

#include <cstdio>
#include <cstring>

#include "state/moment.h"
#include "state/alert.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formstyle.h"
#include "app/helpers_draw.h"
#include "solarsys/ui/jupiter_view.h"
#include "solarsys/ui/planetview.h"
#include "solarsys/ui/saturn_view.h"
#include "solarsys/ui/marsview.h"
#include "solarsys/ui/planetdisk.h"
#include "solarsys/mars.h"
#include "state/observer.h"
#include "ephem/physical.h"
#include "astro/calendar.h"

// Set by DrawTimeStrip; the cursor functions draw nothing while the period is 0.
int planetStripHeight = 0, planetStripPeriod = 0;
// The row under the current cursor; its y stays 0 until a cursor is first drawn.
Rectangle planetCursorRect{};
// Filled by the moon drawing calls for each row and picture; DrawTimeStrip clears the codes first.
double moonOffsetX[5] = {}, moonOffsetY[5] = {};
int moonEventCodes[5] = {};

using platform::ColorRef;

namespace {

// A curve without a point on a row.
constexpr int kSkipped = -1000000;

bool MarsSize() { return planetViewMode == kViewMars && planetViewPage == 3; }

bool YearPage() {
  return (planetViewMode == kViewSaturn && planetViewPage == 1) || MarsSize() || planetViewMode == kViewPhases;
}

int StripHeight() {
  // The room left after the top band, the bottom band and the picture: a 320-pixel view at scale 1
  // gives 320 - 24 - 22 - 86 = 188 rows.
  const int H = planetViewHeight - SY(24) - SY(22) - SY(86);
  if (MarsSize()) return H - SY(23);
  if (planetViewMode == kViewPhases) return H + SY(20);
  return H;
}

bool SaturnRings() { return planetViewMode == kViewSaturn && planetViewPage == 1; }

int StripPeriod(int H) {
  switch (planetStripSpan) {
    // Rows per period: span 0 makes the whole strip one period, and spans 1 and 2 make two and
    // four; any other span gives short periods of screenScaleY + SY(13) rows, 14 at scale 1.
    case 0: return H;
    case 1: return H / 2;
    case 2: return H / 4;
    default: return static_cast<int>(screenScaleY) + SY(13);
  }
}

int StripeWidth() {
  if (planetViewMode == kViewJupiter) return SX(5);
  return planetViewMode == kViewSaturn ? SX(6) : SX(10);
}

// A phase page's body: Mercury, Venus or Mars.
int PhaseBody() { return 2 + planetViewPage; }

// Earth distance, Sun distance and Earth-Sun distance of a body (AU).
void Distances(int body, int year, int month, int day, double* delta, double* r, double* R) {
  float points[11][3] = {}, radec[11][2] = {};
  PlanetKeplerApprox(year, month, day, 0, 0, points, radec, 3, body, body);
  *delta = points[body][0];
  *r = points[body][1];
  *R = points[body][2];
}

// The curves of one row: x positions of up to five curves, kSkipped where a
// moon is hidden. -> the number of curves.
int RowCurves(int W, int H, int T, int year, int month, int day, int hour, int minute, int xs[5]) {
  for (int i = 0; i < 5; ++i) xs[i] = kSkipped;
  // On Mars's moons page a moon gets a point only while its code is nonzero.
  if (planetViewMode == kViewMars && !MarsSize()) {
    DrawMarsSatellites(year, month, day, hour, minute, 0, H + T, W, SY(60), moonOffsetX, moonOffsetY,
                       moonEventCodes, 0, moonColors, planetViewFlipX, planetViewFlipY);
    for (int i = 0; i < 2; ++i)
      if (moonEventCodes[i] != 0) xs[i] = W / 2 + static_cast<int>(moonOffsetX[i]);
    return 2;
  }
  // The distances come from a short series with no range of its own: a
  // row past the planet's theory draws no curve (the picture says why).
  if ((MarsSize() || planetViewMode == kViewPhases) &&
      BodyNotComputedReason(static_cast<BodyId>(MarsSize() ? 4 : PhaseBody()), year, month, day, hour, minute, 0) !=
          nullptr)
    return MarsSize() ? 2 : 4;
  if (MarsSize()) {
    double delta = 0, r = 0, R = 0;
    Distances(4, year, month, day, &delta, &r, &R);
    // The two curves stand at W/2 plus and minus Mars's apparent diameter times 80, rounded and
    // then multiplied by the screen scale.
    const int half = static_cast<int>(static_cast<float>(ApparentDiameter(4, delta) * 80 + 0.5)) * GetScreenScale();
    xs[0] = W / 2 + half;
    xs[1] = W / 2 - half;
    return 2;
  }
  if (planetViewMode == kViewPhases) {
    const int b = PhaseBody();
    double delta = 0, r = 0, R = 0;
    Distances(b, year, month, day, &delta, &r, &R);
    const int h1 = static_cast<int>(static_cast<float>(ApparentDiameter(b, delta) * 60 + 0.5));
    double magnitude = 0, k = 0, elongation = 0;
    PhaseAndMagnitude(b, delta, r, R, &magnitude, &k, &elongation);
    // k from PhaseAndMagnitude, times 60, places the second pair of curves; the diameter times 60
    // places the first pair.
    const int h2 = static_cast<int>(k * 60 + 0.5);
    xs[0] = W / 2 + h1;
    xs[1] = W / 2 - h1;
    xs[2] = W / 2 + h2;
    xs[3] = W / 2 - h2;
    return 4;
  }
  if (planetViewMode == kViewSaturn) {
    int colours[5];
    GetPlanetMapColors(colours);
    // On the ring page, mode 1 makes every outX the ring opening and leaves the codes at 0, so all
    // five curves trace the opening.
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
    // Jupiter's offsets are doubled per screen scale and taken with the opposite sign to Saturn's
    // and Mars's.
    xs[i] = W / 2 - static_cast<int>(2 * GetScreenScale() * moonOffsetX[i]);
  }
  return 4;
}

// The colour of curve i.
platform::ColorRef CurveColour(int i) {
  // Mars's size curves share one colour; on phase pages the diameter pair (0, 1) and the phase
  // pair (2, 3) get different colours.
  if (MarsSize()) return moonColors[1];
  if (planetViewMode == kViewPhases) return i < 2 ? moonColors[3] : moonColors[1];
  return moonColors[i];
}

// Paints the picture for one moment in the band from H + T downwards.
void DrawPicture(int W, int H, int T, int year, int month, int day, int hour, int minute) {
  if (planetViewMode == kViewMars && !MarsSize()) {
    DrawMarsSatellites(year, month, day, hour, minute, 0, H + T, W, SY(86), moonOffsetX, moonOffsetY, moonEventCodes,
                       2, moonColors, planetViewFlipX, planetViewFlipY);
    return;
  }
  if (MarsSize()) {
    float cm = 0, p = 0, de = 0, diameter = 0;
    if (!MarsPhysicalEphemeris(year, month, day, hour, minute, &cm, &p, &de, &diameter)) {
      // No place of Mars, no disk: the reason below the strip.
      const char* reason = BodyNotComputedReason(kBodyMars, year, month, day, hour, minute, 0);
      if (reason == nullptr) reason = "not computed";
      SetTextColorRef(moonColors[1]);
      DrawTextSmall(reason, static_cast<int>(std::strlen(reason)), 2, H + T);
      return;
    }
    // The disk fills the room from the strip down to the bottom band, which
    // the form clears when it paints again.
    DrawPlanetDisk(0, H + T, W, planetViewHeight - SY(22) - (H + T), 0, p, de, diameter, 0);
    return;
  }
  if (planetViewMode == kViewPhases) {
    // Phase pages clear their own band, SY(86) - SY(24) rows high, before the disk; the texts
    // follow at 12-row steps.
    const Rectangle under{0, H + T, W, SY(86) - SY(24)};
    SetForeColor(planetSkyColor);
    SetBackColor(planetSkyColor);
    FillRectangle(&under, 0);
    int percent = 0, size = 0, elongation = 0;
    // The disk and its texts keep their places in the band below the strip
    // at every dpi.
    const int disk = SX(43);
    const bool placed = DrawPlanetPhaseDisk(PhaseBody(), year, month, day, hour, minute, disk, disk, W / 2,
                                            H + T + under.height / 2, planetViewFlipX, planetViewFlipY, &percent,
                                            &size, &elongation);
    char text[24];
    if (placed)
      std::snprintf(text, sizeof text, "Phase %d%%", percent);
    else
      std::snprintf(text, sizeof text, "Phase -");
    SetTextColorRef(moonColors[1]);
    DrawTextSmall(text, static_cast<int>(std::strlen(text)), 2, H + T);
    if (placed)
      std::snprintf(text, sizeof text, "Size %d''", size);
    else
      std::snprintf(text, sizeof text, "Size -");
    SetTextColorRef(moonColors[3]);
    DrawTextSmall(text, static_cast<int>(std::strlen(text)), 2, H + T + SY(12));
    if (!placed) {
      // No disk: the reason on the line between.
      const char* reason = BodyNotComputedReason(static_cast<BodyId>(PhaseBody()), year, month, day, hour, minute, 0);
      if (reason == nullptr) reason = "not computed";
      SetTextColorRef(moonColors[1]);
      DrawTextSmall(reason, static_cast<int>(std::strlen(reason)), 2, H + T + SY(24));
    }
    if (placed)
      std::snprintf(text, sizeof text, "Elong: %d\xB0", elongation);
    else
      std::snprintf(text, sizeof text, "Elong: -");
    SetTextColorRef(moonColors[0]);
    DrawTextSmall(text, static_cast<int>(std::strlen(text)), 2, H + T + SY(36));
    return;
  }
  if (planetViewMode == kViewSaturn) {
    int colours[5];
    GetPlanetMapColors(colours);
    DrawSaturnMoons(year, month, day, hour, minute, 0, H + T, W, SY(86), moonOffsetX, moonOffsetY, moonEventCodes,
                    SaturnRings() ? 4 : 2, colours, planetViewFlipX, planetViewFlipY);
    return;
  }
  // Jupiter's moons drawn with null outputs: picture only.
  DrawJupiterMoons(W, H + T, year, month, day, hour, minute, nullptr, nullptr, nullptr, 1, planetViewFlipX,
                   planetViewFlipY);
}

}  // namespace

// Pages on which the strip appears; every other view mode always has it.
bool PlanetStripDrawn() {
  switch (planetViewMode) {
    case kViewJupiter: return planetViewPage == 0;
    case kViewSaturn: return planetViewPage == 0 || planetViewPage == 1;
    case kViewMars: return planetViewPage == 0 || planetViewPage == 3;
    default: return true;
  }
}

int StripTop() { return SY(24); }

// Jupiter and Saturn compute every second row.
int StripRowStep() { return planetViewMode == kViewJupiter || planetViewMode == kViewSaturn ? 2 : 1; }

void DrawTimeStrip() {
  // The view's moment is kept and restored at the end, since a year page moves it to the 1st of
  // January.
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
  // Band height: on span 0 a year strip has twelve month bands and a day strip four six-hour bands
  // labelled 0h, 6h, 12h and 18h; otherwise each band is one period.
  const int B = planetStripSpan == 0 ? (year ? H / 12 : H / 4) : P;
  const ColorRef odd = prefs.nightMode > 0 ? planetSkyColor : planetRowColorB;
  for (int i = 0; B > 0 && i < H / B; ++i) {
    const Rectangle band{0, T + i * B, W, B};
    SetForeColor(i % 2 == 0 ? planetRowColorA : odd);
    FillRectangle(&band, 0);
    if (planetStripSpan == 0) {
      SetBackColor(i % 2 == 0 ? planetRowColorA : odd);
      // Each label ends a little inside the strip's right edge, whole.
      if (year) {
        // i % 13 keeps the index inside the thirteen letters when rounding leaves more than twelve
        // bands.
        const char* letter = &"JFMAMJJASONDJ"[i % 13];
        DrawTextPlain(letter, 1, W - SX(2) - CharsWidth(letter, 1), T + i * B);
      } else {
        char text[8];
        std::snprintf(text, sizeof text, "%dh", 6 * i);
        const int n = static_cast<int>(std::strlen(text));
        DrawTextSmall(text, n, W - SX(2) - CharsWidth(text, n), T + i * B);
      }
    }
  }
  // Phase pages draw their picture only through the cursor, after the stripe.
  if (planetViewMode != kViewPhases)
    DrawPicture(W, H, T, planetViewYear, planetViewMonth, planetViewDay, planetViewHour, planetViewMinute);
  const int w = StripeWidth();
  const Rectangle stripe{(W - w) / 2, T, w, H};
  SetForeColor(planetStripeColor);
  FillRectangle(&stripe, 0);
  SetForeColor(planetRowColorB);
  const bool big = GetScreenScale() > 1;
  if (big) SetDrawFont(4);
  const int s = StripRowStep();
  // Only whole periods get rows: H 188 with P 14 covers 13 x 14 = 182 rows.
  const int covered = P > 0 ? (H / P) * P : 0;
  int prev[5] = {kSkipped, kSkipped, kSkipped, kSkipped, kSkipped};
  for (int r = 0; r < covered; r += s) {
    int y = planetViewYear, m = planetViewMonth, d = planetViewDay, h = 0, mi = 0;
    if (year)
      AddDays(&y, &m, &d, r * 366 / P);
    else
      AddMinutes(&y, &m, &d, &h, &mi, static_cast<int>(static_cast<long long>(r) * 1440 / P));
    int xs[5];
    const int n = RowCurves(W, H, T, y, m, d, h, mi, xs);
    for (int i = 0; i < n; ++i) {
      // A segment joins a curve's point on the previous computed row to this one, and only when
      // both points exist.
      if (r > 0 && xs[i] != kSkipped && prev[i] != kSkipped) DrawLineColor(prev[i], T + r - s, xs[i], T + r, CurveColour(i));
      prev[i] = xs[i];
    }
    // The first computed row of each period carries its label: the year, or the date cut to its
    // first five characters.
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
    // The cursor row of the kept moment: days since 1 January times P / 365, or on a day strip
    // minutes times P / 1440, so 18:00 with P 188 is row 141 below T.
    planetPenY = static_cast<int>((JulianDay(keepY, keepM, keepD) - JulianDay(keepY, 1, 1)) * P / 365.0 + T);
  } else {
    planetPenY = P > 0 ? (keepH * 60 + keepMin) * P / 1440 + T : T;
  }
  // The cursor stands on the row of the view's moment, and the picture and
  // the labels are of that moment itself: a row is coarser than the moment,
  // and the labels are where the view takes its date back from.
  DrawStripCursorAt(W / 2, planetPenY, keepY, keepM, keepD, keepH, keepMin);
  EndFormOffscreen();
}

int DrawStripCursor(int x, int y) {
  const int T = StripTop(), W = planetViewWidth, H = planetStripHeight, P = planetStripPeriod;
  // Off the strip, or before any strip has been drawn, nothing is drawn and 0 is returned.
  if (x < 0 || x >= W || y < T || y >= T + H || P <= 0) return 0;
  const bool yearPage = YearPage();
  // Inverse of the row mapping: on a day strip with P 94, y - T = 120 gives day 1 and (120 - 94) *
  // 1440 / 94 = 398 minutes, 06:38 on the next day.
  const int days = yearPage ? (y - T) * 365 / P : (y - T) / P;
  const int minutes = yearPage ? 0 : ((y - T) - days * P) * 1440 / P;
  // A year strip starts on the 1st of January, a day strip at midnight.
  int year = planetViewYear, month = yearPage ? 1 : planetViewMonth, day = yearPage ? 1 : planetViewDay;
  int hour = 0, minute = 0;
  AddDays(&year, &month, &day, days);
  AddMinutes(&year, &month, &day, &hour, &minute, minutes);
  return DrawStripCursorAt(x, y, year, month, day, hour, minute);
}

int DrawStripCursorAt(int x, int y, int year, int month, int day, int hour, int minute) {
  const int T = StripTop(), W = planetViewWidth, H = planetStripHeight, P = planetStripPeriod;
  if (x < 0 || x >= W || y < T || y >= T + H || P <= 0) return 0;
  // The row saved under the previous cursor is put back; before any cursor has been drawn (y still
  // 0), a leftover saved area is only deleted.
  if (planetCursorRect.x == 0 && planetCursorRect.y != 0 && planetViewSavedArea != nullptr) {
    RestoreRectangle(planetViewSavedArea, planetCursorRect.x, planetCursorRect.y);
    planetViewSavedArea = nullptr;
  } else if (planetViewSavedArea != nullptr) {
    DeleteDrawWindow(planetViewSavedArea);
    planetViewSavedArea = nullptr;
  }
  planetCursorRect = Rectangle{0, y, W, 3};
  int error = 0;
  // The 3-row band is saved before the line is drawn over it.
  planetViewSavedArea = SaveRectangle(&planetCursorRect, &error);
  if (planetViewSavedArea == nullptr) ShowAlert("Can't allocate offscreen buffer", "");
  // Half-widths in scaled pixels: the line runs between a and b left of centre and between c and a
  // right of it, leaving a gap around the stripe; Jupiter shortens it at zoom 22.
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
  // The picture and both fields show the exact moment passed in, which may be finer than the row.
  DrawPicture(W, H, T, year, month, day, hour, minute);
  char text[32];
  FormatDate(text, sizeof text, day, month, year);
  SetField(kPvDate, text);
  FormatFootTime(text, sizeof text, year, month, day, hour, minute);
  SetField(kPvTime, text);
  return 1;
}
