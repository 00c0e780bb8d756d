// Local circumstances of a solar eclipse from the fitted Besselian elements.
#pragma once

#include "eclipse/besselian.h"

// One correction step of the time t (universal time, hours; written back and
// returned) towards the first contact (contact -1), the greatest eclipse (0)
// or the last contact (+1) at a place (degrees, west positive; height in
// metres; deltaT in seconds). The other outputs describe the eclipse at the
// time given: central and partial durations (seconds, for a place on the
// central line), magnitude, position and vertex angles (degrees), the Sun's
// altitude and azimuth (degrees, azimuth 0..360 from north through east),
// the central path width (km) and the obscuration (percent).
// Outside the penumbra the returned time is NaN.
double SolarLocalCircumstances(const BesselianPolynomialSet* set, int contact, double lat, double lon, double height,
                               double deltaT, double* t, double* centralDuration, double* partialDuration,
                               double* magnitude, double* positionAngle, double* vertexAngle, double* sunAltitude,
                               double* sunAzimuth, double* width, double* obscuration);

// Length in seconds of the total or annular phase at a place (degrees, west
// positive, sea level), from the umbral contacts found on the elements
// around UT t (hours); NaN where the place sees no central phase. The one
// central duration every page shows.
double CentralPhaseDuration(const BesselianPolynomialSet* set, double lat, double lon, double deltaT, double t);
