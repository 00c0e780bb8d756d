// Apparent geocentric Moon from the long lunar series.
#include "ephem/moon_apparent.h"

#include <cmath>

#include "astro/precnut.h"
#include "ephem/bodies.h"
#include "ephem/moon_elp.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;
constexpr double kKmPerAU = 149597870.0;

}  // namespace

void MoonApparentRaDec(BodyData* out, double T, double* eclipticLongitude, double* eclipticLatitude) {
  const double T2 = T * T;
  const double T3 = T2 * T;

  double dPsi = 0.0, dEps = 0.0;
  NutationSeries(T, &dPsi, &dEps);
  const double eps = (84381.448 - 46.815 * T - 0.00059 * T2 + 0.001813 * T3 + dEps) / 3600.0 * kDegToRad;

  double lambda = 0.0, beta = 0.0, delta = 0.0;
  MoonPositionELP(T, &lambda, &beta, &delta);
  lambda += dPsi / 3600.0 * kDegToRad;

  out->distance = delta;
  const double sinEps = std::sin(eps), cosEps = std::cos(eps);
  const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
  const double sinBeta = std::sin(beta), cosBeta = std::cos(beta);
  double ra = std::atan2(sinLambda * cosEps - sinBeta / cosBeta * sinEps, cosLambda);
  if (ra < 0.0) ra += 2.0 * kPi;
  out->ra = ra;
  out->dec = std::asin(sinBeta * cosEps + cosBeta * sinEps * sinLambda);
  if (eclipticLongitude) *eclipticLongitude = lambda;
  if (eclipticLatitude) *eclipticLatitude = beta;
}

void MoonApparentPlace(BodyData* out, double T, double sunLongitude) {
  const double T2 = T * T;
  const double T3 = T2 * T;
  const double T4 = T3 * T;

  double lambda = 0.0, beta = 0.0;
  MoonApparentRaDec(out, T, &lambda, &beta);
  const double delta = out->distance;

  // Mean anomalies of the Sun and the Moon for the phase angle (degrees).
  const double sunAnomaly = 357.5291092 + 35999.0502909 * T - 0.0001536 * T2 + T3 / 24490000.0;
  const double moonAnomaly =
      134.9633964 + 477198.8675055 * T + 0.0087414 * T2 + T3 / 69699.0 - T4 / 14712000.0;

  // Elongation and phase angle, degrees. The acos argument is a product of
  // two cosines, so it stays within [-1, 1].
  const double psi = std::acos(std::cos(beta) * std::cos(lambda - sunLongitude)) * kRadToDeg;
  const double i = 180.0 - psi -
                   0.1468 * (1.0 - 0.0549 * std::sin(moonAnomaly * kDegToRad)) * std::sin(psi * kDegToRad) /
                       (1.0 - 0.0167 * std::sin(sunAnomaly * kDegToRad));
  out->placeIllumination = (1.0 + std::cos(i * kDegToRad)) / 2.0;
  out->magnitude = -12.73 + 0.026 * std::fabs(i) + 0.000000004 * i * i * i * i;
  // 716946800 arcsec km over the distance in km, in arc minutes.
  out->diameter = 716946800.0 / (delta * kKmPerAU) / 60.0;
}
