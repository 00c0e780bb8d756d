// The planet assistant's pages: the ecliptic strip, the Sun View, the
// Position, Info and Rise&Set table, the Sky View, the yearly charts, the
// Events list with its visibility map and the 3D globe.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "state/alert.h"
#include "state/angleprefs.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/observer.h"
#include "state/moment.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/getters.h"
#include "app/helpers_draw.h"
#include "app/widgets.h"
#include "astro/altaz.h"
#include "astro/calendar.h"
#include "astro/constellation.h"
#include "astro/fixtrig.h"
#include "astro/numtext.h"
#include "astro/riseset.h"
#include "astro/sidereal.h"
#include "catalog/object.h"
#include "catalog/objects.h"
#include "catalog/opendb.h"
#include "catalog/criteria.h"
#include "catalog/selection.h"
#include "catalog/selection_record.h"
#include "catalog/stars.h"
#include "chart/fields.h"
#include "chart/helpers.h"
#include "chart/projection.h"
#include "chart/stars.h"
#include "chart/view.h"
#include "ephem/bodydata.h"
#include "ephem/kepler.h"
#include "platform/win/win.h"
#include "ephem/moon_lit.h"
#include "solarsys/sphere.h"
#include "solarsys/ui/planetassist_events.h"
#include "solarsys/ui/planetassist_form.h"

using namespace platform;

namespace {

bool Night() { return prefs.nightMode > 0; }
void Text(const char* t, int x, int y) { DrawTextSmall(t, static_cast<int>(std::strlen(t)), x, y); }
void TextRight(const char* t, int right, int y) {
  Text(t, right - CharsWidth(t, static_cast<int>(std::strlen(t))), y);
}
int Width(const char* t) { return CharsWidth(t, static_cast<int>(std::strlen(t))); }
// The height of a line in the current font.
int FontHeight() {
  Dc* dc = GetDrawDC();
  return dc != nullptr ? GetTextExtent(dc, "0", 1).cy : SY(10);
}

Rectangle PageArea() { return Rectangle{0, SY(24), planetScreenWidth, planetScreenHeight - SY(22) - SY(24)}; }

// The planets' elongation, size, magnitude and phase as seen from the Earth's
// centre, whatever the Correction: the year chart's curves.
bool GeocentricBodyData(BodyData* out, BodyId body, int year, int month, int day, int hour, int minute) {
  Options options = ProgramOptions();
  options.correctionMode = kCorrectionGeocentric;
  const Site site = ProgramSite();
  return GetBodyData(out, body, site, LocalInstant(site, year, month, day, hour, minute, 0, options), options);
}

float planetRaDec[11][2] = {};
float planetXyz[11][3] = {};

void Cut(char* text, int n) {
  const int len = static_cast<int>(std::strlen(text));
  text[std::max(len - n, 0)] = '\0';
}

// ---- the table pages -------------------------------------------------------------------------

struct Column {
  const char* heading;
  const char* templ;
  unsigned pages;  // bit per page: 2 Position, 4 Info, 5 Rise&Set
  bool tallOnly;   // only on screens taller than 240 (for that page)
};

constexpr unsigned P2 = 1u << 2, P4 = 1u << 4, P5 = 1u << 5;
const Column kColumns[] = {
    {"RA", "00h00", P2 | P4 | P5, false},     {"Dec", " -00h00", P2 | P4 | P5, false}, {"Az ", " 000h00", P2, false},
    {"Alt ", " -00h00", P2, false},           {"eLon", " 000\xB0" "00", P2, false},   {"eLat", " -00\xB0" "00", P2, false},
    {"Cnst", " Www", P2 | P4, false},         {"Mag", "  -00.0", P2 | P4, false},     {"Diam", " 000.0", P2 | P4, false},
    {"Dist", " 00.0", P2 | P4, false},        {"Phase", " 100%", P2 | P4, false},     {"Elon", " 000\xB0", P2 | P4, false},
    {"Rise", "  00h00", P4 | P5, false},      {"Transit", "  00h00", P4 | P5, false}, {"Set", " 00h00", P4 | P5, false},
};

bool ColumnShown(int c, int page) {
  if ((kColumns[c].pages & (1u << page)) == 0) return false;
  const bool tall = planetScreenHeight > SY(240);
  if (page == 5 && c < 2) return tall;
  if (page == 2 && c >= 6) return tall;
  return true;
}

// The day bar of the Rise&Set page: at least 2 pixels an hour on its box of
// 25 hours' width, and its gap, in design pixels.
constexpr int kDayBarRoom = 58;

// The right edge of each column the page shows, or -1. A column is as wide as
// its widest text (value or heading) in the table's fonts and a gap; the
// icons keep the first 20 design pixels. Columns that do not fit the width are
// left out: on Rise&Set the place columns first, elsewhere from the end.
void LayTableColumns(int page, int width, int* edges) {
  int widths[15] = {};
  int total = SX(20);
  for (int c = 0; c < 15; ++c) {
    edges[c] = -1;
    if (!ColumnShown(c, page)) continue;
    SetDrawFont(fontSmallBold);
    const int heading = Width(kColumns[c].heading);
    SetDrawFont(fontMedium);
    const char* sample = kColumns[c].templ;
    while (*sample == ' ') ++sample;
    widths[c] = std::max(heading, Width(sample)) + Width(" ") + SX(2);
    total += widths[c];
  }
  auto drop = [&](int c) {
    total -= widths[c];
    widths[c] = 0;
  };
  if (page == 5)
    for (int c = 0; c < 2 && total > width; ++c) drop(c);
  for (int c = 14; c >= 0 && total > width; --c) drop(c);
  int x = SX(20);
  for (int c = 0; c < 15; ++c) {
    if (widths[c] == 0) continue;
    x += widths[c];
    edges[c] = x;
  }
}

void ColumnValue(int c, int body, const BodyData& d, double lst, double rise, double transit, double set, char* out,
                 size_t size) {
  switch (c) {
    case 0: HMSToStr(out, size, d.ra); Cut(out, 3); return;
    case 1: DegToStr(out, size, d.dec); Cut(out, 3); return;
    case 2: DegToStr(out, size, AzimuthFromEQ(lst, d.ra, d.dec, currentLocation.latitude)); Cut(out, 3); return;
    case 3: DegToStr(out, size, AltitudeFromEQ(lst, d.ra, d.dec, currentLocation.latitude)); Cut(out, 3); return;
    case 4: DegToStr(out, size, d.eclipticLongitude); Cut(out, 3); return;
    case 5: DegToStr(out, size, d.eclipticLatitude); Cut(out, 3); return;
    case 6: {
      const int row = GetConstellation(d.ra, d.dec,
                                       DateTimeToJD(assistantYear, assistantMonth, assistantDay, assistantHour,
                                                    assistantMinute, 0, currentLocation.gmtOffset));
      std::snprintf(out, size, "%s", row >= 0 && row < kConstellationCount ? constellationTable[row].abbr : "");
      return;
    }
    case 7: FormatDouble(out, size, BodyDisplayMagnitude(static_cast<BodyId>(body), &d), 1); return;
    case 8:
      if (body <= 1) {
        std::snprintf(out, size, "%d.%d'", static_cast<int>(d.diameter + 0.05),
                      static_cast<int>(std::fmod(10.0 * d.diameter + 0.5, 10.0)));
      } else {
        char n[kFormatDoubleSize];
        FormatDouble(n, sizeof n, 60.0 * d.diameter + 0.5, 0);
        std::snprintf(out, size, "%s''", n);
      }
      return;
    case 9:
      if (body == 1)
        std::snprintf(out, size, "-");
      else
        FormatDouble(out, size, d.distance, 1);
      return;
    case 10:
      if (body == 0)
        std::snprintf(out, size, "-");
      else
        std::snprintf(out, size, "%d%%", static_cast<int>(100.0 * d.illumination + 0.5));
      return;
    case 11:
      if (body <= 1)
        std::snprintf(out, size, "-");
      else
        std::snprintf(out, size, "%d\xB0", static_cast<int>(d.elongation + 0.5));
      return;
    case 12: TableTime(out, static_cast<int>(size), rise); return;
    case 13: TableTime(out, static_cast<int>(size), transit); return;
    default: TableTime(out, static_cast<int>(size), set); return;
  }
}

// ---- the Sky View's records ------------------------------------------------------------------

void FillSkyRecord(SelectionRecord& s, int body, float ra, float dec, const char* label, int y, int m, int d) {
  s = SelectionRecord{};
  std::snprintf(s.label, sizeof s.label, "%s", label);
  s.number = body;
  s.index = static_cast<int16_t>(body);
  s.kind = 27;
  s.catalog = 45;
  s.constellation =
      static_cast<int16_t>(GetConstellation(ra, dec, DateTimeToJD(y, m, d, 0, 0, 0, currentLocation.gmtOffset)));
  s.ra = ra;
  s.dec = dec;
  s.category = 1;
  s.magnitude = 0;
}

// The Earth map's column test of one body: the latitude where the body sets
// at that column's longitude (hour angle), in the map's rows.
double HorizonLatitude(double hourAngleDeg, double decDeg) {
  double s = std::sin(decDeg * M_PI / 180.0);
  if (std::fabs(s) < 1e-9) s = s < 0 ? -1e-9 : 1e-9;
  return std::atan(std::cos(hourAngleDeg * M_PI / 180.0) * (-std::cos(decDeg * M_PI / 180.0) / s)) * 180.0 / M_PI;
}

void ProgressStep() { ShowWaitCursor(1); }

}  // namespace

