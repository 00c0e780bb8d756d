/*
 * Converts between sky places and chart positions in both directions. On the Sky Map a place goes
 * through its hour angle and the observer's latitude to altitude and azimuth. A stereographic
 * radius tan(zenith distance / 2) and the chart rotation then make a Q24 plane pair, which
 * ChartMapX and ChartMapY turn into pixels; the other plane chart types scale azimuth and altitude
 * linearly instead. The sky fields use Q24 unit vectors from EqToHorFixed, and they are inverted
 * through the field centre, scale and angles held in the field globals. All paths read
 * currentLocation and prefs.chartType, and the fixed-point ones switch on chartFrame and its
 * matrices.
 */
#include "chart/projection.h"

#include <cmath>

#include "state/alert.h"
#include "state/prefs.h"
#include "drawing/colors.h"
#include "catalog/stars.h"
#include "catalog/tables.h"
#include "chart/skyframe.h"
#include "chart/view.h"

int chartWidth = 240, chartHeight = 320;
// Q16 scales, where 65536 is a factor of 1.
int32_t chartScale = 65536;
int32_t chartScaleX = 65536, chartScaleY = 65536;
int chartCentreX = 120, chartCentreY = 160;

// The field scales start at kQ24One and the field angles at zero until the sky-field renderer sets
// them.
int fieldCentreX = 0, fieldCentreY = 0;
int32_t fieldScaleX = kQ24One, fieldScaleY = kQ24One;
FixAngle fieldLonFix = 0, fieldLatFix = 0;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRectPlaneFactor = 0.8952465548;
// The full turn that WrapTurn357 wraps against and that ScreenToHorFixed subtracts azimuths from.
constexpr int64_t kFullTurn357 = 105414357;

// Sky Map chart-plane pair from an azimuth (radians) and a stereographic radius.
void SkyMapPlane(double azimuth, double r, int32_t* planeY, int32_t* planeX) {
  // The polar point (r, azimuth) becomes Cartesian, is turned by the chart rotation and is scaled
  // by 2^24 into Q24. With cos 1 and sin 0, planeX is r sin(az) and planeY is r cos(az).
  const float xp = static_cast<float>(r * std::cos(azimuth));
  const float yp = static_cast<float>(r * std::sin(azimuth));
  *planeX = static_cast<int32_t>((chartRotCos * yp - chartRotSin * xp) * 16777216.0f);
  *planeY = static_cast<int32_t>((chartRotSin * yp + chartRotCos * xp) * 16777216.0f);
}

