// Planet orbital elements referred to 1900 January 0.5, and Pluto by its
// periodic series.
#pragma once

#include "ephem/bodies.h"

// Elements of the mean equinox of date for bodies 2..9, T in Julian
// centuries from JD 2415020.0: semi-major axis (AU), eccentricity,
// inclination, argument of perihelion and ascending node (degrees, not
// reduced). Any other body writes nothing.
void PlanetElements1900(BodyId body, double T, double* a, double* e, double* i, double* argPeri, double* node);

// Pluto's heliocentric ecliptic longitude and latitude (radians, fmod by a
// turn: a negative value stays negative) and radius (AU), equinox J2000.0.
// T: Julian centuries of TT from J2000.0; the series is made for 1885-2099.
void PlutoHeliocentric(double T, double* longitude, double* latitude, double* radius);
