#include "state/moment.h"

#include <cmath>
#include <cstdio>

#include "astro/calendar.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/prefs.h"

bool ProgramMomentIsNow() { return prefs.timeUpdate == 0; }

void ProgramMoment(int* year, int* month, int* day, int* hour, int* minute, int* second) {
  if (ProgramMomentIsNow() || curYear == 0)
    GetLocalDateTime(&curYear, &curMonth, &curDay, &curHour, &curMinute, &curSecond);
  *year = curYear, *month = curMonth, *day = curDay, *hour = curHour, *minute = curMinute, *second = curSecond;
}

void FormatFootTime(char* out, int size, int year, int month, int day, int hour, int minute) {
  int y, mo, d, h, mi, s;
  GetLocalDateTime(&y, &mo, &d, &h, &mi, &s);
  const double minutes = (DateTimeToJD(year, month, day, hour, minute, 0, 0) - DateTimeToJD(y, mo, d, h, mi, 0, 0)) * 1440.0;
  const bool now = std::fabs(minutes) < 1.5;
  std::snprintf(out, static_cast<size_t>(size), now ? "%02d:%02d LT" : "%02d:%02d set", hour, minute);
}
