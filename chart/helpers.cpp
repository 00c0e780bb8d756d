/*
 * Chart drawing helpers: the moon phase icon and shaded moon picture, the sun disc, a phase disk,
 * the ecliptic, grid and horizon for a sky field, the alt-az compass box, the field-of-view
 * legend, orbit diagram curves, the axis triad and night-mode upkeep. GetMoonBitmap caches the
 * moon age, limb angle and icon id per year, month, day and hour, and DrawMoonPicture reads those,
 * so GetMoonBitmap must have run for the date first. The field overlays build their own rotation
 * from the centre they are given, but read fieldVisibleSkyOnly as DrawSkyField left it. The
 * compass is drawn into a kept offscreen window that is recreated when its size changes and
 * released by FreeCompassWindow.
 */
#include "chart/helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "state/globals.h"
#include "state/helpers.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "app/dialogs.h"
#include "drawing/colors.h"
#include "app/getters.h"
#include "app/helpers_draw.h"
#include "app/startup.h"
#include "app/widgets.h"
#include "astro/sidereal.h"
#include "chart/colors.h"
#include "chart/fields.h"
#include "chart/projection.h"
#include "chart/skyframe.h"
#include "chart/view.h"
#include "ephem/moon_phase.h"
#include "ephem/moon_short.h"

// The starting values hold a negative month and day, so the first call always computes.
int moonIconInputs[4] = {-1, -2, -3, -4};
int moonIconId = 0;
int moonAgeDays = 0;
int moonLimbAngle = 0;
// SetChartBitmaps switches this between 4107 and 4108.
int radiantBitmapId = 4107;
DrawWindow* compassWindow = nullptr;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Reads a little-endian 16-bit pixel from rows stored bottom-up, hence the flipped y. The caller
// must keep x and y inside the bitmap.
uint16_t PixelAt(const DrawWindow* w, int x, int y) {
  const uint8_t* row = w->bits + static_cast<size_t>(w->height - 1 - y) * w->bytesPerRow;
  return static_cast<uint16_t>(row[2 * x] | (row[2 * x + 1] << 8));
}

// Field placement of a unit vector: 1 with the device point, 0 behind the field.
struct FieldFrame {
  int centreX, centreY;
  int32_t scaleX, scaleY;
  int32_t cosLon, sinLon, cosLat, sinLat;
};

// Sines and cosines are computed once per overlay, so each point costs only products.
FieldFrame MakeFieldFrame(int centreX, int centreY, int32_t scaleX, int32_t scaleY, FixAngle lon0, FixAngle lat0) {
  FieldFrame f{centreX, centreY, scaleX, scaleY, 0, 0, 0, 0};
  FixSinCos(lon0, &f.cosLon, &f.sinLon);
  FixSinCos(lat0, &f.cosLat, &f.sinLat);
  return f;
}

// depthOut receives the depth; the point is written always.
void PlaceOnField(const FieldFrame& f, int32_t x, int32_t y, int32_t z, int* px, int* py, int32_t* depthOut) {
  // Same rotation as in chart/fields.cpp. The device point is written even when depth is 0 or
  // negative, and every caller tests depth itself.
  const int32_t u = Q24Product(y, f.cosLon) + Q24Product(x, f.sinLon);
  *depthOut = Q24Product(u, f.cosLat) + Q24Product(z, f.sinLat);
  const int32_t X = Q24Product(x, f.cosLon) - Q24Product(y, f.sinLon);
  const int32_t Y = Q24Product(z, f.cosLat) - Q24Product(u, f.sinLat);
  *px = f.centreX - Q24Product(X, f.scaleX);
  *py = f.centreY - Q24Product(Y, f.scaleY);
}

}  // namespace

// ---- Moon ----------------------------------------------------------------------------

