/*
 * Converts between the Earth-fixed observer and the inertial frame of propagated satellite
 * positions, using GmstFromJd for the Earth's turn. ObserverPosVel writes the local sidereal angle
 * into geodetic->theta, and LookAngles reads it to rotate the range vector into south, east and
 * zenith parts. SatRaDec and SatLookVector run LookAngles first, then turn its azimuth and
 * elevation back into an inertial direction. MakeSiteFrame does the ellipsoid work once, so
 * SiteFramePosition and SatElevationFromFrame only rotate by elapsed time. The Sun theory, the
 * shadow test and the element checks share only the constants.
 */
#include "satellite/satgeom.h"

#include <cmath>

#include "astro/deltat.h"
#include "satellite/fasttrig.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kEarthRadiusKm = 6378.135;
constexpr double kOneMinusF = 0.9966471893352525;
// kE2 equals 1 minus kOneMinusF squared, so the two must change together.
constexpr double kE2 = 0.006694379990141316;
constexpr double kEarthRotation = 7.292115e-5;  // rad/s
// GmstFromJd's turn per day of UT within a day (86636.555366976 sidereal
// seconds a day); across midnight its century term carries on the same line.
constexpr double kSiderealTurnPerDay = 86636.555366976 * 7.27220521664304e-5;
constexpr double kSecondsPerDay = 86400.0;
constexpr double kSunRadiusKm = 696000.0;
constexpr double kAuKm = 149597870.691;
constexpr double kDeg = 0.017453292519943295;
// The geodetic latitude converges in a few steps; this only bounds the loop.
constexpr int kMaxLatitudeSteps = 50;

// Keeps rounding from pushing asin and acos arguments past plus or minus 1, which would give NaN.
double Clamp(double x, double lo, double hi) { return x < lo ? lo : (x > hi ? hi : x); }

// Turns the azimuth and elevation of a look-angle result into the unit
// direction from the observer in the inertial frame.
void LookDirection(double jd, const SatGeodetic* geodetic, const SatVector* look, double* lx,
                   double* ly, double* lz) {
  // Reads out's x and y as azimuth and elevation, so callers run it after LookAngles and before
  // they overwrite those slots.
  const double theta = Mod2Pi(GmstFromJd(jd) + geodetic->longitude);
  const double az = look->x, el = look->y;
  // Unit look vector in the site's south, east and zenith axes: azimuth counts from north through
  // east, so the south part is -cos(az)cos(el).
  const double lxh = -std::cos(az) * std::cos(el);
  const double lyh = std::sin(az) * std::cos(el);
  const double lzh = std::sin(el);
  const double sinLat = std::sin(geodetic->latitude), cosLat = std::cos(geodetic->latitude);
  const double sinT = std::sin(theta), cosT = std::cos(theta);
  *lx = sinLat * cosT * lxh - sinT * lyh + cosT * cosLat * lzh;
  *ly = sinLat * sinT * lxh + cosT * lyh + sinT * cosLat * lzh;
  *lz = -cosLat * lxh + sinLat * lzh;
}

}  // namespace

double GmstFromJd(double jd) {
  // Julian days start at noon, so jd + 0.5 counts from 0h UT. For jd 2451545.0: ut 0.5, tu
  // -1.369e-5, g 23992.27 s, plus 43318.28 gives 67310.55 s, which is 4.895 rad (280.46 degrees).
  const double ut = Frac(jd + 0.5);
  const double tu = (jd - ut - 2451545.0) / 36525.0;
  const double g = 24110.54841 + tu * (8640184.812866 + tu * (0.093104 - tu * 6.2e-6));
  return FmodPositive(g + 86636.555366976 * ut, 86400.0) * 7.27220521664304e-5;
}

void ObserverPosVel(double jd, SatGeodetic* geodetic, SatVector* obsPos, SatVector* obsVel) {
  const double theta = Mod2Pi(GmstFromJd(jd) + geodetic->longitude);
  geodetic->theta = theta;
  const double sinLat = std::sin(geodetic->latitude);
  // c stretches the equatorial radius to the prime-vertical radius at this latitude, and (1-f)^2 c
  // gives the shorter polar reach for z; the height is added along the normal.
  const double c = 1.0 / std::sqrt(1.0 - kE2 * sinLat * sinLat);
  const double s = kOneMinusF * kOneMinusF * c;
  const double a = (kEarthRadiusKm * c + geodetic->altitude) * std::cos(geodetic->latitude);
  obsPos->x = a * std::cos(theta);
  obsPos->y = a * std::sin(theta);
  obsPos->z = (kEarthRadiusKm * s + geodetic->altitude) * sinLat;
  VecLength(obsPos);
  // The site only turns about the z axis, so its velocity is omega x r, giving (-w y, w x, 0)
  // km/s.
  obsVel->x = -kEarthRotation * obsPos->y;
  obsVel->y = kEarthRotation * obsPos->x;
  obsVel->z = 0.0;
  VecLength(obsVel);
}