void TableTime(char* out, int outSize, double hours) {
  if (hours == kNoEventThatDay) {  // a planet's event that falls on the next day
    std::snprintf(out, static_cast<size_t>(std::max(outSize, 0)), "-");
    return;
  }
  while (hours < 0) hours += 24.0;
  while (hours >= 24.0) hours -= 24.0;
  char text[32];
  HMSToStr(text, sizeof text, hours);
  Cut(text, 3);
  std::snprintf(out, static_cast<size_t>(std::max(outSize, 0)), "%s", text);
}

void PlanetRiseSet(int body, int year, int month, int day, double /*ra*/, double /*dec*/, double* rise,
                   double* transit, double* set) {
  *rise = *transit = *set = 0;
  if (body == 0) {
    double dusk = 0;
    SunRiseSet(year, month, day, rise, transit, set, &dusk);
  } else if (body == 1) {
    MoonRiseSet(year, month, day, rise, transit, set);
    for (double* v : {rise, set}) {
      if (*v < 0) *v += 24.0;
      if (*v > 24) *v -= 24.0;
    }
  } else {
    // The planet moves against the stars during the day: its places at 0 h
    // of the day before, the day and the day after, interpolated. They are
    // the places without refraction: the rise altitude holds it.
    const Site site = ProgramSite();
    Options options = ProgramOptions();
    options.correctionMode = UnrefractedMode(options.correctionMode);
    double ras[3], decs[3];
    for (int k = 0; k < 3; ++k) {
      BodyData b{};
      if (!GetBodyData(&b, static_cast<BodyId>(body), site, LocalInstant(site, year, month, day + k - 1, 0, 0, 0, options),
                       options)) {
        // A day outside the body's theory: no times rather than times of
        // a place of zeros.
        *rise = *transit = *set = kNoEventThatDay;
        return;
      }
      ras[k] = b.ra;
      decs[k] = b.dec;
    }
    const double h0 = HorizonRiseAltitude(site, GetHorizonDeg());
    RiseTransitSet(year, month, day, 0, 0, 0, ras[0], decs[0], ras[1], decs[1], ras[2], decs[2], h0, rise, transit,
                   set);
  }
}

// ---- Ecliptic page ---------------------------------------------------------------------------

