#include "state/helpers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/globals.h"
#include "state/prefs.h"
#include "astro/angletext.h"
#include "astro/calendar.h"
#include "platform/hooks.h"

int dateOrderCache = -1;
int transparentText = 1;

namespace {

// double -> int, truncated toward zero, NaN 0, saturated at the int range.
int TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT_MAX;
  if (v <= -2147483648.0) return INT_MIN;
  return static_cast<int>(v);
}

long long FloorDiv(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// The year moves by one but never past the int range.
void NextYear(int& y) {
  if (y < INT_MAX) ++y;
}
void PrevYear(int& y) {
  if (y > INT_MIN) --y;
}

// One calendar day forward or back: the literal rule every shortcut below
// must agree with.
// The comparisons are written before the increments so that no value steps
// past the int range.
void NextMonth(int& y, int& m) {
  if (m >= 12) {
    m = 1;
    NextYear(y);
  } else {
    ++m;
  }
}

void PrevMonth(int& y, int& m) {
  if (m <= 1) {
    m = 12;
    PrevYear(y);
  } else {
    --m;
  }
}

// The Gregorian reform: 4 October 1582 (Julian) is followed by 15 October
// 1582 (Gregorian); the days between were never counted.
bool InReformMonth(int y, int m) { return y == 1582 && m == 10; }

void StepForward(int& y, int& m, int& d) {
  if (InReformMonth(y, m) && d == 4) {
    d = 15;
  } else if (d >= DaysInMonth(y, m)) {
    d = 1;
    NextMonth(y, m);
  } else {
    ++d;
  }
}

void StepBack(int& y, int& m, int& d) {
  if (InReformMonth(y, m) && d == 15) {
    d = 4;
  } else if (d <= 1) {
    PrevMonth(y, m);
    d = DaysInMonth(y, m);
  } else {
    --d;
  }
}

int YearLength(int y) { return IsLeapYear(y) ? 366 : 365; }

// Moves the date by n days (n >= 0) in the given direction with the result of
// n single steps, jumping whole years and months while the date is valid
// (October 1582, which lost ten days, by single steps, and no year jump
// near it).
void MoveDays(int& y, int& m, int& d, long long n, bool forward) {
  while (n > 0) {
    int dim = DaysInMonth(y, m);
    bool valid = dim > 0 && d >= 1 && d <= dim;
    if (!valid || InReformMonth(y, m)) {
      // Out-of-range days walk toward the month's range without a month
      // change; take those steps at once, then single steps.
      if (forward && d < 0) {
        long long k = std::min<long long>(n, -static_cast<long long>(d));
        d += static_cast<int>(k);
        n -= k;
      } else if (!forward && d > (dim > 0 ? dim : 1)) {
        long long k = std::min<long long>(n, static_cast<long long>(d) - (dim > 0 ? dim : 1));
        d -= static_cast<int>(k);
        n -= k;
      } else {
        if (forward) StepForward(y, m, d);
        else StepBack(y, m, d);
        --n;
      }
      continue;
    }
    bool feb29 = (m == 2 && d == 29);
    if (!feb29 && n >= 366 && y > INT_MIN + 1 && y < INT_MAX - 1 && (y < 1581 || y > 1583)) {
      int span = forward ? (m <= 2 ? YearLength(y) : YearLength(y + 1))
                         : (m <= 2 ? YearLength(y - 1) : YearLength(y));
      if (forward) NextYear(y);
      else PrevYear(y);
      n -= span;
      continue;
    }
    if (forward) {
      long long left = dim - d;  // days to the month's end
      if (n > left) {
        n -= left + 1;
        d = 1;
        NextMonth(y, m);
      } else {
        d += static_cast<int>(n);
        n = 0;
      }
    } else {
      if (n >= d) {
        n -= d;
        PrevMonth(y, m);
        d = DaysInMonth(y, m);
      } else {
        d -= static_cast<int>(n);
        n = 0;
      }
    }
  }
}

int AddDaysLong(int* year, int* month, int* day, long long delta) {
  int y = year ? *year : 0, m = month ? *month : 1, d = day ? *day : 1;
  if (delta > 0) MoveDays(y, m, d, delta, true);
  else if (delta < 0) MoveDays(y, m, d, -delta, false);
  if (year) *year = y;
  if (month) *month = m;
  if (day) *day = d;
  return IsLeapYear(y) ? 1 : 0;
}


}  // namespace

bool MonthFirst() {
  int order = GetDateFormatOrder(0);
  return order >= 1 && order <= 3;
}

// ---- time ------------------------------------------------------------------

