// The rise/transit/set graph: one column per day (or group of days) from the
// last day of the month before the first month, 13:00 at the top edge to
// 13:00 of the next day at the bottom, three bands of darkness and the
// object's set, rise and transit curves.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/globals.h"
#include "state/helpers.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formstyle.h"
#include "app/helpers_draw.h"
#include "astro/calendar.h"
#include "astro/riseset.h"
#include "catalog/database.h"
#include "catalog/object.h"
#include "catalog/records.h"
#include "catalog/tables.h"
#include "solarsys/ui/planetassist_form.h"
#include "solarsys/ui/risesetgraph.h"

using namespace platform;

int riseSetColumnsDrawn = 0;

namespace {

const double kDepths[3] = {-1.0, -6.0, -18.0};
const char* const kMonthLetters[12] = {"J", "F", "M", "A", "M", "J", "J", "A", "S", "O", "N", "D"};

// The day index d of a graph beginning in (year, month) as a calendar date.
void DayOf(int year, int month, int d, int* y, int* m, int* day) {
  *y = year;
  *m = month;
  *day = 1;
  AddDays(y, m, day, d - 1);
}

// The comet or minor planet of the comet database, its place computed day by
// day at 0 h of the day at its own instant; the program's date is not read.
struct DailyComet {
  bool loaded = false;
  CometRecord record{};
};

bool CometPlace(DailyComet* comet, int index, int y, int m, int d, int zone, double* ra, double* dec) {
  if (!comet->loaded) {
    const long k = std::labs(static_cast<long>(index));
    if (k > 0xFFFF || !GetCometData(static_cast<uint16_t>(k), &comet->record)) return false;
    FillCometWorkArea(&comet->record);
    comet->loaded = true;
  }
  if (computeCometPositionHook == nullptr) return false;
  float r = 0, dd = 0, delta = 0, rs = 0, el = 0, ph = 0;
  if (!computeCometPositionHook(&comet->record, DateTimeToJD(y, m, d, 0, 0, 0, zone), y, &r, &dd, &delta, &rs, &el,
                                &ph))
    return false;
  *ra = r;
  *dec = dd;
  return true;
}

void ColumnFor(DailyComet* comet, int catalog, int index, float raHours, float decDeg, int planet, int year, int month,
               int d, int timeBase, RiseSetColumn* out) {
  int y = 0, m = 0, day = 0;
  DayOf(year, month, d, &y, &m, &day);
  Site site = ProgramSite();
  site.zoneMinutes = RiseSetZone(timeBase, month, d);
  double sunRa = 0, sunDec = 0;
  ComputeSunPosition(&sunRa, &sunDec, y, m, day, 12, 0, 0);
  double t = 0;
  for (int k = 0; k < 3; ++k)
    QuickRiseSet(site, y, m, day, kDepths[k], sunRa, sunDec, &out->sunRise[k], &t, &out->sunSet[k]);
  out->ra = raHours;
  out->dec = decDeg;
  out->rise = out->transit = out->set = 0.0;
  if (raHours < 0) return;
  if (planet >= 2 && planet <= 9) {
    float xyz[11][3] = {}, radec[11][2] = {};
    PlanetKeplerApprox(y, m, day, 0, 0, xyz, radec, 0, planet, planet);
    out->ra = radec[planet][0];
    out->dec = radec[planet][1];
  } else if (catalog == kCatComet) {
    double ra = 0, dec = 0;
    if (CometPlace(comet, index, y, m, day, site.zoneMinutes, &ra, &dec)) {
      out->ra = ra;
      out->dec = dec;
    }
  }
  QuickRiseSet(site, y, m, day, 0.0, out->ra, out->dec, &out->rise, &out->transit, &out->set);
}

// The y offset (from y0) of a curve value; false in the gap of 10:00..14:00.
bool CurvePoint(double v, double P, int* Y) {
  if (v >= 14.0) {
    *Y = static_cast<int>(v * P);
    return true;
  }
  if (v <= 10.0) {
    *Y = static_cast<int>((v + 24.0) * P);
    return true;
  }
  return false;
}

void Text(const char* text, int x, int y) { DrawTextSmall(text, static_cast<int>(std::strlen(text)), x, y); }

}  // namespace