void DrawEclipticPage() {
  const int t0 = planetPageTop;
  GetDisplayExtent(&planetScreenWidth, &planetScreenHeight);
  const int W = planetScreenWidth;
  Rectangle all{0, SY(24), W, planetScreenHeight - SY(24)};
  EraseRectangle(&all, 0);
  const double eps = 23.4392911 * M_PI / 180.0;
  const double k = static_cast<int>(60 * screenScaleY) / 60.0;
  const int S = static_cast<int>(90 * k);
  int t = t0;
  Rectangle strip{0, t, W, S};
  SetForeColor(Night() ? MakeColorRef(0, 0, 0) : MakeColorRef(255, 255, 255));
  FillRectangle(&strip, 0);
  ShowAssistantTime();
  char text[48];
  SetTextColorRef(Night() ? GetForeColor() : MakeColorRef(0, 0, 0));
  SetBackColor(Night() ? MakeColorRef(0, 0, 0) : MakeColorRef(255, 255, 255));
  const bool tall = planetScreenHeight > SY(320);
  const int legendTop = tall ? t + SY(15) : t;
  // The legend: one row per body below the strip, as many design pixels
  // apart as the room above the bottom band allows; on a wide screen two
  // columns of five. Beside each name its RA and Dec, right-aligned on columns
  // measured in the legend's font.
  SetDrawFont(fontSmall);
  const bool landscape = planetScreenHeight <= SY(240);
  const int legendRows = landscape ? 5 : 10;
  const int legendStart = legendTop + S + SY(5);
  const int pitch = std::max(std::min(SY(18), (planetScreenHeight - SY(22) - legendStart) / legendRows), 1);
  const int nameLeft = SX(25);
  int nameWidth = 0;
  for (int i = 0; i <= 9; ++i) nameWidth = std::max(nameWidth, Width(planetNames[i]));
  const int gap = Width("  ");
  const int raRight = nameLeft + nameWidth + gap + Width("00h00m00");
  const int decRight = raRight + gap + Width("-00\xB0" "00'00");
  if (tall) {
    SetDrawFont(fontSmallBold);
    Text("Planet", nameLeft, t + S + SY(5));
    TextRight("RA", raRight, t + S + SY(5));
    TextRight("Dec", decRight, t + S + SY(5));
    SetDrawFont(fontSmall);
  }
  auto legendXY = [&](int i, int* x, int* y) {
    *x = SX(10);
    *y = legendStart + pitch * i;
    if (landscape && i >= 5) {
      *x += SX(104);
      *y -= pitch * 5;
    }
  };
  for (int i = 0; i <= 9; ++i) {
    int x = 0, y = 0;
    legendXY(i, &x, &y);
    DrawIcon(i, 0, x, y + pitch / 2);
    Text(planetNames[i], x + SX(15), y + (pitch - FontHeight()) / 2);
  }
  // Constellation figures from the bright stars.
  LoadDefaultStars(1);
  LoadConstellation(prefs.constellationLineSet);
  const int T = t + 2;
  auto place = [&](double raH, double decD, int* x, int* y) {
    *x = static_cast<int>((24.0 - raH) * W / 24.0);
    *y = T + S / 2 - static_cast<int>(decD * k);
  };
  SetForeColor(Night() ? MakeColorRef((GetNightRedLevel() - 40) & 0xFF, 0, 0) : MakeColorRef(0, 0, 230));
  if (constellationLinesPtr != nullptr) {
    for (int i = 0; i < constellationRowCount; ++i) {
      const int a = constellationLinesPtr[i][1], b = constellationLinesPtr[i][2];
      if (a < 0 || b < 0 || a >= kBrightStarListSize || b >= kBrightStarListSize) continue;
      const BrightStar& s1 = brightStarList[a];
      const BrightStar& s2 = brightStarList[b];
      const double ra1 = s1.ra * fixToRad * 12.0 / M_PI, dec1 = s1.dec * fixToRad * 180.0 / M_PI;
      const double ra2 = s2.ra * fixToRad * 12.0 / M_PI, dec2 = s2.dec * fixToRad * 180.0 / M_PI;
      if (std::fabs(dec1) > 40 || std::fabs(dec2) > 40) continue;
      int x1, y1, x2, y2;
      place(ra1 < 0 ? ra1 + 24 : ra1, dec1, &x1, &y1);
      place(ra2 < 0 ? ra2 + 24 : ra2, dec2, &x2, &y2);
      if (std::abs(x1 - x2) >= W / 2) continue;  // a line across 0h
      DrawLine(x1, y1, x2, y2);
      DrawStar(GetDrawWindow(), 0, s1.magnitude, Night() ? 0 : 2, x1, y1);
      DrawStar(GetDrawWindow(), 0, s2.magnitude, Night() ? 0 : 2, x2, y2);
    }
  }
  // The ecliptic.
  const ColorRef grid = Night() ? MakeColorRef(150, 0, 0) : MakeColorRef(150, 150, 150);
  SetForeColor(grid);
  int px = 0, py = 0;
  for (int l = 1, n = 0; l <= 346; l += 15, ++n) {
    const double lam = l * M_PI / 180.0;
    double a = std::atan2(std::sin(lam) * std::cos(eps), std::cos(lam)) * 12.0 / M_PI;
    if (a < 0) a += 24.0;
    const double d = std::asin(std::sin(lam) * std::sin(eps)) * 180.0 / M_PI;
    int x, y;
    place(a, d, &x, &y);
    if (n > 0 && std::abs(x - px) < SX(120)) DrawLine(px, py, x, y);
    px = x;
    py = y;
  }
  // Hour scale.
  SetDrawFont(fontSmall);
  const int Y = T + S - SY(11);
  SetForeColor(Night() ? GetForeColor() : MakeColorRef(0, 0, 0));
  for (int h = 0; h < 24; ++h) {
    const int x = W * h / 24;
    DrawLine(x, h % 6 == 0 ? Y + SY(5) : Y + SY(8), x, Y + SY(10));
    if (h % 6 == 0) {
      std::snprintf(text, sizeof text, "%dh", 24 - h);
      Text(text, h == 0 ? x + SX(2) : x - Width(text) / 2, Y - SY(2));
    }
  }
  Text("0h", W - Width("0h") - SX(1), Y - SY(2));
  DrawLine(W - 1, Y + SY(5), W - 1, Y + SY(10));
  // Equator and the lines of +-20 degrees, labelled inside the screen.
  SetForeColor(grid);
  const int yq = T + S / 2;
  const int d20 = static_cast<int>(20 * k);
  DrawLine(0, yq, W, yq);
  Text("0\xB0", SX(1), yq + SY(2));
  DrawLine(0, yq - d20, W, yq - d20);
  Text("20\xB0", W - Width("20\xB0") - SX(1), yq - d20 - FontHeight() - SY(1));
  DrawLine(0, yq + d20, W, yq + d20);
  Text("-20\xB0", SX(1), yq + d20 + SY(2));
  // The bodies, the Moon last.
  // A body outside its theory's range is left off the strip; the legend
  // says why.
  static const int kOrder[10] = {9, 8, 7, 6, 5, 4, 0, 2, 3, 1};
  const char* noPlace[10] = {};
  for (int body : kOrder) {
    BodyData d{};
    const bool placed = GetBodyData(&d, static_cast<BodyId>(body), assistantYear, assistantMonth, assistantDay,
                                    assistantHour, assistantMinute, 0);
    planetRaDec[body][0] = static_cast<float>(d.ra);
    planetRaDec[body][1] = static_cast<float>(d.dec);
    if (!placed) {
      noPlace[body] = BodyNotComputedReason(static_cast<BodyId>(body), assistantYear, assistantMonth, assistantDay,
                                            assistantHour, assistantMinute, 0);
      if (noPlace[body] == nullptr) noPlace[body] = "not computed";
      continue;
    }
    const int x = static_cast<int>(std::floor((24.0 - d.ra) * W / 24.0));
    const int y = T + S / 2 - static_cast<int>(d.dec * k);
    if (body == 1)
      DrawIconScaled(GetMoonBitmap(assistantYear, assistantMonth, assistantDay, assistantHour), x - SX(3), y - SY(3),
                     0);
    else
      DrawIcon(body, 0, x, y);
  }
  SetDrawFont(fontSmall);
  const bool placesShown = planetScreenHeight > SY(240) && decRight <= W;
  SetTextColorRef(Night() ? GetForeColor() : MakeColorRef(0, 0, 0));
  for (int i = 0; i <= 9; ++i) {
    if (noPlace[i] == nullptr) continue;
    int x = 0, y = 0;
    legendXY(i, &x, &y);
    y += (pitch - FontHeight()) / 2;
    // In the RA and Dec columns, or after the names where they are not
    // shown; a "-" where the reason does not fit.
    const int left = placesShown ? raRight - Width("00h00m00") : nameLeft + nameWidth + gap + (x - SX(10));
    const int right = landscape && i < 5 ? x + SX(104) - gap : W - SX(1);
    Text(left + Width(noPlace[i]) <= right ? noPlace[i] : "-", left, y);
  }
  if (placesShown) {
    for (int i = 0; i <= 9; ++i) {
      if (noPlace[i] != nullptr) continue;
      int x = 0, y = 0;
      legendXY(i, &x, &y);
      y += (pitch - FontHeight()) / 2;
      HMSToStr(text, sizeof text, planetRaDec[i][0]);
      TextRight(text, raRight, y);
      DegToStr(text, sizeof text, planetRaDec[i][1]);
      TextRight(text, decRight, y);
    }
  }
  SetDrawFont(fontStd);
  planetChartRect.height = planetScreenHeight - SY(24) - SY(14);
  planetPageTop = t0;
}

// ---- Sun View page --------------------------------------------------------------------------

