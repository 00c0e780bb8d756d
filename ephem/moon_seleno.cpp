// Librations of the Moon, the selenographic Sun and sunrise and sunset at
// lunar features.
#include "ephem/moon_seleno.h"

#include <cmath>

#include "astro/busy.h"
#include "ephem/moon_short.h"
#include "ephem/sun.h"

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kArcsecToRad = 4.848136811095361e-6;
// Inclination of the mean lunar equator to the ecliptic, 1.54242 degrees.
constexpr double kLunarEquatorInclination = 0.02692030744861094;
// Mean rate of the colongitude, degrees per day.
constexpr double kColongitudeRate = 12.19075;
// A sunrise or sunset search that runs further than this from its start
// (days) has lost the event: features near a lunar pole.
constexpr double kMaxEventDistanceDays = 40.0;

}  // namespace

void MoonLibration(double jd, double longitude, double latitude, double* lOpt, double* bOpt, double* lPhys,
                   double* bPhys) {
  const double T = (jd - 2451545.0) * (1.0 / 36525.0);
  const double T2 = T * T, T3 = T2 * T, T4 = T3 * T;
  const double Lp = std::fmod(218.3164477 + 481267.88123421 * T - 0.0015786 * T2 + T3 * (1.0 / 538841.0) -
                                  T4 * (1.0 / 65194000.0),
                              360.0);
  const double D = std::fmod(297.8501921 + 445267.1114034 * T - 0.0018819 * T2 + T3 * (1.0 / 545868.0) -
                                 T4 * (1.0 / 113065000.0),
                             360.0) *
                   kDegToRad;
  const double M = std::fmod(357.5291092 + 35999.0502909 * T - 0.0001536 * T2 + T3 * (1.0 / 24490000.0), 360.0) *
                   kDegToRad;
  const double Mp = std::fmod(134.9633964 + 477198.8675055 * T + 0.0087414 * T2 + T3 * (1.0 / 69699.0) -
                                  T4 * (1.0 / 14712000.0),
                              360.0) *
                    kDegToRad;
  const double F = std::fmod(93.272095 + 483202.0175233 * T - 0.0036539 * T2 - T3 * (1.0 / 3526000.0) +
                                 T4 * (1.0 / 863310000.0),
                             360.0) *
                   kDegToRad;
  const double Om = std::fmod(125.0445479 - 1934.1362891 * T + 0.0020754 * T2 + T3 * (1.0 / 467441.0) -
                                  T4 * (1.0 / 60616000.0),
                              360.0) *
                    kDegToRad;
  const double L = 280.4665 + 36000.7698 * T;

  // Nutation in longitude, low precision.
  const double dPsi = (-17.2 * std::sin(Om) - 1.32 * std::sin(2.0 * L * kDegToRad) -
                       0.23 * std::sin(2.0 * Lp * kDegToRad) + 0.21 * std::sin(2.0 * Om)) *
                      kArcsecToRad;

  // Optical libration.
  const double lambda = longitude * kDegToRad, beta = latitude * kDegToRad;
  const double sinI = std::sin(kLunarEquatorInclination), cosI = std::cos(kLunarEquatorInclination);
  const double W = lambda - dPsi - Om;
  const double sinW = std::sin(W), cosW = std::cos(W);
  const double sinB = std::sin(beta), cosB = std::cos(beta);
  const double A = std::atan2(sinW * cosB * cosI - sinB * sinI, cosW * cosB);
  const double lo = A - F;
  const double bo = std::asin(-sinW * cosB * sinI - sinB * cosI);

  // Physical libration (degrees).
  const double K1 = (119.75 + 131.849 * T) * kDegToRad;
  const double K2 = (72.56 + 20.186 * T) * kDegToRad;
  const double E = 1.0 - 0.002516 * T - 0.0000074 * T2;
  const double rho = -0.02752 * std::cos(Mp) - 0.02245 * std::sin(F) + 0.00684 * std::cos(Mp - 2.0 * F) -
                     0.00293 * std::cos(2.0 * F) - 0.00085 * std::cos(2.0 * F - 2.0 * D) -
                     0.00054 * std::cos(Mp - 2.0 * D) - 0.00020 * std::sin(Mp + F) -
                     0.00020 * std::cos(Mp + 2.0 * F) - 0.00020 * std::cos(Mp - F) +
                     0.00014 * std::cos(Mp + 2.0 * F - 2.0 * D);
  const double sigma = -0.02816 * std::sin(Mp) + 0.02244 * std::cos(F) - 0.00682 * std::sin(Mp - 2.0 * F) -
                       0.00279 * std::sin(2.0 * F) - 0.00083 * std::sin(2.0 * F - 2.0 * D) +
                       0.00069 * std::sin(Mp - 2.0 * D) + 0.00040 * std::cos(Mp + F) -
                       0.00025 * std::sin(2.0 * Mp) - 0.00023 * std::sin(Mp + 2.0 * F) +
                       0.00020 * std::cos(Mp - F) + 0.00019 * std::sin(Mp - F) +
                       0.00013 * std::sin(Mp + 2.0 * F - 2.0 * D) - 0.00010 * std::cos(Mp - 3.0 * F);
  const double tau = 0.02520 * E * std::sin(M) + 0.00473 * std::sin(2.0 * Mp - 2.0 * F) -
                     0.00467 * std::sin(Mp) + 0.00396 * std::sin(K1) + 0.00276 * std::sin(2.0 * Mp - 2.0 * D) +
                     0.00196 * std::sin(Om) - 0.00183 * std::cos(Mp - F) + 0.00115 * std::sin(Mp - 2.0 * D) -
                     0.00096 * std::sin(Mp - D) + 0.00046 * std::sin(2.0 * F - 2.0 * D) -
                     0.00039 * std::sin(Mp - F) - 0.00032 * std::sin(Mp - M - D) +
                     0.00027 * std::sin(2.0 * Mp - M - 2.0 * D) + 0.00023 * std::sin(K2) -
                     0.00014 * std::sin(2.0 * D) + 0.00014 * std::cos(2.0 * Mp - 2.0 * F) -
                     0.00012 * std::sin(Mp - 2.0 * F) - 0.00012 * std::sin(2.0 * Mp) +
                     0.00011 * std::sin(2.0 * Mp - 2.0 * M - 2.0 * D);
  const double rhoR = rho * kDegToRad, sigmaR = sigma * kDegToRad, tauR = tau * kDegToRad;

  const double lp = -tauR + (rhoR * std::cos(A) + sigmaR * std::sin(A)) * std::tan(bo);
  const double bp = sigmaR * std::cos(A) - rhoR * std::sin(A);

  *lOpt = lo * kRadToDeg;
  *bOpt = bo * kRadToDeg;
  *lPhys = lp * kRadToDeg;
  *bPhys = bp * kRadToDeg;
}