// Uses the same ellipsoid terms as ObserverPosVel. If one changes, the other must too, or the
// frame and the full path place the site apart.
SatSiteFrame MakeSiteFrame(const SatGeodetic& observer, double baseJd) {
  SatSiteFrame f;
  f.sinLat = std::sin(observer.latitude);
  f.cosLat = std::cos(observer.latitude);
  const double c = 1.0 / std::sqrt(1.0 - kE2 * f.sinLat * f.sinLat);
  const double s = kOneMinusF * kOneMinusF * c;
  f.axisKm = (kEarthRadiusKm * c + observer.altitude) * f.cosLat;
  f.zKm = (kEarthRadiusKm * s + observer.altitude) * f.sinLat;
  f.baseJd = baseJd;
  f.baseTheta = Mod2Pi(GmstFromJd(baseJd) + observer.longitude);
  return f;
}

void SiteFramePosition(const SatSiteFrame& f, double jd, SatVector* sitePos) {
  double sinT, cosT;
  // The angle grows linearly from baseTheta. Half a day later it has grown by 0.5 x 6.300388 =
  // 3.150194 rad, a little over pi.
  sattrig::SinCos(f.baseTheta + kSiderealTurnPerDay * (jd - f.baseJd), &sinT, &cosT);
  sitePos->x = f.axisKm * cosT;
  sitePos->y = f.axisKm * sinT;
  sitePos->z = f.zKm;
  VecLength(sitePos);
}

void SatElevationFromFrame(const SatSiteFrame& f, double jd, const SatVector* satPos,
                           const SatVector* satVel, double* sine, double* ratePerDay) {
  double sinT, cosT;
  sattrig::SinCos(f.baseTheta + kSiderealTurnPerDay * (jd - f.baseJd), &sinT, &cosT);
  // The site and its zenith turned to the instant; both move with the Earth.
  const double ox = f.axisKm * cosT, oy = f.axisKm * sinT;
  const double ux = f.cosLat * cosT, uy = f.cosLat * sinT, uz = f.sinLat;
  const double rx = satPos->x - ox, ry = satPos->y - oy, rz = satPos->z - f.zKm;
  // The satellite's velocity relative to the site: the site's own velocity omega x r, that is (-w
  // oy, w ox, 0), is taken away.
  const double vx = satVel->x + kEarthRotation * oy, vy = satVel->y - kEarthRotation * ox, vz = satVel->z;
  const double range2 = rx * rx + ry * ry + rz * rz;
  const double inverseRange = 1.0 / std::sqrt(range2);
  const double zenith = ux * rx + uy * ry + uz * rz;
  // d(zenith)/dt: the zenith's own turn (omega x u) and the relative motion.
  const double zenithRate = kEarthRotation * (ux * ry - uy * rx) + ux * vx + uy * vy + uz * vz;
  const double rangeRate = (rx * vx + ry * vy + rz * vz) * inverseRange;
  *sine = zenith * inverseRange;
  *ratePerDay = (zenithRate - *sine * rangeRate) * inverseRange * kSecondsPerDay;
}

int LookAngles(double jd, const SatVector* satPos, const SatVector* satVel,
               SatGeodetic* geodetic, SatVector* out) {
  SatVector obsPos, obsVel;
  ObserverPosVel(jd, geodetic, &obsPos, &obsVel);
  SatVector rho{satPos->x - obsPos.x, satPos->y - obsPos.y, satPos->z - obsPos.z, 0.0};
  const SatVector rate{satVel->x - obsVel.x, satVel->y - obsVel.y, satVel->z - obsVel.z, 0.0};
  const double range = VecLength(&rho);

  const double sinLat = std::sin(geodetic->latitude), cosLat = std::cos(geodetic->latitude);
  const double sinT = std::sin(geodetic->theta), cosT = std::cos(geodetic->theta);
  // The rotation of rho into south, east and zenith uses geodetic->theta, which ObserverPosVel has
  // just set for this jd.
  const double south = sinLat * cosT * rho.x + sinLat * sinT * rho.y - cosLat * rho.z;
  const double east = -sinT * rho.x + cosT * rho.y;
  const double zenith = cosLat * cosT * rho.x + cosLat * sinT * rho.y + sinLat * rho.z;

  // atan2 keeps due east and due west apart when the south component is
  // exactly zero; straight overhead there is no direction, azimuth 0.
  double az = 0.0;
  if (south != 0.0 || east != 0.0) {
    // atan2(east, -south) measures from north through east. Due east (south 0, east > 0) gives
    // pi/2, and negative results are moved up into 0..2 pi.
    az = std::atan2(east, -south);
    if (az < 0.0) az += kTwoPi;
  }
  const double el = std::asin(Clamp(zenith / range, -1.0, 1.0));
  out->x = az;
  out->y = el;
  out->z = range;
  // The projection of the relative velocity on the line of sight, positive when the range grows.
  out->magnitude = VecDot(rho, rate) / range;
  return el >= 0.0 ? 1 : 0;
}

