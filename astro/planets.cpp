// Planets by mean elements with perturbations (Simon et al. 1994).
#include "astro/planets.h"

#include <cmath>

#include "astro/planettables.h"
#include "astro/sidereal.h"

namespace {
constexpr double kGauss = 0.01720209895;             // Gaussian gravitational constant
constexpr double kArcsecToRad = 4.84813681109536e-6;
constexpr double kSinEps = 0.3977771559319137;       // J2000.0 obliquity
constexpr double kCosEps = 0.9174820620691818;
constexpr double kTwoPi = 6.283185307179586;

// Angle of a [8][3] row in radians: 3600 c0 + c1 t + c2 t^2 arcseconds.
double ElementAngle(const double row[3], double t) {
  return (3600.0 * row[0] + (row[1] + row[2] * t) * t) * kArcsecToRad;
}
}  // namespace

void PlanetHeliocentric(double dateA, double dateB, int index, double* pv, double* longitude,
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
