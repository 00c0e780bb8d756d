#include "solarsys/mars.h"

#include <cmath>

#include "app/base/observer.h"
#include "astro/observer.h"
#include "astro/calendar.h"
#include "astro/deltat.h"
#include "ephem/bodydata.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;
constexpr double kTwoPiRev = 6.2831853;
constexpr double kArcsec = 4.848132257047972e-6;

double Rev(double x) { return (x - std::floor(x)) * kTwoPiRev; }
double Asin(double z) { return std::atan(z / std::sqrt(1.0 - z * z)); }

double Fold360(double v) {
  while (v < 0) v += 360.0;
  while (v > 360.0) v -= 360.0;
  return v;
}

}  // namespace

void MarsPhysicalEphemeris(int year, int month, int day, int hour, int minute, float* centralMeridian,
                           float* positionAngle, float* earthLatitude, float* diameter) {
  const Site site = ProgramSite();
  const double jd = DateTimeToJD(year, month, day, hour, minute, 0, site.zoneMinutes);
  const double T = (jd - 2451545.0) * 2.7378507871321012e-5;
  const double lambda0 = (352.9065 + 1.1733 * T) * kRad, beta0 = (63.2818 - 0.00394 * T) * kRad;
  const double eps = (23.43916667 - 0.013004167 * T - 1.63889e-7 * T * T + 5.03611e-7 * T * T * T) * kRad;
  double alpha0 = std::atan2(std::cos(eps) * std::sin(lambda0) - std::sin(eps) * std::tan(beta0), std::cos(lambda0));
  while (alpha0 < 0) alpha0 += 2 * kPi;
  const double delta0 =
      std::asin(std::sin(beta0) * std::cos(eps) + std::cos(beta0) * std::sin(eps) * std::sin(lambda0));

  // The geocentric apparent place, asked as an option of this one call.
  Options options = ProgramOptions();
  options.correctionMode = kCorrectionGeocentric;
  BodyData data{};
  GetBodyData(&data, kBodyMars, site, ProgramInstant(year, month, day, hour, minute, 0), options);
  const double alpha = data.ra * kPi / 12.0, delta = data.dec * kRad, dist = data.distance;
  const double tau = 0.0057755183 * dist;

  const double lambda = std::atan2(std::sin(eps) * std::tan(delta) + std::cos(eps) * std::sin(alpha), std::cos(alpha));
  const double beta = std::asin(std::cos(eps) * std::sin(delta) - std::sin(eps) * std::cos(delta) * std::sin(alpha));
  const double De = std::asin(-std::sin(beta0) * std::sin(beta) -
                              std::cos(beta0) * std::cos(beta) * std::cos(lambda0 - lambda)) / kRad;
  // The rotation counts dynamical time (Delta T of a minute turns Mars by a
  // quarter of a degree).
  const double jdTT = jd + DeltaT(year, month, day) / 86400.0;
  const double W = std::fmod(11.504 + 350.89200025 * (jdTT - tau - 2433282.5), 360.0);
  const double xi = std::atan2(std::sin(delta0) * std::cos(delta) * std::cos(alpha0 - alpha) -
                                   std::sin(delta) * std::cos(delta0),
                               std::cos(delta) * std::sin(alpha0 - alpha)) / kRad;
  const double cm = Fold360(W - xi);
  const double P = Fold360(std::atan2(std::cos(delta0) * std::sin(alpha0 - alpha),
                                      std::sin(delta0) * std::cos(delta) -
                                          std::cos(delta0) * std::sin(delta) * std::cos(alpha0 - alpha)) /
                           kRad);
  if (centralMeridian) *centralMeridian = static_cast<float>(cm);
  if (positionAngle) *positionAngle = static_cast<float>(P);
  if (earthLatitude) *earthLatitude = static_cast<float>(De);
  if (diameter) *diameter = static_cast<float>(data.diameter);
}

