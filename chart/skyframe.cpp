/*
 * Builds the chart's sky-to-plane transforms from the date, time and place: the of-date and J2000
 * horizon matrices, a sidereal offset, latitude and rotation sines in Q24, and a cached precession
 * matrix. ProjectFixed and ProjectFixedOfDate turn a Q24 RA/dec into altitude and azimuth through
 * ProjectHourAngle, then into plane coordinates, linear or stereographic by chart type.
 * ChartPlaceToJ2000 takes one of-date place back to J2000, and RotateChartLists turns positions
 * already projected. ProjectFixed only uses a new precession after SetChartPrecession, and
 * BuildChartMatrices leaves the J2000 matrix in use.
 */
#include "chart/skyframe.h"

#include <cmath>

#include "state/observer.h"
#include "state/prefs.h"
#include "astro/calendar.h"
#include "astro/horizontal.h"
#include "astro/matrix3.h"
#include "astro/precnut.h"
#include "astro/sidereal.h"
#include "catalog/selection.h"
#include "catalog/stars.h"
#include "chart/projection.h"
#include "chart/view.h"

int32_t chartEqHorMatrix[9];
int32_t chartJ2000HorMatrix[9];
ChartViewMatrix chartViewMatrix;
FixAngle chartLstOffset = 0;
// Until SetChartRotationFix runs, these hold latitude 0 and no rotation.
int32_t chartSinLatFix = 0, chartCosLatFix = kQ24One;
float chartRotCos = 1.0f, chartRotSin = 0.0f;
int32_t chartRotCosFix = kQ24One, chartRotSinFix = 0;
// Identity until SetChartPrecession first computes a date.
double chartPrecession[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
int32_t chartPrecessionFix[9] = {kQ24One, 0, 0, 0, kQ24One, 0, 0, 0, kQ24One};

namespace {

constexpr double kPi = 3.14159265358979323846;
// The JD of the cached precession, and a counter raised on each change that tells ProjectFixed to
// rebuild its rows.
double chartPrecessionJd = 0.0;
int chartPrecessionGeneration = 0;

int ProjectHourAngle(int32_t c, int32_t cosDSinH, int32_t sinD, int32_t* planeY, int32_t* planeX);

// Hour-angle and azimuth turn used by the projection.
constexpr int32_t kWrapTurn = 105414356;
// 0.8952465653 in Q24: one plane unit is 64 degrees.
constexpr int64_t kRectPlaneFactor = 15019745;

// Besides the nine entries, keeps the Q24 product of the first two entries of each row.
void UseMatrix(const int32_t* m) {
  for (int i = 0; i < 9; ++i) chartViewMatrix.m[i] = m[i];
  chartViewMatrix.p0 = Q24Product(m[0], m[1]);
  chartViewMatrix.p1 = Q24Product(m[3], m[4]);
  chartViewMatrix.p2 = Q24Product(m[6], m[7]);
}

// Brings an angle into -pi..pi with one division.
FixAngle WrapHourAngle(int64_t h) {
  // The turn count is rounded up, so one division lands inside. Example: h = kFixPi + 10 takes one
  // turn off.
  if (h > kFixPi) {
    const int64_t turns = (h - kFixPi + kWrapTurn - 1) / kWrapTurn;
    h -= turns * kWrapTurn;
  } else if (h < -kFixPi) {
    const int64_t turns = (-kFixPi - h + kWrapTurn - 1) / kWrapTurn;
    h += turns * kWrapTurn;
  }
  return static_cast<FixAngle>(h);
}

}  // namespace

void BuildChartMatrices(int year, int month, int day, int hour, int minute, int second) {
  const int zone = currentLocation.gmtOffset;
  const double jd = DateTimeToJD(year, month, day, hour, minute, second, zone);
  const double lst =
      LocalSiderealTime(year, month, day, hour, minute, second, static_cast<double>(currentLocation.longitude), zone);
  const int32_t lstFix = static_cast<int32_t>(lst * hourToFix);
  // 52707178 is half of the file's full turn, so the offset is pi - LST, folded into 0..2 pi.
  chartLstOffset = 52707178 - lstFix;
  if (chartLstOffset < 0) chartLstOffset += 105414357;

  double pn[9], h[9], f[9];
  PrecessionNutationMatrix(jd, pn);
  HorizonMatrix(year, month, day, hour, minute, second, h);
  // f takes J2000 vectors through precession-nutation and then to the horizon.
  MatMul3(h, pn, f);
  for (int i = 0; i < 9; ++i) {
    chartEqHorMatrix[i] = static_cast<int32_t>(h[i] * radToFix);
    chartJ2000HorMatrix[i] = static_cast<int32_t>(f[i] * radToFix);
  }
  // The J2000 matrix is in use after each rebuild.
  UseJ2000Matrix();
}

void UseJ2000Matrix() { UseMatrix(chartJ2000HorMatrix); }

void UseDateMatrix() { UseMatrix(chartEqHorMatrix); }

void SetChartRotationFix(int degrees) {
  chartSinLatFix = static_cast<int32_t>(currentLocation.sinLatitude * 16777216.0f);
  chartCosLatFix = static_cast<int32_t>(currentLocation.cosLatitude * 16777216.0f);
  const double a = degrees * 0.017453292519943295;
  chartRotCos = static_cast<float>(std::cos(a));
  chartRotSin = static_cast<float>(std::sin(a));
  chartRotCosFix = static_cast<int32_t>(chartRotCos * 16777216.0f);
  chartRotSinFix = static_cast<int32_t>(chartRotSin * 16777216.0f);
}

void SetChartPrecession(int year, int month, int day, int hour, int minute, int second) {
  const double jd = DateTimeToJD(year, month, day, hour, minute, second, currentLocation.gmtOffset);
  // An unchanged JD keeps the generation, so ProjectFixed keeps its cached rows.
  if (jd == chartPrecessionJd) return;
  chartPrecessionJd = jd;
  PrecessionNutationMatrix(jd, chartPrecession);
  for (int i = 0; i < 9; ++i) chartPrecessionFix[i] = static_cast<int32_t>(std::lround(chartPrecession[i] * 16777216.0));
  ++chartPrecessionGeneration;
}

void ChartPlaceToJ2000(double* raHours, double* decDeg) {
  // The vector is ordered (y, x, z), as elsewhere in this file. The transposed precession takes it
  // back, RA is folded into 0..24, and z is clamped to plus or minus 1 before asin, since rounding
  // can push it out.
  const double r = *raHours * (kPi / 12.0), d = *decDeg * (kPi / 180.0);
  const double v[3] = {std::cos(d) * std::sin(r), std::cos(d) * std::cos(r), std::sin(d)};
  const double* p = chartPrecession;
  const double y = p[0] * v[0] + p[3] * v[1] + p[6] * v[2];
  const double x = p[1] * v[0] + p[4] * v[1] + p[7] * v[2];
  const double z = p[2] * v[0] + p[5] * v[1] + p[8] * v[2];
  double ra = std::atan2(y, x) * (12.0 / kPi);
  if (ra < 0.0) ra += 24.0;
  if (ra >= 24.0) ra -= 24.0;
  *raHours = ra;
  *decDeg = std::asin(std::fmax(-1.0, std::fmin(1.0, z))) * (180.0 / kPi);
}

int ProjectFixed(FixAngle lst, FixAngle ra, FixAngle dec, int32_t* planeY, int32_t* planeX) {
  // One matrix per sidereal time and date: the rows that give cos(dec) cos(H),
  // cos(dec) sin(H) and sin(dec) of date straight from the J2000 vector.
  static FixAngle rowsLst = 0;
  // Static, so one cache serves every caller; it is rebuilt when the generation or the LST differs
  // from the last call.
  static int rowsGeneration = -1;
  static int32_t rows[9];
  if (rowsGeneration != chartPrecessionGeneration || rowsLst != lst) {
    int32_t cosL, sinL;
    FixSinCos(lst, &cosL, &sinL);
    const int32_t* p = chartPrecessionFix;  // rows y, x, z of date
    for (int k = 0; k < 3; ++k) {
      rows[k] = Q24Product(cosL, p[3 + k]) + Q24Product(sinL, p[k]);
      rows[3 + k] = Q24Product(sinL, p[3 + k]) - Q24Product(cosL, p[k]);
      rows[6 + k] = p[6 + k];
    }
    rowsLst = lst;
    rowsGeneration = chartPrecessionGeneration;
  }
  int32_t cosRa, sinRa, cosD, sinD;
  FixSinCos(ra, &cosRa, &sinRa);
  FixSinCos(dec, &cosD, &sinD);
  const int32_t e0 = Q24Product(cosD, sinRa), e1 = Q24Product(cosD, cosRa);
  const int32_t c = Q24Product(rows[0], e0) + Q24Product(rows[1], e1) + Q24Product(rows[2], sinD);
  const int32_t cs = Q24Product(rows[3], e0) + Q24Product(rows[4], e1) + Q24Product(rows[5], sinD);
  const int32_t sd = Q24Product(rows[6], e0) + Q24Product(rows[7], e1) + Q24Product(rows[8], sinD);
  return ProjectHourAngle(c, cs, sd, planeY, planeX);
}

int ProjectFixedOfDate(FixAngle lst, FixAngle ra, FixAngle dec, int32_t* planeY, int32_t* planeX) {
  const FixAngle h = WrapHourAngle(static_cast<int64_t>(lst) - ra);
  int32_t cosH, sinH, cosD, sinD;
  FixSinCos(h, &cosH, &sinH);
  FixSinCos(dec, &cosD, &sinD);
  return ProjectHourAngle(Q24Product(cosD, cosH), Q24Product(cosD, sinH), sinD, planeY, planeX);
}

namespace {

// The plane pair from cos(dec) cos(H), cos(dec) sin(H) and sin(dec) of date.
int ProjectHourAngle(int32_t c, int32_t cosDSinH, int32_t sinD, int32_t* planeY, int32_t* planeX) {
  const int32_t s = Q24Product(chartCosLatFix, c) + Q24Product(chartSinLatFix, sinD);
  // Below the horizon: returns 0 and leaves planeX and planeY unwritten.
  if (s < 0) return 0;
  // The CORDIC arcsine: the short series of FixAsin is up to 0.67 degrees low
  // just under 60 degrees and jumps there, which tears the chart at that altitude.
  const FixAngle alt = FixAsinSlow(s);
  FixAngle az = FixAtan2(-cosDSinH, Q24Product(chartCosLatFix, sinD) - Q24Product(chartSinLatFix, c));
  if (az < 0) az += kWrapTurn;
  // Off the Sky Map, azimuth and altitude are scaled linearly.
  if (prefs.chartType != chartSkyMap) {
    *planeX = static_cast<int32_t>((az * kRectPlaneFactor) >> 24);
    *planeY = static_cast<int32_t>((alt * kRectPlaneFactor) >> 24);
    return 1;
  }
  // Stereographic: r = tan((90 deg - alt) / 2) is 0 at the zenith and Q24 one at the horizon, and
  // the plane point is then turned by the chart rotation.
  const int32_t r = FixTanPoly((kFixHalfPi - alt) >> 1);
  int32_t cosA, sinA;
  FixSinCos(az, &cosA, &sinA);
  const int32_t xp = Q24Product(cosA, r);
  const int32_t yp = Q24Product(sinA, r);
  *planeX = Q24Product(chartRotCosFix, yp) - Q24Product(chartRotSinFix, xp);
  *planeY = Q24Product(chartRotCosFix, xp) + Q24Product(chartRotSinFix, yp);
  return 1;
}

}  // namespace

// Turns the kept plane pairs of visible bright stars and on-chart selection entries by degrees and
// maps them to screen again, without projecting. The hit buffers are cleared first, since they
// hold screen positions from before the turn.
void RotateChartLists(int degrees) {
  ClearChartHitBuffers();
  int cx, cy;
  int32_t sx, sy;
  GetChartWindow(&cx, &cy, &sx, &sy);
  int32_t cosT, sinT;
  // 292817 Q24 units per degree.
  FixSinCos(static_cast<FixAngle>(static_cast<int64_t>(degrees) * 292817), &cosT, &sinT);
  auto turn = [&](int32_t* pair, int32_t* screenX, int32_t* screenY) {
    const int32_t y = pair[0], x = pair[1];
    const int32_t x2 = Q24Product(x, cosT) - Q24Product(y, sinT);
    const int32_t y2 = Q24Product(x, sinT) + Q24Product(y, cosT);
    pair[0] = y2;
    pair[1] = x2;
    *screenX = ChartMapX(x2);
    *screenY = ChartMapY(y2);
  };
  for (int i = 0; i < kDefaultStarCount; ++i) {
    BrightStar& star = brightStarList[i];
    if (star.hidden != 0) continue;
    turn(star.projected, &star.screenX, &star.screenY);
  }
  if (selectionPtr) {
    // The count is capped by the capacity, as when drawing.
    const int count = selectionRecordCount < selectionCapacity ? selectionRecordCount : selectionCapacity;
    for (int i = 0; i < count; ++i) {
      SelectionRecord& rec = selectionPtr[i];
      if (rec.offChart != 0) continue;
      int32_t pair[2] = {rec.viewX, rec.viewY};
      turn(pair, &rec.screenX, &rec.screenY);
      rec.viewX = pair[0];
      rec.viewY = pair[1];
    }
  }
}
