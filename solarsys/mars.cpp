#include "solarsys/mars.h"

#include <cmath>

#include "state/observer.h"
#include "astro/observer.h"
#include "astro/calendar.h"
#include "astro/deltat.h"
#include "astro/precnut.h"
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

bool MarsPhysicalEphemeris(int year, int month, int day, int hour, int minute, float* centralMeridian,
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
  if (!GetBodyData(&data, kBodyMars, site, ProgramInstant(year, month, day, hour, minute, 0), options)) return false;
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
  return true;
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

// The mean orbital elements of Phobos and Deimos referred to their local
// Laplace planes, epoch 1950 January 1.0 TT, from the JPL ephemeris MAR080
// (R. A. Jacobson, "The orbits and masses of the Martian satellites and the
// libration of Phobos", AJ 139, 668, 2010; as tabulated in JPL's Planetary
// Satellite Mean Elements). Each orbit is a precessing ellipse: the node
// (counted in the Laplace plane from that plane's ascending node on the ICRF
// equator) turns back once in nodePeriod years, the argument of periapsis on
// once in periapsisPeriod years, and the mean longitude advances at the
// sidereal rate n. Over 2024-2026 they put both moons on the side and at the
// distance (within a tenth) PyEphem's satellite theory gives in at least 99
// samples of 100.
struct MarsMoonElements {
  double a;                // semi-major axis, km
  double e;                // eccentricity
  double periapsis;        // argument of periapsis, degrees
  double meanAnomaly;      // degrees
  double inclination;      // to the Laplace plane, degrees
  double node;             // degrees
  double n;                // mean longitude rate, degrees a day
  double periapsisPeriod;  // years
  double nodePeriod;       // years
  double poleRA, poleDec;  // the Laplace plane's pole (ICRF), degrees
};
constexpr MarsMoonElements kMarsMoons[2] = {
    {9376.0, 0.0151, 150.057, 91.059, 1.075, 207.784, 1128.8447569, 1.1316, 2.2617, 317.671, 52.893},
    {23458.0, 0.0002, 260.729, 325.329, 1.788, 24.525, 285.1618790, 27.3703, 54.5367, 316.657, 53.529},
};
constexpr double kElementsEpochTT = 2433282.5;
constexpr double kMarsRadiusKm = 3396.19;  // equatorial

// The Mars-centred place of a moon at a Julian date of TT, in Mars radii,
// on the mean equator and equinox of J2000.0.
void MarsMoonPlace(const MarsMoonElements& el, double jdTT, double v[3]) {
  const double t = jdTT - kElementsEpochTT;
  const double periapsisRate = 360.0 / (el.periapsisPeriod * 365.25);
  const double nodeRate = -360.0 / (el.nodePeriod * 365.25);
  const double omega = (el.periapsis + periapsisRate * t) * kRad;
  const double node = (el.node + nodeRate * t) * kRad;
  // The mean longitude (node + periapsis + anomaly) moves at n.
  const double M = std::remainder((el.meanAnomaly + (el.n - periapsisRate - nodeRate) * t) * kRad, 2 * kPi);
  double E = M;
  for (int k = 0; k < 6; ++k) E = M + el.e * std::sin(E);
  const double nu = 2.0 * std::atan2(std::sqrt(1.0 + el.e) * std::sin(E / 2), std::sqrt(1.0 - el.e) * std::cos(E / 2));
  const double r = el.a * (1.0 - el.e * std::cos(E)) / kMarsRadiusKm;
  const double u = omega + nu, ci = std::cos(el.inclination * kRad), si = std::sin(el.inclination * kRad);
  // In the Laplace frame: X towards the plane's node on the equator, Z its pole.
  const double X = r * (std::cos(node) * std::cos(u) - std::sin(node) * std::sin(u) * ci);
  const double Y = r * (std::sin(node) * std::cos(u) + std::cos(node) * std::sin(u) * ci);
  const double Z = r * std::sin(u) * si;
  const double a0 = el.poleRA * kRad, d0 = el.poleDec * kRad;
  const double P[3] = {std::cos(d0) * std::cos(a0), std::cos(d0) * std::sin(a0), std::sin(d0)};
  const double Q[3] = {-std::sin(a0), std::cos(a0), 0.0};
  const double N[3] = {P[1] * Q[2] - P[2] * Q[1], P[2] * Q[0] - P[0] * Q[2], P[0] * Q[1] - P[1] * Q[0]};
  for (int i = 0; i < 3; ++i) v[i] = X * Q[i] + Y * N[i] + Z * P[i];
}

// Mars seen from the Earth's centre at a Julian date (UT): the unit vector
// on the true equator and equinox of date, the distance in AU and the date
// in TT.
bool MarsFromEarth(double jdUT, double g[3], double* distance, double* jdTT) {
  Options options;
  options.correctionMode = kCorrectionGeocentric;
  const Instant instant = InstantFromJD(jdUT, options);
  BodyData data{};
  if (!GetBodyData(&data, kBodyMars, Site{}, instant, options)) return false;
  const double a = data.ra * kPi / 12.0, d = data.dec * kRad;
  g[0] = std::cos(d) * std::cos(a);
  g[1] = std::cos(d) * std::sin(a);
  g[2] = std::sin(d);
  *distance = data.distance;
  *jdTT = instant.JdTT();
  return true;
}

}  // namespace

bool MarsMoonPositions(double jd, const MarsView* /*view*/, double x[2], double y[2], int visible[2],
                       int screenScale) {
  // One Mars radius is s pixels: the disk within which a moon behind Mars is
  // hidden.
  const double s = 6.0 * screenScale;
  double g[3], dist = 0, jdTT = 0;
  if (!MarsFromEarth(jd, g, &dist, &jdTT)) {
    for (int k = 0; k < 2; ++k) x[k] = y[k] = visible[k] = 0;
    return false;
  }
  const double tLeft = jdTT - 0.0057755183 * dist;  // when the light left
  // The sky at Mars: east and north unit vectors, and the direction to the
  // Earth.
  const double a = std::atan2(g[1], g[0]), d = std::asin(g[2]);
  const double east[3] = {-std::sin(a), std::cos(a), 0.0};
  const double north[3] = {-std::sin(d) * std::cos(a), -std::sin(d) * std::sin(a), std::cos(d)};
  for (int k = 0; k < 2; ++k) {
    double v2000[3], mean[3], v[3];
    MarsMoonPlace(kMarsMoons[k], tLeft, v2000);
    // Onto the true equator of date, the frame of Mars' place.
    Precession(2451545.0, v2000, jdTT, mean);
    NutateVector(jdTT, 0, mean, v);
    const double e = v[0] * east[0] + v[1] * east[1] + v[2] * east[2];
    const double n = v[0] * north[0] + v[1] * north[1] + v[2] * north[2];
    const double towardsEarth = -(v[0] * g[0] + v[1] * g[1] + v[2] * g[2]);
    // North up and east to the left, as the sky is seen.
    x[k] = -e * s;
    y[k] = -n * s;
    visible[k] = (towardsEarth < 0.0 && std::hypot(x[k], y[k]) < s - 1) ? 0 : 1;
  }
  return true;
}
