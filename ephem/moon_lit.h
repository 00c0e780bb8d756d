// The Moon's illuminated fraction as the program shows it (the home form, the
// Moon assistant, the planet assistant): worked out from the Sun's and the
// Moon's places and distances, and shown in whole percent, rounded.
#pragma once

#include "astro/observer.h"

// The illuminated fraction (0..1) of the Moon's disk at an instant, seen from
// the Earth's centre: (1 + cos i) / 2, i being the phase angle of the Moon
// from its elongation and the two distances (Meeus, Astronomical Algorithms,
// chapter 48). The site and options give the zone and Delta T only.
double MoonLitFraction(const Site& site, const Instant& instant, const Options& options);

// The whole percent a fraction is shown as: the nearest.
int MoonLitPercent(double fraction);
