// Flare and transit geometry: the angle that an Iridium flare or a transit in
// front of the Sun or the Moon minimises, at one instant and at its minimum.
//
// A flare angle is the smallest, over the three reflecting antenna panels, of
// the angle between the Sun and the observer's line of sight reflected in the
// panel. A transit distance is the angle between the satellite's topocentric
// place and the centre of the body.
#pragma once

#include "astro/observer.h"
#include "satellite/tle.h"

// 1 while the flare list is searched or shown (the target is then the Sun).
extern int flareMode;
// 1 while the transit search runs (adds a finer refinement stage).
extern int transitMode;
// Body of a transit evaluation: 0 Moon, 1 Sun.
extern int transitBody;
// Cached topocentric place of the target body (radians); both 0 means empty.
extern double flareTargetRa;
extern double flareTargetDec;

// Supplies the topocentric apparent place of a body (0 Sun, 1 Moon) seen from
// the site at an instant: right ascension in hours and declination in
// degrees. By default the body data service answers; tests install their own.
// With nullptr the target cannot be placed: ComputeFlare gives NaN and
// FindClosestApproach finds nothing.
using SatBodyPlaceFn = void (*)(int body, const Site& site, const Instant& instant, double* raHours,
                                double* decDeg);
void SetSatBodyPlaceSource(SatBodyPlaceFn source);

// The apparent radius (degrees) of the transit body (0 Moon, 1 Sun) seen from
// the site at the UT Julian date; 0 when it cannot be placed. A satellite
// closer to the body's centre than this crosses its disc.
double TransitBodyRadiusDeg(int body, const Site& site, const Options& options, double jd);

// The observer of ComputeFlare and the Delta T choice of its body places.
// The searches minimise a function of time alone, so the caller sets them
// once before (FindClosestApproach takes them as arguments).
void SetFlareObserver(const Site& site, const Options& options);

// Flare angle (flareMode 1) or transit distance (flareMode 0) at a UT Julian
// date for satelliteElements from the flare observer, radians. Leaves
// satPosition, satVelocity, observerGeodetic and satLookAngles at that instant
// and sets posJd and posStatus; NaN when the satellite's position is not
// available.
double ComputeFlare(double jd);

// Flare angle of one panel: tilt and azimuth in degrees, look the unit vector
// from the observer to the satellite, the Sun's place in radians.
double MirrorFlareAngle(const SatVector* position, const SatVector* velocity,
                        const SatVector* look, double sunRa, double sunDec, double tilt,
                        double azimuth);

// The smallest panel angle over the azimuths 0, +120 and -120 degrees; a later
// panel wins only when strictly smaller.
double BestMirrorFlareAngle(const SatVector* position, const SatVector* velocity,
                            const SatVector* look, double sunRa, double sunDec);

// Sets the flare observer, then finds the minimum of ComputeFlare after jd in
// stages. 1 when the event is close enough (1.0 degree with transitMode, else
// 1.5), else 0. timeOut (UT Julian date) and angleOut (degrees) get the last
// minimum; either may be null.
// A satellite whose position is not available during the search gives 0 and
// is said once (ReportSatelliteNotAvailable with currentSatellite).
int FindClosestApproach(const Site& site, const Options& options, double jd, double* timeOut, double* angleOut);
