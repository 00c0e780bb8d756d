/*
 * Draws the sky chart's overlays on the current draw window: constellation lines and
 * abbreviations, the equatorial or altitude-azimuth grid with its horizon ring, the Horizon View's
 * azimuth and altitude scales, compass letters round the Sky Map's horizon, the ecliptic, finder
 * circles, the eyepiece field, a camera frame and a star-size legend. Sky places pass through
 * ProjectToDevice, which turns hours and degrees into fixed angles, projects them with the local
 * sidereal time and maps the plane result to pixels. A point that fails to project is dropped. In
 * the Horizon View, points past the left or right edge are moved by one turn of azimuth
 * (HorizonWrapWidth), and long segments are left out so that lines do not cross the seam. The
 * eyepiece and camera overlays clip to the given box and go back to the window clip afterwards.
 */
#include "chart/overlays.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "state/getters.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "drawing/colors.h"
#include "app/getters.h"
#include "app/helpers_draw.h"
#include "app/widgets.h"
#include "astro/constellation.h"
#include "astro/fixtrig.h"
#include "catalog/eyepieces.h"
#include "catalog/objects.h"
#include "catalog/stars.h"
#include "chart/projection.h"
#include "chart/skyframe.h"
#include "chart/stars.h"
#include "chart/symbols.h"
#include "chart/view.h"

namespace {

constexpr char kDegree = '\xB0';  // Windows-1252 degree sign

// Measures the null-terminated text with strlen so callers need not pass its length.
void DrawSmall(const char* text, int x, int y) { DrawTextSmall(text, static_cast<int>(std::strlen(text)), x, y); }

// A J2000 place, or with ofDate a place of date (the grid of the equator).
bool ProjectToDevice(FixAngle lst, double raHours, double decDeg, int* x, int* y, bool ofDate = false) {
  int32_t planeY = 0, planeX = 0;
  const FixAngle ra = static_cast<FixAngle>(raHours * hourToFix), dec = static_cast<FixAngle>(decDeg * degToFix);
  // The ofDate flag picks the projection of places of date instead of J2000. A failed projection
  // returns false without touching x and y, and callers treat it as a point to skip or a break in
  // a line.
  if (!(ofDate ? ProjectFixedOfDate(lst, ra, dec, &planeY, &planeX) : ProjectFixed(lst, ra, dec, &planeY, &planeX)))
    return false;
  *x = ChartMapX(planeX);
  *y = ChartMapY(planeY);
  return true;
}

// wrap comes from HorizonWrapWidth and is never positive, so a point left of the band moves right
// by one turn and a point right of it moves left, at most once: with wrap -720, x -30 and left 0
// give 690.
int WrapX(int x, int left, int right, int wrap) {
  if (x < left) return x - wrap;
  if (x > right) return x + wrap;
  return x;
}

// The display's diagonal in pixels; the eyepiece and camera overlays are not drawn when they are
// larger than this.
int Diagonal() {
  int w = 0, h = 0;
  GetDisplayExtent(&w, &h);
  return static_cast<int>(std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h));
}

// Rounds towards minus infinity where integer division rounds towards zero: v -7 with step 5 gives
// q -1, then -2, so -10, while v 7 gives 5. step must not be 0.
int FloorMultiple(int v, int step) {
  int q = v / step;
  if (v % step != 0 && v < 0) --q;
  return q * step;
}

// Callers pass the degrees spanned by a fifth of the display: 25 gives 20, 8 gives 5, and 2 or
// less gives 1.
int TickStep(int n) {
  if (n > 30) return 30;
  if (n > 20) return 20;
  if (n > 10) return 10;
  if (n > 2) return 5;
  return 1;
}