int GetMoonBitmap(int year, int month, int day, int hour) {
  // A repeated date and hour returns the cached id without touching the age or limb angle.
  if (year == moonIconInputs[0] && month == moonIconInputs[1] && day == moonIconInputs[2] &&
      hour == moonIconInputs[3])
    return moonIconId;
  moonIconInputs[0] = year;
  moonIconInputs[1] = month;
  moonIconInputs[2] = day;
  moonIconInputs[3] = hour;
  int age = 0;
  const float f = static_cast<float>(MoonPhase(year, month, day, hour, &age));
  const double lst = LocalSiderealTime(year, month, day, hour, 0, 0, static_cast<double>(currentLocation.longitude),
                                       currentLocation.gmtOffset);
  double ra = 0, dec = 0;
  ComputeMoonPosition(&ra, &dec, year, month, day, hour, 0, 0);
  // The hour angle is wrapped into [-12, 12] before conversion. atan2 of sin H against cos δ tan φ
  // − sin δ cos H is the parallactic angle, stored in degrees.
  double h = lst - ra;
  while (h > 12) h -= 24;
  while (h < -12) h += 24;
  h *= 0.2617993877991494;
  const double d = dec * kPi / 180.0;
  const double phi = currentLocation.latitude * kPi / 180.0;
  moonLimbAngle =
      static_cast<int>(std::atan2(std::sin(h), std::cos(d) * std::tan(phi) - std::sin(d) * std::cos(h)) *
                       57.29577951308232);
  float e, l;
  // The phase one hour later (or one hour earlier at hour 23, keeping the same day) tells whether
  // the phase is rising. e is the earlier value and l the later.
  if (hour < 23) {
    l = static_cast<float>(MoonPhase(year, month, day, hour + 1, &age));
    e = f;
  } else {
    e = static_cast<float>(MoonPhase(year, month, day, hour - 1, &age));
    l = f;
  }
  moonAgeDays = age;
  // At screen scale 1 or less, the age and inputs are updated but the previous icon id is
  // returned.
  if (GetScreenScale() <= 1) return moonIconId;
  // A rising phase picks from 6050 upward and a falling one from 6063 downward. For a phase of 0.5
  // that gives 6053 when rising and 6060 when falling.
  if (e < l)
    moonIconId = 6050 + static_cast<int>(7 * e);
  else
    moonIconId = 6063 - static_cast<int>(6 * e);
  return moonIconId;
}

void DrawSunOrMoonDisc(int body, int x, int y, int radius, int flipX, int flipY) {
  // Body 1 gets the moon picture in a 2·radius square. Any other body gets a rectangle rounded by
  // its full radius, which makes a disc, and the previous colour is put back.
  if (body == 1) {
    DrawMoonPicture(2 * radius, 2 * radius, x - radius, y - radius, flipX, flipY);
    return;
  }
  const platform::ColorRef previous = SetForeColor(chartSunColor);
  const Rectangle disc{x - radius, y - radius, 2 * radius, 2 * radius};
  FillRectangle(&disc, radius);
  SetForeColor(previous);
}

void DrawMoonPicture(int width, int height, int x, int y, int flipX, int flipY) {
  // Age 0 gives phase 0.5 and age 14 gives phase 0, wrapping every 28 days.
  const double phase = ((moonAgeDays + 14) % 28) / 28.0;
  DrawMoonPhaseBitmap(kMoonLitBitmap, kMoonDarkBitmap, width, height, x, y, phase, moonLimbAngle, flipX, flipY);
}

// For each of r rows, the half-width is w = r·cos(asin t) with t stepping by 1/r, and the
// terminator sits at w·cos(2π·phase). Below 50% the interval is [r + wc, r + wi], otherwise [r −
// wi, r − wc]. At phase 0.25, c ≈ 0, so the interval is [r, r + w]. Arrays need r entries. r ≤ 0
// leaves them untouched, and a phase below 0.01 makes every interval [0, 0].
void ComputePhaseOutline(double phase, int* left, int* right, int r) {
  if (r <= 0) return;
  const int pct = static_cast<int>(phase * 100);
  if (phase < 0.01) {
    for (int i = 0; i < r; ++i) left[i] = right[i] = 0;
    return;
  }
  const double c = std::cos(phase * 6.283185307179586);
  double t = 0;
  for (int i = 0; i < r; ++i) {
    const double w = std::cos(std::asin(t > 1.0 ? 1.0 : t)) * r;
    const int wi = static_cast<int>(w);
    const int wc = static_cast<int>(w * c);
    if (pct < 50) {
      left[i] = r + wc;
      right[i] = r + wi;
    } else {
      left[i] = r - wi;
      right[i] = r - wc;
    }
    t += 1.0 / r;
  }
}

