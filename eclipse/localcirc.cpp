// Local circumstances from the Besselian elements.
#include "eclipse/localcirc.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kAxisRatio = 0.99664719;
constexpr double kEccentricity2 = 0.006694385;
constexpr double kEarthDiameterKm = 12756.0;
constexpr double kEarthRadiusM = 6378140.0;
constexpr double kDeltaTHourAngle = 0.00417807;
constexpr double kMuRate = 0.01745329;

// acos with its argument kept in -1..1 against rounding.
double SafeAcos(double c) { return std::acos(std::fmax(-1.0, std::fmin(1.0, c))); }

// The place in the fundamental plane at UT t (hours): its distance from the
// shadow axis less the umbral radius there (negative inside the umbra or
// antumbra), and the Newton step towards the least distance (hours).
struct UmbraGap {
  double gap;
  double step;
};

UmbraGap UmbraGapAt(const BesselianPolynomialSet* set, double lat, double lon, double deltaT, double t) {
  const double tau = t + deltaT / 3600.0 - set->t0;
  const double d = BesselD(set, tau) * kDegToRad;
  const double H = (BesselMu(set, tau) - lon - kDeltaTHourAngle * deltaT) * kDegToRad;
  const double phi = lat * kDegToRad;
  const double u1 = std::atan(kAxisRatio * std::tan(phi));
  const double rhoSin = kAxisRatio * std::sin(u1), rhoCos = std::cos(u1);
  const double xi = rhoCos * std::sin(H);
  const double eta = rhoSin * std::cos(d) - rhoCos * std::cos(H) * std::sin(d);
  const double zeta = rhoCos * std::cos(H) * std::cos(d) + rhoSin * std::sin(d);
  const double u = BesselX(set, tau) - xi, v = BesselY(set, tau) - eta;
  const double a = BesselXDot(set, tau) - kMuRate * set->mu[1] * rhoCos * std::cos(H);
  const double b = BesselYDot(set, tau) - kMuRate * (set->mu[1] * xi * std::sin(d) - set->d[1] * zeta);
  const double L2 = BesselL2(set, tau) - zeta * set->tanF2;
  return {std::hypot(u, v) - std::fabs(L2), -(a * u + b * v) / (a * a + b * b)};
}

}  // namespace

double CentralPhaseDuration(const BesselianPolynomialSet* set, double lat, double lon, double deltaT, double t) {
  if (!std::isfinite(lat) || !std::isfinite(lon) || !std::isfinite(t)) return NAN;
  // Greatest eclipse at the place, then each umbral contact by bisection of
  // the bracket between it and a quarter hour away (no central phase lasts
  // longer than 13 minutes).
  double tm = t;
  for (int i = 0; i < 20; ++i) {
    const double step = UmbraGapAt(set, lat, lon, deltaT, tm).step;
    if (!std::isfinite(step)) return NAN;
    tm += std::fmax(-0.5, std::fmin(0.5, step));
    if (std::fabs(step) < 1e-9) break;
  }
  if (!(UmbraGapAt(set, lat, lon, deltaT, tm).gap < 0.0)) return NAN;
  double contact[2];
  for (int side = 0; side < 2; ++side) {
    double in = tm, out = tm + (side == 0 ? -0.25 : 0.25);
    if (!(UmbraGapAt(set, lat, lon, deltaT, out).gap > 0.0)) return NAN;
    while (std::fabs(out - in) > 0.005 / 3600.0) {
      const double mid = 0.5 * (in + out);
      (UmbraGapAt(set, lat, lon, deltaT, mid).gap < 0.0 ? in : out) = mid;
    }
    contact[side] = 0.5 * (in + out);
  }
  return (contact[1] - contact[0]) * 3600.0;
}