// A zero denominator gives 0, and the quotient saturates at the int32 limits. A huge offset over a
// tiny scale therefore gives INT32_MAX, not a wrapped value.
int32_t SafeDivQ24(int64_t num, int32_t den) {
  if (den == 0) return 0;
  const int64_t q = num / den;
  if (q > INT32_MAX) return INT32_MAX;
  if (q < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(q);
}

// Steps 1 to 4 of the inverse field projection: the unit vector (X, Y, Z) of
// the field point (u, v) in Q24.
void FieldPointToVector(int32_t u, int32_t v, int32_t* X, int32_t* Y, int32_t* Z) {
  // d is u² + v² in Q24, and a point outside the unit circle is scaled back onto it. For u = v =
  // 0: d = 0, w = 1 and p = cos(lat), so X = cos(lat) sin(lon), Y = -cos(lat) cos(lon) and Z =
  // sin(lat), which is the field centre's direction.
  const int64_t d = static_cast<int64_t>(Q24Product(u, u)) + Q24Product(v, v);
  if (d > kQ24One) {
    const double n = std::sqrt(static_cast<double>(d) / 16777216.0) * 16777216.0;
    u = static_cast<int32_t>(static_cast<double>(u) * 16777216.0 / n);
    v = static_cast<int32_t>(static_cast<double>(v) * 16777216.0 / n);
  }
  // rest uses d from before the rescale, so a rim point gets rest ≤ 0 and w = 0, the depth of a
  // point on the limb. Any other point gets w = sqrt(1 - d) in Q24.
  const int64_t rest = kQ24One - d;
  const int32_t w = rest > 0 ? static_cast<int32_t>(std::sqrt(static_cast<double>(rest) / 16777216.0) * 16777216.0) : 0;
  int32_t cosLat, sinLat, cosLon, sinLon;
  FixSinCos(fieldLatFix, &cosLat, &sinLat);
  FixSinCos(fieldLonFix, &cosLon, &sinLon);
  // The point (u, v, w) is tilted by the field latitude, then turned by the field longitude.
  const int32_t p = Q24Product(w, cosLat) - Q24Product(v, sinLat);
  *X = Q24Product(p, sinLon) + Q24Product(u, cosLon);
  *Y = Q24Product(u, sinLon) - Q24Product(p, cosLon);
  *Z = Q24Product(w, sinLat) + Q24Product(v, cosLat);
}

// Keeps asin arguments inside [-1, 1] when rounding pushes a sine slightly past 1.
double ClampUnit(double v) { return v > 1.0 ? 1.0 : (v < -1.0 ? -1.0 : v); }

// Truncates to an integer and corrects by at most one turn each way, so the input must lie within
// one turn of [0, kFullTurn357]. For example, -10 becomes kFullTurn357 - 10, and a value equal to
// the full turn is kept.
FixAngle WrapTurn357(double angleFix) {
  int64_t a = static_cast<int64_t>(angleFix);
  if (a < 0) a += kFullTurn357;
  if (a > kFullTurn357) a -= kFullTurn357;
  return static_cast<FixAngle>(a);
}

}  // namespace

// Null outputs are skipped, so a caller can ask for only the values it needs.
void GetChartWindow(int* centreX, int* centreY, int32_t* scaleX, int32_t* scaleY) {
  if (centreX) *centreX = chartCentreX;
  if (centreY) *centreY = chartCentreY;
  if (scaleX) *scaleX = chartScaleX;
  if (scaleY) *scaleY = chartScaleY;
}

namespace {
// The plane pair from cos(dec) cos(H), cos(dec) sin(H) and sin(dec) of date.
int HourAngleToScreen(float cosDCosH, float cosDSinH, float sinD, int32_t* planeY, int32_t* planeX);
}  // namespace

int EqToScreen(float lst, float ra, float dec, int32_t* planeY, int32_t* planeX) {
  // The J2000 place turned to the equator of date, then the hour angle.
  const double r = ra * 0.261799387799183, d = dec * 0.0174532925199433;
  // Hours go to radians (× π/12) and degrees to radians. The J2000 unit vector lists cos d sin r
  // first and cos d cos r second.
  const double v[3] = {std::cos(d) * std::sin(r), std::cos(d) * std::cos(r), std::sin(d)};
  const double* p = chartPrecession;
  // The rows of chartPrecession give the same components of date. With an identity matrix, y = cos
  // d sin r and x = cos d cos r.
  const double y = p[0] * v[0] + p[1] * v[1] + p[2] * v[2];
  const double x = p[3] * v[0] + p[4] * v[1] + p[5] * v[2];
  const double z = p[6] * v[0] + p[7] * v[1] + p[8] * v[2];
  const double l = lst * 0.261799387799183;
  const double cosL = std::cos(l), sinL = std::sin(l);
  // cosL x + sinL y = cos d cos(lst - r) and sinL x - cosL y = cos d sin(lst - r): these are the
  // hour-angle terms, found without forming the angle itself.
  return HourAngleToScreen(static_cast<float>(cosL * x + sinL * y), static_cast<float>(sinL * x - cosL * y),
                           static_cast<float>(z), planeY, planeX);
}

