// Fast single-precision planets from approximate Keplerian elements (mean
// ecliptic and equinox of J2000.0) for the planet assistant's drawings.
#pragma once

#include "astro/observer.h"

// Drawing state of the planet assistant: left edge of its sky strip (never
// moved, so 0) and top of its drawing area, in pixels.
extern int planetSkyViewOriginX;
extern int planetPageTop;

// For an instant, by its local date and clock time at the site (seconds not
// taken): planetRADec[0] = the Sun's (ra hours [0, 24), dec degrees) and,
// for every body from first to last (clamped to 2..10), planetRADec[id] and
// planetPoints[id] by mode:
//   0  sky strip point (x, y), third float not written
//   1  orbit-diagram point (-s y, -s x, -s a e), s pixels per AU
//   2  heliocentric ecliptic (x, y, z) AU
//   3  distances (delta from the Earth, r from the Sun, R Earth-Sun) AU
// other modes write only planetRADec. Modes 1 and 2 always write the Earth's
// entry 10. Both arrays hold at least 11 entries.
void PlanetKeplerApprox(const Site& site, const Instant& instant, float planetPoints[][3], float planetRADec[][2],
                        int mode, int first, int last);

// Day number of PlanetKeplerApprox: days from 2000 January 1, 12 h UT, for a
// local date and clock time in a zone (minutes, local time minus UT).
double KeplerDayNumber(int year, int month, int day, int hour, int minute, int zoneMinutes);