uint32_t GetTicks() { return platform::TickCountMs(); }
uint32_t GetSeconds() { return GetTicks() / 1000u; }
uint32_t TicksPerSecond() { return 1000u; }
void TaskDelay(int ms) { platform::SleepMs(ms > 0 ? static_cast<uint32_t>(ms) : 0u); }

// A desktop does not switch itself off during long work, so there is no idle
// timer to reset here.
void ResetIdleTimer() {}

void GetLocalDateTime(int* year, int* month, int* day, int* hour, int* minute, int* second) {
  // The system clock keeps Universal Time; the local time is the site's, from
  // the location's offset (daylight saving included), wherever the computer is.
  platform::UtcDateTime now = platform::UtcNow();
  AddMinutes(&now.year, &now.month, &now.day, &now.hour, &now.minute, currentLocation.gmtOffset);
  if (year) *year = now.year;
  if (month) *month = now.month;
  if (day) *day = now.day;
  if (hour) *hour = now.hour;
  if (minute) *minute = now.minute;
  if (second) *second = now.second;
}

// ---- dates -------------------------------------------------------------------

int GetDateFormatOrder(int flag) {
  if (flag) return 0;
  if (dateOrderCache < 0) dateOrderCache = platform::LocaleMonthFirst() ? 2 : 5;
  return dateOrderCache;
}

void FormatDate(char* out, std::size_t outSize, int day, int month, int year) {
  if (!out || outSize == 0) return;
  if (MonthFirst()) std::snprintf(out, outSize, "%02d/%02d/%04d", month, day, year);
  else std::snprintf(out, outSize, "%02d/%02d/%04d", day, month, year);
}

void FormatDate(char* out, int day, int month, int year) { FormatDate(out, kDateTextSize, day, month, year); }

void FormatDateShort(char* out, std::size_t outSize, int day, int month, int year) {
  if (!out || outSize == 0) return;
  int yy = year % 100;
  if (MonthFirst()) std::snprintf(out, outSize, "%02d/%02d/%02d", month, day, yy);
  else std::snprintf(out, outSize, "%02d/%02d/%02d", day, month, yy);
}

void FormatDateShort(char* out, int day, int month, int year) {
  FormatDateShort(out, kDateTextSize, day, month, year);
}

int ParseDate(const char* text, int* day, int* month, int* year) {
  int a = 0, b = 0, c = 0;
  int result = ParseSexagesimal(text ? text : "", '/', &a, &b, &c);
  bool monthFirst = MonthFirst();
  if (day) *day = monthFirst ? b : a;
  if (month) *month = monthFirst ? a : b;
  if (year) *year = c;
  return result;
}

int DayOfWeek(int year, int month, int day) {
  // The Julian date at 0 h ends in .5; (its floor + 2) mod 7 is 0 on Sundays.
  // The floor, not a truncation, keeps dates before Julian date 0 right.
  double jd = std::floor(JulianDay(year, month, day));
  long long n = static_cast<long long>(jd) + 2;
  long long r = n % 7;
  if (r < 0) r += 7;
  return static_cast<int>(r);
}

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && IsLeapYear(year)) return 29;
  return kDays[month - 1];
}

int AddMinutes(int* year, int* month, int* day, int* hour, int* minute, int delta) {
  long long total = static_cast<long long>(minute ? *minute : 0) + delta;
  long long hourCarry = FloorDiv(total, 60);
  long long hours = static_cast<long long>(hour ? *hour : 0) + hourCarry;
  long long dayCarry = FloorDiv(hours, 24);
  if (minute) *minute = static_cast<int>(total - hourCarry * 60);
  if (hour) *hour = static_cast<int>(hours - dayCarry * 24);
  return AddDaysLong(year, month, day, dayCarry);
}

int AddDays(int* year, int* month, int* day, int delta) { return AddDaysLong(year, month, day, delta); }

// ---- numbers -----------------------------------------------------------------

void DegToDms(double value, int* d, int* m, int* s) {
  double v = value + 1.0 / 7200.0;
  int dd = TruncToInt(v);
  double minutes = (v - dd) * 60.0;
  int mm = TruncToInt(minutes);
  int ss = TruncToInt((minutes - mm) * 60.0);
  if (d) *d = dd;
  if (m) *m = mm;
  if (s) *s = ss;
}

// ---- text drawing switch -------------------------------------------------------

int SetTransparentText(int flag) {
  int previous = transparentText;
  transparentText = flag;
  return previous;
}

// ---- empty operations ------------------------------------------------------------

void NopRedraw(int) {}
void NopBeforeGoBack() {}
void NopRelease() {}
void NopShowControl(int, int) {}
void NopFormReset() {}
int NopKeyTest(int) { return 0; }
void NopBeginWait() {}
void NopEndWait() {}
void NopWaitFlag(int) {}