int EqToScreenOfDate(float lst, float ra, float dec, int32_t* planeY, int32_t* planeX) {
  // The hour angle is wrapped into [-12, 12] hours. For example, 14 - 2 = 12 stays as it is, while
  // 23 - 1 = 22 becomes -2.
  float h = lst - ra;
  while (h > 12.0f) h -= 24.0f;
  while (h < -12.0f) h += 24.0f;
  const float hr = static_cast<float>(h * 0.261799387799183);
  const float dr = static_cast<float>(dec * 0.0174532925199433);
  const float cosD = static_cast<float>(std::cos(static_cast<double>(dr)));
  const float sinD = static_cast<float>(std::sin(static_cast<double>(dr)));
  const float cosH = static_cast<float>(std::cos(static_cast<double>(hr)));
  const float sinH = static_cast<float>(std::sin(static_cast<double>(hr)));
  return HourAngleToScreen(cosD * cosH, cosD * sinH, sinD, planeY, planeX);
}

namespace {

int HourAngleToScreen(float cosDCosH, float cosDSinH, float sinD, int32_t* planeY, int32_t* planeX) {
  const float sinLat = currentLocation.sinLatitude, cosLat = currentLocation.cosLatitude;
  // s is the sine of the altitude. A place below the horizon returns 0 and leaves planeY and
  // planeX untouched.
  const float s = cosLat * cosDCosH + sinLat * sinD;
  if (s < 0.0f) return 0;
  const float alt = static_cast<float>(std::asin(ClampUnit(s)));
  // Azimuth counts from north through east. On the meridian south of the zenith, sinH = 0 and the
  // second argument is negative, so az = π. The result is then moved into [0, 2π).
  float az = static_cast<float>(
      std::atan2(static_cast<double>(-cosDSinH), static_cast<double>(cosLat * sinD - sinLat * cosDCosH)));
  if (az < 0.0f) az += static_cast<float>(2.0 * kPi);
  // Charts other than the Sky Map use azimuth and altitude in radians directly as linear plane
  // coordinates.
  if (prefs.chartType != chartSkyMap) {
    *planeX = static_cast<int32_t>(az * kRectPlaneFactor * 16777216.0);
    *planeY = static_cast<int32_t>(alt * kRectPlaneFactor * 16777216.0);
    return 1;
  }
  // Stereographic radius: the zenith gives 0 (the plane origin), and the horizon gives tan(π/4) =
  // 1, or 2^24 in Q24.
  const double r = std::tan((kPi / 2 - alt) / 2);
  SkyMapPlane(az, r, planeY, planeX);
  return 1;
}

}  // namespace

// Takes degrees and always uses the Sky Map's stereographic plane, whatever the chart type. There
// is no horizon test, so it always returns 1.
int HorToScreen(float azimuth, float altitude, int* x, int* y) {
  const double r = std::tan((kPi / 2 - altitude * kPi / 180.0) / 2);
  int32_t planeY, planeX;
  SkyMapPlane(azimuth * kPi / 180.0, r, &planeY, &planeX);
  if (x) *x = ChartMapX(planeX);
  if (y) *y = ChartMapY(planeY);
  return 1;
}

// Angles are in radians and lst in hours; 12/π turns the atan2 result into hours. At the zenith
// cos(altitude) = 0, so the atan2 term is 0, ra = lst, and dec = asin(sinLat), which is the
// latitude.
void HorToEq(double lst, double azimuth, double altitude, double* ra, double* dec) {
  const double sinLat = currentLocation.sinLatitude, cosLat = currentLocation.cosLatitude;
  const double d = cosLat * std::sin(altitude) - sinLat * std::cos(altitude) * std::cos(azimuth);
  double r = lst + std::atan2(std::cos(altitude) * std::sin(azimuth), d) * 3.819718634205488;
  // One correction each way brings RA into [0, 24].
  if (r < 0) r += 24.0;
  if (r > 24.0) r -= 24.0;
  if (ra) *ra = r;
  if (dec)
    *dec = std::asin(ClampUnit(cosLat * std::cos(altitude) * std::cos(azimuth) + sinLat * std::sin(altitude))) *
           57.29577951308232;
}