void DrawSunViewPage() {
  GetDisplayExtent(&planetScreenWidth, &planetScreenHeight);
  const int s = std::max(static_cast<int>(screenScaleX), 1);
  const Rectangle A = PageArea();
  const int cx = planetScreenWidth / 2, cy = A.height / 2 + SY(24);
  BeginFormOffscreen(0);
  SetDrawFont(fontSmall);  // measured and drawn in one font
  SetForeColor(Night() ? MakeColorRef(0, 0, 0) : MakeColorRef(238, 238, 255));
  FillRectangle(&A, 0);
  PlanetKeplerApprox(assistantYear, assistantMonth, assistantDay, 0, 0, planetXyz, planetRaDec, 1, 2, 10);
  const int red = GetNightRedLevel();
  const ColorRef textColour = Night() ? MakeColorRef((red - 10) & 0xFF, 0, 0) : MakeColorRef(0, 0, 0);
  SetTextColorRef(textColour);
  SetBackColor(Night() ? MakeColorRef(0, 0, 0) : MakeColorRef(238, 238, 255));
  // The heading on as many lines as the screen's width asks, the top mark below it.
  int headingBottom = SY(24) + 2;
  {
    const char* heading = "Heliocentric planet positions for the next 30 days.";
    const int room = planetScreenWidth - 4;
    const int lineHeight = std::max(SY(10), 1);
    const char* line = heading;
    while (*line != '\0') {
      int take = static_cast<int>(std::strlen(line));
      while (take > 0 && CharsWidth(line, take) > room) {
        int space = take - 1;
        while (space > 0 && line[space] != ' ') --space;
        if (space == 0) break;  // one word wider than the screen: drawn as it is
        take = space;
      }
      char part[64];
      std::snprintf(part, sizeof part, "%.*s", take, line);
      Text(part, 2, headingBottom);
      headingBottom += lineHeight;
      line += take;
      while (*line == ' ') ++line;
    }
  }
  Rectangle scaleLabels[4];
  auto scaleLabel = [&](int i, const char* t, int x, int y) {
    Text(t, x, y);
    scaleLabels[i] = Rectangle{x, y, Width(t), FontHeight()};
  };
  scaleLabel(0, "0\xB0", cx - Width("0\xB0") / 2, std::max(SY(24) + 14, headingBottom));
  scaleLabel(1, "90\xB0", 2, cy);
  scaleLabel(2, "270\xB0", 2 * cx - Width("270\xB0"), cy);
  scaleLabel(3, "180\xB0", cx - Width("180\xB0") / 2, 2 * (cy - SY(22)));
  // The places come from a short series with no range of its own: a planet
  // outside its theory over the 30 days is left off, the Earth with the
  // planets, and the page says why.
  const char* noPlace[11] = {};
  {
    int y = assistantYear, m = assistantMonth, d = assistantDay;
    AddDays(&y, &m, &d, 28);
    for (int b = 2; b <= 9; ++b) {
      noPlace[b] = BodyNotComputedReason(static_cast<BodyId>(b), assistantYear, assistantMonth, assistantDay, 0, 0, 0);
      if (noPlace[b] == nullptr) noPlace[b] = BodyNotComputedReason(static_cast<BodyId>(b), y, m, d, 0, 0, 0);
    }
    noPlace[10] = noPlace[3];
  }
  SetForeColor(Night() ? MakeColorRef(red, 0, 0) : MakeColorRef(0, 0, 150));
  for (int b : {2, 3, 4, 10})
    if (noPlace[b] == nullptr)
      DrawCircle(cx, cy, static_cast<int>(std::hypot(s * planetXyz[b][0], s * planetXyz[b][1])), 0);
  SetForeColor(Night() ? MakeColorRef(red, 0, 0) : MakeColorRef(100, 100, 250));
  for (int d = 0; d <= 28; d += 2) {
    int y = assistantYear, m = assistantMonth, dd = assistantDay;
    AddDays(&y, &m, &dd, d);
    PlanetKeplerApprox(y, m, dd, 0, 0, planetXyz, planetRaDec, 1, 2, 4);
    for (int b = 2; b <= 4; ++b) {
      if (noPlace[b] != nullptr) continue;
      const int x = cx + static_cast<int>(s * planetXyz[b][0]), yy = cy + static_cast<int>(s * planetXyz[b][1]);
      DrawPixel(x, yy);
      if (d == 0 || d == 28) DrawLine(cx, cy, x, yy);
    }
  }
  PlanetKeplerApprox(assistantYear, assistantMonth, assistantDay, 0, 0, planetXyz, planetRaDec, 1, 2, 10);
  DrawIcon(0, 0, cx, cy);
  // The icons first, then each name beside its planet where it covers no
  // other name, icon or scale label and stays on the page.
  const int fh = FontHeight(), half = SX(7);
  std::vector<Rectangle> taken;
  auto overlaps = [](const Rectangle& a, const Rectangle& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  };
  for (const Rectangle& mark : scaleLabels) taken.push_back(mark);
  taken.push_back(Rectangle{cx - half, cy - half, 2 * half, 2 * half});
  int px[11] = {}, py[11] = {};
  for (int b = 2; b <= 10; ++b) {
    if (noPlace[b] != nullptr) continue;
    px[b] = cx + static_cast<int>(s * planetXyz[b][0]);
    py[b] = cy + static_cast<int>(s * planetXyz[b][1]);
    DrawIcon(b, 0, px[b], py[b]);
    taken.push_back(Rectangle{px[b] - half, py[b] - half, 2 * half, 2 * half});
  }
  const int pageBottom = A.y + A.height;
  // Why planets are missing: the planets' theory, or Pluto's series alone.
  const char* why = noPlace[2] != nullptr ? noPlace[2] : nullptr;
  char plutoWhy[48];
  if (why == nullptr && noPlace[9] != nullptr) {
    std::snprintf(plutoWhy, sizeof plutoWhy, "%s: %s", planetNames[9], noPlace[9]);
    why = plutoWhy;
  }
  if (why != nullptr) Text(why, 2, pageBottom - fh - SY(2));
  for (int b = 2; b <= 10; ++b) {
    if (noPlace[b] != nullptr) continue;
    const int w = Width(planetNames[b]);
    const int right = px[b] + half + SX(1), left = px[b] - half - SX(1) - w;
    const int sides[2] = {px[b] >= cx ? right : left, px[b] >= cx ? left : right};
    const int shifts[5] = {0, fh, -fh, 2 * fh, -2 * fh};
    Rectangle box{sides[0], py[b] - fh / 2, w, fh};
    bool found = false;
    for (int shift : shifts) {
      for (int side : sides) {
        const Rectangle at{side, py[b] - fh / 2 + shift, w, fh};
        if (at.x < 0 || at.x + w > planetScreenWidth || at.y < headingBottom || at.y + fh > pageBottom) continue;
        bool clear = true;
        for (const Rectangle& t : taken) clear = clear && !overlaps(at, t);
        if (clear) {
          box = at;
          found = true;
          break;
        }
      }
      if (found) break;
    }
    if (!found) box.x = std::clamp(box.x, 0, std::max(planetScreenWidth - w, 0));
    Text(planetNames[b], box.x, box.y);
    taken.push_back(box);
    sunViewLabels[b - 2] = box;
  }
  SetDrawFont(fontStd);
  EndFormOffscreen();
}

// ---- Position, Info and Rise&Set ------------------------------------------------------------

