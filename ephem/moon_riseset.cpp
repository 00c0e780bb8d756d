// Moonrise, transit and moonset at a site.
#include "ephem/moon_riseset.h"

#include "astro/riseset.h"
#include "ephem/moon_short.h"

namespace {

// Standard altitude of the Moon's centre for its geocentric place, degrees
// (the mean parallax less refraction and semidiameter).
constexpr double kMoonH0 = 0.125;

// The Moon at 0 h local time of a date at the site.
void MoonAtMidnight(const Site& site, int year, int month, int day, const Options& options, double* ra,
                    double* dec) {
  ComputeMoonPositionGeocentric(LocalInstant(site, year, month, day, 0, 0, 0, options), ra, dec);
}

}  // namespace

int MoonRiseSet(const Site& site, int year, int month, int day, const Options& options, double* rise,
                double* transit, double* set, double* declination) {
  double ra[3], dec[3];
  for (int k = 0; k < 3; ++k) MoonAtMidnight(site, year, month, day - 1 + k, options, &ra[k], &dec[k]);
  if (declination) *declination = dec[1];
  return RiseTransitSet(site, LocalInstant(site, year, month, day, 0, 0, 0, options), ra[0], dec[0], ra[1], dec[1],
                        ra[2], dec[2], kMoonH0, rise, transit, set);
}

int MoonRiseSetNextDay(const Site& site, int year, int month, int day, const Options& options, double* rise,
                       double* transit, double* set) {
  double ra[3], dec[3];
  for (int k = 0; k < 3; ++k) MoonAtMidnight(site, year, month, day - 1 + k, options, &ra[k], &dec[k]);
  int result = RiseTransitSet(site, LocalInstant(site, year, month, day, 0, 0, 0, options), ra[0], dec[0], ra[1],
                              dec[1], ra[2], dec[2], kMoonH0, rise, transit, set);
  if (*rise == kNoEventThatDay || *set == kNoEventThatDay) {
    ra[0] = ra[1];
    dec[0] = dec[1];
    ra[1] = ra[2];
    dec[1] = dec[2];
    MoonAtMidnight(site, year, month, day + 2, options, &ra[2], &dec[2]);
    double nextRise = 0.0, nextTransit = 0.0, nextSet = 0.0;
    result = RiseTransitSet(site, LocalInstant(site, year, month, day + 1, 0, 0, 0, options), ra[0], dec[0], ra[1],
                            dec[1], ra[2], dec[2], kMoonH0, &nextRise, &nextTransit, &nextSet);
    // Up all the next day, or down all of it: that day has no event either.
    const bool nextHasEvents = result == 1 && !(nextRise == 0.0 && nextSet == 0.0);
    if (nextHasEvents && *rise == kNoEventThatDay && nextRise >= 0.0) *rise = nextRise + 24.0;
    if (nextHasEvents && *set == kNoEventThatDay && nextSet >= 0.0) *set = nextSet + 24.0;
  }
  return result;
}
