/*
 * Computes Jupiter's System II central meridian at a moment and, from the user's Red Spot
 * longitude, the spot's next three transits after a local midnight. JupiterCentralMeridianAt
 * places Jupiter and the Earth from mean elements. It turns their difference into a geocentric
 * right ascension, declination and distance, then takes a distance term and K off the rotation
 * angle. RedSpotTransitTimes turns the angle from meridian to spot into clock times.
 * JupiterCentralMeridian chains the two for a local date.
 */
#include "solarsys/jupiter_cm.h"

#include <cmath>

#include "state/helpers.h"
#include "state/prefs.h"
#include "astro/calendar.h"
#include "astro/deltat.h"

namespace {

constexpr double kDeg = 57.29578;
constexpr double kRad = 0.01745329237161969;

// Lands in [0, 360) for either sign: Reduce(-10) is -10 + 360 = 350, and Reduce(370) is 10.
double Reduce(double x) { return x - 360.0 * std::floor(x / 360.0); }
double SinD(double x) { return std::sin(x * kRad); }
double CosD(double x) { return std::cos(x * kRad); }
double AsinD(double s) { return std::atan(s / std::sqrt(1.0 - s * s)) * kDeg; }

}  // namespace

double JupiterCentralMeridianAt(double jd) {
  // The rotation runs in dynamical time: a minute of Delta T is a quarter of
  // a degree of System II.
  int y = 0, mo = 0, dd = 0, h = 0, mi = 0, s = 0;
  JDToDate(jd, &y, &mo, &dd, &h, &mi, &s);
  // Delta T is divided by 86400 to turn seconds into days. The calendar date used to look it up
  // comes from the unshifted jd.
  const double d = jd + DeltaT(y, mo, dd) / 86400.0 - 2451545.0;
  const double T = d * 2.7378507871321012e-5;
  // Jupiter's heliocentric place from its mean elements.
  const double i = 1.3053 - 0.001152777777777778 * T;
  const double e = 0.04839266 - 0.0001288 * T;
  const double node = 100.55615 + 0.3381027777777778 * T;
  const double peri = 14.75385 + 0.23331388888888888 * T;
  const double L = 34.40438 + 0.083086762 * d;
  const double a = 5.20336301 + 0.00060737 * T;
  const double M = Reduce(L - peri);
  const double nu = Reduce(M + 114.5915590261571 * e * SinD(M));
  const double l = nu + peri;
  const double r = a * (1.0 - e * e) / (1.0 + e * CosD(nu));
  const double psi = AsinD(SinD(i) * SinD(l - node));
  double lambda = node + std::atan(CosD(i) * SinD(l - node) / CosD(l - node)) * kDeg;
  // std::atan only spans -90..90, so when the cosine of l - node is negative the longitude is
  // moved into the opposite half, as atan2 would place it.
  if (CosD(l - node) < 0) lambda += 180.0;
  const double rp = r * CosD(psi);
  // The Earth.
  const double eE = 0.01671022 - 3.804e-5 * T;
  const double periE = 102.94719 + 0.33285555555555557 * T;
  const double LE = 100.46435 + 0.9856091 * d;
  const double aE = 1.00000011 - 5e-8 * T;
  const double ME = Reduce(LE - periE);
  const double nuE = Reduce(ME + 114.5915590261571 * eE * SinD(ME));
  const double lE = nuE + periE;
  const double R = aE * (1.0 - eE * eE) / (1.0 + eE * CosD(nuE));
  // Geocentric place from the rectangular difference of the two: the
  // latitude is the angle above the ecliptic of that vector, which needs no
  // quadrant choice (Jupiter's orbit lies outside the Earth's).
  const double gx = rp * CosD(lambda) - R * CosD(lE);
  const double gy = rp * SinD(lambda) - R * SinD(lE);
  const double gz = rp * std::tan(psi * kRad);
  const double lg = std::atan2(gy, gx) * kDeg;
  const double bg = std::atan(gz / std::sqrt(gx * gx + gy * gy)) * kDeg;
  const double eps = 0.40909260682025794;
  const double alpha =
      std::atan2(SinD(lg) * std::cos(eps) - std::tan(bg * kRad) * std::sin(eps), CosD(lg)) * kDeg;
  const double delta = AsinD(SinD(bg) * std::cos(eps) + CosD(bg) * std::sin(eps) * SinD(lg));
  const double dist = std::sqrt(R * R + r * r - 2.0 * R * r * CosD(l - lE));
  // The Earth's planetocentric declination and the pole's position angle.
  const double a0 = 268.05 - 0.008999999 * T;
  const double d0 = 64.49 + 0.003 * T;
  const double sinD = -SinD(d0) * SinD(delta) - CosD(d0) * CosD(delta) * CosD(a0 - alpha);
  const double cosD = std::sqrt(1.0 - sinD * sinD);
  const double K = std::atan2((CosD(a0 - alpha) * CosD(delta) * SinD(d0) - SinD(delta) * CosD(d0)) / cosD,
                              SinD(a0 - alpha) * CosD(delta) / cosD) *
                   kDeg;
  const double W = 43.3 + 870.27 * d;
  // Left unreduced: Reduce(W) is in [0, 360), but a distance of 5 alone takes off 25.13 degrees
  // before K, so the result can be negative.
  return Reduce(W) - 5.026244385 * dist - K;
}

void RedSpotTransitTimes(double cm, double spot, int hours[3], int minutes[3]) {
  double x = spot - cm;
  while (x < 0) x += 360.0;
  while (x > 360.0) x -= 360.0;
  for (int k = 0; k < 3; ++k) {
    // Both branches use the same hours-per-degree factor, since 24 * 0.0011490686798349937 equals
    // the other one. With x = 90, the first transit is at 2.482 h, giving 2 h 28 min. The second
    // uses 450 and gives 12 h 24 min, and the third uses 810 and gives 22 h 20 min.
    const double t = k == 0 ? x * 24.0 * 0.0011490686798349937 : (x + 360.0 * k) * 0.02757764831603985;
    hours[k] = static_cast<int>(std::floor(t));
    minutes[k] = static_cast<int>(std::floor((t - hours[k]) * 60.0));
  }
}

// Linear and unreduced: a date 10 days after today adds 0.318 degrees, and a date before today
// subtracts.
double RedSpotLongitude(double grs, double jd, double todayJd) { return grs + kRedSpotDriftPerDay * (jd - todayJd); }

double RedSpotLongitudeOn(int year, int month, int day) {
  const int zone = currentLocation.gmtOffset;
  const double jd = DateTimeToJD(year, month, day, 0, 0, 0, zone);
  int y = 0, m = 0, dd = 0, h = 0, mi = 0, s = 0;
  GetLocalDateTime(&y, &m, &dd, &h, &mi, &s);
  // Both moments are local midnights in the same zone, so jd - today is a whole number of days.
  const double today = DateTimeToJD(y, m, dd, 0, 0, 0, zone);
  return RedSpotLongitude(prefs.grsLongitude, jd, today);
}

int JupiterCentralMeridian(int year, int month, int day, int hours[3], int minutes[3]) {
  const double jd = DateTimeToJD(year, month, day, 0, 0, 0, currentLocation.gmtOffset);
  RedSpotTransitTimes(JupiterCentralMeridianAt(jd), RedSpotLongitudeOn(year, month, day), hours, minutes);
  // Always reports 1. The times count from the local midnight whose meridian was computed.
  return 1;
}