void DrawPlanetTablePage() {
  GetDisplayExtent(&planetScreenWidth, &planetScreenHeight);
  planetChartRect = PageArea();
  BeginFormOffscreen(0);
  EraseRectangle(&planetChartRect, 0);
  SetDrawFont(4);
  const int h = (planetScreenHeight - SY(22) - SY(24) - SY(24)) / 10;
  planetChartRect.height = h;
  const int red = GetNightRedLevel();
  // At night the banded rows stay dark enough for the red text to read.
  const ColorRef bands[2] = {Night() ? MakeColorRef(0, 0, 0) : MakeColorRef(255, 255, 255),
                             Night() ? MakeColorRef((red / 4) & 0xFF, 0, 0) : MakeColorRef(180, 180, 250)};
  const ColorRef textColour = Night() ? MakeColorRef((red - 10) & 0xFF, 0, 0) : MakeColorRef(0, 0, 0);
  const int page = planetPage;
  int edges[15] = {};
  const int barRoom = page == 5 ? kDayBarRoom * std::max(static_cast<int>(screenScaleX), 1) : 0;
  LayTableColumns(page, planetScreenWidth - SX(2) - barRoom, edges);
  Site site = ProgramSite();
  const double lst = LocalSiderealTime(assistantYear, assistantMonth, assistantDay, assistantHour, assistantMinute, 0,
                                       site.longitudeWestDeg, site.zoneMinutes);
  char text[48];
  for (int i = 0; i <= 9; ++i) {
    const int y = SY(37) + i * h + h / 4;
    Rectangle band{0, y - static_cast<int>(screenScaleY), planetScreenWidth, h};
    SetForeColor(bands[i % 2 == 1 ? 0 : 1]);
    FillRectangle(&band, 0);
    DrawIcon(i, 0, SX(10), y + h / 4 + SY(2));
    BodyData d{};
    const char* noPlace = nullptr;
    if (!GetBodyData(&d, static_cast<BodyId>(i), assistantYear, assistantMonth, assistantDay, assistantHour,
                     assistantMinute, 0)) {
      noPlace = BodyNotComputedReason(static_cast<BodyId>(i), assistantYear, assistantMonth, assistantDay,
                                      assistantHour, assistantMinute, 0);
      if (noPlace == nullptr) noPlace = "not computed";
    }
    // The Moon lit as the Moon assistant shows it.
    if (i == kBodyMoon && noPlace == nullptr)
      d.illumination = MoonLitFraction(site, ProgramInstant(assistantYear, assistantMonth, assistantDay, assistantHour,
                                                            assistantMinute, 0),
                                       ProgramOptions());
    planetRaDec[i][0] = static_cast<float>(d.ra);
    planetRaDec[i][1] = static_cast<float>(d.dec);
    double rise = 0, transit = 0, set = 0;
    if (page != 2 && noPlace == nullptr)
      PlanetRiseSet(i, assistantYear, assistantMonth, assistantDay, d.ra, d.dec, &rise, &transit, &set);
    SetTextColorRef(textColour);
    SetBackColor(bands[i % 2 == 1 ? 0 : 1]);
    // A body without a place: the reason beside its symbol, "-" in every
    // cell the reason leaves free.
    int reasonRight = 0;
    if (noPlace != nullptr) {
      Text(noPlace, SX(22), y);
      reasonRight = SX(22) + Width(noPlace) + Width(" ");
    }
    int last = 0;
    for (int c = 0; c < 15; ++c) {
      if (edges[c] < 0) continue;
      if (i == 0) {
        SetDrawFont(fontSmallBold);
        SetTextColorRef(Night() ? GetForeColor() : MakeColorRef(0, 0, 0));
        SetBackColor(Night() ? GetBackColor() : MakeColorRef(255, 255, 255));
        TextRight(kColumns[c].heading, edges[c], SY(28));
        SetDrawFont(fontMedium);
        SetTextColorRef(textColour);
        SetBackColor(bands[1]);
      }
      last = edges[c];
      if (noPlace != nullptr) {
        if (edges[c] - Width("-") >= reasonRight) TextRight("-", edges[c], y);
        continue;
      }
      ColumnValue(c, i, d, lst, rise, transit, set, text, sizeof text);
      TextRight(text, edges[c], y);
    }
    if (page == 5 && noPlace == nullptr) {
      // The bar draws its hours a whole number of pixels apart (width / 25
      // + 1) on a box as wide as asked: 25 pixels an hour less one keeps the
      // hours, the last label and the box the same length, inside the screen.
      const int unit = std::max(static_cast<int>(screenScaleX), 1);
      const int left = last + SX(6);
      const int hour = (planetScreenWidth - left - unit) / 25;
      if (hour >= 2) {
        // At night the bar stands on black, where its red hour labels read.
        if (Night()) {
          SetForeColor(MakeColorRef(0, 0, 0));
          SetBackColor(MakeColorRef(0, 0, 0));
        }
        SetDrawFont(fontSmall);
        DrawDayTimeBar(left, y + unit, 25 * hour - 1, h - SY(2),
                       static_cast<float>(assistantHour + assistantMinute / 60.0), static_cast<float>(rise),
                       static_cast<float>(transit), static_cast<float>(set));
        SetDrawFont(fontMedium);
      }
    }
  }
  EndFormOffscreen();
  SetDrawFont(0);
}

// ---- Sky View --------------------------------------------------------------------------------

void DrawSkyViewPage() {
  GetDisplayExtent(&planetScreenWidth, &planetScreenHeight);
  planetChartRect = PageArea();
  if (skyObjects == nullptr) return;
  // The places come from a short series with no range of its own: a planet
  // outside its theory on a date gets no record there, and the page says
  // why. The records that are placed follow one another.
  const char* noPlace = nullptr;
  auto placed = [&noPlace](int body, int y, int m, int d) {
    const char* reason = BodyNotComputedReason(static_cast<BodyId>(body), y, m, d, 0, 0, 0);
    if (reason != nullptr && noPlace == nullptr) noPlace = reason;
    return reason == nullptr;
  };
  int count = 0;
  PlanetKeplerApprox(assistantYear, assistantMonth, assistantDay, 0, 0, planetXyz, planetRaDec, 0, 2, 9);
  char label[32];
  for (int b = 2; b <= 9; ++b) {
    if (!placed(b, assistantYear, assistantMonth, assistantDay)) continue;
    std::snprintf(label, sizeof label, "%s %02d/%02d", planetNames[b], assistantMonth, assistantDay);
    FillSkyRecord(skyObjects[count++], b, planetRaDec[b][0], planetRaDec[b][1], label, assistantYear, assistantMonth,
                  assistantDay);
  }
  int F = 2, L = 4;
  if (skyStepIndex >= 3 && skyStepIndex <= 5) {
    F = 4;
    L = 6;
  } else if (skyStepIndex >= 6) {
    F = 5;
    L = 9;
  }
  // Each planet's ten steps one after another, as the track joins them.
  for (int b = F; b <= L; ++b) {
    int y = assistantYear, m = assistantMonth, d = assistantDay;
    for (int i = 1; i <= 10; ++i) {
      AddDays(&y, &m, &d, skyStepDays[std::clamp(skyStepIndex, 0, 8)]);
      if (!placed(b, y, m, d)) continue;
      PlanetKeplerApprox(y, m, d, 0, 0, planetXyz, planetRaDec, 0, b, b);
      char date[kDateTextSize];
      FormatDate(date, sizeof date, d, m, y);
      std::snprintf(label, sizeof label, "%s %.5s", planetNames[b], date);
      FillSkyRecord(skyObjects[count++], b, planetRaDec[b][0], planetRaDec[b][1], label, y, m, d);
    }
  }
  skyObjectCount = count;
  SetChartTime(1, assistantYear, assistantMonth, assistantDay, assistantHour, assistantMinute, 0, 0);
  for (int i = 0; i < skyObjectCount; ++i) {
    skyObjects[i].viewX = static_cast<int32_t>(skyObjects[i].ra * hourToFix);
    skyObjects[i].viewY = static_cast<int32_t>(skyObjects[i].dec * degToFix);
  }
  if (skyViewAzimuth == 0 && skyViewAltitude == 0 && skyObjectCount > 0) {
    const SelectionRecord& c = skyObjects[std::clamp(skyHitIndex, 0, skyObjectCount - 1)];
    int32_t x = 0, yy = 0, z = 0;
    EqToHorFixed(static_cast<FixAngle>(c.ra * hourToFix), static_cast<FixAngle>(c.dec * degToFix), &x, &yy, &z);
    double az = std::atan2(static_cast<double>(x), static_cast<double>(yy)) * 180.0 / M_PI;
    if (az < 0) az += 360.0;
    skyViewAzimuth = static_cast<float>(az);
    skyViewAltitude = static_cast<float>(std::asin(std::clamp(z / 16777216.0, -1.0, 1.0)) * 180.0 / M_PI);
  }
  selectionListCount = SetKindFilter(0, skyObjects, skyObjectCount);
  ProjectObjectList(skyObjects, skyObjectCount);
  if (prefs.starCatalog != 0) OpenStarCatalog(skyZoomLevel);
  ComputeLimitingMagnitudes();
  if (pageOffscreen != nullptr)
    skyHitIndex = DrawSkyField(skyObjects, skyObjectCount, &planetChartRect, pageOffscreen, skyZoomLevel,
                               skyViewAzimuth, skyViewAltitude, 1);
  skyCentreX = planetChartRect.x + planetChartRect.width / 2;
  skyCentreY = planetChartRect.y + planetChartRect.height / 2;
  if (noPlace != nullptr) {
    SetDrawFont(fontSmall);
    SetTextColorRef(GetForeColor());
    SetBackColor(GetBackColor());
    DrawTextPlain(noPlace, static_cast<int>(std::strlen(noPlace)), planetChartRect.x + SX(2),
                  planetChartRect.y + planetChartRect.height / 2);
    SetDrawFont(fontStd);
  }
}

