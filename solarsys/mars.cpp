#include "solarsys/mars.h"

#include <cmath>

#include "app/base/observer.h"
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

void MarsMoonPositions(double jd, const MarsView* view, double x[2], double y[2], int visible[2], int screenScale) {
  constexpr double kDeg = 0.0174532925;
  auto wrap = [](double v) {
    while (v < 0) v += 360.0;
    double f = v / 360.0;
    return (f - std::floor(f)) * 360.0;
  };
  const double s = 6.0 * screenScale;
  const double u[2] = {wrap((jd - 2452821.84222) * 3.135898133787674 * 360.0) * kDeg,
                       wrap((jd - 2452822.06971) * 0.7922608439574758 * 360.0) * kDeg};
  const double a[2] = {s, 3.0 * s};
  const double sinLat = std::sin(view->earthLatitude * kDeg);
  for (int k = 0; k < 2; ++k) {
    const double X = a[k] * std::sin(u[k]), Y = a[k] * sinLat * std::cos(u[k]);
    const double rho = std::sqrt(X * X + Y * Y);
    const double theta = wrap(std::atan2(X, Y) / kDeg + view->positionAngle - 180.0);
    x[k] = 2.0 * rho * std::sin((theta - 180.0) * kDeg);
    y[k] = 2.0 * rho * std::cos((theta - 180.0) * kDeg);
    visible[k] = 1;
    if (u[k] > 1.571 && u[k] < 4.712 && std::sqrt(x[k] * x[k] + y[k] * y[k]) < s - 1) visible[k] = 0;
  }
}