void DrawMoonPhaseBitmap(int litBitmap, int darkBitmap, int W, int H, int x, int y, double phase, int angle,
                         int flipX, int flipY) {
  // Rotation uses ×64 fixed point and is shifted back by 6. The lit picture's corner pixel is a
  // transparent key. Source pixels whose column falls inside the row's outline interval are taken
  // from the dark picture instead.
  if (W <= 0 || H <= 0) return;
  const double theta = -angle * 0.0174532925199433;
  const double cs = 64 * std::cos(theta), sn = 64 * std::sin(theta);
  // Both pictures stay decoded for the next redraw (owned by the kept pictures).
  DrawWindow* lit = KeptResourcePicture(litBitmap);
  DrawWindow* dark = KeptResourcePicture(darkBitmap);
  // The dark picture must be at least as large as the lit one, because it is sampled at the same
  // source coordinates.
  if (!lit || !dark || !lit->bits || !dark->bits || lit->width <= 0 || lit->height <= 0 ||
      dark->width < lit->width || dark->height < lit->height)
    return;
  const int srcW = lit->width, srcH = lit->height;
  const uint16_t key = PixelAt(lit, 0, 0);
  const int n = W > H ? W : H;
  std::vector<int> rotX(n), rotY(n), scaleMap(n), rowMap(srcH), left(srcH, 0), right(srcH, 0);
  for (int i = 0; i < n; ++i) {
    const int d = i - n / 2;
    rotX[i] = static_cast<int>(d * cs);
    rotY[i] = static_cast<int>(d * sn);
    scaleMap[i] = static_cast<int>((static_cast<int64_t>(i) * srcW) / W);
  }
  // rowMap is each source row's distance from the middle row, so the top and bottom halves share
  // an outline row.
  for (int j = 0; j < srcH; ++j) rowMap[j] = std::abs(j + 1 - srcH / 2);
  ComputePhaseOutline(phase, left.data(), right.data(), srcW / 2 < srcH ? srcW / 2 : srcH);
  for (int r = 0; r < H; ++r) {
    // With flipY = −1 and H = 10, row 0 lands at y + 10 and row 9 at y + 1, mirroring the picture
    // in its box. Columns work the same way with flipX.
    const int py = y + H / 2 - (H * flipY) / 2 + r * flipY;
    for (int c = 0; c < W; ++c) {
      const int px = x + W / 2 - (W * flipX) / 2 + c * flipX;
      const int col = H / 2 + ((rotX[c] - rotY[r]) >> 6);
      const int row = H / 2 + ((rotY[c] + rotX[r]) >> 6);
      if (col < 0 || col >= W || row < 0 || row >= H) continue;
      const int sc = scaleMap[col], sr = scaleMap[row];
      if (sc >= srcW || sr >= srcH) continue;
      const int k = rowMap[sr];
      if (k < 0 || k >= srcH) continue;
      uint16_t p = PixelAt(lit, sc, sr);
      if (p == key) continue;
      if (left[k] <= sc && sc <= right[k]) p = PixelAt(dark, sc, sr);
      DrawPixelColor(px, py, p);
    }
  }
}

void DrawPhaseDisk(int cx, int cy, int w, int h, int pct) {
  // pct is clamped to 0–100. The terminator's half-width a is half of w·|pct − 50|·0.02, so pct 25
  // with w = 40 gives a = 10.
  if (pct < 0) pct = 0;
  if (pct > 100) pct = 100;
  const int r = h >> 1;
  const double k = pct <= 50 ? (50 - pct) * 0.02 : (pct - 50) * 0.02;
  const int a = static_cast<int>(w * k + 0.5) >> 1;
  if (r < 0) return;
  std::vector<int> limb(2 * r + 1, cx);
  {
    // Midpoint circle: limb[r + d] receives the left limb's x for the row d below centre, and
    // likewise above. Rows not reached keep cx.
    int x = 0, y = r, e = 3 - 2 * r;
    while (x <= y) {
      limb[r + x] = limb[r - x] = cx - y;
      if (y <= r) limb[r + y] = limb[r - y] = cx - x;
      if (e >= 0) {
        e += 4 - 4 * y;
        y -= 1;
      }
      e += 4 * x + 6;
      x += 1;
    }
  }
  // Within 2 of half, only the left half disc is filled, out to the centre column.
  if (std::abs(pct - 50) < 2) {
    if (r < 1) return;
    for (int j = 0; j < r; ++j) {
      DrawLine(limb[r + j], cy + j, cx, cy + j);
      DrawLine(limb[r - j], cy - j, cx, cy - j);
    }
    return;
  }
  if (a <= 0) return;
  const int64_t r2 = static_cast<int64_t>(r) * r, a2 = static_cast<int64_t>(a) * a;
  int64_t x = a, D = r2 * a, dx = 2 * r2 * a, dy = 0;
  int lo = cx - a, hi = cx + a, n = 0;
  auto fillRow = [&](int rowY, int limbIndex) {
    if (limbIndex < 0 || limbIndex > 2 * r) return;
    const int lx = limb[limbIndex];
    if (pct <= 50)
      DrawLine(lo, rowY, lx, rowY);
    else
      DrawLine(lx, rowY, hi, rowY);
  };
  auto xStep = [&]() {
    dx -= 2 * r2;
    lo += 1;
    hi -= 1;
    D += dx;
    x -= 1;
  };
  // An ellipse of semi-axes a and r is stepped from its widest point. Each positive D adds a row
  // pair (below and above centre), and each xStep narrows [lo, hi] by one on both sides. Rows are
  // filled from lo to the limb at 50% or less, otherwise from the limb to hi.
  while (x > 0) {
    if (D > 0) {
      n += 1;
      dy += 2 * a2;
      D -= dy;
      if (D < 1) xStep();
      if (n - 1 < h / 2) fillRow(cy + n - 1, r + n - 1);
      if (n < h / 2) fillRow(cy - n, r - n);
    } else {
      xStep();
    }
  }
}