// ---- Charts ----------------------------------------------------------------------------------

int planetChartPoints = 0;  // points computed by the last chart

void DrawPlanetChartsPage(int year, int month, int kind) {
  struct Range {
    int min, max, step;
    const char* suffix;
  };
  static const Range kRanges[5] = {
      {0, 190, 20, "\xB0"}, {0, 75, 10, "''"}, {-5, 9, 2, " "}, {0, 105, 10, "%"}, {-90, 90, 30, "\xB0"}};
  static const char* const kLetters[12] = {"J", "F", "M", "A", "M", "J", "J", "A", "S", "O", "N", "D"};
  kind = std::clamp(kind, 0, 4);
  GetDisplayExtent(&planetScreenWidth, &planetScreenHeight);
  const Rectangle area = PageArea();
  EraseRectangle(&area, 0);
  Show(currentFormWnd, kPaKindTrigger, 1);
  SetPopupList(kPaKindTrigger, kPaKindList, chartKind);
  const Range& r = kRanges[kind];
  // The legend takes its own rows below the chart-kind popup, in the largest
  // font that fits the width on one row, or on as many rows as it needs in
  // the small font; the chart starts below it.
  int legendY = SY(43);
  if (HWND trigger = GetDlgItem(currentFormWnd, kPaKindTrigger); trigger != nullptr)
    legendY = GetWindowRect(trigger).bottom + SY(2);
  int legendX[5] = {}, legendRow[5] = {}, legendRows = 1;
  for (int font : {fontMedium, fontSmall}) {
    SetDrawFont(font);
    int x = 0;
    legendRows = 1;
    for (int j = 0; j < 5; ++j) {
      const int w = SX(18) + Width(planetNames[2 + j]) + SX(4);
      if (x > 0 && x + w - SX(4) > planetScreenWidth) {
        x = 0;
        ++legendRows;
      }
      legendX[j] = x;
      legendRow[j] = legendRows - 1;
      x += w;
    }
    if (legendRows == 1) break;
  }
  const int legendHeight = FontHeight();
  const int bottomLine = planetScreenHeight - SY(21) - SY(24);
  const int topLine = legendY + legendRows * legendHeight + SY(6);
  const double P = std::max(bottomLine - topLine, 1) / static_cast<double>(r.max - r.min);
  const int y0 = bottomLine + static_cast<int>(r.min * P + 0.5);
  const int x0 = SX(20);
  const bool night = Night();
  const ColorRef back = night ? MakeColorRef(0, 0, 0) : MakeColorRef(102, 102, 153);
  const ColorRef gridColour = night ? MakeColorRef(230, 0, 0) : MakeColorRef(60, 60, 102);
  // At night five reds, the darkest still readable on black.
  const ColorRef colours[5] = {night ? MakeColorRef(255, 0, 0) : MakeColorRef(0, 255, 255),
                               night ? MakeColorRef(220, 0, 0) : MakeColorRef(255, 255, 0),
                               night ? MakeColorRef(185, 0, 0) : MakeColorRef(255, 0, 0),
                               night ? MakeColorRef(150, 0, 0) : MakeColorRef(255, 0, 255),
                               night ? MakeColorRef(120, 0, 0) : MakeColorRef(235, 235, 235)};
  SetForeColor(back);
  FillRectangle(&area, 0);
  SetBackColor(back);
  for (int j = 0; j < 5; ++j) {
    const int y = legendY + legendRow[j] * legendHeight;
    DrawIcon(2 + j, 0, legendX[j] + SX(9), y + legendHeight / 2);
    SetTextColorRef(colours[j]);
    Text(planetNames[2 + j], legendX[j] + SX(18), y);
  }
  SetDrawFont(fontMedium);
  char text[16];
  for (int v = r.min; v <= r.max; v += r.step) {
    const int y = y0 - static_cast<int>(v * P);
    SetForeColor(gridColour);
    DrawLine(x0, y, planetScreenWidth, y);
    SetTextColorRef(gridColour);
    std::snprintf(text, sizeof text, "%d%s", v, r.suffix);
    Text(text, 1, y - 4);
  }
  dayPixelWidth = static_cast<float>(planetScreenWidth - x0) / 380.0f;
  const int step = kind == 4 ? 4 : 2;
  int lastColumn = -1, lastComputed = -1000;
  int prevX[5] = {}, prevY[5] = {};
  bool have[5] = {};
  const char* chartNoPlace = nullptr;  // why a curve stops, when one does
  planetChartPoints = 0;
  Site site = ProgramSite();
  // A mark and a letter every 30 days, whether or not that day has a column
  // of its own (under a pixel a day several days share one).
  for (int d = 0; d <= 382; d += 30) {
    const int x = static_cast<int>(d * dayPixelWidth + 0.5);
    SetForeColor(gridColour);
    DrawLine(x0 + x, y0, x0 + x, y0 + 3);
    SetTextColorRef(gridColour);
    Text(kLetters[(month - 1 + d / 30) % 12], x0 + x + 1, y0 + 2);
  }
  for (int d = 0; d <= 382; ++d) {
    const int x = static_cast<int>(d * dayPixelWidth + 0.5);
    if (x == lastColumn) continue;
    lastColumn = x;
    if (x - lastComputed < step) continue;
    lastComputed = x;
    int yy = year, mm = month, dd = 1;
    AddDays(&yy, &mm, &dd, d - 1);
    ++planetChartPoints;
    for (int j = 0; j < 5; ++j) {
      if (IsArrowKeyDown()) {
        SetDrawFont(0);
        return;
      }
      const int b = 2 + j;
      if (b != 2 && x % 3 != 0) continue;
      BodyData data{};
      if (!GeocentricBodyData(&data, static_cast<BodyId>(b), yy, mm, dd, assistantHour, assistantMinute)) {
        // A day outside the planet's theory: the curve stops there.
        if (chartNoPlace == nullptr)
          chartNoPlace = BodyNotComputedReason(static_cast<BodyId>(b), yy, mm, dd, assistantHour, assistantMinute, 0);
        have[j] = false;
        continue;
      }
      double v = 0;
      switch (kind) {
        case 0: v = data.elongation; break;
        case 1: v = 60.0 * data.diameter; break;
        case 2: v = BodyDisplayMagnitude(static_cast<BodyId>(b), &data); break;
        case 3: v = 100.0 * data.illumination; break;
        default: {
          const double lst = LocalSiderealTime(yy, mm, dd, assistantHour, assistantMinute, 0, site.longitudeWestDeg,
                                               site.zoneMinutes);
          v = AltitudeFromEQ(lst, data.ra, data.dec, site.latitudeDeg);
        }
      }
      const int px = x0 + x, py = y0 - static_cast<int>(v * P);
      if (have[j]) DrawLineColor(prevX[j], prevY[j], px, py, colours[j]);
      prevX[j] = px;
      prevY[j] = py;
      have[j] = true;
    }
  }
  if (chartNoPlace != nullptr) {
    SetTextColorRef(gridColour);
    Text(chartNoPlace, x0 + SX(2), topLine);
  }
  SetDrawFont(0);
}

