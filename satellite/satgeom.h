// Observer geometry of artificial satellites: sidereal time, the observer's
// inertial position, look angles, topocentric right ascension and declination,
// the sub-satellite point, the Sun's position, the Earth-shadow test and two
// quick tests on an element set.
//
// Positions are in the propagators' inertial frame in km; angles in radians;
// every jd is a universal-time Julian date.
#pragma once

#include "satellite/tle.h"

// A geodetic place with a sidereal angle. For the observer: latitude,
// longitude EAST positive, altitude (km) and the local sidereal angle of the
// last call. For a sub-satellite point: latitude, longitude WEST positive in
// -pi..pi, altitude and the satellite's right-ascension angle atan2(y, x).
struct SatGeodetic {
  double latitude;
  double longitude;
  double altitude;
  double theta;
};

// Greenwich mean sidereal time (IAU 1982), radians in [0, 2 pi).
double GmstFromJd(double jd);

// Sets geodetic->theta to the local sidereal angle and fills the observer's
// inertial position (km) and velocity (km/s) with their magnitudes.
void ObserverPosVel(double jd, SatGeodetic* geodetic, SatVector* obsPos, SatVector* obsVel);

// The observer's place for a search over many instants: its position and
// the direction of its zenith, fixed to the Earth, are built once from its
// latitude and height; an instant only turns them about the pole by the
// Earth's rotation since the frame's base instant (no sidereal time, no
// ellipsoid, at each step).
struct SatSiteFrame {
  double sinLat, cosLat;  // geodetic latitude
  double axisKm;          // distance from the Earth's axis
  double zKm;             // distance from the equator's plane, north positive
  double baseJd;          // UT
  double baseTheta;       // local sidereal angle at baseJd (radians)
};

// From an observer as ObserverPosVel takes it (latitude, longitude EAST,
// altitude), for the instants about baseJd (UT). The sidereal angle then
// follows GmstFromJd's to well under a millisecond of arc over a year.
SatSiteFrame MakeSiteFrame(const SatGeodetic& observer, double baseJd);

// The site's inertial position (km) at jd, with its magnitude.
void SiteFramePosition(const SatSiteFrame& frame, double jd, SatVector* sitePos);

// The satellite's elevation seen from the frame's site at jd, from its
// inertial position (km) and velocity (km/s): the sine of the elevation and
// that sine's rate of change per day (the Earth's turn included). The same
// geometry as LookAngles, without the azimuth, range and range rate.
void SatElevationFromFrame(const SatSiteFrame& frame, double jd, const SatVector* satPos,
                           const SatVector* satVel, double* sine, double* ratePerDay);

// out = azimuth (from north through east, 0..2 pi), elevation, range (km),
// range rate (km/s, positive when receding). 1 when the elevation is >= 0.
int LookAngles(double jd, const SatVector* satPos, const SatVector* satVel,
               SatGeodetic* geodetic, SatVector* out);

// As LookAngles, then out x, y = topocentric right ascension (0..2 pi) and
// declination; range and range rate stay. Returns 1.
int SatRaDec(double jd, const SatVector* satPos, const SatVector* satVel, SatGeodetic* geodetic,
             SatVector* out);

// As LookAngles, then out x, y, z = unit vector from the observer to the
// satellite in the inertial frame; the magnitude slot keeps the range rate.
// Returns 1.
int SatLookVector(double jd, const SatVector* satPos, const SatVector* satVel,
                  SatGeodetic* geodetic, SatVector* out);

// The sub-satellite point of a position (km).
void SatLatLonAlt(double jd, const SatVector* satPos, SatGeodetic* groundPoint);

// The Sun's geocentric position in km (low-precision theory), its distance as
// the magnitude.
void SunPosition(double jd, SatVector* out);

// 1 when the satellite is in the Earth's umbra, else 0; depth receives the
// eclipse depth in radians (may be null).
int SatEclipsed(const SatVector* satPos, const SatVector* sunPos, double* depth);

// out = k * v; magnitude * |k|.
void VecScale(double k, const SatVector* v, SatVector* out);

// Great-circle angle between two directions (longitude-like a, latitude-like d).
double AngularDistance(double a1, double d1, double a2, double d2);

// 1 when the orbit can bring the satellite above the horizon at a latitude.
int CanRiseAtLocation(const SatElements* elements, double latitude);

// 1 when the mean motion is within 0.0002 revolutions a day of 1.0027.
int IsGeostationary(const SatElements* elements);