namespace {

// The horizontal position of a device offset from the plane origin. On the
// Sky Map the altitude comes back in radians (radiansOut) or degrees.
void OffsetToHor(int dx, int dy, int radiansOut, double* az, double* alt) {
  // Linear charts: sx is chartScaleX / 65536, so dx / sx is in degrees (the radians branch
  // multiplies by π/180). A zero scale gives 0.
  if (prefs.chartType != chartSkyMap) {
    const double sx = chartScaleX / 16777216.0 * 256.0, sy = chartScaleY / 16777216.0 * 256.0;
    *az = sx != 0 ? dx / sx : 0.0;
    *alt = sy != 0 ? dy / sy : 0.0;
    if (radiansOut) {
      *az *= 0.017453292519943295;
      *alt *= 0.017453292519943295;
    }
    return;
  }
  // dx × 2^34 / chartScaleX inverts ChartMapX's (plane × scale >> 24) >> 10, giving the plane
  // value in real units.
  const double X = SafeDivQ24(static_cast<int64_t>(dx) << 34, chartScaleX) / 16777216.0;
  const double Y = SafeDivQ24(static_cast<int64_t>(dy) << 34, chartScaleY) / 16777216.0;
  // The inverse of the rotation applied in SkyMapPlane.
  const double xp = chartRotCos * Y - chartRotSin * X;
  const double yp = chartRotCos * X + chartRotSin * Y;
  // Since xp = r cos A, t = atan(r), and the altitude follows from r = tan((π/2 - alt) / 2). The
  // degree branch doubles the degree factor (360/π).
  const double A = std::atan2(yp, xp);
  const double c = std::cos(A);
  const double t = c != 0.0 ? std::atan(xp / c) : 0.0;
  if (radiansOut) {
    *az = A;
    *alt = kPi / 2 - 2 * t;
  } else {
    *az = A * 57.29577951308232;
    *alt = 90.0 - t * 114.59155902616465;
  }
}

}  // namespace

void ScreenToHor(int x, int y, float* azimuth, float* altitude) {
  const int scale = GetScreenScale();
  double az, alt;
  // The offsets are centre minus position because ChartMapX subtracts. x and y are multiplied by
  // GetScreenScale first, which ScreenToEq does not do.
  OffsetToHor(chartCentreX - scale * x, chartCentreY - scale * y, 0, &az, &alt);
  while (az < 0.0) az += 360.0;
  while (az > 360.0) az -= 360.0;
  if (azimuth) *azimuth = static_cast<float>(az);
  if (altitude) *altitude = static_cast<float>(alt);
}

void ScreenToEq(int x, int y, float* ra, float* dec) {
  double A, a;
  OffsetToHor(chartCentreX - x, chartCentreY - y, 1, &A, &a);
  // The latitude comes from the degree field here, not from the cached sine and cosine.
  const double lat = currentLocation.latitude * 0.017453292519943295;
  const double sinLat = std::sin(lat), cosLat = std::cos(lat);
  const double d = std::asin(ClampUnit(std::cos(A) * cosLat * std::cos(a) + sinLat * std::sin(a)));
  // The hour angle is in hours (× 12/π), and the RA of date is chartLst minus it, before the J2000
  // turn below.
  const double H =
      std::atan2(-std::cos(a) * std::sin(A), cosLat * std::sin(a) - sinLat * std::cos(a) * std::cos(A)) * 12.0 / kPi;
  // The place of date under the point, turned back to J2000: the frame of
  // the catalogs it is looked up in, and the one a tap's place is drawn in.
  double r = chartLst - H, decDeg = d * 57.29577951308232;
  ChartPlaceToJ2000(&r, &decDeg);
  if (ra) *ra = static_cast<float>(r);
  if (dec) *dec = static_cast<float>(decDeg);
}

