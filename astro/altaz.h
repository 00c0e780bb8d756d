// Horizontal coordinates: the quick spherical conversion from a local
// sidereal time, and the apparent place service behind the telescope GoTo.
#pragma once

#include "astro/astrometry.h"
#include "astro/observer.h"

// Altitude in degrees (no refraction) and azimuth in degrees (north through
// east, [0, 360)) from a local sidereal time, a place and a latitude.
double AltitudeFromEQ(double lstHours, double raHours, double decDeg, double latDeg);
double AzimuthFromEQ(double lstHours, double raHours, double decDeg, double latDeg);


// The working records of ApparentAltAz, rewritten by every call.
extern AstroSite altAzSite;
extern StarEntry altAzStar;

// Reduces a place (J2000, or apparent of date in mode -1; a
// CorrectionModeId) for a site and an instant: writes the apparent place of
// date (refracted in modes 1 and 3), the altitude and the azimuth. Returns 0,
// or the code of a failed step (then altitude and azimuth are not written).
int ApparentAltAz(double raHours, double decDeg, double* raOut, double* decOut, double* altOut, double* azOut,
                  int mode, const Site& site, const Instant& instant);

void SinCos(double angle, double* sinOut, double* cosOut);
