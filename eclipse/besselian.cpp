// Besselian elements and their polynomials.
#include "eclipse/besselian.h"

#include <cmath>

#include "astro/calendar.h"
#include "astro/leastsq.h"
#include "astro/precnut.h"
#include "ephem/bodies.h"
#include "ephem/moon_apparent.h"
#include "ephem/sun.h"

BesselianSample besselianSample{};
BesselianPolynomialSet besselianSet{};

namespace {

constexpr double kRadToDeg = 57.29577951308232;
constexpr double kEarthRadiiPerAU = 23454.779920164812;
constexpr double kSunSemidiameterAt1AU = 0.004652417528031441;  // 959.63"
constexpr double kSolarParallax = 4.2635232641020645e-5;        // 8.794"
constexpr double kMoonRadius = 0.2725076;                       // Earth radii
// The umbral cone takes the smaller radius of the published eclipse
// predictions: the mean radius of the valleys of the lunar limb, through
// which the Sun still shines at the second and third contacts.
constexpr double kMoonUmbralRadius = 0.272281;
constexpr double kCenturiesPerDay = 2.7378507871321012e-5;

}  // namespace

void BesselianElements(BesselianSample* sample, int year, int month, int day, int hour, int minute, int second) {
  const double jd = DateTimeToJD(year, month, day, hour, minute, second, 0);
  const double T = (jd - 2451545.0) * kCenturiesPerDay;

  BodyData sun{};
  BodyData moon{};
  SunApparentPlace(&sun, T);
  MoonApparentPlace(&moon, T, 0.0);
  const double as = sun.ra, ds = sun.dec, rs = sun.distance;
  const double am = moon.ra, dm = moon.dec, rm = moon.distance;

  // Direction of the shadow axis (from the Moon towards the Sun).
  const double b = rm / rs;
  const double gx = std::cos(ds) * std::cos(as) - b * std::cos(dm) * std::cos(am);
  const double gy = std::cos(ds) * std::sin(as) - b * std::cos(dm) * std::sin(am);
  const double gz = std::sin(ds) - b * std::sin(dm);
  const double a = std::atan2(gy, gx);
  const double gxy = std::hypot(gx, gy);
  const double d = std::atan2(gz, gxy);
  const double g = std::hypot(gxy, gz);

  const double sind = std::sin(d), cosd = std::cos(d);
  const double x = rm * std::cos(dm) * std::sin(am - a) * kEarthRadiiPerAU;
  const double y = rm * (std::sin(dm) * cosd - std::cos(dm) * sind * std::cos(am - a)) * kEarthRadiiPerAU;
  const double z = rm * (std::sin(dm) * sind + std::cos(dm) * cosd * std::cos(am - a)) * kEarthRadiiPerAU;

  const double f1 = std::asin((std::sin(kSunSemidiameterAt1AU) + kMoonRadius * std::sin(kSolarParallax)) / (g * rs));
  const double f2 =
      std::asin((std::sin(kSunSemidiameterAt1AU) - kMoonUmbralRadius * std::sin(kSolarParallax)) / (g * rs));

  // Greenwich sidereal time for a universal time equal to the given time.
  const double T0 = (DateTimeToJD(year, month, day, 0, 0, 0, 0) - 2451545.0) / 36525.0;
  const double gmst0 =
      100.46061837 + 36000.770053608 * T0 + 0.000387933 * T0 * T0 - T0 * T0 * T0 / 38710000.0;
  double dpsi = 0.0, deps = 0.0;
  NutationSeries(T, &dpsi, &deps);
  const double eps0 = 84381.448 - 46.8150 * T - 0.00059 * T * T + 0.001813 * T * T * T;  // arcseconds
  const double eps = (eps0 + deps) / 3600.0 / kRadToDeg;
  const double hours = hour + minute / 60.0 + second / 3600.0;

  sample->x = x;
  sample->y = y;
  sample->d = d;
  sample->mu = gmst0 + 15.04106864025 * hours + dpsi * std::cos(eps) / 3600.0 - a * kRadToDeg;
  sample->f1 = f1;
  sample->f2 = f2;
  sample->l1 = z * std::sin(f1) + kMoonRadius;
  sample->l2 = z * std::sin(f2) - kMoonUmbralRadius;
}

int BesselianPolynomials(BesselianPolynomialSet* set, int year, int month, int day, int hour) {
  double tau[9], xs[9], ys[9], ds[9], mus[9], l1s[9], l2s[9];
  double tanF1 = 0.0, tanF2 = 0.0;
  for (int i = -4; i <= 4; ++i) {
    const int k = i + 4;
    BesselianElements(&besselianSample, year, month, day, hour, 60 * i, 0);
    tau[k] = i;
    xs[k] = besselianSample.x;
    ys[k] = besselianSample.y;
    ds[k] = besselianSample.d * kRadToDeg;
    mus[k] = besselianSample.mu;
    // The axis right ascension comes from atan2 and jumps by a turn when it
    // crosses 12 h; keep mu continuous so that the linear fit holds.
    if (k > 0) {
      while (mus[k] - mus[k - 1] > 180.0) mus[k] -= 360.0;
      while (mus[k] - mus[k - 1] < -180.0) mus[k] += 360.0;
    }
    l1s[k] = besselianSample.l1;
    l2s[k] = besselianSample.l2;
    if (i == 0) {
      tanF1 = std::tan(besselianSample.f1);
      tanF2 = std::tan(besselianSample.f2);
    }
  }

  BesselianPolynomialSet fit{};
  double l1Fit[4], l2Fit[4];
  const int ok = PolyFit(tau, xs, fit.x, 9, 4) && PolyFit(tau, ys, fit.y, 9, 4) && PolyFit(tau, ds, fit.d, 9, 3) &&
                 PolyFit(tau, mus, fit.mu, 9, 2) && PolyFit(tau, l1s, l1Fit, 9, 4) && PolyFit(tau, l2s, l2Fit, 9, 4);
  if (!ok) return 0;
  for (int i = 0; i < 3; ++i) {
    fit.l1[i] = l1Fit[i];
    fit.l2[i] = l2Fit[i];
  }
  fit.t0 = hour;
  fit.mu[0] = std::fmod(fit.mu[0], 360.0);
  fit.tanF1 = tanF1;
  fit.tanF2 = tanF2;
  *set = fit;
  return 1;
}

double BesselX(const BesselianPolynomialSet* s, double t) { return s->x[0] + t * (s->x[1] + t * (s->x[2] + t * s->x[3])); }
double BesselY(const BesselianPolynomialSet* s, double t) { return s->y[0] + t * (s->y[1] + t * (s->y[2] + t * s->y[3])); }
double BesselXDot(const BesselianPolynomialSet* s, double t) { return s->x[1] + t * (2.0 * s->x[2] + 3.0 * t * s->x[3]); }
double BesselYDot(const BesselianPolynomialSet* s, double t) { return s->y[1] + t * (2.0 * s->y[2] + 3.0 * t * s->y[3]); }
double BesselD(const BesselianPolynomialSet* s, double t) { return s->d[0] + t * (s->d[1] + t * s->d[2]); }
double BesselMu(const BesselianPolynomialSet* s, double t) { return s->mu[0] + t * s->mu[1]; }
double BesselL1(const BesselianPolynomialSet* s, double t) { return s->l1[0] + t * (s->l1[1] + t * s->l1[2]); }
double BesselL2(const BesselianPolynomialSet* s, double t) { return s->l2[0] + t * (s->l2[1] + t * s->l2[2]); }