// ---- sky-field overlays ------------------------------------------------------------------

void DrawFieldEcliptic(int centreX, int centreY, int32_t scaleX, int32_t scaleY, int, FixAngle lon0, FixAngle lat0) {
  const FixAngle epsilon = 6863438;
  int32_t cosE, sinE;
  FixSinCos(epsilon, &cosE, &sinE);
  const FieldFrame f = MakeFieldFrame(centreX, centreY, scaleX, scaleY, lon0, lat0);
  int havePrev = 0, prevX = 0, prevY = 0;
  // Twenty-five points in equal steps of ecliptic longitude, with the last closing the loop. ra
  // and dec follow from zero ecliptic latitude. A point behind the field, or too low in Visible
  // Sky mode, breaks the polyline.
  for (int i = 0; i <= 24; ++i) {
    const FixAngle L = static_cast<FixAngle>(i * 4392264);
    int32_t cosL, sinL;
    FixSinCos(L, &cosL, &sinL);
    const FixAngle ra = FixAtan2(Q24Product(sinL, cosE), cosL);
    const FixAngle dec = FixAsin(Q24Product(sinL, sinE));
    int32_t x, y, z, depth;
    EqToHorFixed(ra, dec, &x, &y, &z);
    int px, py;
    PlaceOnField(f, x, y, z, &px, &py, &depth);
    if ((fieldVisibleSkyOnly && z < -392817) || depth <= 0) {
      havePrev = 0;
      continue;
    }
    if (havePrev) DrawLine(prevX, prevY, px, py);
    havePrev = 1;
    prevX = px;
    prevY = py;
  }
}

void DrawFieldGrid(int centreX, int centreY, int32_t scaleX, int32_t scaleY, int mode, FixAngle lon0, FixAngle lat0) {
  // chartFrame is set to mode for the rings and to 0 for the horizon, with the date matrix in use.
  // The entry frame and the J2000 matrix are restored at the end, so callers see no change.
  const int keptFrame = chartFrame;
  UseDateMatrix();
  chartFrame = mode;
  const FieldFrame f = MakeFieldFrame(centreX, centreY, scaleX, scaleY, lon0, lat0);
  SetForeColor(RgbToColorRef(&fieldGridColor));
  if (mode >= 0) {
    int prevPlaced[24] = {}, prevX[24] = {}, prevY[24] = {};
    int curPlaced[24] = {}, curX[24] = {}, curY[24] = {};
    auto drawRing = [&](const int* placed, const int* xs, const int* ys) {
      for (int i = 0; i < 24; ++i) {
        const int j = (i + 1) % 24;
        if (placed[i] && placed[j]) DrawLine(xs[i], ys[i], xs[j], ys[j]);
      }
    };
    // Eleven latitude rings of 24 points each. Each ring's meridian segments to the previous ring
    // and the previous ring's closure are drawn one ring behind, and the last ring is closed after
    // the loop.
    for (int ring = 0; ring < 11; ++ring) {
      const FixAngle lat = static_cast<FixAngle>(-21961350 + ring * 4392265);
      for (int i = 0; i < 24; ++i) {
        const FixAngle lon = static_cast<FixAngle>(i * 4392265);
        int32_t x, y, z, depth;
        EqToHorFixed(lon, lat, &x, &y, &z);
        PlaceOnField(f, x, y, z, &curX[i], &curY[i], &depth);
        curPlaced[i] = !(prefs.chartNoProjection || (fieldVisibleSkyOnly && z < -292817) || depth <= 0);
      }
      if (ring > 0) {
        for (int i = 0; i < 24; ++i)
          if (curPlaced[i] && prevPlaced[i]) DrawLine(curX[i], curY[i], prevX[i], prevY[i]);
        drawRing(prevPlaced, prevX, prevY);
      }
      std::memcpy(prevPlaced, curPlaced, sizeof prevPlaced);
      std::memcpy(prevX, curX, sizeof prevX);
      std::memcpy(prevY, curY, sizeof prevY);
    }
    drawRing(prevPlaced, prevX, prevY);
  }
  const platform::ColorRef horizon = RgbToColorRef(&fieldHorizonColor);
  SetForeColor(horizon);
  SetTextColorRef(horizon);
  SetBackColor(RgbToColorRef(&fieldBackColor));
  // The horizon and compass letters are drawn only when the frame on entry is non-zero. The 25
  // points close the circle, and every third point gets a letter (k / 3 runs from 0 to 8, matching
  // kLetters' 9 entries), pushed outward from the centre.
  if (keptFrame != 0) {
    static const char* const kLetters[9] = {"N", "NW", "W", "SW", "S", "SE", "E", "NE", "N"};
    chartFrame = 0;
    // The letters keep their places: the names drawn after them keep off.
    SetFixedLabels(true);
    int havePrev = 0, prevX = 0, prevY = 0;
    for (int k = 0; k <= 24; ++k) {
      int32_t x, y, z, depth;
      EqToHorFixed(static_cast<FixAngle>(k * 4392265), 0, &x, &y, &z);
      int px, py;
      PlaceOnField(f, x, y, z, &px, &py, &depth);
      if (prefs.chartNoProjection || depth < 0) {
        havePrev = 0;
        continue;
      }
      if (havePrev) DrawLine(prevX, prevY, px, py);
      havePrev = 1;
      prevX = px;
      prevY = py;
      if (k % 3 == 0) {
        const char* letter = kLetters[k / 3];
        DrawTextSmall(letter, static_cast<int>(std::strlen(letter)), px > centreX ? px + 5 : px - 10,
                      py > centreY ? py + 5 : py - 10);
      }
    }
    SetFixedLabels(false);
  }
  UseJ2000Matrix();
  chartFrame = keptFrame;
}