double SolarLocalCircumstances(const BesselianPolynomialSet* set, int contact, double lat, double lon, double height,
                               double deltaT, double* t, double* centralDuration, double* partialDuration,
                               double* magnitude, double* positionAngle, double* vertexAngle, double* sunAltitude,
                               double* sunAzimuth, double* width, double* obscuration) {
  const double tau = *t + deltaT / 3600.0 - set->t0;
  const double x = BesselX(set, tau), y = BesselY(set, tau);
  const double xd = BesselXDot(set, tau), yd = BesselYDot(set, tau);
  const double d = BesselD(set, tau) * kDegToRad;
  const double H = (BesselMu(set, tau) - lon - kDeltaTHourAngle * deltaT) * kDegToRad;
  const double sind = std::sin(d), cosd = std::cos(d);
  const double sinH = std::sin(H), cosH = std::cos(H);

  const double phi = lat * kDegToRad;
  const double u1 = std::atan(kAxisRatio * std::tan(phi));
  const double h = height / kEarthRadiusM;
  const double rhoSin = kAxisRatio * std::sin(u1) + h * std::sin(phi);
  const double rhoCos = std::cos(u1) + h * std::cos(phi);

  const double xi = rhoCos * sinH;
  const double eta = rhoSin * cosd - rhoCos * cosH * sind;
  const double zeta = rhoCos * cosH * cosd + rhoSin * sind;

  const double u = x - xi, v = y - eta;
  const double a = xd - kMuRate * set->mu[1] * rhoCos * cosH;
  const double b = yd - kMuRate * (set->mu[1] * xi * sind - set->d[1] * zeta);
  const double n = std::hypot(a, b);

  const double L1 = BesselL1(set, tau) - zeta * set->tanF1;
  const double L2 = BesselL2(set, tau) - zeta * set->tanF2;

  const double S = (a * v - b * u) / (n * L1);
  const double correction = contact * L1 * std::sqrt(1.0 - S * S) / n - (a * u + b * v) / (n * n);
  const double tNew = *t + correction;
  // The contact factor 0 must not hide a place outside the penumbra.
  *t = std::isnan(correction) ? correction : tNew;

  const double D = std::hypot(u, v);
  const double mag = (L1 - D) / (L1 + L2);
  const double k = (L1 - L2) / (L1 + L2);

  double pa = std::atan2(u, v) * kRadToDeg;  // from north, -180..180
  if (pa < -90.0) pa += 360.0;               // -90..270 as the atan form gives

  const double sinAlt = cosH * cosd * std::cos(phi) + sind * std::sin(phi);
  const double alt = std::asin(std::fmax(-1.0, std::fmin(1.0, sinAlt)));
  double az = std::atan2(-sinH * cosd, sind * std::cos(phi) - cosH * cosd * std::sin(phi)) * kRadToDeg;
  az = std::fmod(az + 360.0, 360.0);

  const double cosAlt = std::cos(alt);
  double q = cosAlt > 0.0 ? std::asin(std::fmax(-1.0, std::fmin(1.0, sinH * std::cos(phi) / cosAlt))) * kRadToDeg
                          : 0.0;
  if (eta < 0.0) q = 180.0 - q;

  const double rho1 = 1.0 / std::sqrt(1.0 - kEccentricity2 * cosd * cosd);
  const double y1 = rho1 * y;
  const double zeta1 = std::sqrt(1.0 - x * x - y1 * y1);
  const double along = (a * x + b * y) / n;

  double obsc = 0.0;
  if (mag <= 0.0) {
    obsc = 0.0;
  } else if (mag >= 1.0) {
    obsc = 100.0;
  } else {
    double fraction = 0.0;
    if (L2 >= 0.0 && std::fabs(L2) >= D) {
      fraction = k * k;
    } else {
      const double c = SafeAcos((L1 * L1 + L2 * L2 - 2.0 * D * D) / (L1 * L1 - L2 * L2));
      const double B = SafeAcos((L1 * L2 + D * D) / (D * (L1 + L2)));
      const double A = kPi - B - c;
      fraction = (k * k * A + B - k * std::sin(c)) / kPi;
    }
    obsc = (1000.0 * fraction + 0.5) * 0.1;
  }

  if (centralDuration) *centralDuration = 7200.0 * std::fabs(L2) / n;
  if (partialDuration) *partialDuration = 7200.0 * std::fabs(L1) / n;
  if (magnitude) *magnitude = mag;
  if (positionAngle) *positionAngle = pa;
  if (vertexAngle) *vertexAngle = pa - q;
  if (sunAltitude) *sunAltitude = alt * kRadToDeg;
  if (sunAzimuth) *sunAzimuth = az;
  if (width) *width = kEarthDiameterKm * std::fabs(L2) / std::sqrt(zeta1 * zeta1 + along * along);
  if (obscuration) *obscuration = obsc;
  return *t;
}