int SatRaDec(double jd, const SatVector* satPos, const SatVector* satVel, SatGeodetic* geodetic,
             SatVector* out) {
  LookAngles(jd, satPos, satVel, geodetic, out);
  double lx, ly, lz;
  // The return of LookAngles is dropped. Only x and y are replaced, so the range in z and the
  // range rate in magnitude stay.
  LookDirection(jd, geodetic, out, &lx, &ly, &lz);
  out->y = std::asin(Clamp(lz, -1.0, 1.0));
  out->x = Mod2Pi(std::atan2(ly, lx));
  return 1;
}

int SatLookVector(double jd, const SatVector* satPos, const SatVector* satVel,
                  SatGeodetic* geodetic, SatVector* out) {
  // Unlike SatRaDec, z is overwritten too, so the range is lost and only the range rate remains in
  // magnitude.
  LookAngles(jd, satPos, satVel, geodetic, out);
  double lx, ly, lz;
  LookDirection(jd, geodetic, out, &lx, &ly, &lz);
  out->x = lx;
  out->y = ly;
  out->z = lz;
  return 1;
}

void SatLatLonAlt(double jd, const SatVector* satPos, SatGeodetic* ground) {
  const double theta = std::atan2(satPos->y, satPos->x);
  double lon = Mod2Pi(theta - GmstFromJd(jd));
  const double r = std::sqrt(satPos->x * satPos->x + satPos->y * satPos->y);
  // Starts from the geocentric latitude. Each step adds the ellipsoid's offset R c e^2 sin(phi) to
  // z until a step changes the latitude by less than 1e-10 rad, or it turns NaN.
  double lat = std::atan2(satPos->z, r);
  double c = 1.0;
  for (int i = 0; i < kMaxLatitudeSteps; ++i) {
    const double phi = lat;
    const double sinPhi = std::sin(phi);
    c = 1.0 / std::sqrt(1.0 - kE2 * sinPhi * sinPhi);
    lat = std::atan2(satPos->z + kEarthRadiusKm * c * kE2 * sinPhi, r);
    if (std::isnan(lat) || std::fabs(lat - phi) < 1e-10) break;
  }
  // Height along the normal: the distance from the axis over cos(lat), minus the prime-vertical
  // radius at the final latitude.
  const double alt = r / std::cos(lat) - kEarthRadiusKm * c;
  if (lat > kPi / 2.0) lat -= kTwoPi;
  // Wraps the east longitude into -pi..pi, then negates it for the west-positive ground point. For
  // example, 3 pi/2 east becomes -pi/2 and is stored as +pi/2.
  if (lon > kPi) lon -= kTwoPi;
  if (lon < -kPi) lon += kTwoPi;
  ground->latitude = lat;
  ground->longitude = -lon;
  ground->altitude = alt;
  ground->theta = theta;
}

void SunPosition(double jd, SatVector* out) {
  // Days from JD 2415020.0. jd 2451545.0 gives d 36525, a year of 2000.0, and DeltaT(2000, 1, 1).
  const double d = jd - 2415020.0;
  // The year only picks delta T; a date outside any calendar takes 2000's.
  const double yearReal = 1900.0 + d / 365.25;
  // NaN fails both comparisons, so it takes 2000 too. This keeps the cast to int defined.
  const int year = yearReal >= -10000.0 && yearReal <= 10000.0 ? static_cast<int>(yearReal) : 2000;
  // DeltaT is in seconds; dividing by 86400 moves the day count before it becomes centuries.
  const double t = (d + DeltaT(year, 1, 1) / 86400.0) / 36525.0;
  const double m =
      std::fmod(358.47583 + std::fmod(35999.04975 * t, 360.0) - (0.00015 + 0.0000033 * t) * t * t,
                360.0) *
      kDeg;
  const double l =
      std::fmod(279.69668 + std::fmod(36000.76892 * t, 360.0) + 0.0003025 * t * t, 360.0) * kDeg;
  const double e = 0.01675104 - (0.0000418 + 0.000000126 * t) * t;
  const double c = ((1.91946 - (0.004789 + 0.000014 * t) * t) * std::sin(m) +
                    (0.020094 - 0.0001 * t) * std::sin(2.0 * m) + 0.000293 * std::sin(3.0 * m)) *
                   kDeg;
  const double omega = std::fmod(259.18 - 1934.142 * t, 360.0) * kDeg;
  const double lambda =
      std::fmod(l + c - (0.00569 - 0.00479 * std::sin(omega)) * kDeg, kTwoPi);
  const double nu = std::fmod(m + c, kTwoPi);
  const double r = 1.0000002 * (1.0 - e * e) / (1.0 + e * std::cos(nu)) * kAuKm;
  const double eps = (23.452294 - (0.0130125 + 0.00000164 * t - 0.000000503 * t * t) * t +
                      0.00256 * std::cos(omega)) *
                     kDeg;
  // The latitude on the ecliptic is taken as zero, so the rotation by the obliquity eps spreads
  // sin(lambda) over y and z.
  out->x = r * std::cos(lambda);
  out->y = r * std::sin(lambda) * std::cos(eps);
  out->z = r * std::sin(lambda) * std::sin(eps);
  out->magnitude = r;
}