void MarsViewGeometry(double jd, MarsView* out) {
  const double d = jd - 2451545.0, T = d / 36525.0, T1 = T + 1.0;
  const double Ls = Rev(0.779072 + 0.00273790931 * d), g = Rev(0.993126 + 0.0027377785 * d);
  const double L4 = Rev(0.987353 + 0.00145575328 * d), g4 = Rev(0.053856 + 0.00145561327 * d);
  const double F4 = Rev(0.849694 + 0.00145569465 * d), g5 = Rev(0.056531 + 0.00023080893 * d);

  const double lambdaS =
      Ls + (6910 * std::sin(g) + 72 * std::sin(2 * g) - 17 * T1 * std::sin(g) - 7 * std::cos(g - g5)) * kArcsec;
  const double R = 1.00014 - 0.01675 * std::cos(g) - 0.00014 * std::cos(2 * g);

  const double lambda4 =
      L4 + (38451 * std::sin(g4) + 2238 * std::sin(2 * g4) + 181 * std::sin(3 * g4) - 52 * std::sin(2 * F4) +
            37 * T1 * std::sin(g4) - 22 * std::cos(g4 - 2 * g5) - 19 * std::sin(g4 - g5) + 17 * std::cos(g4 - g5) +
            17 * std::sin(4 * g4) - 16 * std::cos(2 * g4 - 2 * g5) + 13 * std::cos(g - 2 * g4) -
            10 * std::sin(g4 - 2 * F4) + 7 * std::cos(g - g4) - 7 * std::cos(2 * g - 3 * g4)) *
               kArcsec;
  const double beta4 = (6603 * std::sin(F4) + 622 * std::sin(g4 - F4) + 615 * std::sin(g4 + F4) +
                        64 * std::sin(2 * g4 + F4)) *
                       kArcsec;
  const double r = 1.53031 - 0.1417 * std::cos(g4) - 0.0066 * std::cos(2 * g4) - 0.00047 * std::cos(3 * g4);

  const double X = r * std::cos(beta4) * std::cos(lambda4 - lambdaS) + R;
  const double Y = r * std::cos(beta4) * std::sin(lambda4 - lambdaS);
  double lambda = std::atan(Y / X);
  if (X < 0) lambda += 3.14159265;
  lambda += lambdaS;
  const double zr = r * std::sin(beta4);
  const double Delta = std::sqrt(X * X + Y * Y + zr * zr);
  const double beta = Asin(zr / Delta);

  const double eps = (84428 - 47 * T1) * kArcsec;
  double alpha = std::atan((std::cos(eps) * std::sin(lambda) - std::sin(eps) * std::tan(beta)) / std::cos(lambda));
  if (std::cos(lambda) < 0) alpha += 3.14159265;
  const double delta = Asin(std::sin(lambda) * std::sin(eps) * std::cos(beta) + std::cos(eps) * std::sin(beta));

  const double alpha0 = std::fmod(std::fmod(317.681 + 0.678 * T, 360.0) + 360.0, 360.0) * kRad;
  const double delta0 = std::fmod(std::fmod(52.886 + 0.352 * T, 360.0) + 360.0, 360.0) * kRad;

  const double num = std::sin(delta0) * std::cos(delta) * std::cos(alpha0 - alpha) - std::sin(delta) * std::cos(delta0);
  const double den = std::cos(delta) * std::sin(alpha0 - alpha);
  double xi = std::atan(num / den) / kRad;
  if (den < 0) xi += 180.0;
  int y = 0, mo = 0, dd = 0, h = 0, mi = 0, sec = 0;
  JDToDate(jd, &y, &mo, &dd, &h, &mi, &sec);
  const double dTT = d + DeltaT(y, mo, dd) / 86400.0;
  const double cmRev = (350.891983 * (dTT - 0.0057755 * Delta) + 0.62 * T + 176.655 - xi) / 360.0;
  out->centralMeridian = (cmRev - std::floor(cmRev)) * 360.0;
  out->earthLatitude =
      Asin(-std::sin(delta0) * std::sin(delta) - std::cos(delta0) * std::cos(delta) * std::cos(alpha0 - alpha)) / kRad;
  const double pden = std::sin(delta0) * std::cos(delta) - std::cos(delta0) * std::sin(delta) * std::cos(alpha0 - alpha);
  double P = std::atan(std::cos(delta0) * std::sin(alpha0 - alpha) / pden) / kRad;
  if (pden < 0) P += 180.0;
  if (P < 0) P += 360.0;
  if (P >= 360.0) P -= 360.0;
  out->positionAngle = P;
}

