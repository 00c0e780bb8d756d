#include "state/moment.h"

#include <cstdlib>
#include <cstdio>

#include "state/globals.h"
#include "state/helpers.h"
#include "state/prefs.h"

bool ProgramMomentIsNow() { return prefs.timeUpdate == 0; }

void ProgramMoment(int* year, int* month, int* day, int* hour, int* minute, int* second) {
  if (ProgramMomentIsNow() || curYear == 0)
    GetLocalDateTime(&curYear, &curMonth, &curDay, &curHour, &curMinute, &curSecond);
  *year = curYear, *month = curMonth, *day = curDay, *hour = curHour, *minute = curMinute, *second = curSecond;
}

namespace {

// Minutes from a fixed day (the days by the civil calendar's count).
long long MinutesOf(int year, int month, int day, int hour, int minute) {
  const int a = (14 - month) / 12, y = year + 4800 - a, m = month + 12 * a - 3;
  const long long days = day + (153 * m + 2) / 5 + 365LL * y + y / 4 - y / 100 + y / 400;
  return (days * 24 + hour) * 60 + minute;
}

}  // namespace

void FormatFootTime(char* out, int size, int year, int month, int day, int hour, int minute) {
  int y, mo, d, h, mi, s;
  GetLocalDateTime(&y, &mo, &d, &h, &mi, &s);
  const bool now = std::llabs(MinutesOf(year, month, day, hour, minute) - MinutesOf(y, mo, d, h, mi)) <= 1;
  std::snprintf(out, static_cast<size_t>(size), now ? "%02d:%02d LT" : "%02d:%02d set", hour, minute);
}