// The azimuth step of the Horizon View's scale: the tick step, made coarser
// (5, 10, 20, 30, 45, 90 degrees) until the widest label, "359°" in the
// small font, fits between two ticks with a little room.
int AzimuthLabelStep(int step, double pixelsPerDegree) {
  // The label is measured in the small font only when the standard font is current, and that font
  // is put back afterwards.
  const int previous = GetCurrentFontId();
  if (previous == fontStd) SetDrawFont(fontSmall);
  const char widest[] = {'3', '5', '9', kDegree, '\0'};
  const int room = CharsWidth(widest, 4) + static_cast<int>(6 * screenScaleX);
  if (previous == fontStd) SetDrawFont(previous);
  // The first step at least as large as the tick step whose spacing holds the label wins: step 5
  // at 2 pixels per degree with room 30 skips 5 (10 px) and 10 (20 px) and returns 20 (40 px).
  static const int kSteps[] = {1, 5, 10, 20, 30, 45, 90};
  for (int s : kSteps)
    if (s >= step && s * pixelsPerDegree >= room) return s;
  return 90;
}

}  // namespace

// The obliquity of the ecliptic in radians, about 23.44 degrees, fed to sin and cos in
// DrawEcliptic.
double GetObliquityJ2000() { return 0.4090927848297818; }

// sx / 2^24 * 256 is pixels per degree, as in DrawCompassLabels, so this is the width of a full
// turn of azimuth in pixels, negated for WrapX.
int HorizonWrapWidth() {
  int cx = 0, cy = 0;
  int32_t sx = 0, sy = 0;
  GetChartWindow(&cx, &cy, &sx, &sy);
  return -std::abs(static_cast<int>(sx * (1.0 / 16777216.0) * 360.0 * 256.0));
}

void PolarGridRows(double latitude, int degreeStep, int* top, int* bottom) {
  if (degreeStep <= 0 || degreeStep >= 90) degreeStep = 15;
  const int lat = static_cast<int>(latitude);
  // Both ends move outward to a whole step, then stay a step short of the poles.
  int t = -FloorMultiple(-(lat + 90), degreeStep);
  int b = FloorMultiple(lat - 90, degreeStep);
  const int limit = 90 - degreeStep;
  if (t > limit) t = limit;
  if (b < -limit) b = -limit;
  *top = t;
  *bottom = b;
}

// a is in arc minutes. Up to 60 it is written as minutes and seconds, so 12.5 gives 750 seconds
// and 12'30''. Above 60 it is written with degrees, so 90.25 gives 5415 seconds and 1, 30, 15.
// Negative sizes count as 0.
void FormatCcdSize(double a, char* out, int size) {
  // To the nearest second of arc, carried into the minutes and degrees.
  const long seconds = std::lround(std::max(a, 0.0) * 60.0);
  if (a <= 60.0) {
    std::snprintf(out, static_cast<size_t>(size), "%ld'%02ld''", seconds / 60, seconds % 60);
  } else {
    std::snprintf(out, static_cast<size_t>(size), "%ld%c%02ld'%02ld''", seconds / 3600, kDegree, seconds / 60 % 60,
                  seconds % 60);
  }
}