// ---- compass box and field-of-view label ------------------------------------------------

void CompassDegrees(FixAngle az, FixAngle alt, int* azDeg, int* altDeg) {
  // The azimuth is wrapped into one turn before conversion, and the 180/π/2²⁴ factor turns a
  // FixAngle into degrees. The altitude is not wrapped.
  int64_t azw = az % kFixFullTurn;
  if (azw < 0) azw += kFixFullTurn;
  *azDeg = static_cast<int>(static_cast<double>(azw) * (180.0 / kPi / 16777216.0));
  *altDeg = static_cast<int>((static_cast<int64_t>(alt) * 961263669) >> 48);
}

// Must use the same size formula as DrawAzAltCompass so callers reserve the same box. At scale 1,
// a = 10 and R = 10, which gives 55 × 40.
Rectangle AzAltCompassBox(int x, int y) {
  const int s = std::max(1, GetScreenScale());
  const int a = static_cast<int>(10 * screenScaleX);
  const int R = std::max(1, static_cast<int>(20 * screenScaleY) - a);
  return Rectangle{x, y, 5 * s + 5 * R, 2 * R + 2 * a};
}

void DrawAzAltCompass(int x, int y, FixAngle az, FixAngle alt) {
  int s = GetScreenScale();
  if (s < 1) s = 1;
  const int a = static_cast<int>(10 * screenScaleX);
  int R = static_cast<int>(20 * screenScaleY) - a;
  if (R < 1) R = 1;
  const int W = 5 * s + 5 * R, H = 2 * R + 2 * a;
  // The size is computed first, but nothing is drawn when the compass is hidden.
  if (prefs.chartHideCompass) return;
  // The box follows the display's scale: one kept from another scale would cut the compass.
  if (compassWindow != nullptr && (compassWindow->width != W || compassWindow->height != H)) FreeCompassWindow();
  // If the window cannot be created, the compass is drawn directly into the current window at x,
  // y.
  if (compassWindow == nullptr) compassWindow = CreateDibWindow(W, H, 16, nullptr);
  DrawWindow* previous = nullptr;
  int ox = x, oy = y;
  if (compassWindow) {
    previous = SetDrawWindow(compassWindow);
    SetBackColor(RgbToColorRef(&fieldBackColor));
    SetTextColorRef(RgbToColorRef(&fieldTextColor));
    ox = oy = 0;
  }
  int64_t azw = az % kFixFullTurn;
  if (azw < 0) azw += kFixFullTurn;
  az = static_cast<FixAngle>(azw);

  const platform::ColorRef back = RgbToColorRef(&fieldBackColor);
  SetForeColor(back);
  const Rectangle box = {ox, oy, W, H};
  FillRectangle(&box, 0);
  const int darkBack = ChartBackgroundDark();
  const platform::ColorRef dial = darkBack ? RgbToColorRef(&fieldRedColor)
                                           : (prefs.nightMode == 0 ? RgbToColorRef(&fieldBlack)
                                                                   : RgbToColorRef(&fieldWhiteColor));
  const platform::ColorRef needle = darkBack ? RgbToColorRef(&fieldWhiteColor) : RgbToColorRef(&fieldTextColor);

  // The dials' lowest row is the box's place plus 2R + a: one pixel (of the
  // density) higher keeps them whole on the chart's last row, where the
  // corner puts the box.
  const int cy = oy + R + a - s;
  // The dial centres are 0.8R apart, so the dials overlap. The azimuth disk is filled with the
  // background after the altitude dial, hiding the overlapped part.
  const int xA = ox + 5 * s + R;
  const int xB = ox + 5 * s + R - R / 5 + R;
  int32_t cosAlt, sinAlt;
  FixSinCos(alt, &cosAlt, &sinAlt);
  const int rc = static_cast<int>(((static_cast<int64_t>(R) << 24) * cosAlt) >> 48);
  const int rs = static_cast<int>(((static_cast<int64_t>(R) << 24) * sinAlt) >> 48);
  SetForeColor(dial);
  DrawCircle(xA, cy, R, s >= 2 ? 1 : 0);
  DrawLine(xA, cy - R, xA, cy + R);
  DrawLine(xA - R, cy, xA, cy);
  SetForeColor(needle);
  // The altitude needle runs left and up: altitude 0 points left, and a quarter turn points
  // straight up.
  DrawLine(xA - rc, cy - rs, xA, cy);

  SetForeColor(back);
  const Rectangle disk = {xB - R, cy - R, 2 * R, 2 * R};
  FillRectangle(&disk, R);
  SetForeColor(dial);
  DrawCircle(xB, cy, R, s >= 2 ? 1 : 0);
  DrawLine(xB, cy - R, xB, cy + R);
  DrawLine(xB - R, cy, xB + R, cy);
  DrawTextSmall("E", 1, xB + R + 1, cy - static_cast<int>(5 * screenScaleX));
  DrawTextSmall("N", 1, xB - 2, cy - R - static_cast<int>(9 * screenScaleX));
  int32_t cosAz, sinAz;
  FixSinCos(az, &cosAz, &sinAz);
  const int ac = static_cast<int>(((static_cast<int64_t>(R) << 24) * cosAz) >> 48);
  const int as = static_cast<int>(((static_cast<int64_t>(R) << 24) * sinAz) >> 48);
  SetForeColor(needle);
  // Azimuth 0 points up toward N and a quarter turn points right toward E.
  DrawLine(xB + as, cy - ac, xB, cy);

  char text[16];
  int azDeg, altDeg;
  CompassDegrees(az, alt, &azDeg, &altDeg);
  // The degree sign is the single byte 0xB0.
  std::snprintf(text, sizeof text, "%d\xB0", azDeg);
  const int textY = cy - R - static_cast<int>(9 * screenScaleX);
  DrawTextSmall(text, static_cast<int>(std::strlen(text)), xB + a, textY);
  std::snprintf(text, sizeof text, "%d\xB0", altDeg);
  // A pixel of the density in from the box's left edge, which is the screen's
  // or the field's: the first figure is not cut.
  DrawTextSmall(text, static_cast<int>(std::strlen(text)), ox + s, textY);

  if (compassWindow) {
    const Rectangle src = {0, 0, W, H};
    CopyRectangle(compassWindow, previous, &src, x, y, 0);
    SetDrawWindow(previous);
  }
  SetForeColor(back);
}

