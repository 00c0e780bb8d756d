// Geography of a solar eclipse from the fitted Besselian elements: the
// central line, its first and last times, and the limit and equal-magnitude
// curves by longitude. Longitudes are degrees west positive, latitudes north
// positive, deltaT in seconds.
#pragma once

#include "eclipse/besselian.h"

// The point under the shadow axis at universal time t (hours): writes the
// latitude (also returned), the longitude within -180..180, the duration of
// the central phase there (seconds) and the path width (km). Outside the
// central phase the results are NaN.
double CentralLinePoint(const BesselianPolynomialSet* set, double t, double deltaT, double* lat, double* lon,
                        double* duration, double* width);

// Corrections in hours, to add to tau, to the instants at which the shadow
// axis touches the Earth's limb (NaN when the axis misses the Earth).
void CentralLineTime(const BesselianPolynomialSet* set, double tau, double* start, double* end);

// Universal times (hours) of the first and last contact of the shadow axis
// with the Earth.
void CentralLineTimes(const BesselianPolynomialSet* set, double deltaT, double* start, double* end);

// One correction of tau (hours from t0) and lat (degrees) towards the point
// of the curve of magnitude m (0 penumbra limit, 1 umbra limit) at longitude
// lon; side +1 the northern, -1 the southern curve.
void CentralLineStep(const BesselianPolynomialSet* set, double* tau, double lon, double* lat, double m, double deltaT,
                     int side);

// Latitude of the curve of magnitude m on the given side at longitude lon,
// within -90..90; +90 (side >= 0) or -90 (side < 0) when the curve has no
// point there.
double LimitLatitude(const BesselianPolynomialSet* set, double lon, double m, double deltaT, int side);

// The point of the curve of magnitude m on the given side (+1 north, -1
// south of the way) that the shadow passes abreast of at universal time t
// (hours): the place beside the axis, across the shadow's way over the
// ground, at the distance where the eclipse has that magnitude. Found by
// time, it follows a way that runs north-south as well as one that runs
// east-west. False, with NaN written, when that place is off the Earth.
bool LimitPointAtTime(const BesselianPolynomialSet* set, double t, double deltaT, double m, int side, double* lat,
                      double* lon);

// The edge of the umbra (the antumbra of an annular eclipse) on the ground at
// universal time t (hours): count places at even angles round the shadow's
// axis in the fundamental plane, each where the shadow's cone meets the
// Earth's surface, so that the umbra there has magnitude 1. Where a side of
// the cone passes beside the Earth, the shadow on the ground ends at the
// Earth's limb (the sunrise or sunset line) and the place is taken there.
// False, with nothing written, when the axis misses the Earth.
bool UmbraOutline(const BesselianPolynomialSet* set, double t, double deltaT, int count, double* lat, double* lon);