void EqToHorFixed(FixAngle ra, FixAngle dec, int32_t* x, int32_t* y, int32_t* z) {
  int32_t cosRa, sinRa, cosDec, sinDec;
  FixSinCos(ra, &cosRa, &sinRa);
  FixSinCos(dec, &cosDec, &sinDec);
  // The equatorial unit vector in Q24; ra = dec = 0 gives (0, 1, 0).
  const int32_t e0 = Q24Product(cosDec, sinRa);
  const int32_t e1 = Q24Product(cosDec, cosRa);
  const int32_t e2 = sinDec;
  // Frame 0 returns the vector unchanged; the other frames multiply it by chartViewMatrix row by
  // row.
  if (chartFrame == 0) {
    *x = e0;
    *y = e1;
    *z = e2;
    return;
  }
  // The third column of the first row is 0 in the matrix of date but not in
  // the J2000 one, where it carries precession into the east-west component.
  const int32_t* m = chartViewMatrix.m;
  *x = Q24Product(m[0], e0) + Q24Product(m[1], e1) + Q24Product(m[2], e2);
  *y = Q24Product(m[3], e0) + Q24Product(m[4], e1) + Q24Product(m[5], e2);
  *z = Q24Product(m[6], e0) + Q24Product(m[7], e1) + Q24Product(m[8], e2);
}

int ScreenToSkyFixed(int x, int y, FixAngle* ra, FixAngle* dec) {
  // The device offset from the field centre divided by the field scale, giving field coordinates
  // in Q24.
  const int32_t u = SafeDivQ24(static_cast<int64_t>(fieldCentreX - x) << 24, fieldScaleX);
  const int32_t v = SafeDivQ24(static_cast<int64_t>(fieldCentreY - y) << 24, fieldScaleY);
  int32_t X, Y, Z;
  FieldPointToVector(u, v, &X, &Y, &Z);
  double r, d;
  if (chartFrame == 0) {
    // Frame 0: Z is sin(dec), and atan2(-X, Y) + π lies in (0, 2π].
    d = std::asin(ClampUnit(Z / 16777216.0));
    r = (std::atan2(-static_cast<double>(X), static_cast<double>(Y)) + kPi) * 16777216.0;
  } else {
    // The horizontal fields draw J2000 places through the J2000 matrix: its
    // transpose turns the field's direction (X, -Y, Z) back into a J2000
    // place, the one the same tap or drag projects forward again.
    const int32_t* m = chartJ2000HorMatrix;
    const double vx = X, vy = -static_cast<double>(Y), vz = Z;
    // Matrix and vector are both Q24, so the sums are Q48 and are divided by 2^48. e0 and e1
    // correspond to EqToHorFixed's cos d sin ra and cos d cos ra.
    const double e0 = m[0] * vx + m[3] * vy + m[6] * vz;
    const double e1 = m[1] * vx + m[4] * vy + m[7] * vz;
    const double e2 = m[2] * vx + m[5] * vy + m[8] * vz;
    d = std::asin(ClampUnit(e2 / (16777216.0 * 16777216.0)));
    // atan2 may be negative here; WrapTurn357 adds the turn.
    r = std::atan2(e0, e1) * 16777216.0;
  }
  if (ra) *ra = WrapTurn357(r);
  // FixAngle holds radians times 2^24, as this scaling shows.
  if (dec) *dec = static_cast<FixAngle>(d * 16777216.0);
  return 1;
}