void FreeCompassWindow() {
  // Also clears the pointer, so the next DrawAzAltCompass creates a fresh window.
  if (compassWindow) DeleteDrawWindow(compassWindow);
  compassWindow = nullptr;
}

// Returns 0 and leaves both buffers untouched for an out-of-range level. Level 10 gives "FOV
// 2.5°", and an object limit of 100 prints "All".
int FormatFovLabel(int level, char* line1, int size1, char* line2, int size2) {
  static const int kFovTenths[kZoomLevels] = {1800, 1500, 1200, 900, 600, 450, 300, 200, 100, 50, 25, 15, 10, 5};
  if (level < 0 || level > kMaxZoomLevel) return 0;
  const int tenths = kFovTenths[level];
  float starLimit = 0, objectLimit = 0;
  GetZoomMagLimits(level, &starLimit, &objectLimit);
  if (tenths % 10 == 0)
    std::snprintf(line1, static_cast<size_t>(size1), "FOV %d\xB0", tenths / 10);
  else
    std::snprintf(line1, static_cast<size_t>(size1), "FOV %d.%d\xB0", tenths / 10, tenths % 10);
  const int o = static_cast<int>(objectLimit), t = static_cast<int>(starLimit);
  if (o == 100)
    std::snprintf(line2, static_cast<size_t>(size2), "All, S<%d", t);
  else
    std::snprintf(line2, static_cast<size_t>(size2), "O<%d, S<%d", o, t);
  return 1;
}

// Measured at the origin, since only the width is needed.
int FovLabelWidth(int level) { return FovLabelBox(0, 0, level).width; }

// The legend's lines are drawn small, in the small font of the standard font,
// whatever font the chart's labels left current: measured in that font too.
Rectangle FovLabelBox(int x, int y, int level) {
  char line1[32], line2[32];
  if (!FormatFovLabel(level, line1, sizeof line1, line2, sizeof line2)) return Rectangle{x, y, 0, 0};
  const int previous = SetDrawFont(fontSmall);
  const int w1 = CharsWidth(line1, static_cast<int>(std::strlen(line1)));
  const int w2 = CharsWidth(line2, static_cast<int>(std::strlen(line2)));
  platform::Dc* dc = GetDrawDC();
  const int lineStep = static_cast<int>(10 * screenScaleY);
  // The height is one line step plus the "Ag" text height, or two line steps when there is no
  // device context.
  const int h = dc != nullptr ? platform::GetTextExtent(dc, "Ag", 2).cy : lineStep;
  SetDrawFont(previous);
  return Rectangle{x, y, std::max(w1, w2) + 2, lineStep + h};
}

