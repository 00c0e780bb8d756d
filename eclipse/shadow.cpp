// Ground shadow, duration levels and the local eclipse search, from the
// apparent Sun and Moon of the eclipse context.
#include "eclipse/shadow.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "astro/busy.h"
#include "astro/calendar.h"
#include "astro/deltat.h"
#include "astro/search.h"
#include "ephem/eclipsectx.h"

EclipseShadowResult eclipseShadow{};

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kMoonDiameterKm = 3476.18;
constexpr double kSunMinusMoonDiameterKm = 1389053.82;
constexpr double kDiameterRatio = 0.0024963052860620598;  // Moon / Sun
constexpr double kHalfDiameterRatio = 0.0012481526430310299;
constexpr double kAuPerSolarDiameter = 107.42883097671145;
constexpr double kKmPerMinutePerDegPerSecond = 6679.2;
constexpr double kMinutesPerCentury = 52596000.0;
constexpr double kContactSearchHours = 8.0;
constexpr int kMaxBisections = 200;
constexpr double kContactToleranceHours = 0.01 / 3600.0;
// The second and third contacts take the published umbral lunar radius
// (0.272281 Earth radii against the mean 0.2725076): the Sun shines through
// the valleys of the limb until the disc is covered to their depth.
constexpr double kUmbralRadiusRatio = 0.272281 / 0.2725076;

// State of the running local search, read by LocalMagnitudeAt.
double searchT0 = 0.0;           // centuries at 0 h UT of the date
double searchStart = 0.0;        // UT hours the contact searches step from
double greatestMagnitude = 0.0;  // magnitude at greatest eclipse
double lastTwoS = 0.0;           // twice the separation of the centres, radians
double lastQ = 0.0;              // separation in solar radii

// Whole part of a real, 0 when it is not a number or does not fit.
int32_t WholePart(double v) {
  if (!std::isfinite(v) || v >= 2147483647.0 || v <= -2147483648.0) return 0;
  return static_cast<int32_t>(v);
}

void StorePoint(EclipseShadowResult* result) {
  EclipseResult point{};
  EclipseStorePoint(&point);
  result->pointLatitude = point.groundLatitude;
  result->pointLongitude = point.groundLongitude;
}

// Date part of the context: delta T and the day number, as both computations
// set them. Returns T0, the centuries at 0 h UT of the date.
double SetContextDate(int year, int month, int day) {
  EclipseContext& c = eclipseContext;
  eclipseNegDeltaT = -DeltaT(year, month, day);
  c.eclipseDaysJ2000 = DateTimeToJD(year, month, day, 12, 0, 0, 0) - 2451545.5;
  const double T0 = c.eclipseDaysJ2000 / 36525.0;
  c.eclipseCenturiesTT = T0;
  c.eclipseNegDeltaTHours = eclipseNegDeltaT / 3600.0;
  return T0;
}

}  // namespace

