// The Moon by the short lunar series.
#include "ephem/moon_short.h"

#include <cmath>

#include "astro/calendar.h"
#include "astro/deltat.h"

namespace {

constexpr double kDegToRad = 0.0174532925199433;
constexpr double kPi = 3.14159265358979323846;

struct ShortTerm {
  signed char d, m, mp, f;
  double c;
  bool e;  // multiplied by the eccentricity factor E
};

// Longitude, 1e-6 degree, sines.
const ShortTerm kLongitude[] = {
    {0, 0, 1, 0, 6288763.889, false},  {2, 0, -1, 0, 1276428.849, false}, {2, 0, 0, 0, 660240.94, false},
    {0, 0, 2, 0, 213610.419, false},   {0, 1, 0, 0, -185267.373, true},   {0, 0, 0, 2, -114329.451, false},
    {2, 0, -2, 0, 58793.019, false},   {2, -1, -1, 0, 57067.542, true},   {2, 0, 1, 0, 53321.042, false},
    {2, -1, 0, 0, 45759.606, true},    {0, 1, -1, 0, -40924.039, true},   {1, 0, 0, 0, -34718.906, false},
    {0, 1, 1, 0, -30384.497, true},    {2, 0, 0, -2, 15327.225, false},   {0, 0, 1, 2, -12527.867, false},
    {0, 0, 1, -2, 10981.647, false},   {4, 0, -1, 0, 10674.928, false},   {0, 0, 3, 0, 10034.344, false},
};

// Latitude, 1e-6 degree, sines (the first fourteen rows of the classical
// latitude table).
const ShortTerm kLatitude[] = {
    {0, 0, 0, 1, 5128122.0, false}, {0, 0, 1, 1, 280602.0, false},  {0, 0, 1, -1, 277693.0, false},
    {2, 0, 0, -1, 173237.0, false}, {2, 0, -1, 1, 55413.0, false},  {2, 0, -1, -1, 46271.0, false},
    {2, 0, 0, 1, 32573.0, false},   {0, 0, 2, 1, 17198.0, false},   {2, 0, 1, -1, 9266.0, false},
    {0, 0, 2, -1, 8822.0, false},   {2, -1, 0, -1, 8216.0, true},   {2, 0, -2, -1, 4324.0, false},
    {2, 0, 1, 1, 4200.0, false},    {2, 1, 0, -1, -3359.0, true},
};

// Distance, metres, cosines.
const ShortTerm kDistance[] = {
    {0, 0, 1, 0, -20904633.237, false}, {2, 0, -1, 0, -3705417.385, false}, {2, 0, 0, 0, -2964633.961, false},
    {0, 0, 2, 0, -569885.876, false},   {2, 0, -2, 0, 246638.316, false},   {2, -1, 0, 0, -205251.95, true},
    {2, 0, 1, 0, -171229.07, false},    {2, -1, -1, 0, -152399.56, true},   {0, 1, -1, 0, -129937.037, true},
    {1, 0, 0, 0, 108977.756, false},    {0, 1, 1, 0, 104975.467, true},     {0, 0, 1, -2, 79625.885, false},
    {0, 1, 0, 0, 48998.34, true},
};

struct ShortSums {
  double meanLongitudeDeg;  // L', reduced, degrees
  double l, b, r;           // 1e-6 degree, 1e-6 degree, metres
};

template <int N>
double Sum(const ShortTerm (&terms)[N], double D, double M, double Mp, double F, double E, bool cosine) {
  double sum = 0.0;
  for (const ShortTerm& t : terms) {
    double theta = t.d * D + t.m * M + t.mp * Mp + t.f * F;
    double v = t.c * (cosine ? std::cos(theta) : std::sin(theta));
    sum += t.e ? v * E : v;
  }
  return sum;
}

ShortSums Series(double T) {
  const double T2 = T * T;
  ShortSums s;
  s.meanLongitudeDeg = std::fmod(218.3164591 + 481267.88134236 * T - 0.0015786 * T2, 360.0);
  const double D = std::fmod(297.8502042 + 445267.1115168 * T - 0.0018819 * T2, 360.0) * kDegToRad;
  const double M = std::fmod(357.5291092 + 35999.0502909 * T - 0.0001536 * T2, 360.0) * kDegToRad;
  const double Mp = std::fmod(134.9634114 + 477198.8676313 * T + 0.008997 * T2, 360.0) * kDegToRad;
  const double F = std::fmod(93.272095 + 483202.0175233 * T - 0.0036539 * T2, 360.0) * kDegToRad;
  const double E = 1.0 - 0.002516 * T;
  s.l = Sum(kLongitude, D, M, Mp, F, E, false);
  s.b = Sum(kLatitude, D, M, Mp, F, E, false);
  s.r = Sum(kDistance, D, M, Mp, F, E, true);
  return s;
}

}  // namespace