namespace {

// A moon on a circular orbit in Mars' equator plane (the eccentricities,
// 0.015 and 0.0002, and the inclinations to it, 1.1 and 1.8 degrees, move it
// by less than two degrees): its orbital longitude, counted in that plane
// from the ascending node of Mars' equator on the Earth's equator of
// J2000.0, is lambda0 + n (t - J2000.0), t in dynamical time less the light
// time to the Earth.
struct MarsMoonOrbit {
  double radiusInMarsRadii;
  double degreesPerDay;  // sidereal mean motion
};
constexpr MarsMoonOrbit kMarsMoons[2] = {{9376.0 / 3396.19, 1128.8445850}, {23458.0 / 3396.19, 285.1618790}};

// Unit vectors of Mars' equator frame (J2000.0 equator): Q towards the
// ascending node, N ninety degrees on in the equator, for the IAU pole at T
// centuries.
void MarsEquatorFrame(double T, double Q[3], double N[3]) {
  const double a0 = (317.68143 - 0.1061 * T) * kRad, d0 = (52.88650 - 0.0609 * T) * kRad;
  const double P[3] = {std::cos(d0) * std::cos(a0), std::cos(d0) * std::sin(a0), std::sin(d0)};
  Q[0] = -std::sin(a0);
  Q[1] = std::cos(a0);
  Q[2] = 0.0;
  N[0] = P[1] * Q[2] - P[2] * Q[1];
  N[1] = P[2] * Q[0] - P[0] * Q[2];
  N[2] = P[0] * Q[1] - P[1] * Q[0];
}

// Mars seen from the Earth's centre at a Julian date (UT): the unit vector
// (mean equator of J2000.0 taken for that of date: the frame turns by less
// than half a degree in a lifetime of observing) and the distance in AU.
void MarsFromEarth(double jdUT, double g[3], double* distance, double* jdTT) {
  Options options;
  options.correctionMode = kCorrectionGeocentric;
  const Instant instant = InstantFromJD(jdUT, options);
  BodyData data{};
  GetBodyData(&data, kBodyMars, Site{}, instant, options);
  const double a = data.ra * kPi / 12.0, d = data.dec * kRad;
  g[0] = std::cos(d) * std::cos(a);
  g[1] = std::cos(d) * std::sin(a);
  g[2] = std::sin(d);
  *distance = data.distance;
  *jdTT = instant.JdTT();
}

// Phobos: the orbital longitude at J2000.0 (TT) from the Mars-centred
// position of the IMCCE ephemeris (Lainey et al. 2007) at that instant,
// (-0.000013308157, -0.000058444725, -0.000021266023) AU.
double PhobosLongitudeAtJ2000() {
  const double v[3] = {-0.000013308157, -0.000058444725, -0.000021266023};
  double Q[3], N[3];
  MarsEquatorFrame(0.0, Q, N);
  return std::atan2(v[0] * N[0] + v[1] * N[1] + v[2] * N[2], v[0] * Q[0] + v[1] * Q[1] + v[2] * Q[2]);
}

// Deimos: at the moment 2452822.06971 (UT, 2003 July 1) it stood in front of
// Mars on the line of sight from the Earth.
double DeimosLongitudeAtJ2000() {
  constexpr double kEpoch = 2452822.06971;
  double g[3], dist = 0, jdTT = 0, Q[3], N[3];
  MarsFromEarth(kEpoch, g, &dist, &jdTT);
  MarsEquatorFrame((jdTT - 2451545.0) / 36525.0, Q, N);
  const double toEarth = std::atan2(-(g[0] * N[0] + g[1] * N[1] + g[2] * N[2]), -(g[0] * Q[0] + g[1] * Q[1] + g[2] * Q[2]));
  return toEarth - kMarsMoons[1].degreesPerDay * kRad * (jdTT - 0.0057755183 * dist - 2451545.0);
}

}  // namespace

void MarsMoonPositions(double jd, const MarsView* /*view*/, double x[2], double y[2], int visible[2],
                       int screenScale) {
  static const double lambda0[2] = {PhobosLongitudeAtJ2000(), DeimosLongitudeAtJ2000()};
  // One Mars radius is s pixels: the disk within which a moon behind Mars is
  // hidden.
  const double s = 6.0 * screenScale;
  double g[3], dist = 0, jdTT = 0, Q[3], N[3];
  MarsFromEarth(jd, g, &dist, &jdTT);
  MarsEquatorFrame((jdTT - 2451545.0) / 36525.0, Q, N);
  const double t = jdTT - 0.0057755183 * dist - 2451545.0;  // when the light left
  // The sky at Mars: east and north unit vectors, and the direction to the
  // Earth.
  const double a = std::atan2(g[1], g[0]), d = std::asin(g[2]);
  const double east[3] = {-std::sin(a), std::cos(a), 0.0};
  const double north[3] = {-std::sin(d) * std::cos(a), -std::sin(d) * std::sin(a), std::cos(d)};
  for (int k = 0; k < 2; ++k) {
    const double lambda = lambda0[k] + kMarsMoons[k].degreesPerDay * kRad * t;
    const double r = kMarsMoons[k].radiusInMarsRadii;
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = r * (std::cos(lambda) * Q[i] + std::sin(lambda) * N[i]);
    const double e = v[0] * east[0] + v[1] * east[1] + v[2] * east[2];
    const double n = v[0] * north[0] + v[1] * north[1] + v[2] * north[2];
    const double towardsEarth = -(v[0] * g[0] + v[1] * g[1] + v[2] * g[2]);
    // North up and east to the left, as the sky is seen.
    x[k] = -e * s;
    y[k] = -n * s;
    visible[k] = (towardsEarth < 0.0 && std::hypot(x[k], y[k]) < s - 1) ? 0 : 1;
  }
}
