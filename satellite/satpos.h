// Where the current satellite is: the full position at a local date and time,
// and the cheaper steps the searches call many times (look angles only, the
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

// Every entry below gives kSatOk, or the reason why the position is not
// available (the times the model has no answer for). It is also left in posStatus, and the fields the call would
// fill hold NaN then, never a normal-looking place.

// Every position comes from SGP4 (with its deep-space terms where the period
// asks for them).

// Converts currentSatellite into elements (when there is one), propagates to
// the instant's UT and fills
// posJd, the ground point, the look angles and the topocentric right
// ascension and declination from the site (taken at sea level). A position
// that is not available is said once (ReportSatelliteNotAvailable).
SatStatus ComputeSatellitePosition(const Site& site, const Instant& instant, SatElements* elements);

// UT Julian date; fills posJd, elevDeg, azDeg, rangeKm, rangeRateKms
// from the site at its height. One step of a search: a refusal is not said
// here but by the search.
SatStatus ComputeSatelliteLook(double jd, const Site& site, SatElements* elements);

// The elevation alone, for the pass searches' many steps: UT Julian date;
// the sine of the elevation seen from the frame's site and its rate of
// change per day (SatElevationFromFrame). Fills posJd and posStatus and
// leaves the state in satPosition and satVelocity; the look fields of the
// block are not touched. A refusal leaves NaN in both and is not said here.
SatStatus ComputeSatelliteElevation(double jd, const SatSiteFrame& frame, SatElements* elements, double* sine,
                                    double* ratePerDay);

// UT Julian date; fills posJd, latDeg, lonDeg, altKm. A search step too.
SatStatus ComputeSatelliteGroundPoint(double jd, SatElements* elements);

// 1 when the satellite is in the Earth's umbra at jd, else 0; fills
// posJd and posStatus. 0 also when the position is not available.
// Leaves observerGeodetic at the site.
int IsSatelliteEclipsed(double jd, const Site& site, SatElements* elements);

// The Sun's geometric elevation at the site, degrees (low-precision Sun of
// SunPosition: a few hundredths of a degree).
double SunElevationDeg(double jd, const Site& site);

// The Sun below this elevation leaves the sky dark enough to see a sunlit
// satellite (civil twilight over).
constexpr double kDarkSkySunElevationDeg = -6.0;

// 1 when a pass from aosJd to losJd can be seen: at one of its moments (its
// rise, its set and seven evenly between) the satellite is in sunlight while
// the Sun is below kDarkSkySunElevationDeg at the site. Leaves the last
// propagated state as IsSatelliteEclipsed does.
int IsPassVisible(double aosJd, double losJd, const Site& site, SatElements* elements);

// Sets observerGeodetic from the site with the given altitude.
void SetObserverFromSite(const Site& site, double altitudeKm);

// Tells the user that a satellite's position is not available, through
// satelliteServices.sayNotAvailable (an "Information" box in the program)
// with the satellite's name (from its record; "Satellite" without one) and
// the reason. Each satellite and reason is said once until
// ForgetSatelliteReports, which whoever starts a computation (the satellites
// form choosing a satellite or a time, a search) calls first, so that a
// computation of many steps says it once.
void ReportSatelliteNotAvailable(const SatelliteRecord* satellite, SatStatus status);
void ForgetSatelliteReports();