int RiseSetZone(int timeBase, int month, int d) {
  if (timeBase == 2) return 0;
  int zone = currentLocation.gmtOffset - (currentLocation.daylightSaving ? 60 : 0);
  if (timeBase == 1) {
    const int k = (30 * month + d) % 365;
    if (k > 110 && k <= 320) zone += 60;
  }
  return zone;
}

int RiseSetGraphDays(int width) { return width > SX(240) ? 720 : 380; }

void ComputeRiseSetColumn(int catalog, int index, float raHours, float decDeg, int planet, int year, int month, int d,
                          int timeBase, RiseSetColumn* out) {
  DailyComet comet;
  ColumnFor(&comet, catalog, index, raHours, decDeg, planet, year, month, d, timeBase, out);
}

void DrawRiseSetGraph(const char* name, int catalog, int index, float raHours, float decDeg, int planet, int year,
                      int month, int timeBase) {
  FreePlanetOffscreen();
  SetDrawFont(4);
  GetDisplayExtent(&planetScreenWidth, &planetScreenHeight);
  const int W = planetScreenWidth, H = planetScreenHeight;
  const bool night = prefs.nightMode > 0;
  const ColorRef chartBack = night ? MakeColorRef(0, 0, 0) : MakeColorRef(102, 102, 153);
  const ColorRef bands[3] = {night ? MakeColorRef(90, 0, 0) : MakeColorRef(51, 102, 204),
                             night ? MakeColorRef(65, 0, 0) : MakeColorRef(0, 0, 102), MakeColorRef(0, 0, 0)};
  // At night the curves are reds too, told apart by their brightness.
  const ColorRef setColour = night ? MakeColorRef(150, 0, 0) : MakeColorRef(150, 255, 0),
                 riseColour = night ? MakeColorRef(210, 0, 0) : MakeColorRef(255, 255, 0),
                 transitColour = MakeColorRef(255, 0, 0);
  planetChartRect = Rectangle{0, SY(24), W, H - SY(22) - SY(24)};
  SetForeColor(chartBack);
  FillRectangle(&planetChartRect, 0);
  SetBackColor(chartBack);
  const double P = planetChartRect.height / 24.0;
  const int y0 = SY(24) - static_cast<int>(13.0 * P);
  const int x0 = SX(20);
  const int N = RiseSetGraphDays(W);
  dayPixelWidth = static_cast<float>(W - SX(8)) / static_cast<float>(N);

  DailyComet comet;
  double lastRa = raHours;
  bool havePoint[3] = {false, false, false};
  int remembered[3] = {0, 0, 0};
  int column = 0;
  riseSetColumnsDrawn = 0;
  for (int d = 0; d < N; ++d) {
    if (IsArrowKeyDown()) break;
    while (static_cast<int>(static_cast<float>(d) * dayPixelWidth) >= column) {
      const int x = x0 + column;
      ++column;
      ++riseSetColumnsDrawn;
      RiseSetColumn c{};
      ColumnFor(&comet, catalog, index, raHours, decDeg, planet, year, month, d, timeBase, &c);
      for (int k = 0; k < 3; ++k) {
        double r = c.sunRise[k];
        const double s = c.sunSet[k];
        if (r == 0.0 && s > 23.9) continue;
        int Ys = static_cast<int>(s * P);
        if (Ys < 14.0 * P) Ys = Ys <= 10.0 * P && r != 0.0 ? static_cast<int>(24.0 * P + Ys) : static_cast<int>(14.0 * P);
        if (r == 0.0) r = 10.0;
        int Yr = static_cast<int>((r + 24.0) * P);
        if (Yr > 34.0 * P) Yr = Yr >= 38.0 * P && s >= r ? static_cast<int>(Yr - 24.0 * P) : static_cast<int>(34.0 * P);
        SetForeColor(bands[k]);
        DrawLine(x, y0 + Ys, x, y0 + Yr);
      }
      if (lastRa < 0) continue;
      lastRa = c.ra;
      if (c.transit == 0.0) {
        // A day on which the object never rises breaks its curves.
        havePoint[0] = havePoint[1] = havePoint[2] = false;
        continue;
      }
      const double values[3] = {c.set, c.rise, c.transit};
      const ColorRef colours[3] = {setColour, riseColour, transitColour};
      for (int k = 0; k < 3; ++k) {
        int Y = 0;
        const bool has = CurvePoint(values[k], P, &Y);
        if (has && havePoint[k]) DrawLineColor(x - 1, y0 + remembered[k], x, y0 + Y, colours[k]);
        havePoint[k] = has;
        remembered[k] = Y;
      }
    }
  }
  FlushKeyEvents();

  // Hour lines and their labels.
  const ColorRef labelText = night ? GetForeColor() : MakeColorRef(220, 200, 40);
  const ColorRef labelBack = night ? MakeColorRef(0, 0, 0) : chartBack;
  SetTextColorRef(labelText);
  SetBackColor(labelBack);
  char text[16];
  for (int h = 14; h <= 34; h += 2) {
    const int y = y0 + static_cast<int>(h * P);
    SetForeColor(night ? MakeColorRef(60, 0, 0) : MakeColorRef(60, 60, 102));
    DrawLine(x0, y, W, y);
    std::snprintf(text, sizeof text, "%dh", h % 24);
    Text(text, 1, y0 + static_cast<int>(h * P - SX(h < 24 ? 5 : 6)));
  }
  // Month letters, every 30 days, just above the midnight line.
  SetBackColor(MakeColorRef(0, 0, 0));
  // A letter that would pass the screen's right edge is left out.
  int screenWidth = 0, screenHeight = 0;
  GetDisplayExtent(&screenWidth, &screenHeight);
  for (int u = 0; u < N; u += 30) {
    const char* letter = kMonthLetters[(u / 30 + month - 1) % 12];
    const int x = x0 + static_cast<int>(u * dayPixelWidth);
    if (x + CharsWidth(letter, 1) > screenWidth) break;
    Text(letter, x, y0 - static_cast<int>(SX(6) - 24.0 * P));
  }
  SetBackColor(chartBack);
  // The object's name, centred in the strip above the first hour line, where
  // no curve runs; in the small font, and the smaller still if it is too wide.
  if (lastRa >= 0 && name != nullptr && name[0] != '\0') {
    SetTextColorRef(labelText);
    const int length = static_cast<int>(std::strlen(name));
    SetDrawFont(fontSmall);
    const int width = std::min(CharsWidth(name, length), W - SX(40));
    Dc* dc = GetDrawDC();
    const int height = dc != nullptr ? GetTextExtent(dc, "0", 1).cy : SY(10);
    const int strip = static_cast<int>(P);
    Text(name, (W - width) / 2, SY(24) + std::max((strip - height) / 2, 0));
    SetDrawFont(4);
  }
  // The legend, in the chart's lowest hours.
  const int Y1 = static_cast<int>(y0 + 35.0 * P - 2), Y2 = static_cast<int>(SY(6) + y0 + 35.0 * P);
  const int sx = SX(1);
  auto box = [&](int x, int y, ColorRef colour) {
    planetChartRect = Rectangle{x, y, SX(13), SY(8)};
    SetForeColor(colour);
    FillRectangle(&planetChartRect, 0);
  };
  box(sx, Y1, bands[0]);
  Text("Sun Set", x0 + sx, Y1 - SY(4));
  if (lastRa >= 0) {
    DrawLineColor(SX(70), Y1 + SY(2), SX(20) + SX(70), Y1 + SY(2), transitColour);
    Text("Transit", SX(2) + SX(70) + SX(20), Y1 - SY(4));
    DrawLineColor(SX(140), Y1 + SY(2), SX(20) + SX(140), Y1 + SY(2), setColour);
    Text("Set", SX(2) + SX(140) + SX(20), Y1 - SY(3));
    DrawLineColor(SX(140), Y1 + SY(12), SX(20) + SX(140), Y1 + SY(12), riseColour);
    Text("Rise", SX(20) + SY(2) + SX(140), Y2 - SY(2));
  }
  box(sx, Y2, bands[1]);
  Text("Twilight", x0 + sx, Y2 - SY(2));
  box(SX(70), Y2, bands[2]);
  Text("Night", SX(2) + SX(70) + SX(20), Y2 - SY(2));
  SetDrawFont(0);
}
