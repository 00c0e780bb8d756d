// Calendar dates and Julian dates after Meeus, Astronomical Algorithms, ch. 7.
#include "astro/calendar.h"

#include <cmath>
#include <cstdint>

namespace {

// A whole-valued double into an int, saturating at the int range (0 for NaN),
// so absurd Julian dates never overflow the conversion.
int ToIntSat(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

// The date part of JDToDate / JDToDateCarry: steps from Z to year, month and
// day. Rounding is floor or truncation, the one difference of the two
// variants. Returns the day with the fraction F added.
double ZToDate(double Z, double F, bool useTrunc, double* year, double* month) {
  auto rnd = [useTrunc](double v) { return useTrunc ? std::trunc(v) : std::floor(v); };
  double A = Z;
  if (Z >= 2299161.0) {
    double alpha = rnd((Z - 1867216.25) * (1.0 / 36524.25));
    double quarter = useTrunc ? std::trunc(alpha * 0.25) : std::trunc(alpha / 4.0);
    A = Z + 1.0 + alpha - quarter;
  }
  double B = A + 1524.0;
  double C = rnd((B - 122.1) * (1.0 / 365.25));
  double D = rnd(365.25 * C);
  double E = rnd((B - D) * (1.0 / 30.6001));
  double dayValue = (B - D - rnd(30.6001 * E)) + F;
  *month = E < 14.0 ? E - 1.0 : E - 13.0;
  *year = *month > 2.0 ? C - 4716.0 : C - 4715.0;
  return dayValue;
}

void JDToDateImpl(double jd, bool carry, int* year, int* month, int* day, int* hour, int* minute,
                  int* second) {
  if (!std::isfinite(jd)) jd = 0.0;
  double t = jd + 0.5;
  double Z = 0.0;
  double F = std::modf(t, &Z);
  auto rnd = [carry](double v) { return carry ? std::trunc(v) : std::floor(v); };

  double y = 0.0, m = 0.0;
  double dayValue = ZToDate(Z, F, carry, &y, &m);
  double f = dayValue - std::trunc(dayValue);  // the fraction of the day, as modf gives it
  int h = ToIntSat(rnd(24.0 * f));
  int mi = ToIntSat(rnd(1440.0 * (f - h * (1.0 / 24.0))));
  int s = ToIntSat(std::trunc(86400.0 * (f - h * (1.0 / 24.0) - mi * (1.0 / 1440.0)) + 0.5));
  double d = std::trunc(dayValue);

  if (carry) {
    if (s == 60) {
      s = 0;
      ++mi;
    }
    if (mi == 60) {
      mi = 0;
      ++h;
    }
    if (h == 24) {
      // Past 23:59:59 the event belongs to the next day: take that day's date
      // through the same steps so month, year and the calendar switch roll over.
      h = 0;
      d = std::trunc(ZToDate(Z + 1.0, 0.0, carry, &y, &m));
    }
  }

  *year = ToIntSat(y);
  *month = ToIntSat(m);
  *day = ToIntSat(d);
  *hour = h;
  *minute = mi;
  *second = s;
}

}  // namespace

double JulianDay(int year, int month, int day) {
  int64_t y = year;
  int64_t m = month;
  if (m < 3) {
    y -= 1;
    m += 12;
  }
  // The Gregorian calendar from 15 October 1582, the Julian one before.
  double B = 0.0;
  const int64_t date = static_cast<int64_t>(year) * 10000 + static_cast<int64_t>(month) * 100 + day;
  if (date >= 15821015) {
    int64_t A = y / 100;
    B = static_cast<double>(2 - A) + std::floor(static_cast<double>(A) * 0.25);
  }
  return static_cast<double>(day) + std::floor(30.6001 * static_cast<double>(m + 1)) +
         std::floor(365.25 * static_cast<double>(y + 4716)) + B - 1524.5;
}

double DateTimeToJD(int year, int month, int day, int hour, int minute, int second, int zoneMinutes) {
  int64_t minutes = static_cast<int64_t>(minute) - zoneMinutes;
  return JulianDay(year, month, day) +
         (static_cast<double>(minutes) * (1.0 / 60.0) + second * (1.0 / 3600.0) + hour) * (1.0 / 24.0);
}

void JDToDate(double jd, int* year, int* month, int* day, int* hour, int* minute, int* second) {
  JDToDateImpl(jd, false, year, month, day, hour, minute, second);
}

void JDToDateCarry(double jd, int* year, int* month, int* day, int* hour, int* minute, int* second) {
  JDToDateImpl(jd, true, year, month, day, hour, minute, second);
}

double DateToYearFraction(int year, int month, int day, int hour, int minute, int second) {
  bool leap = IsLeapYear(year);
  int64_t K = leap ? 1 : 2;
  int64_t m = month;
  int64_t N = (275 * m) / 9 - K * ((m + 9) / 12) + day - 30;
  double H = hour + minute / 60.0 + second / 3600.0;
  return year + (static_cast<double>(N) + H / 24.0) / (leap ? 366.0 : 365.0);
}

bool IsLeapYear(int year) {
  if (year > 1582) return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return year % 4 == 0;
}