void DrawConstellations(float lstHours, ColorRef nameColour, ColorRef lineColour, int left, int right, int top,
                        int bottom, int dragging, int zoomLevel) {
  const int scale = GetScreenScale();
  DrawWindow* window = GetDrawWindow();
  const int wrap = HorizonWrapWidth();
  const bool horizonView = prefs.chartType == 1;
  // Lines and their end stars are left out while dragging, but the names are still drawn. Each
  // star's screenX and screenY are read as already stored in brightStarList.
  if (!dragging && constellationLinesPtr != nullptr) {
    for (int i = 0; i < constellationRowCount; ++i) {
      const int32_t a = constellationLinesPtr[i][1], b = constellationLinesPtr[i][2];
      // Columns 1 and 2 of a row index brightStarList; a row with an index outside it, or with a
      // hidden end star, is skipped.
      if (a < 0 || b < 0 || a >= kBrightStarListSize || b >= kBrightStarListSize) continue;
      const BrightStar& s1 = brightStarList[a];
      const BrightStar& s2 = brightStarList[b];
      if (s1.hidden != 0 || s2.hidden != 0) continue;
      int x1 = s1.screenX, x2 = s2.screenX;
      if (horizonView) {
        x1 = WrapX(x1, left, right, wrap);
        x2 = WrapX(x2, left, right, wrap);
      }
      // In the Sky Map (type 0) every line is drawn. In the other views, a line whose wrapped ends
      // lie 80 scaled pixels or more apart is taken to cross the seam and is dropped.
      if (prefs.chartConstLines && (prefs.chartType == 0 || std::abs(x1 - x2) < 16 * 5 * scale))
        DrawLine(x1, s1.screenY, x2, s2.screenY);
      // At zoom levels 0 to 2 the end stars are drawn again over the line, sized from magnitude >>
      // 4 and one class larger at screen scale 1.
      if (zoomLevel < 3) {
        const int extra = scale == 1 ? 1 : 0;
        DrawStar(window, zoomLevel, (s2.magnitude >> 4) + extra, s2.colour, x2, s2.screenY);
        DrawStar(window, zoomLevel, (s1.magnitude >> 4) + extra, s1.colour, x1, s1.screenY);
      }
    }
  }
  // Names are skipped at screen scale 1 or when turned off.
  if (scale == 1 || !prefs.chartConstNames) return;
  SetTextColorRef(nameColour);
  const int old = SetDrawFont(prefs.fontSize == 1 ? fontMedium : fontStd);
  const FixAngle lst = static_cast<FixAngle>(lstHours * hourToFix);
  for (const ConstellationEntry& row : constellationTable) {
    int x = 0, y = 0;
    // labelRa is held in thousandths of an hour and labelDec in hundredths of a degree; a label
    // whose place does not project is skipped.
    if (!ProjectToDevice(lst, row.labelRa / 1000.0, row.labelDec / 100.0, &x, &y)) continue;
    if (horizonView) x = WrapX(x, left, right, wrap);
    if (prefs.fontSize == 2) DrawTextPlain(row.abbr, 3, x, y);
    else DrawTextSmall(row.abbr, 3, x, y);
  }
  SetDrawFont(old);
}

