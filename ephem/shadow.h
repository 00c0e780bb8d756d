// The centre of the Earth's shadow, and the topocentric correction of a
// geocentric apparent place.
#pragma once

struct BodyData;

// Apparent place of the point opposite the Sun: writes out->ra (RADIANS,
// [0, 2 pi)), dec (RADIANS) and distance (the Moon's distance, AU).
// T: Julian centuries of TT from J2000.0.
void EarthShadowPlace(BodyData* out, double T);

// Moves a geocentric apparent ra / dec (radians, in/out; ra not reduced on
// output) to the observer by the rigorous parallax formulas. When azimuth
// and altitude are both non-null they receive the topocentric horizontal
// place in degrees (azimuth from north through east, no refraction).
// distance in AU; longitude degrees WEST positive; latitude degrees;
// height metres. T: Julian centuries of TT from J2000.0; the sidereal time
// is taken at the matching Universal Time (T less DeltaT of the date).
void TopocentricCorrection(double T, double* ra, double* dec, double* azimuth, double* altitude, double distance,
                           double longitude, double latitude, double height);

// The distance in AU from the observer of a body at a geocentric apparent
// place (ra, dec radians) and distance (AU); the other arguments as
// TopocentricCorrection's. The Moon high up is a few thousand kilometres
// nearer than from the Earth's centre, and looks larger by as much.
double TopocentricDistance(double T, double ra, double dec, double distance, double longitude, double latitude,
                           double height);