void DrawFovLabel(int x, int y, int level, int bottom) {
  char line1[32], line2[32];
  if (!FormatFovLabel(level, line1, sizeof line1, line2, sizeof line2)) return;
  const int lineStep = static_cast<int>(10 * screenScaleY);
  const platform::ColorRef colour = ChartBackgroundDark() ? RgbToColorRef(&fieldTextColor)
                                    : prefs.nightMode == 0 ? RgbToColorRef(&fieldBlack)
                                                           : RgbToColorRef(&fieldWhiteColor);
  const platform::ColorRef previous = SetTextColorRef(colour);
  // On a background of its own, so that no label or line of the chart runs
  // through it.
  Rectangle box = FovLabelBox(x, y, level);
  // The background reaches down to bottom when that is lower than the measured box.
  if (bottom > box.y + box.height) box.height = bottom - box.y;
  const platform::ColorRef previousFore =
      SetForeColor(prefs.chartType >= chartWholeSky ? RgbToColorRef(&fieldBackColor) : chartBackColor);
  FillRectangle(&box, 0);
  SetForeColor(previousFore);
  const int previousFont = SetDrawFont(fontSmall);
  DrawTextPlain(line1, static_cast<int>(std::strlen(line1)), x + 1, y);
  DrawTextPlain(line2, static_cast<int>(std::strlen(line2)), x + 1, y + lineStep);
  SetDrawFont(previousFont);
  SetTextColorRef(previous);
}

// ---- orbit diagram pieces ------------------------------------------------------------------

namespace {

// m x (vx, vy, 0): the turned x and y, and the depth z (positive away from the
// viewer: screen x right, y down).
void MatPoint(const int32_t* m, int32_t vx, int32_t vy, int32_t* ox, int32_t* oy, int32_t* oz) {
  int32_t v[3] = {vx, vy, 0};
  FixMatVec(m, v);
  *ox = v[0];
  *oy = v[1];
  *oz = v[2];
}

// The largest semi-axis in 1/4096 pixel whose turned points stay within 32 bits.
constexpr int64_t kOrbitAxisLimit = int64_t{1} << 30;

// An ellipse with semi-axes A and B in 1/4096 pixel centred at (cx, cy),
// turned by m. Half of it is computed and mirrored through the centre. The
// chords are 12 degrees of eccentric angle for a circle and 4 degrees
// otherwise, halved while a chord would stand more than a pixel off the curve
// (a planet's orbit at a large zoom stays round). Each chord takes the first
// colour on the far side of the centre (turned depth above 0), the second on
// the near side.
void DrawTurnedEllipse(const int32_t* m, int cx, int cy, int64_t A, int64_t B, platform::ColorRef far,
                       platform::ColorRef near) {
  // Axes beyond the limit, or not positive, draw nothing. Integer division treats any axes within
  // a factor of two of each other as round here.
  if (A <= 0 || B <= 0 || A > kOrbitAxisLimit || B > kOrbitAxisLimit) return;
  int chords = A / B == 1 && B / A == 1 ? 15 : 45;
  const double radius = static_cast<double>(std::max(A, B)) / 4096.0;
  while (chords < 1440 && radius * (1.0 - std::cos(kPi / (2.0 * chords))) > 1.0) chords *= 2;
  auto P = [&](FixAngle t, int32_t* px, int32_t* py, int32_t* pz) {
    int32_t c, s;
    FixSinCos(t, &c, &s);
    int32_t x, y;
    MatPoint(m, static_cast<int32_t>((c * A) >> 24), static_cast<int32_t>((s * B) >> 24), &x, &y, pz);
    *px = x >> 12;
    *py = y >> 12;
  };
  constexpr FixAngle kFrom = 79060590, kHalfTurn = 52707060;  // 270 degrees, and 180 down to 90
  int32_t s1x, s1y, s2x, s2y, unused;
  P(kFrom - kHalfTurn, &s1x, &s1y, &unused);
  P(kFrom, &s2x, &s2y, &unused);
  // The sum of the two opposite points corrects the rounding of the centre.
  const int32_t Sx = s1x + s2x, Sy = s1y + s2y;
  int32_t qx = 0, qy = 0;
  P(kFrom, &qx, &qy, &unused);
  for (int k = 1; k <= chords; ++k) {
    const FixAngle t = kFrom - static_cast<FixAngle>(int64_t{k} * kHalfTurn / chords);
    int32_t px, py, pz;
    P(t, &px, &py, &pz);
    const bool away = pz > 0;
    DrawLineColor(cx + px, cy + py, cx + qx, cy + qy, away ? far : near);
    DrawLineColor(cx + Sx - px, cy + Sy - py, cx + Sx - qx, cy + Sy - qy, away ? near : far);
    qx = px;
    qy = py;
  }
}

}  // namespace