int EclipseGroundShadow(EclipseShadowResult* result, int year, int month, int day, int hour, int minute, int second) {
  EclipseContext& c = eclipseContext;
  c.eclipseNutationLong = 0.0;
  c.eclipseObliquity = 0.0;
  const double T0 = SetContextDate(year, month, day);
  c.eclipseUtHours = hour + minute / 60.0 + second / 3600.0;
  result->time = c.eclipseUtHours;
  c.eclipseTopoPending = 1;
  c.eclipseObserverLatitude = 0.0;

  EclipseSiderealTime(T0);
  EclipseObserverPositions();
  if (!c.eclipseAxisHitsEarth) return 0;
  EclipseTopocentric();

  const double rs = c.eclipseSunDistanceTopo;
  const double rm = c.eclipseMoonDistance;
  const double altitude = c.eclipseMoonAltitude;
  const double az = c.eclipseMoonAzimuth;
  const double du = kMoonDiameterKm - rm / (rs - rm) * kSunMinusMoonDiameterKm;  // < 0: antumbra
  result->magnitude = std::fabs(kHalfDiameterRatio * rs / rm + 0.50005);
  const double b2 = du * du / 4.0;
  const double sinAlt = std::sin(altitude);
  const double a2 = b2 / (sinAlt * sinAlt);

  StorePoint(result);
  const double prevLat = c.eclipsePrevLatitude;
  const double prevLon = c.eclipsePrevLongitude;

  // The axis one second later.
  c.eclipseCenturiesTT = (c.eclipseCenturiesTT * kMinutesPerCentury + 1.0 / 60.0) / kMinutesPerCentury;
  EclipseObserverPositions();
  const double newLat = c.eclipseObserverLatitude;
  double dLon = std::fmod(c.eclipseObserverLongitude - prevLon, 360.0);
  if (dLon > 180.0) dLon -= 360.0;
  if (dLon < -180.0) dLon += 360.0;
  const double dx = -dLon * std::cos(newLat / kRadToDeg);  // degrees east
  const double dy = newLat - prevLat;                       // degrees north
  const double theta = std::atan2(dx, dy);                  // from north through east
  const double speed = std::hypot(dx, dy) * kKmPerMinutePerDegPerSecond;  // km per minute

  const double psi = az - theta;
  const double sinPsi = std::sin(psi), cosPsi = std::cos(psi);
  const double sinAz = std::sin(az), cosAz = std::cos(az);
  const double C = sinPsi * sinAz / b2 + cosPsi * cosAz / a2;
  const double Q1 = sinAz * sinAz / b2 + cosAz * cosAz / a2;
  const double Q2 = sinPsi * sinPsi / b2 + cosPsi * cosPsi / a2;
  const double halfLength = 1.0 / std::sqrt(Q2);
  const double halfWidth = 1.0 / std::sqrt(Q1 - C * C / Q2);

  const double D = halfLength / speed * 120.0;
  result->centralDuration = D + 0.5;
  result->moonAltitude = altitude * kRadToDeg;
  result->moonAzimuth = az * kRadToDeg;
  result->speed = 10 * WholePart(6.0 * speed + 0.5);

  EclipseShadowLevels(result, halfWidth, halfLength, {D, C, Q1, Q2, sinAz, cosAz, sinPsi, cosPsi});

  const double azDeg = az * kRadToDeg;
  result->direction = WholePart(theta * kRadToDeg);
  result->northSouthExtent = WholePart(std::fabs(2.0 * halfWidth * std::sin(theta)));
  result->halfWidth = WholePart(halfWidth + 0.5);
  result->semiMajor = WholePart(std::sqrt(a2) + 0.5);
  result->semiMinor = WholePart(std::sqrt(b2) + 0.5);
  result->moonAzimuthHalfTurn = WholePart(azDeg - 180.0 * std::floor(azDeg / 180.0));
  return 1;
}

void EclipseShadowLevels(EclipseShadowResult* result, double halfWidth, double halfLength,
                         const EclipseShadowShape& shape) {
  std::memset(result->levelOffset, 0, sizeof result->levelOffset);
  std::memset(result->levelDuration, 0, sizeof result->levelDuration);
  std::memset(result->levelShift, 0, sizeof result->levelShift);
  const double D = shape.duration;
  if (!(D > 25.0) || !std::isfinite(D)) return;

  const double step = -5.0 * std::floor(-D / 55.0);
  const int count = D < 45.0 ? 5 : 9;
  const double k1 = 1.0 / shape.Q2;
  const double g = shape.C / shape.Q2;
  const double e = shape.sinPsi * shape.sinAz + shape.cosPsi * shape.cosAz;
  const double r1 = D / halfLength;

  double lo = 0.0, upper = D;
  int j = 0;
  for (int i = count; i >= 2 && j < kShadowLevels; --i, ++j) {
    const double target = i * step;
    double hi = halfWidth, lower = 0.0, r = 0.0;
    // Bisection on the distance from the axis until the durations at the two
    // ends differ by 0.1 s at most (bounded: a chord that does not exist
    // gives no number and could never meet the test).
    for (int n = 0; n < kMaxBisections; ++n) {
      r = (lo + hi) / 2.0;
      const double s = std::sqrt((g * r) * (g * r) - (shape.Q1 * r * r - 1.0) * k1);
      const double dur = r1 * s;
      if (dur > target) {
        lo = r;
        upper = dur;
      } else {
        hi = r;
        lower = dur;
      }
      if (upper - lower <= 0.1) break;
    }
    result->levelDuration[j] = WholePart(target);
    result->levelOffset[j] = WholePart(r + 0.5);
    result->levelShift[j] = WholePart((r1 * r * std::fabs(g - e) + 1.0) * 0.5);
  }
}