namespace {

// Geocentric equatorial place (mean equator and equinox of date, radians)
// and distance in Earth radii; d: days of TT from J2000.0.
void GeocentricPlace(double d, double* alpha, double* delta, double* earthRadii) {
  const double T = d * (1.0 / 36525.0);
  const ShortSums s = Series(T);

  const double lambda = s.meanLongitudeDeg * kDegToRad + (s.l * 1e-6) * kDegToRad;
  const double beta = s.b * 1.7453292519943298e-8;
  // Mean obliquity of date; no nutation: the place is for the mean equinox.
  const double eps = (84381.448 - 46.815 * T - 0.00059 * T * T) / 3600.0 * kDegToRad;

  const double sinEps = std::sin(eps), cosEps = std::cos(eps);
  double a = std::atan2(std::sin(lambda) * cosEps - std::tan(beta) * sinEps, std::cos(lambda));
  if (a < 0.0) a += 2.0 * kPi;
  *alpha = a;
  *delta = std::asin(std::sin(beta) * cosEps + std::cos(beta) * sinEps * std::sin(lambda));
  // The distance series is in metres about a mean of 385000.56 km.
  *earthRadii = (0.001 * s.r + 385000.56) / 6378.14;
}

void StoreHoursDegrees(double x, double y, double z, double* raHours, double* decDegrees) {
  double ra = std::atan2(y, x) * 3.819718634205488;
  if (ra < 0.0) ra += 24.0;
  // atan2 of a tiny negative y can round to exactly 24 after the shift.
  if (ra >= 24.0) ra = 0.0;
  *raHours = ra;
  *decDegrees = std::asin(z / std::sqrt(x * x + y * y + z * z)) * 57.29577951308232;
}

}  // namespace

void ComputeMoonPosition(const Site& site, const Instant& instant, double* raHours, double* decDegrees) {
  const int dTSeconds = static_cast<int>(std::trunc(instant.deltaT));
  const double d = instant.JdTTWholeSeconds() - 2451545.0;
  double alpha = 0, delta = 0, dist = 0;
  GeocentricPlace(d, &alpha, &delta, &dist);

  // The place seen from the site: the geocentric vector (Earth radii) less
  // the site's, on the Earth's ellipsoid at its height. The Earth turns with
  // Universal Time, so the sidereal angle takes the day count without delta
  // T; at the Moon's distance the parallax reaches a degree.
  const double dUT = d - dTSeconds / 86400.0;
  const double TUT = dUT * (1.0 / 36525.0);
  const double theta =
      std::fmod(280.46061837 + 360.98564736629 * dUT + 0.000387933 * TUT * TUT - site.longitudeWestDeg,
                360.0) *
      kDegToRad;
  constexpr double kAxisRatio = 0.99664719;
  const double phi = site.latitudeDeg * kDegToRad;
  const double u = std::atan(kAxisRatio * std::tan(phi));
  const double h = site.heightM / 6378140.0;
  const double rhoSin = kAxisRatio * std::sin(u) + h * std::sin(phi);
  const double rhoCos = std::cos(u) + h * std::cos(phi);
  const double x = std::cos(alpha) * std::cos(delta) * dist - rhoCos * std::cos(theta);
  const double y = std::sin(alpha) * std::cos(delta) * dist - rhoCos * std::sin(theta);
  const double z = std::sin(delta) * dist - rhoSin;
  StoreHoursDegrees(x, y, z, raHours, decDegrees);
}

void ComputeMoonPositionGeocentric(const Instant& instant, double* raHours, double* decDegrees) {
  double alpha = 0, delta = 0, dist = 0;
  GeocentricPlace(instant.JdTTWholeSeconds() - 2451545.0, &alpha, &delta, &dist);
  StoreHoursDegrees(std::cos(alpha) * std::cos(delta), std::sin(alpha) * std::cos(delta), std::sin(delta), raHours,
                    decDegrees);
}

void MoonEclipticAU(double T, double* longitude, double* latitude, double* distance) {
  const ShortSums s = Series(T);
  *longitude = s.meanLongitudeDeg * kDegToRad + std::fmod(s.l * 1e-6, 360.0) * kDegToRad;
  *latitude = std::fmod(s.b * 1e-6, 360.0) * kDegToRad;
  *distance = (0.001 * s.r + 385000.55) / 149597870.0;
}