// ---- Events ----------------------------------------------------------------------------------

void AssistantShownMoment(int* year, int* month, int* day, int* hour, int* minute) {
  *year = assistantYear, *month = assistantMonth, *day = assistantDay, *hour = assistantHour,
  *minute = assistantMinute;
}

void ShowAssistantTime() {
  // The assistant's moment is local on every page, as the Events page's
  // list is: the time field says so.
  int y, m, d, h, mi;
  AssistantShownMoment(&y, &m, &d, &h, &mi);
  char text[16];
  FormatFootTime(text, sizeof text, y, m, d, h, mi);
  SetField(kPaTime, text);
}

void DrawEventsPage() {
  GetDisplayExtent(&planetScreenWidth, &planetScreenHeight);
  const Rectangle area = PageArea();
  EraseRectangle(&area, 0);
  HWND form = currentFormWnd;
  for (int id : {kPaPeriodLabel, kPaEventList, kPaPeriodTrigger, kPaFilterTrigger, kPaFilterLabel}) Show(form, id, 1);
  SetPopupList(kPaPeriodTrigger, kPaPeriodList, periodIndex);
  SetPopupList(kPaFilterTrigger, kPaFilterList, eventFilter);
  if (eventCount <= 0) {
    SetDrawFont(GetScreenScale() == 1 ? 2 : 4);
    SearchPlanetEvents(assistantYear, assistantMonth, assistantDay, eventPeriodMonths[std::clamp(periodIndex, 0, 3)],
                       ProgressStep);
    HideWaitCursor(0);
    SetDrawFont(0);
  }
  const int rows = SortEventRecords();
  HWND list = GetDlgItem(form, kPaEventList);
  if (list != nullptr) SetListChoices(list, nullptr, rows);
  // The event chosen before, come back to.
  if (const int chosen = ChosenEventRow(); chosen >= 0) SetListSelection(kPaEventList, chosen);
  DrawEventVisibilityMap();
}

namespace {

// The top of the map of the chosen event.
int EventMapTop() { return static_cast<int>((178 + 320 * screenScaleY - planetScreenHeight) * screenScaleY); }

// Fits the event list to what the page shows below it, in whole rows (none is
// cut at its foot): down to the page's foot while no event is chosen, down to
// the map once one is (the chosen row kept in view). An empty list ends above
// the band that says why. Returns the list's bottom.
int FitEventList(bool chosen) {
  HWND form = currentFormWnd;
  HWND list = GetDlgItem(form, kPaEventList);
  Rectangle bounds{};
  GetObjectBounds(form, kPaEventList, &bounds);
  if (list == nullptr) return bounds.y + bounds.height;
  const int rows = platform::ListViewGetItemCount(list);
  const Rectangle page = PageArea();
  const int foot = rows > 0 && !chosen ? page.y + page.height - SY(1) : EventMapTop() - SY(2);
  int height = std::max(0, foot - bounds.y);
  platform::Rect first{};
  if (rows > 0 && platform::ListViewGetItemRect(list, 0, &first) && first.bottom > first.top) {
    const int rowHeight = first.bottom - first.top;
    const int frame = platform::RectHeight(platform::GetWindowRect(list)) -
                      platform::RectHeight(platform::GetClientRect(list)) + std::max(0, first.top);
    height = frame + std::max(1, (foot - bounds.y - frame) / rowHeight) * rowHeight;
  }
  if (height != bounds.height) MoveObject(form, kPaEventList, 0, 0, 0, height - bounds.height);
  const int row = GetListSelection(kPaEventList);
  if (chosen && row >= 0) platform::ListViewEnsureVisible(list, row, false);
  return bounds.y + height;
}

}  // namespace

void DrawEventListItem(int row, const Rectangle* bounds) {
  if (eventCount < 1 || bounds == nullptr) return;
  const int e = FirstFilteredEvent() + row;
  if (e < 0 || e >= eventCount) return;
  const PlanetEvent& ev = eventRecords[e];
  char text[64];
  EventRowText(ev, text, sizeof text);
  const int x = bounds->x, y = bounds->y, R = planetScreenWidth - SX(50);
  if (ev.kind < 1 || ev.kind > 6 || ev.kind == 4) {
    Text(text, x, y);
    return;
  }
  // Every row in the list's font, the text short of the icons: an eclipse
  // that does not fit says "ecl." ("Penumbral lunar ecl."), and what still
  // does not fit is cut with an ellipsis.
  // The Moon's and the eclipses' pictures start at R; the planets' icons
  // are centred there.
  const bool picture = ev.kind == kEventMoonPhase || ev.kind == kEventLunarEclipse || ev.kind == kEventSolarEclipse;
  const int room = R - (picture ? SX(3) : SX(9));
  int length = static_cast<int>(std::strlen(text));
  if (char* word = std::strstr(text, " eclipse"); word != nullptr && CharsWidth(text, length) > room) {
    std::memcpy(word, " ecl.", 6);
    length = static_cast<int>(std::strlen(text));
  }
  if (CharsWidth(text, length) > room) {
    while (length > 0 && (CharsWidth(text, length) + CharsWidth("\x85", 1) > room || text[length - 1] == ' ')) --length;
    text[length++] = '\x85';
    text[length] = '\0';
  }
  DrawChars(text, length, x, y);
  switch (ev.kind) {
    case kEventOpposition: DrawIcon(ev.body1, 0, x + R + SX(6), y + SY(9)); break;
    case kEventConjunction:
      DrawIcon(ev.body1, 0, x + R, y + SY(9));
      DrawIcon(ev.body2, 0, x + R + SX(15), y + SY(9));
      break;
    case kEventMoonPhase: DrawIconScaled(ev.value > 0.9f ? 6064 : 6065, x + R, y + SY(2), 0); break;
    case kEventLunarEclipse: DrawIconScaled(4076 + static_cast<int>(ev.value), x + R, y + SY(2), 0); break;
    case kEventSolarEclipse:  // a hybrid: the total's icon
      DrawIconScaled(4072 + std::min(static_cast<int>(ev.value), 4), x + R, y + SY(2), 0);
      break;
    default: break;
  }
}