void DrawPolarGrid(float lstHours, int raHours, int decDegrees, int zoomLevel, ColorRef gridColour, ColorRef dimColour,
                   int hourStep, int degreeStep, int left, int right, int top, int bottom) {
  // An hourStep outside 1..24 falls back to 1, so a row never has more than the 25 points the
  // arrays below hold.
  if (hourStep <= 0 || hourStep > 24) hourStep = 1;
  if (degreeStep <= 0 || degreeStep >= 90) degreeStep = 15;
  const int scale = GetScreenScale();
  int labelDec = 0, labelHour = 0;
  // From zoom level 3, the declination labels sit on the hour circle raHours and the hour labels
  // on the row decDegrees, rounded towards zero to a step. Below that, both are 0.
  if (zoomLevel > 2) {
    labelDec = (decDegrees / degreeStep) * degreeStep;
    labelHour = raHours;
  }
  SetForeColor(gridColour);
  SetTextColorRef(gridColour);
  int zx = 0, zy = 0;
  // The zenith. Below zoom level 10 the horizon ring is drawn about it, through the horizon point
  // at azimuth 0, and this is still done when the grid is hidden.
  HorToScreen(0.0f, 90.0f, &zx, &zy);
  if (zoomLevel < 10) {
    DrawCursorMark(zx, zy);
    int hx = 0, hy = 0;
    HorToScreen(0.0f, 0.0f, &hx, &hy);
    const double dx = hx - zx, dy = hy - zy;
    DrawCircle(zx, zy, static_cast<int>(std::sqrt(dx * dx + dy * dy)), 0);
  }
  if (prefs.chartHideGrid) return;
  char text[16];
  if (prefs.chartAltAzGrid == 0) {
    int rowTop = 0, rowBottom = 0;
    PolarGridRows(currentLocation.latitude, degreeStep, &rowTop, &rowBottom);
    const FixAngle lst = static_cast<FixAngle>(lstHours * hourToFix);
    // One point more than the hours, so the last point, at 24h, closes each row on 0h; an hourStep
    // of 1 gives 25.
    const int points = 24 / hourStep + 1;
    int curX[25], curY[25], prevX[25], prevY[25];
    bool curOk[25], prevOk[25];
    bool first = true;
    int prevDec = 0;
    // Rows run from the top declination down, and each row after the first is joined to the one
    // before, whose points the prev arrays keep.
    for (int d = rowTop; d >= rowBottom; d -= degreeStep) {
      for (int i = 0; i < points; ++i)
        curOk[i] = ProjectToDevice(lst, i * hourStep, d, &curX[i], &curY[i], true);
      if (!first) {
        for (int i = 0; i * hourStep < 24; ++i) {
          const int h = i * hourStep;
          // An hour-circle segment is drawn only when both of its ends projected; hours 0 and 12
          // take the dim colour.
          if (curOk[i] && prevOk[i]) {
            SetForeColor(h == 0 || h == 12 ? dimColour : gridColour);
            DrawLine(curX[i], curY[i], prevX[i], prevY[i]);
          }
          if (h == labelHour && curOk[i]) {
            std::snprintf(text, sizeof text, "%d%c", d, kDegree);
            DrawSmall(text, curX[i] + 1, curY[i] + 1);
          }
          // The previous row's parallel runs between neighbouring hours, with the equator in the
          // dim colour; i + 1 reaches the closing 24h point.
          if (prevOk[i] && prevOk[i + 1]) {
            SetForeColor(prevDec == 0 ? dimColour : gridColour);
            DrawLine(prevX[i], prevY[i], prevX[i + 1], prevY[i + 1]);
          }
          if (d == labelDec && curOk[i]) {
            std::snprintf(text, sizeof text, "%dh", h);
            DrawSmall(text, curX[i] + 1, curY[i] - 6 * scale);
          }
        }
      }
      std::memcpy(prevX, curX, sizeof prevX);
      std::memcpy(prevY, curY, sizeof prevY);
      std::memcpy(prevOk, curOk, sizeof prevOk);
      prevDec = d;
      first = false;
    }
    // Restores the grid colour that the dim segments may have replaced.
    SetForeColor(gridColour);
  } else {
    // The altitude-azimuth grid: one circle about the zenith for each whole altitude step below
    // 90, through the point at azimuth 0 and that altitude, labelled there.
    for (int alt = degreeStep; alt < 90; alt += degreeStep) {
      int x = 0, y = 0;
      HorToScreen(0.0f, static_cast<float>(alt), &x, &y);
      const double dx = x - zx, dy = y - zy;
      DrawCircle(zx, zy, static_cast<int>(std::sqrt(dx * dx + dy * dy)), 0);
      std::snprintf(text, sizeof text, "%d%c", alt, kDegree);
      DrawSmall(text, x, y);
    }
  }
}

