// Central line, its times and the limit curves.
#include "eclipse/centralline.h"

#include <cmath>

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kAxisRatio = 0.99664719;        // b / a of the Earth
constexpr double kAxisRatioInverse = 1.003364089;
constexpr double kEccentricity2 = 0.006694385;
constexpr double kEarthDiameterKm = 12756.0;
constexpr double kDeltaTHourAngle = 0.00417807;  // degrees per second of delta T
constexpr double kMuRate = 0.01745329;           // mu1 (degrees/hour) to radians/hour

}  // namespace

namespace {

// The fitted elements at universal time t (hours), with the declination
// corrected for the Earth's flattening (d1).
struct Elements {
  double tau, x, y, xd, yd, sind, cosd, rho1, sind1, cosd1;
};

Elements ElementsAt(const BesselianPolynomialSet* set, double t, double deltaT) {
  Elements e{};
  e.tau = t + deltaT / 3600.0 - set->t0;
  e.x = BesselX(set, e.tau);
  e.y = BesselY(set, e.tau);
  e.xd = BesselXDot(set, e.tau);
  e.yd = BesselYDot(set, e.tau);
  const double d = BesselD(set, e.tau) * kDegToRad;
  e.sind = std::sin(d);
  e.cosd = std::cos(d);
  e.rho1 = 1.0 / std::sqrt(1.0 - kEccentricity2 * e.cosd * e.cosd);
  e.sind1 = e.rho1 * e.sind;
  e.cosd1 = kAxisRatio * e.rho1 * e.cosd;
  return e;
}

// Latitude and longitude (within -180..180) of the place at (xi, eta1,
// zeta1) of the fundamental plane, eta1 and zeta1 on the flattened Earth.
void PlaceOf(const BesselianPolynomialSet* set, const Elements& e, double xi, double eta1, double zeta1,
             double deltaT, double* lat, double* lon) {
  const double across = zeta1 * e.cosd1 - eta1 * e.sind1;
  const double H = std::atan2(xi, across);
  // Latitude from tan phi = 1.0034 (zeta1 sin d1 + eta1 cos d1) / (xi / sin H);
  // xi / sin H is the horizontal distance of the place from the axis plane,
  // taken as the length of its two components so that xi = 0 stays defined.
  *lat = std::atan2(kAxisRatioInverse * (zeta1 * e.sind1 + eta1 * e.cosd1), std::hypot(xi, across)) * kRadToDeg;
  double lonDeg = std::fmod(BesselMu(set, e.tau) - H * kRadToDeg - kDeltaTHourAngle * deltaT, 360.0);
  if (lonDeg < -180.0) lonDeg += 360.0;
  if (lonDeg > 180.0) lonDeg -= 360.0;
  *lon = lonDeg;
}

}  // namespace

double CentralLinePoint(const BesselianPolynomialSet* set, double t, double deltaT, double* lat, double* lon,
                        double* duration, double* width) {
  const Elements e = ElementsAt(set, t, deltaT);
  const double x = e.x, y = e.y;
  const double y1 = e.rho1 * y;
  const double muRate = set->mu[1] * 0.0174532925199433;

  const double zeta1 = std::sqrt(1.0 - x * x - y1 * y1);
  const double L2 = BesselL2(set, e.tau) - zeta1 * set->tanF2;
  double latDeg = 0.0, lonDeg = 0.0;
  PlaceOf(set, e, x, y1, zeta1, deltaT, &latDeg, &lonDeg);

  const double a = e.xd + muRate * y * e.sind - muRate * zeta1 * e.cosd;
  const double b = e.yd - muRate * x * e.sind;
  const double n = std::hypot(a, b);
  const double along = (a * x + b * y) / n;

  if (lat) *lat = latDeg;
  if (lon) *lon = lonDeg;
  if (duration) *duration = 7200.0 * std::fabs(L2) / n;
  if (width) *width = kEarthDiameterKm * std::fabs(L2) / std::sqrt(zeta1 * zeta1 + along * along);
  return latDeg;
}