void VecScale(double k, const SatVector* v, SatVector* out) {
  out->x = k * v->x;
  out->y = k * v->y;
  out->z = k * v->z;
  // Scales the stored magnitude instead of recomputing it, so a vector whose magnitude was filled
  // stays consistent.
  out->magnitude = v->magnitude * std::fabs(k);
}

int SatEclipsed(const SatVector* satPos, const SatVector* sunPos, double* depth) {
  SatVector sat = *satPos;
  VecLength(&sat);
  SatVector toSun{sunPos->x - sat.x, sunPos->y - sat.y, sunPos->z - sat.z, 0.0};
  VecLength(&toSun);
  // se is the Earth's angular radius seen from the satellite, and ss the Sun's, both from
  // distances in km.
  const double se = std::asin(Clamp(kEarthRadiusKm / sat.magnitude, -1.0, 1.0));
  const double ss = std::asin(Clamp(kSunRadiusKm / toSun.magnitude, -1.0, 1.0));
  SatVector toEarth;
  VecScale(-1.0, &sat, &toEarth);
  SatVector sun = *sunPos;
  VecLength(&sun);
  const double delta =
      std::acos(Clamp(VecDot(sun, toEarth) / (sun.magnitude * toEarth.magnitude), -1.0, 1.0));
  // The Earth's disc covers the Sun's when delta <= se - ss. At 7000 km, se 65.67 and ss 0.27
  // degrees; with delta 30 degrees, d is 35.40 degrees, so the satellite is eclipsed.
  const double d = se - ss - delta;
  if (depth) *depth = d;
  // Depth is written first. When the Earth looks smaller than the Sun, no umbra can reach the
  // satellite whatever d is.
  if (se < ss) return 0;
  return d >= 0.0 ? 1 : 0;
}

double AngularDistance(double a1, double d1, double a2, double d2) {
  // The haversine form: hav(d1 - d2) + cos d1 cos d2 hav(a1 - a2). With equal a and declinations 0
  // and 0.1, h is 0.0024979, and 2 asin(0.049979) gives 0.1.
  const double h =
      0.5 * ((1.0 - std::cos(a1 - a2)) * std::cos(d1) * std::cos(d2) + 1.0 - std::cos(d1 - d2));
  return 2.0 * std::asin(std::sqrt(Clamp(h, 0.0, 1.0)));
}

int CanRiseAtLocation(const SatElements* el, double latitude) {
  // Mean motion in radians per minute, turned into revolutions a day. Zero is refused before
  // 1440/n divides by it.
  const double n = el->meanMotion * 1440.0 / kTwoPi;
  if (n == 0.0) return 0;
  double incl = el->inclination / kDeg;
  if (incl >= 90.0) incl = 180.0 - incl;
  // The semi-major axis in km from the period in minutes. At 15 revolutions a day (96 min), a is
  // about 6946 km, and the horizon angle acos(R/(h+R)) is about 23.4 degrees with zero
  // eccentricity.
  const double a = 331.25 * std::exp(std::log(1440.0 / n) * 2.0 / 3.0);
  const double h = a * (1.0 + el->eccentricity) - kEarthRadiusKm;
  return std::acos(kEarthRadiusKm / (h + kEarthRadiusKm)) + incl * kPi / 180.0 >
                 std::fabs(latitude)
             ? 1
             : 0;
}

int IsGeostationary(const SatElements* el) {
  const double n = el->meanMotion * 1440.0 / kTwoPi;
  // 1.0027 revolutions a day is one turn per sidereal day, keeping pace with the Earth.
  return std::fabs(n - 1.0027) < 0.0002 ? 1 : 0;
}