void DrawCompassLabels(int zoomLevel, ColorRef gridColour, ColorRef letterColour, ColorRef textColour, int chartScale,
                       int originX, int originY) {
  if (prefs.chartHideGrid) return;
  int wd = 0, hd = 0;
  GetDisplayExtent(&wd, &hd);
  int fx = 1, fy = 1;
  ApplyViewOrientation(zoomLevel, &fx, &fy);
  // Pixels per degree, signed by the view orientation; originX and originY are the pixel places of
  // azimuth 0 and altitude 0.
  const float px = static_cast<float>(chartScale * (1.0 / 16777216.0) * 256.0 * fx);
  if (px == 0.0f) return;
  SetForeColor(gridColour);
  SetTextColorRef(textColour);
  // The azimuth at the left edge, rounded towards zero to 15 degrees and kept at -60 or above.
  int first = static_cast<int>(-originX / px);
  first = (first / 15) * 15;
  if (first < -60) first = -60;
  int n = static_cast<int>((wd - originX) / px);
  const int last = n + n % 5;
  // The degrees across a fifth of the width pick the tick step, and AzimuthLabelStep then coarsens
  // it until the labels fit.
  const int step = AzimuthLabelStep(TickStep(static_cast<int>((wd * 0.2) / std::fabs(px))), std::fabs(px));
  // The double remainder keeps the shift non-negative for negative azimuths: first -45 with step
  // 20 gives 15, so -60.
  first -= ((first % step) + step) % step;  // the ticks on whole steps
  char text[16];
  const int y = static_cast<int>(21 * screenScaleY);
  for (int a = first; a <= last; a += step) {
    const int x = static_cast<int>(a * px + originX);
    // Azimuths before 0 or from 360 on are written within one turn, so -60 shows as 300.
    int shown = a < 0 ? a + 360 : (a >= 360 ? a % 360 : a);
    std::snprintf(text, sizeof text, "%d%c", shown, kDegree);
    DrawSmall(text, x + static_cast<int>(2 * screenScaleX), y);
    DrawLine(x, y, x, y + static_cast<int>(static_cast<int>(13 * screenScaleY) * screenScaleY));
    const char* letters = nullptr;
    // A letter is added only when a tick falls exactly on a listed azimuth, so the step decides
    // which appear: with step 30, N, E, S and W do and the two-letter names do not.
    switch (a) {
      case 0: case 360: letters = "N"; break;
      case 50: letters = "NE"; break;
      case 90: letters = "E"; break;
      case 140: letters = "SE"; break;
      case 180: letters = "S"; break;
      case 230: letters = "SW"; break;
      case 270: letters = "W"; break;
      case 320: letters = "NW"; break;
      default: break;
    }
    if (letters != nullptr) {
      SetTextColorRef(letterColour);
      SetDrawFont(fontMediumBold);
      // Two-letter names sit further left of the tick. Afterwards the font is set to fontStd, not
      // to the font that was current before.
      const int off = static_cast<int>((letters[1] ? 11 : 5) * screenScaleX);
      DrawSmall(letters, x - off, y);
      SetDrawFont(fontStd);
      SetTextColorRef(textColour);
    }
  }
  const float py = static_cast<float>(chartScale * (1.0 / 16777216.0) * 256.0 * fy);
  if (py == 0.0f) return;
  const int altStep = TickStep(static_cast<int>((hd * 0.2) / std::fabs(py)));
  for (int h = 0; h < 90; h += altStep) {
    const int ly = static_cast<int>(-h * py + originY);
    // Altitude lines within 18 scaled pixels of the top are left out.
    if (ly > static_cast<int>(18 * screenScaleY)) {
      DrawLine(0, ly, static_cast<int>(240 * screenScaleX), ly);
      std::snprintf(text, sizeof text, "%d%c", h, kDegree);
      DrawSmall(text, 0, ly + static_cast<int>(screenScaleY));
    }
  }
}

void DrawHorizonLetters(int dx, int dy) {
  // Only the Sky Map has a round horizon for them.
  if (prefs.chartType != chartSkyMap) return;
  int cx = 0, cy = 0;
  int32_t sx = 0, sy = 0;
  GetChartWindow(&cx, &cy, &sx, &sy);
  const int scale = GetScreenScale();
  int32_t c = 0, s = 0;
  // chartRotation becomes a FixAngle whose cosine and sine turn each unit direction below.
  FixSinCos(static_cast<FixAngle>(static_cast<int>(chartRotation * 292817.0)), &c, &s);
  struct Dir {
    int32_t p0, p1;
    const char* text;
  };
  // one is 1.0 in Q24; the diagonals use diag for both components.
  constexpr int32_t one = 1 << 24, diag = 12079585;
  const Dir dirs[8] = {{0, one, "N"},      {0, -one, "S"},      {one, 0, "E"},        {-one, 0, "W"},
                       {diag, diag, "NE"}, {diag, -diag, "SE"}, {-diag, -diag, "SW"}, {-diag, diag, "NW"}};
  for (const Dir& d : dirs) {
    const int32_t X = Q24Product(d.p0, c) - Q24Product(d.p1, s);
    const int32_t Y = Q24Product(d.p1, c) + Q24Product(d.p0, s);
    // The turned Y gives screen x and the turned X gives screen y. Each is scaled by the chart
    // window's Q24 scale, shifted down 10 more bits and measured back from the centre.
    int x = cx - (static_cast<int32_t>((static_cast<int64_t>(Y) * sy) >> 24) >> 10) + dx;
    int y = cy - (static_cast<int32_t>((static_cast<int64_t>(X) * sx) >> 24) >> 10) + dy;
    // Letters in the left 80 scaled pixels move 10 pixels left and the others 5 right; letters in
    // the top 80 move up 5.
    x = x < 80 * scale ? x - 10 : x + 5;
    if (y < 80 * scale) y -= 5;
    DrawSmall(d.text, x, y);
  }
}