void CentralLineTime(const BesselianPolynomialSet* set, double tau, double* start, double* end) {
  const double d = BesselD(set, tau) * kDegToRad;
  const double x = BesselX(set, tau), y = BesselY(set, tau);
  const double xd = BesselXDot(set, tau), yd = BesselYDot(set, tau);
  const double cosd = std::cos(d);
  const double rho1 = 1.0 / std::sqrt(1.0 - kEccentricity2 * cosd * cosd);
  const double y1 = rho1 * y, y1d = rho1 * yd;
  const double n = std::hypot(xd, y1d);
  const double S = (xd * y1 - y1d * x) / n;
  const double tauC = -(xd * x + y1d * y1) / (n * n);
  const double half = std::sqrt(1.0 - S * S) / n;
  *start = tauC - half;
  *end = tauC + half;
}

void CentralLineTimes(const BesselianPolynomialSet* set, double deltaT, double* start, double* end) {
  double s = 0.0, e = 0.0, ignore = 0.0, corr = 0.0;
  CentralLineTime(set, 0.0, &s, &e);
  CentralLineTime(set, s, &corr, &ignore);
  s += corr;
  CentralLineTime(set, e, &ignore, &corr);
  e += corr;
  *start = set->t0 - deltaT / 3600.0 + s;
  *end = set->t0 - deltaT / 3600.0 + e;
}

void CentralLineStep(const BesselianPolynomialSet* set, double* tau, double lon, double* lat, double m, double deltaT,
                     int side) {
  const double t = *tau;
  const double d = BesselD(set, t) * kDegToRad;
  const double x = BesselX(set, t), y = BesselY(set, t);
  const double xd = BesselXDot(set, t), yd = BesselYDot(set, t);
  const double H = (BesselMu(set, t) - lon - kDeltaTHourAngle * deltaT) * kDegToRad;
  const double sind = std::sin(d), cosd = std::cos(d);
  const double sinH = std::sin(H), cosH = std::cos(H);

  const double phi = *lat * kDegToRad;
  const double u1 = std::atan(kAxisRatio * std::tan(phi));
  const double rhoSin = kAxisRatio * std::sin(u1);
  const double rhoCos = std::cos(u1);

  const double xi = rhoCos * sinH;
  const double eta = rhoSin * cosd - rhoCos * cosH * sind;
  const double zeta = rhoCos * cosH * cosd + rhoSin * sind;
  const double xid = kMuRate * set->mu[1] * rhoCos * cosH;
  const double etad = kMuRate * (set->mu[1] * xi * sind - set->d[1] * zeta);

  const double u = x - xi, v = y - eta;
  const double a = xd - xid, b = yd - etad;
  const double n = std::hypot(a, b);
  const double L1 = BesselL1(set, t) - zeta * set->tanF1;
  const double L2 = BesselL2(set, t) - zeta * set->tanF2;
  const double L = std::fabs(L1 - m * (L1 + L2));

  const double F = (a * v - b * u) / n + side * L;
  const double D = (a * (rhoSin * cosH * sind + rhoCos * cosd) + b * rhoSin * sinH) / (kRadToDeg * n);
  *lat = *lat + F / D;
  *tau = t - (a * u + b * v) / (n * n);
}

double LimitLatitude(const BesselianPolynomialSet* set, double lon, double m, double deltaT, int side) {
  double tau = 0.0, lat = 0.0, previous = 0.0;
  for (int i = 0; i < 6; ++i) {
    previous = lat;
    CentralLineStep(set, &tau, lon, &lat, m, deltaT, side);
  }
  // A last step that still moves by more than 5 degrees, or no number at
  // all, means the curve has no point at this longitude.
  if (!(std::fabs(lat - previous) <= 5.0)) lat = 100.0;
  if (std::fabs(lat) > 90.0) return side >= 0 ? 90.0 : -90.0;
  return lat;
}

