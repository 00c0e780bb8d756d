// The day and night map's Sun model.
#include "assist/daynight.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr double kRad = 0.0174532925199433;
constexpr double kDeg = 57.29577951308232;
}  // namespace

long DayNightDayNumber(int day, int month, int year) {
  // For January and February, (year−1)/4 counts leap days without the current year's. Check: 1 Jan
  // 1900 gives 31+693500+1−46+474 = 693960.
  long n = 31L * month + 365L * year + day - 46;
  if (month >= 3)
    n += static_cast<long>(std::trunc(0.25 * year)) - static_cast<long>(std::trunc(0.4 * month + 2.3));
  else
    n += (year - 1) / 4;
  return n;
}

double DayNightSunGha(int day, int month, int year, double utHours) {
  const double n = static_cast<double>(DayNightDayNumber(day, month, year));
  // L is the Sun's mean longitude in radians, counted from day number 722449, the day before
  // 722450 (1 January 1978).
  const double L = ((n + utHours / 24.0 - 722449.0) * 0.98564734 + 279.306) * kRad;
  // e is in seconds of time; dividing by 240 (seconds of time per degree) turns it into degrees.
  const double e = 595.63 * std::sin(2 * L) - 429.266 * std::cos(L) - 104.55 * std::sin(L) -
                   2.283 * std::cos(2 * L) + 18.7333 * std::cos(3 * L) + 4.6 * std::sin(3 * L) -
                   13.2 * std::sin(4 * L) - std::cos(5 * L) - std::sin(5 * L) / 3.0 + 0.5 * std::sin(6 * L) + 0.231;
  // At 0 h UT the mean part is 180°; a single subtraction leaves values above 720 unreduced.
  double g = e / 240.0 + (utHours / 24.0 + 0.5) * 360.0;
  if (g > 360.0) g -= 360.0;
  return g;
}

double DayNightSunDeclination(int day, int month, int year, double utHours) {
  // Days since 693960 (1 January 1900) in 1461-day cycles: q counts whole cycles and f is the
  // fraction through the current one.
  const double x = static_cast<double>(DayNightDayNumber(day, month, year) - 693960) / 1461.0;
  const double q = std::trunc(x);
  const double f = x - q;
  const double m = f * 1440.02509 + q * 0.0307572 + utHours * 0.04106935416666667 + 356.6498973;
  const double a = m + 1.91233 * std::sin(m * 0.0174529870873242);
  double lambda = a + 0.02 * std::sin(a * 0.0349059741746484) + 282.55462;
  lambda -= 360.0 * std::trunc(lambda / 360.0);
  const double t = (year - 2000) * 0.01;
  // t is centuries from 2000, giving the obliquity in degrees.
  const double eps = 23.43929111 - (46.815 * t + 0.00059 * t * t - 0.001813 * t * t * t) / 3600.0;
  const double sinDec = std::sin(eps * kRad) * std::sin(lambda * kRad);
  // This is asin written with atan; |sinDec| stays below 1 because the obliquity is far under 90°.
  return std::atan(sinDec / std::sqrt(1.0 - sinDec * sinDec)) * kDeg + 0.00075;
}

int TerminatorLatitude(int hourAngleDeg, double cotDec) {
  // Adding 0.5 and truncating rounds positive values half up, but moves negative ones toward zero:
  // −12.7 becomes −12.
  return static_cast<int>(std::trunc(std::atan(-std::cos(hourAngleDeg * kRad) * cotDec) * kDeg + 0.5));
}

void FormatEquationOfTime(char* out, int size, double minutes) {
  const int m = static_cast<int>(std::trunc(minutes));
  // Seconds come from the magnitudes so the sign appears only once: −3.5 gives m = −3 and s = 210
  // − 180 = 30.
  const int s = std::abs(static_cast<int>(std::trunc(60.0 * minutes))) - std::abs(60 * m);
  if (minutes < 0)
    std::snprintf(out, static_cast<size_t>(size), "-%dm%02ds", std::abs(m), s);
  else
    std::snprintf(out, static_cast<size_t>(size), "%02dm%02ds", m, s);
}

void FormatMinutesChange(char* out, int size, double minutes) {
  const double magnitude = std::fabs(minutes);
  const int m = static_cast<int>(std::trunc(magnitude));
  // For example, −1.5 gives m = 1, s = 30 and the text " −01m30s".
  const int s = static_cast<int>(std::trunc(60.0 * magnitude)) - 60 * m;
  std::snprintf(out, static_cast<size_t>(size), " %c%02dm%02ds", minutes < 0 ? '-' : '+', m, s);
}

void FormatHoursMinutes(char* out, int size, double hours) {
  const int h = static_cast<int>(std::trunc(hours));
  // Minutes are truncated, so 1.999 h shows as "01h59m".
  const int m = static_cast<int>(std::trunc(60.0 * hours - 60.0 * h));
  std::snprintf(out, static_cast<size_t>(size), "%02dh%02dm", h, m);
}
