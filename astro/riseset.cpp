// Rise, transit and set.
#include "astro/riseset.h"

#include <algorithm>
#include <cmath>

#include "astro/interp.h"
#include "astro/sidereal.h"

QuickRiseSetCache quickRiseSetCache = {-1, -1, -1, 0, 0.0, 0.0};

namespace {
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
// Sidereal degrees per day of mean solar time.
constexpr double kSiderealRate = 360.985647;
// Events are located to about 0.01 s.
constexpr double kTimeTolerance = 1e-7;
constexpr int kMaxSteps = 60;

// ra brought within 12 hours of ref: the shortest way round, so that a body
// moving backwards (a retrograde planet) keeps a continuous right ascension.
double NearestRa(double ra, double ref) {
  double d = std::fmod(ra - ref, 24.0);
  if (d > 12.0) d -= 24.0;
  if (d < -12.0) d += 24.0;
  return ref + d;
}

// The body's track over the day from the three places, m in days from the
// local instant of the middle place.
struct Track {
  double ra[3], dec[3];
  double theta0;  // Greenwich sidereal time at m = 0, degrees
  double L;       // longitude, degrees west
  double sinLat, cosLat;
  double sinH0;

  // Hour angle in degrees, not reduced: it grows with m by nearly 361 a day.
  double HourAngle(double m) const {
    return theta0 + kSiderealRate * m - 15.0 * Interpolate3(ra[0], ra[1], ra[2], m) - L;
  }
  // sin(altitude) - sin(h0): positive above the standard altitude.
  double Height(double m) const {
    const double delta = Interpolate3(dec[0], dec[1], dec[2], m) * kDegToRad;
    return sinLat * std::sin(delta) + cosLat * std::cos(delta) * std::cos(HourAngle(m) * kDegToRad) - sinH0;
  }
};

// The m where the (unreduced) hour angle equals goal.
double HourAngleTime(const Track& t, double goal) {
  const double h0 = t.HourAngle(0.0);
  const double rate = t.HourAngle(1.0) - h0;  // positive: the sky turns faster than any body moves
  double m = (goal - h0) / rate;
  for (int i = 0; i < kMaxSteps; ++i) {
    const double step = (goal - t.HourAngle(m)) / rate;
    m += step;
    if (std::fabs(step) < kTimeTolerance) break;
  }
  return m;
}

// The crossing of the standard altitude between a and b, where Height
// changes sign (false position with the Illinois step).
double Crossing(const Track& t, double a, double fa, double b, double fb) {
  int side = 0;
  double m = a;
  for (int i = 0; i < kMaxSteps && b - a > kTimeTolerance; ++i) {
    m = (a * fb - b * fa) / (fb - fa);
    const double fm = t.Height(m);
    if ((fm > 0.0) == (fb > 0.0)) {
      b = m;
      fb = fm;
      if (side == -1) fa *= 0.5;
      side = -1;
    } else {
      a = m;
      fa = fm;
      if (side == 1) fb *= 0.5;
      side = 1;
    }
  }
  return m;
}
}  // namespace