void DrawOrbitEllipse(const int32_t* m, int cx, int cy, int a, int b, int, int, int, int,
                      platform::ColorRef colourFar, platform::ColorRef colourNear) {
  if (a <= 0 || b <= 0) return;
  // Pixel semi-axes become 1/4096 pixel. The four unnamed ints are not used.
  DrawTurnedEllipse(m, cx, cy, int64_t{a} << 12, int64_t{b} << 12, colourFar, colourNear);
}

void DrawOrbitCircle(const int32_t* m, int cx, int cy, int64_t radius4096, int, int, int, int,
                     platform::ColorRef colourFar, platform::ColorRef colourNear) {
  DrawTurnedEllipse(m, cx, cy, radius4096, radius4096, colourFar, colourNear);
}

void DrawOrbitParabola(const int32_t* m, int cx, int cy, int64_t q, int, int, int, int, platform::ColorRef colourFar,
                       platform::ColorRef colourNear) {
  // Beyond this the far points of the branches leave 32 bits.
  if (q <= 0 || q > (int64_t{1} << 29)) return;
  SetForeColor(colourNear);
  int have = 0;
  int32_t ux0 = 0, uy0 = 0, lx0 = 0, ly0 = 0;
  // Twenty-one points at u = tan h give (q(1 − u²), ±2qu), a parabola with its focus at the centre
  // and its vertex at distance q. Each segment takes the colour from the depth of its newer end.
  for (FixAngle h = 0; h <= 23425360; h += 1171268) {
    const int64_t u = FixTan(h);
    const int32_t X = static_cast<int32_t>(((kQ24One - ((u * u) >> 24)) * q) >> 28);
    const int32_t Y = static_cast<int32_t>((u * 2 * q) >> 28);
    int32_t ux, uy, uz, lx, ly, lz;
    MatPoint(m, X, Y, &ux, &uy, &uz);
    MatPoint(m, X, -Y, &lx, &ly, &lz);
    ux >>= 8;
    uy >>= 8;
    lx >>= 8;
    ly >>= 8;
    if (have) {
      SetForeColor(uz > 0 ? colourFar : colourNear);
      DrawLine(cx + ux0, cy + uy0, cx + ux, cy + uy);
      SetForeColor(lz > 0 ? colourFar : colourNear);
      DrawLine(cx + lx0, cy + ly0, cx + lx, cy + ly);
    }
    have = 1;
    ux0 = ux;
    uy0 = uy;
    lx0 = lx;
    ly0 = ly;
  }
}

void DrawAxisTriad(const int32_t* m, int x, int y, int size, int, int, int, int, int, platform::ColorRef colour) {
  static const char kLetters[3] = {'x', 'y', 'z'};
  // m[i] and m[3 + i] are the screen x and y of axis i. The length defaults to 16 when size is not
  // positive, and the z letter is pushed 4 pixels further out.
  const int64_t length = size > 0 ? size : 16;
  SetTextColorRef(colour);
  for (int i = 0; i < 3; ++i) {
    SetForeColor(colour);
    int dx = static_cast<int>((m[i] * length) >> 24), dy = static_cast<int>((m[3 + i] * length) >> 24);
    DrawLine(x, y, x + dx, y + dy);
    if (i == 2) {
      dx += dx < 0 ? -4 : 4;
      dy += dy < 0 ? -4 : 4;
    }
    const int previous = GetCurrentFontId();
    // Font 2 is used only when the current font id is 0, and the previous font is restored after
    // each letter.
    if (previous == 0) SetDrawFont(2);
    DrawTextPlain(&kLetters[i], 1, x + dx, y + dy);  // on a transparent background while transparentText is set
    SetDrawFont(previous);
  }
}

// ---- chart upkeep ---------------------------------------------------------------------------

void SetChartBitmaps(int white) {
  // The alternate strip and radiant bitmap are used only for a white chart outside night mode.
  if (white == 1 && prefs.nightMode == 0) {
    LoadSymbolStrip(2);
    radiantBitmapId = 4108;
  } else {
    LoadSymbolStrip(0);
    radiantBitmapId = 4107;
  }
}

void ChangeNightMode() {
  // Sprites, icon strips and the sphere map are freed before the dialog and the colour reset, so
  // they are rebuilt later rather than kept in the old colours.
  if (chartServices.freeStarSprites) chartServices.freeStarSprites();
  FreeIconStrips();
  if (chartForm.freeSphereMap) chartForm.freeSphereMap();
  UpdateChartClock(1);
  NightModeDialog();
  SetChartColours();
}
