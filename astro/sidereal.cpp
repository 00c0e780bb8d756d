// Sidereal time (IAU 1982 mean sidereal time as Meeus gives it), mean
// obliquity and angle reductions.
#include "astro/sidereal.h"

#include <cmath>
#include <cstdint>

#include "astro/calendar.h"

LstCacheEntry lstCache = {-1, -1, -1, -1, -1, -1, -8000, -2345.0, 0.0};

double GreenwichSiderealTime0(int year, int month, int day) {
  // T counts Julian centuries from J2000.0 to 0 h UT of the date.
  double T = (JulianDay(year, month, day) - 2451545.0) * (1.0 / 36525.0);
  double theta = ((0.000387933 - T * (1.0 / 38710000.0)) * T + 36000.770053608) * T + 100.46061837;
  // floor, unlike fmod, also brings a negative theta into [0, 360).
  theta = theta - std::floor(theta * (1.0 / 360.0)) * 360.0;
  // Rounding of the reduction can leave exactly 360 for a tiny negative input.
  if (theta >= 360.0) theta -= 360.0;
  return theta * (1.0 / 15.0);
}

double LocalSiderealTime(int year, int month, int day, int hour, int minute, int second,
                         double longitudeDeg, int zoneMinutes) {
  LstCacheEntry& c = lstCache;
  if (c.year == year && c.month == month && c.day == day && c.hour == hour && c.minute == minute &&
      c.second == second && c.zoneMinutes == zoneMinutes && c.longitude == longitudeDeg) {
    return c.result;
  }
  // UT in hours: with zoneMinutes being local minus UT, 20:30 local at zone 60 gives U = 20 + (30
  // - 60) / 60 = 19.5.
  double U = hour + ((static_cast<double>(minute) - static_cast<double>(zoneMinutes)) + second * (1.0 / 60.0)) *
                        (1.0 / 60.0);
  // Sidereal time runs 1.00273790935 times as fast as UT; the west longitude is subtracted.
  double s = GreenwichSiderealTime0(year, month, day) + 1.00273790935 * U - longitudeDeg * (1.0 / 15.0);
  s = std::fmod(s, 24.0);
  if (s < 0.0) s += 24.0;
  if (s >= 24.0) s = 0.0;  // a tiny negative remainder can round up to 24
  c = {year, month, day, hour, minute, second, zoneMinutes, longitudeDeg, s};
  return s;
}

double LocalSiderealTimeJD(double jdUT, double longitudeWestDeg) {
  // Julian dates start at noon, so jd0 is the 0 h UT before jdUT: 2451545.25 gives jd0 = 2451544.5
  // and U = 18 h.
  const double jd0 = std::floor(jdUT - 0.5) + 0.5;
  const double T = (jd0 - 2451545.0) * (1.0 / 36525.0);
  double theta = ((0.000387933 - T * (1.0 / 38710000.0)) * T + 36000.770053608) * T + 100.46061837;
  theta = theta - std::floor(theta * (1.0 / 360.0)) * 360.0;
  if (theta >= 360.0) theta -= 360.0;
  const double U = (jdUT - jd0) * 24.0;
  double s = theta * (1.0 / 15.0) + 1.00273790935 * U - longitudeWestDeg * (1.0 / 15.0);
  s = std::fmod(s, 24.0);
  if (s < 0.0) s += 24.0;
  if (s >= 24.0) s = 0.0;
  return s;
}

double MeanObliquity(double T) {
  return std::fmod(23.43929111111111 + ((0.001813 * T - 0.00059) * T - 46.815) * T * (1.0 / 3600.0), 360.0);
}

double AngleRangePi(double angle) {
  const double pi = 3.14159265358979323846;
  double r = std::fmod(angle, 2.0 * pi);
  // fmod keeps the sign of angle, so 3 pi / 2 comes back unchanged and is then turned into -pi /
  // 2.
  if (std::fabs(r) >= pi) r = angle < 0.0 ? r + 2.0 * pi : r - 2.0 * pi;
  return r;
}

double NormalizeHours(double hours) {
  double r = std::fmod(hours, 24.0);
  if (r > 12.0) r -= 24.0;
  if (r < -12.0) r += 24.0;
  return r;
}

double Atan2Pos(double x, double y) {
  const double pi = 3.14159265358979;
  const double twoPi = 6.28318530717958;
  // x = 0 is handled apart because atan(y / x) would divide by zero.
  if (x == 0.0) {
    if (y > 0.0) return pi / 2.0;
    if (y < 0.0) return 3.0 * pi / 2.0;
    return 0.0;
  }
  double a = std::atan(y / x);
  // atan gives (-pi/2, pi/2); the left half-plane adds pi and the fourth quadrant 2 pi, so (1, -1)
  // gives 7 pi / 4.
  if (x < 0.0) a += pi;
  if (a < 0.0) a += twoPi;
  return a;
}
