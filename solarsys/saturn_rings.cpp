/*
 * Places five moons of Saturn around the disk and gives the ring tilt at a local date and time.
 * SaturnRingsAt builds a Julian date, finds Saturn's apparent right ascension and declination, and
 * turns them into the ring-plane angles B and U. It then sets each moon on a circle in that plane
 * seen at B, with a phase angle for each. SaturnRingCell bins the tilt, and SaturnMoonDiskCode
 * reads a moon's event code from the finished scene.
 */
#include "solarsys/saturn_rings.h"

#include <cmath>

#include "solarsys/jupiter_moons.h"

namespace {

constexpr double kRad = 0.017453292519943295;
constexpr double kPi = 3.141592653589793;
constexpr double kRadius[kSaturnRingMoons] = {4.1, 5.08, 6.51, 9.09, 21.1};
constexpr double kC[kSaturnRingMoons] = {187.76, 355.32, 191.71, 101.37, 271.66};
constexpr double kN[kSaturnRingMoons] = {124.126763, 322.62375, 114.885173, 80.467853, 225.475797};
constexpr double kM[kSaturnRingMoons] = {9596160, 6964920, 4804200, 2910600, 824400};

double Asin(double x) { return std::atan(x / std::sqrt(1.0 - x * x)); }

}  // namespace

double NormalizeRadians(double x) {
  const double f = 0.15915494309189535;
  // Positive angles keep the fractional turn; negative ones add whole turns, so -0.5 becomes 2π -
  // 0.5 and -2π becomes 0.
  if (x > 0) return (x * f - std::floor(x * f)) * 2.0 * kPi;
  return x + std::ceil(std::fabs(x * f)) * 2.0 * kPi;
}

void SaturnRingsAt(int year, int month, int day, int hour, int minute, int zoneMinutes, double deltaT,
                   SaturnRingScene* out) {
  // Local time minus the zone gives UT; deltaT, in seconds, is turned into days.
  const double jd = JulianDayGregorian(year, month, day) + hour / 24.0 + (minute - zoneMinutes) / 1440.0 +
                    deltaT * 1.1574074074074073e-05;
  const double T = (jd - 2415020.0) / 36525.0;
  // The large rates (36000, 1080 and kM) make whole turns over whole centuries, so multiplying
  // them by the fraction f rather than T drops those turns first and keeps precision.
  const double f = T - std::floor(T);
  const double F = 36000.0 * f;
  const double M = (358.47583 + F - 0.95025 * T) * kRad;
  const double eps = (23.452294 - 0.0130125 * T) * kRad;
  const double MS = (175.46622 + 141.55147 * T + 1080.0 * f) * kRad;
  const double lS = (266.564 + 143.509884 * T + 1080.0 * f) * kRad + 0.11178 * std::sin(MS) +
                    0.0039046151250000005 * std::sin(2 * MS);
  const double nodeS = (112.79 + 0.87 * T) * kRad;
  const double lE = (99.697 + 0.76892 * T + F) * kRad + 0.0335 * std::sin(M) + 0.00035070312500000005 * std::sin(2 * M);
  const double LE = NormalizeRadians(lE), LS = NormalizeRadians(lS);
  const double delta = std::sqrt(92.29319023400902 - 19.109494 * std::cos(LE - LS));
  const double lambda = LS - Asin(std::sin(LE - LS) / delta);
  const double beta = 0.04345869837465881 * std::sin(lS - nodeS) / delta * 9.554747;
  const double alpha =
      std::atan2(std::sin(lambda) * std::cos(eps) - std::tan(beta) * std::sin(eps), std::cos(lambda));
  const double dec = std::asin(std::sin(lambda) * std::cos(beta) * std::sin(eps) + std::sin(beta) * std::cos(eps));
  const double tau = delta * 1.582572709324914e-07;
  const double i0 = 0.4900884539600077;
  const double node0 = (168.12 + 1.4 * T) * kRad;
  const double c = std::cos(i0) * std::cos(eps) - std::cos(node0) * std::sin(i0) * std::sin(eps);
  // For positive c, atan of sqrt(1 - c²) / c is arccos(c).
  const double I = std::atan(std::sqrt(1.0 - c * c) / c);
  const double N = std::atan(std::sin(node0) * std::sin(i0) /
                             (std::cos(node0) * std::sin(i0) * std::cos(eps) + std::cos(i0) * std::sin(eps))) +
                   kPi;
  const double D = std::atan(std::sin(node0) * std::sin(eps) /
                             (std::cos(node0) * std::cos(i0) * std::sin(eps) + std::sin(i0) * std::cos(eps)));
  const double B = Asin(std::sin(alpha - N) * std::cos(dec) * std::sin(I) - std::sin(dec) * std::cos(I));
  const double U = std::atan2(std::sin(alpha - N) * std::cos(dec) * std::cos(I) + std::sin(dec) * std::sin(I),
                              std::cos(alpha - N) * std::cos(dec));
  // Tilt is signed, in degrees; SaturnRingCell uses only its magnitude.
  out->tilt = B * 57.29577951308232;
  // The moons' time is moved back by tau, a multiple of delta, in both T and its fraction.
  const double T1 = T - tau, f1 = f - tau;
  for (int k = 0; k < kSaturnRingMoons; ++k) {
    const double L = NormalizeRadians((kC[k] + kN[k] * T1 + kM[k] * f1) * kRad - node0 + D);
    // Each moon moves on a circle of kRadius in the ring plane, foreshortened in y by sin B.
    out->x[k] = kRadius[k] * std::sin(L - U);
    out->y[k] = kRadius[k] * std::cos(L - U) * std::sin(B);
    // Phase is L - U turned half a turn, kept in [0, 2π).
    out->phase[k] = NormalizeRadians(L - U + kPi);
  }
}

int SaturnRingCell(double tilt) {
  const double b = std::fabs(tilt);
  // A tilt of -12 first falls below 15.5 and gives cell 6; 25.5 or more gives 9.
  const double limits[9] = {0.5, 1.5, 2.5, 4.0, 6.5, 10.5, 15.5, 20.5, 25.5};
  for (int n = 0; n < 9; ++n)
    if (b < limits[n]) return n;
  return 9;
}

int SaturnMoonDiskCode(const SaturnRingScene& s, int k) {
  // y is stretched by 1.108601 before the unit-circle test; outside that ellipse the code is 0.
  if (std::hypot(s.x[k], 1.108601 * s.y[k]) > 1.0) return 0;
  // A phase between about π/2 and 3π/2 gives 5 (kMoonOccultation), any other gives 1
  // (kMoonTransit).
  return s.phase[k] > 1.571 && s.phase[k] < 4.712 ? 5 : 1;
}