double LocalEclipseMagnitude(double T0, double* ratio, double* magnitude) {
  EclipseContext& c = eclipseContext;
  EclipseSiderealTime(T0);
  const double T = c.eclipseCenturiesTT;
  EclipseSunApparent(T, nullptr, nullptr, nullptr);
  const double sunRA = c.eclipseSunRA, sunDec = c.eclipseSunDec, sunDist = c.eclipseSunDistance;
  EclipseMoonApparent(T, nullptr, nullptr, nullptr);
  c.eclipseSiderealHours = (T * 36525.0 - c.eclipseDaysJ2000) * 24.06570841889117 + c.eclipseSidereal0h;

  // The Moon seen from the site, then the Sun through the same slots.
  c.eclipseTopoPending = 1;
  EclipseTopocentric();
  const double moonRA = c.eclipseMoonRA, moonDec = c.eclipseMoonDec, rm = c.eclipseMoonDistance;
  const double moonAlt = c.eclipseMoonAltitude, moonAz = c.eclipseMoonAzimuth;
  c.eclipseMoonRA = sunRA;
  c.eclipseMoonDec = sunDec;
  c.eclipseMoonDistance = sunDist;
  EclipseTopocentric();
  const double topoSunRA = c.eclipseMoonRA, topoSunDec = c.eclipseMoonDec, rs = c.eclipseMoonDistance;
  c.eclipseMoonRA = moonRA;
  c.eclipseMoonDec = moonDec;
  c.eclipseMoonDistance = rm;
  c.eclipseMoonAltitude = moonAlt;
  c.eclipseMoonAzimuth = moonAz;
  c.eclipseSunDistanceTopo = rs;

  const double cosS = std::cos((topoSunRA - moonRA) * 15.0 / kRadToDeg) * std::cos(topoSunDec) * std::cos(moonDec) +
                      std::sin(topoSunDec) * std::sin(moonDec);
  const double s = std::acos(std::fmax(-1.0, std::fmin(1.0, cosS)));
  lastTwoS = 2.0 * s;
  lastQ = 2.0 * s * rs * kAuPerSolarDiameter;
  const double k = rs / rm * kDiameterRatio;
  const double m = (k + 1.0 - lastQ) * 0.5;
  if (ratio) *ratio = k;
  if (magnitude) *magnitude = m;
  return m;
}

double LocalMagnitudeAt(double t) {
  eclipseContext.eclipseUtHours = t;
  LocalEclipseMagnitude(searchT0, nullptr, nullptr);
  return lastTwoS;
}

double FindContact(double T0, double step, double limit, double ratio) {
  if (!(std::fabs(step) > 0.0)) return std::nan("");
  const int maxSteps = static_cast<int>(std::ceil(kContactSearchHours / std::fabs(step)));
  double t = searchStart;
  for (int i = 0; i < maxSteps; ++i) {
    BusyStep();
    const double inside = t;
    t += step;
    eclipseContext.eclipseUtHours = t;
    if (LocalEclipseMagnitude(T0, nullptr, nullptr) < limit) {
      // The step only brackets the contact (a short total phase may lie
      // wholly inside the first step): bisect the bracket down to a
      // hundredth of a second.
      double in = inside, out = t;
      while (std::fabs(out - in) > kContactToleranceHours) {
        const double mid = 0.5 * (in + out);
        eclipseContext.eclipseUtHours = mid;
        if (LocalEclipseMagnitude(T0, nullptr, nullptr) < limit) {
          out = mid;
        } else {
          in = mid;
        }
      }
      return 0.5 * (in + out);
    }
  }
  return std::nan("");
}

