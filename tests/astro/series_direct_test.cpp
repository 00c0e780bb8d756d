// The series of the astrometry pipelines against their direct evaluation
// with a sine and cosine per term, as they were summed before the arguments
// came by angle addition: the Earth from the solar series at its three
// instants, the planets' periodic terms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "astro/planets.h"
#include "astro/planettables.h"
#include "astro/precnut.h"
#include "astro/seriestrig.h"
#include "astro/sidereal.h"
#include "astro/statevec.h"

namespace {

constexpr double kArcsecPerRad = 206264.80624709636;
constexpr double kC = 173.14463348;  // AU/day

// Heliocentric Earth, J2000.0, from the geocentric Sun of the series.
void EarthDirect(double jd, double out[3]) {
  double ra, dec, dist, v[3], p[3];
  SunRADecSeries(jd, &ra, &dec, &dist);
  RADecToVector(ra, dec, dist, v);
  Precession(jd, v, 2451545.0, p);
  for (int i = 0; i < 3; ++i) out[i] = -p[i];
}

TEST(SeriesByMultiples, EarthMatchesTheDirectSolarSeries) {
  // Position within 1e-6 arc second seen from 1 AU; velocity within what
  // moves the aberration by 1e-6 arc second.
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> date(2378496.5, 2524593.5);  // 1800 .. 2200
  double worstPos = 0.0, worstVel = 0.0;
  for (int n = 0; n < 10000; ++n) {
    const double jd = date(rng);
    double p[3], v[3], before[3], mid[3], after[3];
    ASSERT_EQ(PlanetStateVector(jd, 3, 1, p, v), 0);
    EarthDirect(jd - 0.1, before);
    EarthDirect(jd, mid);
    EarthDirect(jd + 0.1, after);
    for (int i = 0; i < 3; ++i) {
      worstPos = std::max(worstPos, std::fabs(p[i] - mid[i]));
      worstVel = std::max(worstVel, std::fabs(v[i] - (after[i] - before[i]) * 5.0));
    }
  }
  EXPECT_LT(worstPos * kArcsecPerRad, 1e-6);
  EXPECT_LT(worstVel / kC * kArcsecPerRad, 1e-6);
}


// ---- the planets' periodic terms, direct ----------------------------------------

constexpr double kGauss = 0.01720209895;
constexpr double kArcsecToRad = 4.84813681109536e-6;
constexpr double kSinEps = 0.3977771559319137;
constexpr double kCosEps = 0.9174820620691818;
constexpr double kTwoPi = 6.283185307179586;

double ElementAngle(const double row[3], double t) {
  return (3600.0 * row[0] + (row[1] + row[2] * t) * t) * kArcsecToRad;
}

void PlanetDirect(double dateA, double dateB, int index, double* pv, double* longitude,
                        double* latitude, double* radius) {
  if (static_cast<unsigned>(index) > 7u) return;
  const int p = index;
  const double t = ((dateA - 2451545.0) + dateB) / 365250.0;

  double a = kPlanetA[p][0] + (kPlanetA[p][1] + kPlanetA[p][2] * t) * t;
  double L = ElementAngle(kPlanetDlm[p], t);
  const double e = kPlanetE[p][0] + (kPlanetE[p][1] + kPlanetE[p][2] * t) * t;
  const double peri = AngleRangePi(ElementAngle(kPlanetPi[p], t));
  const double incl = ElementAngle(kPlanetDinc[p], t);
  const double node = AngleRangePi(ElementAngle(kPlanetOmega[p], t));

  const double mu = 0.3595362 * t;
  for (int k = 0; k < 8; ++k) {
    double arga = kPlanetKp[p][k] * mu;
    double argl = kPlanetKq[p][k] * mu;
    a += (kPlanetCa[p][k] * std::cos(arga) + kPlanetSa[p][k] * std::sin(arga)) * 1e-7;
    L += (kPlanetCl[p][k] * std::cos(argl) + kPlanetSl[p][k] * std::sin(argl)) * 1e-7;
  }
  {
    double arga = kPlanetKp[p][8] * mu;
    a += t * (kPlanetCa[p][8] * std::cos(arga) + kPlanetSa[p][8] * std::sin(arga)) * 1e-7;
  }
  for (int k = 8; k < 10; ++k) {
    double argl = kPlanetKq[p][k] * mu;
    L += t * (kPlanetCl[p][k] * std::cos(argl) + kPlanetSl[p][k] * std::sin(argl)) * 1e-7;
  }
  L = std::fmod(L, kTwoPi);

  // Kepler's equation by Newton steps, at most 10.
  const double M = L - peri;
  double E = M + e * std::sin(M);
  for (int k = 0; k < 10; ++k) {
    double dE = (M - E + e * std::sin(E)) / (1.0 - e * std::cos(E));
    E += dE;
    if (std::fabs(dE) <= 1e-12) break;
  }

  const double nu = 2.0 * std::atan2(std::sqrt((1.0 + e) / (1.0 - e)) * std::sin(E / 2.0), std::cos(E / 2.0));
  const double r = a * (1.0 - e * std::cos(E));
  const double v = kGauss * std::sqrt((1.0 + 1.0 / kPlanetAmas[p]) / (a * a * a));

  const double u = nu + L - M - node;
  if (longitude) *longitude = std::atan2(std::sin(u) * std::cos(incl), std::cos(u)) + node;
  if (latitude) *latitude = std::asin(std::sin(incl) * std::sin(u));
  if (radius) *radius = r;

  if (pv) {
    const double s = std::sin(incl / 2.0), c = std::cos(incl / 2.0);
    const double P = s * std::sin(node), Q = s * std::cos(node);
    const double w = nu + peri;
    const double S = std::sin(w), C = std::cos(w);
    const double m = 2.0 * (P * C - Q * S);
    const double f = a / std::sqrt(1.0 - e * e);
    const double Ms = (e * std::sin(peri) + S) * f;
    const double Mc = (e * std::cos(peri) + C) * f;
    const double x = r * (C - m * P), y = r * (S + m * Q), z = -r * m * c;
    const double xd = v * ((2.0 * P * P - 1.0) * Ms + 2.0 * P * Q * Mc);
    const double yd = v * ((1.0 - 2.0 * Q * Q) * Mc - 2.0 * P * Q * Ms);
    const double zd = 2.0 * v * c * (P * Ms + Q * Mc);
    pv[0] = x;
    pv[1] = y * kCosEps - z * kSinEps;
    pv[2] = y * kSinEps + z * kCosEps;
    pv[3] = xd;
    pv[4] = yd * kCosEps - zd * kSinEps;
    pv[5] = yd * kSinEps + zd * kCosEps;
  }
}

TEST(SeriesByMultiples, PlanetsMatchTheDirectPeriodicTerms) {
  // Position within 1e-6 arc second seen from 1 AU, velocity to a like part;
  // the heliocentric longitude, latitude and radius to the same.
  std::mt19937_64 rng(4);
  std::uniform_real_distribution<double> date(2378496.5, 2524593.5);
  double worstPos = 0.0, worstVel = 0.0, worstAngle = 0.0;
  for (int n = 0; n < 10000; ++n) {
    const double jd = date(rng);
    for (int planet = 0; planet < 8; ++planet) {
      double pv[6], lon = 0, lat = 0, r = 0, pv0[6], lon0 = 0, lat0 = 0, r0 = 0;
      PlanetHeliocentric(jd, 0.0, planet, pv, &lon, &lat, &r);
      PlanetDirect(jd, 0.0, planet, pv0, &lon0, &lat0, &r0);
      for (int i = 0; i < 3; ++i) {
        worstPos = std::max(worstPos, std::fabs(pv[i] - pv0[i]));
        worstVel = std::max(worstVel, std::fabs(pv[i + 3] - pv0[i + 3]));
      }
      worstPos = std::max(worstPos, std::fabs(r - r0));
      worstAngle = std::max({worstAngle, std::fabs(std::remainder(lon - lon0, kTwoPi)), std::fabs(lat - lat0)});
    }
  }
  EXPECT_LT(worstPos * kArcsecPerRad, 1e-6);
  EXPECT_LT(worstVel / kC * kArcsecPerRad, 1e-6);
  EXPECT_LT(worstAngle * kArcsecPerRad, 1e-6);
}

}  // namespace

// The series' sine and cosine against the library's over the arguments the
// solar series reaches from 1800 to 2200 (up to about 16,000 radians) and
// the quadrant edges.
TEST(SeriesByMultiples, SeriesSinCosMatchesTheLibrary) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> wide(-16000.0, 16000.0);
  double worst = 0.0;
  auto check = [&](double x) {
    double s = 0.0, c = 0.0;
    SeriesSinCos(x, &s, &c);
    worst = std::max({worst, std::fabs(s - std::sin(x)), std::fabs(c - std::cos(x))});
  };
  for (int i = 0; i < 200000; ++i) check(wide(rng));
  for (int k = -8; k <= 8; ++k)
    for (double d : {-1e-12, 0.0, 1e-12, 0.785398163397448, -0.785398163397448}) check(k * 1.5707963267948966 + d);
  EXPECT_LT(worst, 1e-15);
}

