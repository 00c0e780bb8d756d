// Rise, transit and set times at a site, in local clock hours after local
// midnight of the date.
#pragma once

#include "astro/observer.h"

// A rise, transit or set that does not happen on the requested day (the
// Moon skips one rise, one transit and one set a month).
constexpr double kNoEventThatDay = -1.0;

// Places of a moving body at the given instant on the day before, the day and
// the day after (ra hours, dec degrees) and the standard altitude h0
// (degrees), for the site. Each event is the first of its kind in the 24
// hours from that instant, in hours after it, or kNoEventThatDay. A body that stays above h0
// all day gives rise 0 and set 23.99 and returns 0; one that stays below it
// gives rise 0 and set 0; in both cases the transit (above or below the
// horizon) is still given. Returns 1 except for the body above h0 all day.
// The right ascensions may wrap through 0 h either way (a retrograde planet).
int RiseTransitSet(const Site& site, const Instant& instant, double ra1, double dec1, double ra2, double dec2,
                   double ra3, double dec3, double h0, double* rise, double* transit, double* set);

// The altitude of a body's centre at its rise and set over a horizon raised
// horizonDeg above the true one: the dip of the horizon from the site's
// height and the refraction lower it.
double HorizonRiseAltitude(const Site& site, double horizonDeg);

// One place taken as fixed for the local date at the site (its longitude,
// zone and latitude, and its height for the dip of the horizon). Always
// returns 0.
int QuickRiseSet(const Site& site, int year, int month, int day, double h0, double ra, double dec, double* rise,
                 double* transit, double* set);

// The one-entry cache of QuickRiseSet: the local sidereal time at 12:00.
struct QuickRiseSetCache {
  int year, month, day;  // -1 before the first call
  int zoneMinutes;
  double longitude;
  double lstNoon;  // hours
};
extern QuickRiseSetCache quickRiseSetCache;