int RiseTransitSet(const Site& site, const Instant& instant, double ra1, double dec1, double ra2, double dec2,
                   double ra3, double dec3, double h0, double* rise, double* transit, double* set) {
  Track t;
  t.theta0 = LocalSiderealTimeJD(instant.jdUT, 0.0) * 15.0;
  t.L = site.longitudeWestDeg;
  t.sinLat = std::sin(site.latitudeDeg * kDegToRad);
  t.cosLat = std::cos(site.latitudeDeg * kDegToRad);
  t.sinH0 = std::sin(h0 * kDegToRad);
  t.ra[0] = ra1;
  t.ra[1] = NearestRa(ra2, ra1);
  t.ra[2] = NearestRa(ra3, t.ra[1]);
  t.dec[0] = dec1;
  t.dec[1] = dec2;
  t.dec[2] = dec3;

  // The meridian passages of the day, upper (hour angle 0) and lower (180):
  // the altitude has its extremes near them, so between two of them (and
  // within each hour) it crosses the standard altitude at most once.
  double upper = kNoEventThatDay;
  double marks[64];
  int count = 0;
  for (int k = 0; k <= 24; ++k) marks[count++] = k / 24.0;
  const double firstHalfTurn = std::ceil(t.HourAngle(0.0) / 180.0);
  for (int k = 0; count < 64; ++k) {
    const double halfTurns = firstHalfTurn + k;
    const double m = HourAngleTime(t, 180.0 * halfTurns);
    if (m >= 1.0) break;
    if (m < 0.0) continue;
    marks[count++] = m;
    if (upper < 0.0 && std::fmod(halfTurns, 2.0) == 0.0) upper = m;
  }
  std::sort(marks, marks + count);

  double r = kNoEventThatDay, s = kNoEventThatDay;
  bool above = false;
  double fa = t.Height(marks[0]);
  if (fa > 0.0) above = true;
  for (int i = 1; i < count; ++i) {
    const double a = marks[i - 1], b = marks[i];
    const double fb = t.Height(b);
    if (fb > 0.0) above = true;
    if ((fa > 0.0) != (fb > 0.0) && b > a) {
      double m = Crossing(t, a, fa, b, fb);
      if (m >= 1.0) m = kNoEventThatDay;
      if (fb > 0.0) {
        if (r < 0.0) r = m;
      } else if (s < 0.0) {
        s = m;
      }
    }
    fa = fb;
  }
  *transit = upper < 0.0 ? kNoEventThatDay : 24.0 * upper;
  if (r < 0.0 && s < 0.0) {
    // No crossing that day: above the altitude all day, or below it.
    if (above) {
      *rise = 0.0;
      *set = 23.99;
      return 0;
    }
    *rise = *set = 0.0;
    return 1;
  }
  *rise = r < 0.0 ? kNoEventThatDay : 24.0 * r;
  *set = s < 0.0 ? kNoEventThatDay : 24.0 * s;
  return 1;
}

double HorizonRiseAltitude(const Site& site, double horizonDeg) {
  const double dip = std::acos(6378140.0 / (site.heightM + 6378140.0));
  return horizonDeg - (dip + 0.010646508) * kRadToDeg;
}

int QuickRiseSet(const Site& site, int year, int month, int day, double h0, double ra, double dec, double* rise,
                 double* transit, double* set) {
  const double longitudeDeg = site.longitudeWestDeg;
  const int zoneMinutes = site.zoneMinutes;
  const double dip = std::acos(6378140.0 / (site.heightM + 6378140.0));
  QuickRiseSetCache& c = quickRiseSetCache;
  if (!(c.year == year && c.month == month && c.day == day && c.zoneMinutes == zoneMinutes &&
        c.longitude == longitudeDeg)) {
    c.lstNoon = LocalSiderealTime(year, month, day, 12, 0, 0, longitudeDeg, zoneMinutes);
    c.year = year;
    c.month = month;
    c.day = day;
    c.zoneMinutes = zoneMinutes;
    c.longitude = longitudeDeg;
  }
  const double S = c.lstNoon;
  double T = ra + 12.0 - S;
  if (T < 0.0) T += 24.0;
  if (T > 24.0) T -= 24.0;
  const double sinLat = std::sin(site.latitudeDeg * kDegToRad);
  const double cosLat = std::cos(site.latitudeDeg * kDegToRad);
  const double cosH0 = (std::sin(h0 * kDegToRad - (dip + 0.010646508)) - sinLat * std::sin(dec * kDegToRad)) /
                       (cosLat * std::cos(dec * kDegToRad));
  if (cosH0 > 1.0) {
    *rise = *transit = *set = 0.0;
    return 0;
  }
  if (cosH0 < -1.0) {
    *rise = 0.0;
    *transit = T;
    *set = 23.99;
    return 0;
  }
  const double D = std::acos(cosH0) * kRadToDeg / 15.0;
  double r = T - D;
  if (r < 0.0) r = T + 24.0 - D;
  double s = T + D;
  if (s > 24.0) s -= 24.0;
  *rise = r;
  *transit = T;
  *set = s;
  return 0;
}
