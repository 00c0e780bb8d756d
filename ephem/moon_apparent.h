// Apparent geocentric Moon from the long lunar series.
#pragma once

struct BodyData;

// Fills out->distance (AU), ra and dec (RADIANS, true equator and equinox of
// date: mean place + nutation, no aberration or light time),
// placeIllumination, magnitude and diameter (arc minutes); no other field.
// T: Julian centuries of dynamical time from J2000.0. sunLongitude: the Sun's
// geocentric ecliptic longitude in radians (any turn), used only for the
// phase; the eclipse code passes 0 and reads only ra, dec and distance.
void MoonApparentPlace(BodyData* out, double T, double sunLongitude);

// The place alone: out->distance, ra and dec as above, and when asked the
// apparent ecliptic longitude (with nutation) and latitude in radians.
void MoonApparentRaDec(BodyData* out, double T, double* eclipticLongitude = nullptr,
                       double* eclipticLatitude = nullptr);
