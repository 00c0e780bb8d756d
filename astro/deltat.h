// Delta T = Terrestrial Time minus Universal Time, in seconds, for a date.
#pragma once

#include "astro/observer.h"

// The historical table 1620..2012, the observed yearly values to 2025 and
// polynomials outside them, joined without jumps from 1620 on. Only the date
// enters, not the time of day; nothing but the date.
double DeltaT(int year, int month, int day);

// As above, except that a date of the year the user's own value holds for
// (options.userDeltaTYear, when not 0) takes options.userDeltaT.
double DeltaT(int year, int month, int day, const Options& options);