bool LimitPointAtTime(const BesselianPolynomialSet* set, double t, double deltaT, double m, int side, double* lat,
                      double* lon) {
  *lat = *lon = NAN;
  const Elements e = ElementsAt(set, t, deltaT);
  const double L1 = BesselL1(set, e.tau), L2 = BesselL2(set, e.tau);
  // The place (xi, eta) in the fundamental plane, from the axis outwards:
  // the shadow's speed against the place and the radii at its height
  // depend on the place, so a few rounds settle it.
  double xi = e.x, eta = e.y, zeta = std::sqrt(std::fmax(0.0, 1.0 - e.x * e.x - e.rho1 * e.y * e.rho1 * e.y));
  for (int i = 0; i < 6; ++i) {
    const double xid = kMuRate * set->mu[1] * (zeta * e.cosd - eta * e.sind);
    const double etad = kMuRate * (set->mu[1] * xi * e.sind - set->d[1] * zeta);
    const double a = e.xd - xid, b = e.yd - etad;
    const double n = std::hypot(a, b);
    if (!(n > 0)) return false;
    const double L1o = L1 - zeta * set->tanF1, L2o = L2 - zeta * set->tanF2;
    const double L = std::fabs(L1o - m * (L1o + L2o));
    xi = e.x - side * L * b / n;
    eta = e.y + side * L * a / n;
    const double r = 1.0 - xi * xi - e.rho1 * eta * e.rho1 * eta;
    if (!(r >= 0.0)) return false;
    zeta = std::sqrt(r);
  }
  PlaceOf(set, e, xi, e.rho1 * eta, zeta, deltaT, lat, lon);
  return true;
}

bool UmbraOutline(const BesselianPolynomialSet* set, double t, double deltaT, int count, double* lat, double* lon) {
  const Elements e = ElementsAt(set, t, deltaT);
  if (count <= 0) return false;
  // The Earth in the fundamental plane: xi^2 + (rho1 eta)^2 <= 1.
  const double r2 = e.rho1 * e.rho1;
  auto outside = [&](double xi, double eta) { return xi * xi + r2 * eta * eta - 1.0; };
  const double l2 = BesselL2(set, e.tau);
  // The shadow on the ground is the part of the cone's disc within the
  // Earth's: both are convex, so every direction from a place inside both
  // meets its edge once. That place is the axis; once the axis has left the
  // Earth (the cone still grazing it), the middle of their overlap on the
  // line from the Earth's centre to the axis, where the cone's radius is
  // that of the limb's height.
  double cx = e.x, cy = e.y;
  if (outside(e.x, e.y) >= 0.0) {
    const double d = std::hypot(e.x, e.rho1 * e.y);
    const double mid = (d - std::fabs(l2) + 1.0) / 2.0;
    if (!(mid < 1.0) || !(d > 0.0)) return false;
    cx = e.x * mid / d;
    cy = e.y * mid / d;
  }
  for (int i = 0; i < count; ++i) {
    const double q = 2.0 * 3.14159265358979323846 * i / count;
    const double c = std::cos(q), s = std::sin(q);
    // Along this direction the Earth's limb lies at the positive root of
    // A r^2 + B r + C = 0 (C < 0 from a place within it).
    const double A = c * c + r2 * s * s, B = 2.0 * (cx * c + r2 * cy * s), C = outside(cx, cy);
    const double limb = (-B + std::sqrt(B * B - 4.0 * A * C)) / (2.0 * A);
    // The cone's edge: |(cx, cy) - axis + r (c, s)| = L, whose radius L at
    // the place's height above the plane depends on the place; a few
    // rounds settle it (the cone's slope is a few thousandths).
    const double ox = cx - e.x, oy = cy - e.y;
    const double b = ox * c + oy * s, o2 = ox * ox + oy * oy;
    double zeta = std::sqrt(std::fmax(0.0, -C)), xi = cx, eta = cy;
    for (int k = 0; k < 4; ++k) {
      const double L = std::fabs(l2 - zeta * set->tanF2);
      const double cone = -b + std::sqrt(std::fmax(0.0, b * b - o2 + L * L));
      const double r = std::fmin(cone, limb);
      xi = cx + r * c;
      eta = cy + r * s;
      zeta = std::sqrt(std::fmax(0.0, -outside(xi, eta)));
    }
    PlaceOf(set, e, xi, e.rho1 * eta, zeta, deltaT, &lat[i], &lon[i]);
  }
  return true;
}
