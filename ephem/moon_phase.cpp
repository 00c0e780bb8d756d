// Moon phase and age by a compact Sun and Moon counted from 1980 January 0.0.
#include "ephem/moon_phase.h"

#include <cmath>


namespace {

constexpr double kDegToRad = 0.0174532925199433;
constexpr double kEpochJD = 2444238.5;  // 1980 January 0.0
constexpr double kSunEccentricity = 0.016718;

}  // namespace

double DayFractionToJD(int year, int month, double day) {
  if (month < 3) {
    year -= 1;
    month += 12;
  }
  int b = 0;
  if (year > 1582 || (year == 1582 && month > 10) || (year == 1582 && month == 10 && day >= 15.0)) {
    int a = year / 100;
    b = 2 - a + a / 4;
  }
  const int c = static_cast<int>(std::trunc(365.25 * year));
  const int dm = static_cast<int>(std::trunc(30.6001 * (month + 1)));
  return static_cast<double>(c + dm + b) + day + 1720994.5;
}

double SunLongitudeEpoch1980(double D) {
  double n = D * 0.9856473320990837;
  n -= 360.0 * std::trunc(n / 360.0);
  double m = n - 3.762863;
  if (m < 0.0) m += 360.0;
  m *= kDegToRad;
  // Kepler's equation by Newton's method; the last correction is applied.
  double e = m;
  for (int pass = 0; pass < 50; ++pass) {
    const double delta = e - kSunEccentricity * std::sin(e) - m;
    e -= delta / (1.0 - kSunEccentricity * std::cos(e));
    if (std::fabs(delta) < 1e-8) break;
  }
  const double nu = std::atan(1.01686011182 * std::tan(e / 2.0)) * 114.59155902616465;
  double lambda = nu + 282.596403;
  lambda -= 360.0 * std::trunc(lambda / 360.0);
  return lambda;
}

double MoonLongitudeEpoch1980(double D, double sunLongitude) {
  double ms = D * 0.985647332099 - 3.762863;
  if (ms < 0.0) ms += 360.0;
  double l = D * 13.176396 + 64.975464;
  l -= 360.0 * std::trunc(l / 360.0);
  if (l < 0.0) l += 360.0;
  double mm = l - D * 0.1114041 - 349.383063;
  mm -= 360.0 * std::trunc(mm / 360.0);
  const double ev = 1.2739 * std::sin((2.0 * (l - sunLongitude) - mm) * kDegToRad);
  const double ae = 0.1858 * std::sin(ms * kDegToRad);
  const double a3 = 0.37 * std::sin(ms * kDegToRad);
  const double mmc = (ev - ae - a3) + mm;
  const double ec = 6.2886 * std::sin(mmc * kDegToRad);
  const double a4 = 0.214 * std::sin(2.0 * mmc * kDegToRad);
  const double lp = ec + ev - ae + a4 + l;
  const double v = 0.6583 * std::sin(2.0 * (lp - sunLongitude) * kDegToRad);
  return v + lp;
}

double MoonPhase(double jdUT, int* ageDays) {
  const double D = jdUT - kEpochJD;
  const double sun = SunLongitudeEpoch1980(D);
  const double moon = MoonLongitudeEpoch1980(D, sun);
  const double a = moon - sun;
  double n = std::fmod(a, 360.0);
  while (n < 0.0) n += 360.0;
  while (n > 360.0) n -= 360.0;
  *ageDays = static_cast<int>(n * 0.08055555555555556);
  return (1.0 - std::cos(a * kDegToRad)) * 0.5;
}