void FindContacts(double* start, double* end, double T0, double step, double limit, double ratio) {
  *start = FindContact(T0, -step, limit, ratio);
  *end = FindContact(T0, step, limit, ratio);
}

int FindLocalEclipse(EclipseShadowResult* result, int year, int month, int day, int hour, int minute, double lat,
                     double lon) {
  EclipseContext& c = eclipseContext;
  c.eclipseNutationLong = 0.0;
  c.eclipseObliquity = 0.0;
  result->centralStart = -1.0;
  result->centralEnd = -1.0;
  result->partialStart = -1.0;
  result->partialEnd = -1.0;

  const double T0 = SetContextDate(year, month, day);
  searchT0 = T0;
  c.eclipseObserverLatitude = lat;
  c.eclipseObserverLongitude = lon;
  StorePoint(result);
  const double t0 = hour + minute / 60.0;
  searchStart = t0;
  c.eclipseTopoPending = 1;

  double tMin = t0;
  FindMinimum(&tMin, t0 - 3.0, t0, t0 + 3.0, 3.472222222222222e-12, LocalMagnitudeAt);
  c.eclipseUtHours = tMin;
  double k = 0.0, m = 0.0;
  LocalEclipseMagnitude(T0, &k, &m);
  result->greatestTime = tMin;
  StorePoint(result);
  result->moonAltitude = c.eclipseMoonAltitude * kRadToDeg;
  result->moonAzimuth = c.eclipseMoonAzimuth * kRadToDeg;
  result->separation = std::fabs(lastTwoS) * 28.64788975654116 + 0.008333333333333333;

  if (m < 0.0) {
    result->magnitude = m;
    result->obscuration = 0;
    result->partialStart = std::nan("");
    result->partialEnd = std::nan("");
    BusyEnd();
    return 1;
  }

  if (m <= 1.0) {
    const double d = lastQ;
    double fraction = k * k;
    const double cc = d > 0.0 ? (k * k - 1.0 - d * d) / (2.0 * d) : -2.0;
    if (std::fabs(cc) <= 1.0) {
      const double alpha = std::acos(cc);
      const double beta = std::acos(std::fmax(-1.0, std::fmin(1.0, (d + cc) / k)));
      fraction = 1.0 - (alpha - std::sin(alpha) * std::cos(alpha) - k * k * (beta - std::sin(beta) * std::cos(beta))) / kPi;
    }
    result->obscuration = WholePart(100.0 * fraction + 0.5);
  } else {
    result->obscuration = 100;
  }
  result->magnitude = m;
  greatestMagnitude = m;

  // The contacts are searched outwards from the greatest eclipse.
  searchStart = tMin;
  result->partialStart = FindContact(T0, -0.3, 0.0, k);
  result->partialEnd = FindContact(T0, 0.3, 0.0, k);
  // Magnitude (k + 1 - q) / 2 with the umbral ratio ku: total while
  // q <= ku - 1, annular while q <= 1 - ku.
  const double ku = k * kUmbralRadiusRatio;
  const double totalLimit = 1.0 + (k - ku) / 2.0, annularLimit = (k + ku) / 2.0;
  if (m > totalLimit) {
    FindContacts(&result->centralStart, &result->centralEnd, T0, 0.03, totalLimit, k);
  } else if (k < 1.0 && m > annularLimit) {
    FindContacts(&result->centralStart, &result->centralEnd, T0, 0.03, annularLimit, k);
  }
  BusyEnd();
  return 0;
}