void DrawEventVisibilityMap() {
  const int row = GetListSelection(kPaEventList);
  const bool chosen = row >= 0 && eventCount > 0;
  // The page below the list, cleared: the map of the chosen event, or the
  // band that says why the list is empty.
  const int listBottom = FitEventList(chosen);
  const Rectangle page = PageArea();
  Rectangle band{0, listBottom, planetScreenWidth, page.y + page.height - listBottom};
  SetForeColor(GetBackColor());
  if (band.height > 0) FillRectangle(&band, 0);
  if (!chosen) {
    const HWND list = GetDlgItem(currentFormWnd, kPaEventList);
    if (list == nullptr || platform::ListViewGetItemCount(list) <= 0) {
      SetTextColorRef(GetForeColor());
      SetBackColor(GetBackColor());
      Text(eventCount > 0 ? "No event of this kind in this period." : "No event in this period.", SX(4),
           band.y + SY(4));
    }
    return;
  }
  const int e = FirstFilteredEvent() + row;
  if (e >= eventCount) return;
  const PlanetEvent ev = eventRecords[e];
  // The event's local moment becomes the assistant's.
  assistantYear = ev.year, assistantMonth = ev.month, assistantDay = ev.day, assistantHour = ev.hour,
  assistantMinute = ev.minute;
  char text[kDateTextSize];
  FormatDate(text, sizeof text, assistantDay, assistantMonth, assistantYear);
  SetField(kPaDate, text);
  ShowAssistantTime();
  const int W = SY(240), Hm = SY(120);
  int error = 0;
  DrawWindow* map = CreateDibWindow(W, Hm, 16, &error);
  DrawWindow* previous = nullptr;
  int shift = 0;
  if (map != nullptr) {
    previous = SetDrawWindow(map);
    DrawResBitmap(GetScreenScale() == 1 ? 1221 : 6010, 0, 0);
  } else {
    shift = planetScreenWidth / 2 - SY(120);
  }
  const int mapX = static_cast<int>(screenScaleX);
  const int mapY = EventMapTop();
  const bool two = ev.kind == kEventConjunction && ev.body2 != 0;
  const int passes = two ? 2 : 1;
  const int red = Night();
  double lastGha = 0, lastDec = 0;
  bool lastPlaced = false;
  for (int pass = 0; pass < passes; ++pass) {
    lastPlaced = false;
    const int body = two ? (pass == 0 ? 0 : ev.body2) : ev.body1;
    const int grey = two && pass == 0 ? 153 : 103;
    const ColorRef colour = red ? MakeColorRef(grey, 0, 0) : MakeColorRef(grey, grey, grey);
    // The event's time is local: the body and the sidereal time at Greenwich
    // at that moment.
    const Site site = ProgramSite();
    const Instant instant = LocalInstant(site, ev.year, ev.month, ev.day, ev.hour, ev.minute, 0, ProgramOptions());
    BodyData d{};
    if (!GetBodyData(&d, static_cast<BodyId>(body), site, instant, ProgramOptions()))
      continue;  // no place, no zone of visibility
    const double G = LocalSiderealTimeJD(instant.jdUT, 0.0);
    double ha = G - d.ra;
    while (ha < 0) ha += 24.0;
    while (ha >= 24.0) ha -= 24.0;
    const double gha = ha * 15.0;
    const bool above = !(two && pass == 1) && !(ev.kind == kEventConjunction && !two);
    for (int x = 0; x < W; ++x) {
      const double phi = HorizonLatitude(360.0 * x / W + gha, d.dec);
      const int y2 = static_cast<int>((phi - 90.0) * Hm / 180.0);
      const int x1 = d.dec >= 0 ? Hm : 0;
      int from = 0, to = 0;
      if (above) {
        if (d.dec >= 0) {
          from = 0;
          to = x1 + y2;
        } else {
          from = Hm + y2;
          to = Hm;
        }
      } else {
        if (d.dec >= 0) {
          from = x1 + y2;
          to = x1;
        } else {
          from = 0;
          to = Hm + y2;
        }
      }
      for (int y = std::max(from, 0); y < std::min(to, Hm); ++y) BlendPixel(x + shift, y + (map ? 0 : mapY), colour, 128);
    }
    lastGha = gha;
    lastDec = d.dec;
    lastPlaced = true;
  }
  if (map != nullptr) {
    SetDrawWindow(previous);
    const Rectangle src{0, 0, W, Hm};
    CopyRectangle(map, GetDrawWindow(), &src, mapX, mapY, 0);
    DeleteDrawWindow(map);
  }
  if (!lastPlaced) return;
  double px = 180.0 - lastGha;
  if (px < 0) px += 360.0;
  const int ix = static_cast<int>(px * W / 360.0) + shift + (map ? mapX : 0);
  int iy = (lastDec >= 0 ? Hm : 0) + static_cast<int>((lastDec - 90.0) * Hm / 180.0) + (lastDec < 0 ? Hm : 0);
  DrawIcon(ev.body1, 0, ix, iy + mapY);
}

// ---- 3D view ---------------------------------------------------------------------------------

void DrawSpherePage(int row, int cx, int cy, int radius) {
  struct Body {
    float axis, factor, polar;
  };
  static const Body kBodies[30] = {
      {0, 1, 1},     {0.1f, 1, 1},  {177.3f, 1, 1}, {177.3f, 1, 1}, {23.45f, 1, 1}, {23.45f, 1, 1},
      {1, 1, 1},     {25.19f, 1, 1}, {1, 0.7f, 1},  {1, 0.7f, 1},   {3.12f, 1, 0.94f}, {1, 0.7f, 1},
      {1, 0.7f, 1},  {1, 0.7f, 1},  {1, 0.7f, 1},   {26.73f, 1, 0.9f}, {1, 0.7f, 1},  {1, 0.7f, 1},
      {1, 0.7f, 1},  {1, 0.7f, 1},  {1, 0.7f, 1},   {0, 1, 1},      {0, 0.7f, 1},   {0, 0.7f, 1},
      {0, 0.7f, 1},  {0, 0.7f, 1},  {0, 0.7f, 1},   {29.56f, 1, 1}, {0, 0.7f, 1},   {122.46f, 0.7f, 1}};
  row = std::clamp(row, 0, 29);
  const float r = static_cast<float>(static_cast<int>(radius * screenScaleX)) * kBodies[row].factor;
  Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  const float mx = static_cast<float>(sphereScrollX), my = static_cast<float>(sphereScrollY);
  if (row == 15)
    DrawRingedSphereMap(dc, 16, 31, cx, cy, mx, 26.73f, my, r / 2, 0.9f);
  else if (row == 21)
    DrawRingedSphereMap(dc, 22, 32, cx, cy, mx, 0.0f, my, r / 2, 1.0f);
  else
    DrawSphereMap(dc, row + 1, cx, cy, mx, kBodies[row].axis, my, r, kBodies[row].polar);
}
