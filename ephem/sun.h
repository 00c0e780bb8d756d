// The Sun: truncated VSOP87 Earth series, the apparent Sun of the body data,
// a fast low-precision Sun and sunrise / sunset.
#pragma once

#include "astro/observer.h"

struct BodyData;

// Geometric geocentric Sun, mean ecliptic and equinox of date, FK5.
// T: Julian centuries of TT from J2000.0. lon in radians, NOT reduced: it
// lies between about pi and 3 pi and jumps by a turn at the September
// equinox. lat in radians, dist in AU. No nutation, no aberration.
void SunPositionVSOP(double T, double* lon, double* lat, double* dist);

// Heliocentric ecliptic longitude of the Earth in degrees, fmod by 360
// (a few hundredths of a degree below 0 just after it passes 0).
double EarthLongitudeVSOP(double T);

// Apparent Sun (nutation and annual aberration): writes out->ra (RADIANS,
// [0, 2 pi)), dec (RADIANS), distance (AU), placeIllumination (1.0) and
// magnitude (-24.6); nothing else. T: Julian centuries of TT from J2000.0.
void SunApparentPlace(BodyData* out, double T);

// Newcomb's Sun of 1900 January 0.5 (mean elements and Kepler's equation),
// T0 in Julian centuries of TT from JD 2415020.0. Angles in radians: the
// mean obliquity and the true longitude (not reduced); radius in AU
// (1.0000002 (1 - e cos E)).
struct LowPrecisionSun {
  double obliquity;
  double trueLongitude;
  double radius;
};
void ComputeLowPrecisionSun(double T0, LowPrecisionSun* sun);

// Fast low-precision Sun at an instant (delta T taken in whole seconds):
// right ascension in hours [0, 24), declination in degrees; no nutation or
// aberration, ecliptic latitude taken as 0.
void ComputeSunPosition(const Instant& instant, double* raHours, double* decDeg);

// Local hours of sunrise, transit and sunset (altitude -0.833333 degree) at
// the site on a local date and, when duskEnd is not null, the end of the
// evening astronomical twilight (-18 degrees). Returns RiseTransitSet's
// result for the sunrise altitude: 0 when the Sun stays above it all day
// (rise 0, transit 12, set 23.99), else 1.
int SunRiseSet(const Site& site, int year, int month, int day, const Options& options, double* rise,
               double* transit, double* set, double* duskEnd);
