// The Moon by the short lunar series (18 longitude, 14 latitude and 13
// distance terms): the everyday Moon of the assistants and charts.
#pragma once

#include "astro/observer.h"

// Right ascension (hours, 0 <= ra < 24) and declination (degrees) of the Moon,
// mean equator and equinox of date, for an instant at a site (delta T is
// taken in whole seconds). The observer offset is scaled by the distance in
// metres / Earth radius in km, so the result is the geocentric place within a
// few arcsec.
void ComputeMoonPosition(const Site& site, const Instant& instant, double* raHours, double* decDegrees);

// Geocentric ecliptic longitude (radians, not reduced: usually negative
// before J2000.0), latitude (radians) and distance (AU) of the same series.
// T: Julian centuries of TT from J2000.0.
void MoonEclipticAU(double T, double* longitude, double* latitude, double* distance);