int MoonSelenographicSun(double jd, double* l0, double* b0, double* colongitude) {
  const double T = (jd - 2451545.0) * (1.0 / 36525.0);
  double lon = 0.0, lat = 0.0, dist = 0.0;
  MoonEclipticAU(T, &lon, &lat, &dist);
  const double lambda = std::fmod(lon * kRadToDeg, 360.0);
  const double beta = std::fmod(lat * kRadToDeg, 360.0);
  double sunLon = 0.0, sunLat = 0.0, sunDist = 0.0;
  SunPositionVSOP(T, &sunLon, &sunLat, &sunDist);
  const double lambda0 = std::fmod(sunLon * kRadToDeg, 360.0);

  // Heliocentric direction of the Moon, degrees.
  const double ratio = dist / sunDist;
  const double lambdaH =
      lambda0 + 180.0 + ratio * 57.296 * std::cos(beta * kDegToRad) * std::sin((lambda0 - lambda) * kDegToRad);
  const double betaH = ratio * beta;

  double lo = 0.0, bo = 0.0, lp = 0.0, bp = 0.0;
  MoonLibration(jd, lambdaH, betaH, &lo, &bo, &lp, &bp);
  const double l = std::fmod(lo + lp, 360.0);
  *l0 = l;
  *b0 = std::fmod(bo + bp, 360.0);
  *colongitude = std::fmod(450.0 - l, 360.0);
  return 1;
}

double MoonFeatureSunAltitude(double jd, double featureLongitude, double featureLatitude) {
  double l0 = 0.0, b0 = 0.0, c0 = 0.0;
  MoonSelenographicSun(jd, &l0, &b0, &c0);
  const double b = b0 * kDegToRad, theta = featureLatitude * kDegToRad;
  const double s =
      std::sin(b) * std::sin(theta) + std::cos(b) * std::cos(theta) * std::sin((c0 + featureLongitude) * kDegToRad);
  // Rounding can lift the sum a hair above 1 at the subsolar point.
  return std::asin(s > 1.0 ? 1.0 : (s < -1.0 ? -1.0 : s)) * kRadToDeg;
}

double MoonFeatureSunEvent(double jd, double featureLongitude, double featureLatitude, int rising) {
  const double start = jd;
  const double k = 1.0 / (std::cos(featureLatitude * kDegToRad) * kColongitudeRate);
  bool found = false;
  for (int step = 0; step < kMoonFeatureEventMaxSteps; ++step) {
    BusyStep();
    const double h = MoonFeatureSunAltitude(jd, featureLongitude, featureLatitude);
    jd = rising ? jd - k * h : jd + k * h;
    if (!std::isfinite(jd) || std::fabs(jd - start) > kMaxEventDistanceDays) break;
    if (std::fabs(h) <= 0.001) {
      found = true;
      break;
    }
  }
  BusyEnd();
  return found ? jd : start;
}

double MoonFeatureSunrise(double jd, double featureLongitude, double featureLatitude) {
  return MoonFeatureSunEvent(jd, featureLongitude, featureLatitude, 1);
}

double MoonFeatureSunset(double jd, double featureLongitude, double featureLatitude) {
  return MoonFeatureSunEvent(jd, featureLongitude, featureLatitude, 0);
}
