// The observer, the instant and the options.
#include "astro/observer.h"

#include <cmath>

#include "astro/calendar.h"
#include "astro/deltat.h"

// std::trunc cuts toward zero, so a Delta T of -2.7 s counts as -2 s.
double Instant::JdTTWholeSeconds() const { return jdUT + std::trunc(deltaT) / 86400.0; }

Instant LocalInstant(const Site& site, int year, int month, int day, int hour, int minute, int second,
                     const Options& options) {
  Instant t;
  t.jdUT = DateTimeToJD(year, month, day, hour, minute, second, site.zoneMinutes);
  t.deltaT = DeltaT(year, month, day, options);
  return t;
}

Instant InstantFromJD(double jdUT, const Options& options) {
  Instant t;
  t.jdUT = jdUT;
  // Dates of a non-finite jdUT stay at 2000-01-01 so DeltaT still gets a valid date; the clock
  // fields are not used.
  int y = 2000, m = 1, d = 1, h, mi, s;
  if (std::isfinite(jdUT)) JDToDate(jdUT, &y, &m, &d, &h, &mi, &s);
  t.deltaT = DeltaT(y, m, d, options);
  return t;
}

CivilTime LocalCivilTime(const Site& site, const Instant& instant) {
  CivilTime c;
  // Adding the zone in days (120 minutes being 120 / 1440 = 0.0833 day) turns UT into local time.
  JDToDateCarry(instant.jdUT + site.zoneMinutes / 1440.0, &c.year, &c.month, &c.day, &c.hour, &c.minute, &c.second);
  return c;
}
