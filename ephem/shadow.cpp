// The centre of the Earth's shadow and the topocentric correction of an
// apparent place.
#include "ephem/shadow.h"

#include <cmath>

#include "astro/calendar.h"
#include "astro/deltat.h"
#include "astro/precnut.h"
#include "astro/sidereal.h"
#include "ephem/bodies.h"
#include "ephem/moon_elp.h"
#include "ephem/sun.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;
constexpr double kAberrationDeg = 0.005691611111111111;  // 20.4898"

constexpr double kPolarRatio = 0.99664719;         // b / a of the Earth
constexpr double kEarthRadiusM = 6378140.0;        // for the height term
constexpr double kEarthRadiusKm = 6378.14;         // for the Moon's parallax
constexpr double kKmPerAU = 149597870.0;
constexpr double kSolarParallaxRad = 4.263451511677261e-05;  // 8.794"
constexpr double kMoonDistanceLimitAU = 0.005;
constexpr double kSiderealDegPerCentury = 13185000.7700537;

// Universal Time in Julian centuries from J2000.0 for T in TT: delta T of
// the date the instant falls on is taken off.
double UniversalCenturies(double T) {
  int year, month, day, hour, minute, second;
  JDToDate(2451545.0 + 36525.0 * T, &year, &month, &day, &hour, &minute, &second);
  return T - DeltaT(year, month, day) / 86400.0 / 36525.0;
}

// Degrees in [0, 360), by floor rather than a division's remainder.
double Turned(double degrees) {
  const double d = degrees - 360.0 * std::floor(degrees * (1.0 / 360.0));
  return d >= 360.0 ? d - 360.0 : d;
}

}  // namespace

void EarthShadowPlace(BodyData* out, double T) {
  double moonLon = 0.0, moonLat = 0.0, moonDist = 0.0;
  MoonPositionELP(T, &moonLon, &moonLat, &moonDist);
  double sunLon = 0.0, sunLat = 0.0, sunDist = 1.0;
  SunPositionVSOP(T, &sunLon, &sunLat, &sunDist);
  double dPsi = 0.0, dEps = 0.0;
  NutationSeries(T, &dPsi, &dEps);
  const double T2 = T * T;
  const double eps = (84381.448 - 46.815 * T - 0.00059 * T2 + 0.001813 * T2 * T + dEps) / 3600.0 * kDegToRad;
  // Opposite the apparent Sun; the aberration is taken at 1 AU.
  const double lambda = sunLon + kPi + (dPsi / 3600.0 - kAberrationDeg) * kDegToRad;
  const double beta = -sunLat;
  double ra = std::atan2(std::cos(eps) * std::sin(lambda) - std::sin(eps) * std::tan(beta), std::cos(lambda));
  if (ra < 0.0) ra += 2.0 * kPi;
  out->ra = ra;
  out->dec = std::asin(std::sin(lambda) * std::sin(eps) * std::cos(beta) + std::cos(eps) * std::sin(beta));
  out->distance = moonDist;
}

namespace {

// The observer against a body at a geocentric apparent place (ra, dec
// radians; distance AU): the Greenwich sidereal time, the body's hour angle,
// the observer's place in Earth radii and the body's horizontal parallax.
struct Parallax {
  double theta;  // apparent sidereal time at Greenwich, degrees
  double H;      // hour angle, radians
  double rhoSin, rhoCos, sinPi;
};

Parallax ParallaxOf(double T, double ra, double distance, double longitude, double latitude, double height) {
  const double Tu = UniversalCenturies(T);
  const double T0 = (std::floor(36525.0 * Tu) + 0.5) / 36525.0;
  double dPsi = 0.0, dEps = 0.0;
  NutationSeries(T, &dPsi, &dEps);
  const double eps = (MeanObliquity(T) + dEps / 3600.0) * kDegToRad;

  const double phi = latitude * kDegToRad;
  const double u = std::atan(kPolarRatio * std::tan(phi));
  Parallax p;
  p.rhoSin = kPolarRatio * std::sin(u) + height / kEarthRadiusM * std::sin(phi);
  p.rhoCos = std::cos(u) + height / kEarthRadiusM * std::cos(phi);
  p.theta = Turned(280.46061837 + kSiderealDegPerCentury * Tu + 0.000387933 * T0 * T0 - T0 * T0 * T0 / 38710000.0 +
                   dPsi * std::cos(eps) / 3600.0);
  p.H = Turned(p.theta - longitude - ra * kRadToDeg) * kDegToRad;
  p.sinPi = distance < kMoonDistanceLimitAU ? kEarthRadiusKm / (distance * kKmPerAU)
                                            : std::sin(kSolarParallaxRad / distance);
  return p;
}

}  // namespace

double TopocentricDistance(double T, double ra, double dec, double distance, double longitude, double latitude,
                           double height) {
  const Parallax p = ParallaxOf(T, ra, distance, longitude, latitude, height);
  // The body's direction less the observer's place, in units of its distance.
  const double x = std::cos(dec) * std::cos(p.H) - p.rhoCos * p.sinPi;
  const double y = std::cos(dec) * std::sin(p.H);
  const double z = std::sin(dec) - p.rhoSin * p.sinPi;
  return distance * std::sqrt(x * x + y * y + z * z);
}

void TopocentricCorrection(double T, double* ra, double* dec, double* azimuth, double* altitude, double distance,
                           double longitude, double latitude, double height) {
  const Parallax p = ParallaxOf(T, *ra, distance, longitude, latitude, height);
  const double phi = latitude * kDegToRad;
  const double theta = p.theta, H = p.H, rhoSin = p.rhoSin, rhoCos = p.rhoCos, sinPi = p.sinPi;
  const double A = std::cos(*dec) - rhoCos * sinPi * std::cos(H);
  const double dAlpha = std::atan2(-rhoCos * sinPi * std::sin(H), A);
  const double decTopo = std::atan2((std::sin(*dec) - rhoSin * sinPi) * std::cos(dAlpha), A);
  *ra += dAlpha;
  *dec = decTopo;

  if (azimuth == nullptr || altitude == nullptr) return;
  const double Hp = (theta - longitude - *ra * kRadToDeg) * kDegToRad;
  const double h = std::asin(std::cos(Hp) * std::cos(decTopo) * std::cos(phi) + std::sin(decTopo) * std::sin(phi));
  *altitude = h * kRadToDeg;
  const double den = std::cos(h) * std::cos(phi);
  double az = 0.0;  // at a pole or the zenith every azimuth is the same
  if (den != 0.0) {
    double c = (std::sin(decTopo) - std::sin(h) * std::sin(phi)) / den;
    if (c > 1.0) c = 1.0;
    if (c < -1.0) c = -1.0;
    az = std::acos(c) * kRadToDeg;
  }
  if (std::sin(Hp) > 0.0) az = 360.0 - az;
  *azimuth = az;
}