void DrawEcliptic(float lstHours, ColorRef colour, int left, int right) {
  const double e = GetObliquityJ2000();
  const double se = std::sin(e), ce = std::cos(e);
  const int wrap = HorizonWrapWidth();
  const bool horizonView = prefs.chartType == 1;
  const FixAngle lst = static_cast<FixAngle>(lstHours * hourToFix);
  SetForeColor(colour);
  bool havePrev = false;
  int px = 0, py = 0;
  // Longitude runs from 0 to 360 in 10-degree steps, so the last point closes the circle on the
  // first.
  for (int l = 0; l <= 360; l += 10) {
    const double L = l * 0.017453292519943295;
    // Ecliptic longitude L at latitude 0 becomes J2000 right ascension in hours and declination in
    // degrees. For example, L 90 gives atan2(cos e, 0), which is 6h, and a declination equal to
    // the obliquity.
    double ra = std::atan2(std::sin(L) * ce, std::cos(L)) * 12.0 / M_PI;
    if (ra < 0) ra += 24.0;
    const double dec = std::asin(std::sin(L) * se) * 57.29577951308232;
    int x = 0, y = 0;
    if (!ProjectToDevice(lst, ra, dec, &x, &y)) {
      havePrev = false;
      continue;
    }
    if (havePrev) {
      if (horizonView) {
        x = WrapX(x, left, right, wrap);
        px = WrapX(px, left, right, wrap);
      }
      // Segments 80 pixels or wider are taken to cross the wrap seam and are skipped, but the
      // point still starts the next segment.
      if (std::abs(x - px) < 80) DrawLine(x, y, px, py);
    }
    px = x;
    py = y;
    havePrev = true;
  }
}

void DrawFieldCircles(int x, int y, float zoomScale, ColorRef colour) {
  SetForeColor(colour);
  int r[3];
  for (int i = 0; i < 3; ++i) {
    // Each radius is the preference value times 6 times zoomScale; only positive values draw a
    // circle, and a positive third value also draws a cross of its radius.
    r[i] = static_cast<int>(prefs.chartTelradCircles[i] * 6.0 * zoomScale);
    if (prefs.chartTelradCircles[i] > 0) DrawCircle(x, y, r[i], 0);
  }
  if (prefs.chartTelradCircles[2] > 0) {
    DrawLine(x - r[2], y, x + r[2], y);
    DrawLine(x, y - r[2], x, y + r[2]);
  }
}

void DrawEyepieceField(int x, int y, float zoomScale, ColorRef colour, int left, int right, int top, int bottom) {
  // eyepieceChoice counts from 1, and 0 means no eyepiece.
  if (!prefs.chartEyepieceFov || prefs.eyepieceChoice == 0) return;
  float apparentField = 0, eyepieceFocal = 0;
  char name[40] = {};
  if (!GetEyepiece(prefs.eyepieceChoice - 1, &apparentField, &eyepieceFocal, name, sizeof name)) return;
  const int telescopeFocal = GetFocalLengthMm();
  // Without either focal length the field has no size.
  if (eyepieceFocal <= 0 || telescopeFocal <= 0) return;
  // The apparent field times 60 divided by the magnification (telescope over eyepiece focal
  // length): 50 with a 25 mm eyepiece on a 1000 mm telescope gives 40x and 75. Multiplied by
  // zoomScale, this becomes the radius in pixels.
  const double trueField = apparentField * 60.0 / (telescopeFocal / static_cast<double>(eyepieceFocal));
  const double r = trueField * zoomScale;
  if (r > Diagonal()) return;
  // Drawing stays clipped to the chart box until ClipToWindow. The label goes above the circle,
  // shifted right by a tenth of its length.
  Rectangle clip{left, top, right - left, bottom - top};
  ClipRectangle(&clip);
  const ColorRef oldText = SetTextColorRef(colour);
  char label[64];
  std::snprintf(label, sizeof label, "%s %d", name, static_cast<int>(eyepieceFocal));
  const int length = static_cast<int>(std::strlen(label));
  DrawTextSmall(label, length, x + length / 10, static_cast<int>(y - r - 8.0));
  SetTextColorRef(oldText);
  const ColorRef oldFore = SetForeColor(colour);
  DrawCircle(x, y, static_cast<int>(r), 0);
  SetForeColor(oldFore);
  ClipToWindow();
}