int ScreenToHorFixed(const Rectangle* field, int x, int y, FixAngle* latitude, FixAngle* longitude) {
  // A null field is treated as a rectangle at the origin.
  const int left = field ? field->x : 0, top = field ? field->y : 0;
  const int32_t u = SafeDivQ24(static_cast<int64_t>((left - x) + fieldCentreX) << 24, fieldScaleX);
  const int32_t v = SafeDivQ24(static_cast<int64_t>((top - y) + fieldCentreY) << 24, fieldScaleY);
  int32_t X, Y, Z;
  FieldPointToVector(u, v, &X, &Y, &Z);
  FixAngle lat = static_cast<FixAngle>(std::asin(ClampUnit(Z / 16777216.0)) * 16777216.0);
  FixAngle lon = WrapTurn357((std::atan2(static_cast<double>(X), static_cast<double>(Y)) + kPi) * 16777216.0);
  // Frame 0 fields are equatorial, so the vector's lat and lon are dec and RA. They are converted
  // here to altitude and azimuth in fixed point.
  if (chartFrame == 0) {
    const FixAngle dec = lat, ra = lon;
    // The hour angle is taken from chartLstOffset, shifted by π and wrapped into [-π, π].
    int64_t h = static_cast<int64_t>(chartLstOffset) - ra + kFixPi;
    while (h > kFixPi) h -= kFixFullTurn;
    while (h < -kFixPi) h += kFixFullTurn;
    int32_t cosDec, sinDec, cosH, sinH, cosPhi, sinPhi;
    FixSinCos(dec, &cosDec, &sinDec);
    FixSinCos(static_cast<FixAngle>(h), &cosH, &sinH);
    FixSinCos(static_cast<FixAngle>(currentLocation.latitude * 16777216.0 * kPi / 180.0), &cosPhi, &sinPhi);
    const int32_t c = Q24Product(cosDec, cosH);
    lat = FixAsinSlow(Q24Product(c, cosPhi) + Q24Product(sinDec, sinPhi));
    FixAngle az = FixAtan2(-Q24Product(cosDec, sinH), Q24Product(sinDec, cosPhi) - Q24Product(c, sinPhi));
    if (az < 0) az += kFixFullTurn;
    // lon becomes the full turn minus the azimuth.
    lon = static_cast<FixAngle>(kFullTurn357 - az);
  }
  if (latitude) *latitude = lat;
  if (longitude) *longitude = lon;
  return 1;
}

void ReprojectBrightStars() {
  // The bright-star list is loaded on demand, with the wait cursor shown while it loads.
  if (!defaultStarsLoaded) {
    ShowWaitCursor(1);
    LoadDefaultStars(1);
    HideWaitCursor(0);
  }
  // The clock is updated before the loop. Each of the kDefaultStarCount stars then stores its unit
  // vector in projected[0..2].
  UpdateChartClock(1);
  for (int i = 0; i < kDefaultStarCount; ++i) {
    BrightStar& star = brightStarList[i];
    EqToHorFixed(star.ra, star.dec, &star.projected[0], &star.projected[1], &star.projected[2]);
  }
}

void ProjectObjectList(SelectionRecord* records, int count) {
  if (!records) return;
  // The plane charts don't use these vectors, so the list is only marked as unprojected.
  if (prefs.chartType == chartSkyMap || prefs.chartType == chartHorizonView) {
    chartListProjected = 0;
    return;
  }
  for (int i = 0; i < count; ++i) {
    SelectionRecord& rec = records[i];
    if (rec.noPlace) {  // a body outside its theory's range: below every field
      rec.viewX = rec.viewY = 0;
      rec.viewZ = -(1 << 24);
      continue;
    }
    const FixAngle ra = static_cast<FixAngle>(rec.ra * hourToFix);
    const FixAngle dec = static_cast<FixAngle>(rec.dec * degToFix);
    // Places of date go through the date matrix, and the J2000 matrix is selected again after each
    // one, so the next record and later callers find it in place.
    if (PlaceIsOfDate(rec.catalog, rec.kind)) {
      UseDateMatrix();
      EqToHorFixed(ra, dec, &rec.viewX, &rec.viewY, &rec.viewZ);
      UseJ2000Matrix();
    } else {
      EqToHorFixed(ra, dec, &rec.viewX, &rec.viewY, &rec.viewZ);
    }
  }
}
