// Where the current satellite is, seen from a site: the full position at an
// instant, and the cheaper steps the searches call many times (look angles only, the
// sub-satellite point only, the Earth-shadow test). Each call leaves the last
// propagated state in the module variables below, which the views read.
#pragma once

#include "astro/observer.h"
#include "satellite/satgeom.h"
#include "satellite/tle.h"

struct SatelliteRecord;

// The last propagated state (km, km/s).
extern SatVector satPosition;
extern SatVector satVelocity;
// Sub-satellite point: latitude, longitude WEST positive, altitude, RA angle.
extern SatGeodetic satGroundPoint;
// The observer: latitude, longitude EAST positive (radians), altitude (km) and
// the last local sidereal angle.
extern SatGeodetic observerGeodetic;
// Azimuth, elevation (radians), range (km), range rate (km/s); after the
// right-ascension step, right ascension and declination in the first two.
extern SatVector satLookAngles;

// The satellite the satellites form shows and its element block. The form
// owns both; the routines here only use them.
extern SatelliteRecord* currentSatellite;
extern SatElements* satelliteElements;

// Converts currentSatellite into elements (when there is one), propagates to
// the instant's UT (SGP within 5 days of the epoch, SGP4 beyond) and fills
// posJd, the ground point, the look angles and the topocentric right
// ascension and declination from the site (taken at sea level).
void ComputeSatellitePosition(const Site& site, const Instant& instant, SatElements* elements);

// UT Julian date; SGP; fills posJd, elevDeg, azDeg, rangeKm, rangeRateKms
// from the site at its height.
void ComputeSatelliteLook(double jd, const Site& site, SatElements* elements);

// UT Julian date; SGP; fills posJd, latDeg, lonDeg, altKm.
void ComputeSatelliteGroundPoint(double jd, SatElements* elements);

// 1 when the satellite is in the Earth's umbra at jd (SGP4), else 0; fills
// posJd and leaves observerGeodetic at the site.
int IsSatelliteEclipsed(double jd, const Site& site, SatElements* elements);

// Sets observerGeodetic from the site with the given altitude.
void SetObserverFromSite(const Site& site, double altitudeKm);
