// Moonrise, transit and moonset at a site, local clock hours after local
// midnight of the date (24 or more: after the end of the date).
#pragma once

#include "astro/observer.h"

// Samples the Moon at local midnight of the day before, the day and the day
// after and runs RiseTransitSet with h0 = +0.125 degree: the events of the
// date, or kNoEventThatDay. declination, when not null, receives the
// declination at 0 h local time of the date. Returns RiseTransitSet's result
// (0: the Moon stays up all day).
int MoonRiseSet(const Site& site, int year, int month, int day, const Options& options, double* rise,
                double* transit, double* set, double* declination = nullptr);

// As MoonRiseSet, but a rise or set the date does not have is taken from the
// next day, as 24 + its time there (it stays kNoEventThatDay when the next
// day has none either). The transit is the date's. Returns the result of the
// last RiseTransitSet call.
int MoonRiseSetNextDay(const Site& site, int year, int month, int day, const Options& options, double* rise,
                       double* transit, double* set);
