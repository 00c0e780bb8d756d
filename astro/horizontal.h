// Zenith distance and azimuth with atmospheric refraction, the Earth-fixed to
// celestial rotation and the horizon matrix of the sky chart.
#pragma once

#include "astro/astrometry.h"
#include "astro/observer.h"

// An Earth-fixed vector to the true equator and equinox of date (jdTT = 0)
// or on to the mean equator and equinox of J2000.0 (jdTT != 0). in and out
// must differ.
void TerrestrialToCelestial(double jdTT, double siderealHours, double xPole, double yPole, const double in[3],
                            double out[3]);

// Refraction in degrees for an observed zenith distance. option 0: none;
// 2: the site's temperature and pressure; any other: 10 C and
// 1010 exp(-height / 9100) mbar. Zenith distances outside 0.1..91 degrees get
// none. A site temperature outside -90..+60 C or pressure outside 0..1200 mbar
// is replaced by the standard atmosphere.
double Refraction(const AstroSite* site, int option, double zenithDistDeg);

// Place on the true equator and equinox of date -> zenith distance (refracted
// unless option is 0), azimuth (north through east, [0, 360)) and the right
// ascension and declination of the refracted direction. At the exact zenith
// or nadir the azimuth is 0.
void EquatorialToHorizontal(double jdTT, double deltaTSec, double xPole, double yPole, const AstroSite* site,
                            double raHours, double decDeg, int option, double* zenithDeg, double* azimuthDeg,
                            double* raOut, double* decOut);

// Lifts a place on the true equator and equinox of date (ra hours, dec
// degrees, in and out) by the refraction at the site at the instant, with
// the site's temperature and pressure: the direction it is seen in. A place
// more than a degree below the horizon stays where it is.
void RefractedPlace(const Site& site, const Instant& instant, double* raHours, double* decDeg);

// Rotation from the equator of date (y-first vectors) to the horizon of the
// site at the instant: rows toward the west point, the north point and the
// zenith.
void HorizonMatrix(const Site& site, const Instant& instant, double m[9]);