void DrawCcdFrame(int x, int y, float zoomScale, ColorRef colour, int left, int right, int top, int bottom) {
  if (prefs.ccdCamera == 0 && prefs.ccdWidth == 0) return;
  int focal = prefs.ccdFocalLength;
  // The camera's own focal length wins, and 0 falls back to the telescope's; with no positive
  // focal length no frame is drawn.
  if (focal == 0) focal = GetFocalLengthMm();
  if (focal <= 0) return;
  // w and h are passed to FormatCcdSize as arc minutes. Multiplied by zoomScale they become half
  // extents, from the centre to each side, as with the eyepiece radius.
  const double w = std::atan(prefs.ccdWidth * 0.005 / focal) * 6875.493541569878;
  const double h = std::atan(prefs.ccdHeight * 0.005 / focal) * 6875.493541569878;
  const int hw = static_cast<int>(w * zoomScale), hh = static_cast<int>(h * zoomScale);
  const int diagonal = Diagonal();
  if (hw > diagonal || hh > diagonal) return;
  Rectangle clip{left, top, right - left, bottom - top};
  ClipRectangle(&clip);
  const ColorRef oldText = SetTextColorRef(colour);
  char text[32];
  FormatCcdSize(w, text, sizeof text);
  // The width is written below the frame and the height to its right.
  DrawSmall(text, x, y + hh + 2);
  FormatCcdSize(h, text, sizeof text);
  DrawSmall(text, x + hw + 2, y);
  DrawLine(x - hw, y - hh, x + hw, y - hh);
  DrawLine(x + hw, y - hh, x + hw, y + hh);
  DrawLine(x + hw, y + hh, x - hw, y + hh);
  DrawLine(x - hw, y + hh, x - hw, y - hh);
  SetTextColorRef(oldText);
  ClipToWindow();
}

void DrawStarLegend(DrawWindow* window, int zoomLevel, int x, int y, int count) {
  static const int heights[10] = {19, 17, 15, 13, 11, 9, 9, 9, 9, 9};
  // zoomLevel is kept to 0..13 to index starSizeDay, and each magnitude's size class,
  // starSizeDay[z] + m, is kept to 0..9 to index heights.
  const int z = zoomLevel < 0 ? 0 : (zoomLevel > 13 ? 13 : zoomLevel);
  auto rowHeight = [&](int m) {
    int c = starSizeDay[z] + m;
    c = c < 0 ? 0 : (c > 9 ? 9 : c);
    return static_cast<int>(heights[c] * screenScaleY);
  };
  if (count < 0) count = 0;
  int total = 0;
  for (int m = 0; m < count; ++m) total += rowHeight(m);
  const int top = static_cast<int>(6 * screenScaleY);
  // The box is 25 pixels wide, unscaled, and tall enough for every row plus the top margin.
  Rectangle box{x - static_cast<int>(5 * screenScaleX), y, 25, total + top};
  FillRectangle(&box, 0);
  SetTransparentText(0);
  int offset = 0;
  char text[8];
  for (int m = 0; m < count; ++m) {
    DrawStar(window, zoomLevel, m, 0, x, y + offset + top);
    const int n = std::snprintf(text, sizeof text, "%d", m);
    // Two-digit numbers move 3 pixels left, since n / 2 is 0 for one digit and 1 for two.
    DrawTextSmall(text, n, x + static_cast<int>(12 * screenScaleX) - 3 * (n / 2), y + offset);
    offset += rowHeight(m);
  }
}
