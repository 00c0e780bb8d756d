// The Moon by the short lunar series (18 longitude, 14 latitude and 13
// distance terms): the everyday Moon of the assistants and charts.
#pragma once

#include "astro/observer.h"

// Right ascension (hours, 0 <= ra < 24) and declination (degrees) of the Moon
// seen from a site (its latitude, longitude and height on the Earth's
// ellipsoid), mean equator and equinox of date, for an instant (delta T is
// taken in whole seconds): the parallax moves it by up to a degree from the
// geocentric place.
void ComputeMoonPosition(const Site& site, const Instant& instant, double* raHours, double* decDegrees);

// The same place from the Earth's centre (what rise and set times take,
// their standard altitude holding the parallax).
void ComputeMoonPositionGeocentric(const Instant& instant, double* raHours, double* decDegrees);

// Geocentric ecliptic longitude (radians, not reduced: usually negative
// before J2000.0), latitude (radians) and distance (AU) of the same series.
// T: Julian centuries of TT from J2000.0.
void MoonEclipticAU(double T, double* longitude, double* latitude, double* distance);
