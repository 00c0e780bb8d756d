// Vector astrometry: the records callers hand to the library, and the time and
// Earth-orientation primitives every reduction shares.
//
// Vectors are three doubles, x toward the equinox, y 90 degrees east along the
// equator, z toward the north pole; positions in AU, velocities in AU/day;
// frame the mean equator and equinox of J2000.0 unless a routine says
// otherwise. Dates are Julian dates (TT for the pipelines; TDB derived with
// TdbTtDifference; UT1 = TT - deltaT / 86400). Right ascension in hours,
// other angles in degrees, nutation in arcseconds, the equation of the
// equinoxes in seconds of time.
#pragma once

#include <cstdint>

#include "astro/observer.h"

// A solar-system body. type 0 major body: number 1 Mercury, 2 Venus, 3 Earth,
// 4 Mars .. 8 Neptune, 10 Sun (9 and 11 are accepted but not served);
// type 1 minor planet: number >= 1.
struct SolarBody {
  int16_t type;
  int16_t number;
  char name[100];
};

// A catalog star; catalog, name and number only identify it.
struct StarEntry {
  char catalog[4];
  char name[51];
  int32_t number;
  double ra;              // hours, J2000.0 equator and equinox, epoch J2000.0
  double dec;             // degrees
  double pmRA;            // seconds of time per Julian century
  double pmDec;           // arcseconds per Julian century
  double parallax;        // arcseconds; 0 or less: unknown
  double radialVelocity;  // km/s, positive receding
};

// The observer of the pipelines. NOTE: longitude is EAST positive here,
// unlike the rest of the program; AstroSiteOf is the one place that converts.
struct AstroSite {
  double latitude;     // degrees, north positive (geodetic)
  double longitude;    // degrees, EAST positive
  double height;       // metres
  double temperature;  // degrees Celsius
  double pressure;     // millibars
};

// The pipelines' record of a site: the west-positive longitude is negated,
// and temperature and pressure are taken only when they are within -90..+60 C
// and 0..1200 mbar (otherwise the standard 10 C and 1010 mbar), so that the
// refraction never divides by zero.
AstroSite AstroSiteOf(const Site& site);

// The two Earth bodies: earthBody (type 0, number 3, empty name) for the body
// data service and altAzEarthBody, refilled by the horizontal-place service.
extern SolarBody earthBody;
extern SolarBody altAzEarthBody;

// 0 success, 1 type not 0 or 1, 2 number out of range. Names longer than 99
// characters are cut to 99.
int InitSolarBody(int type, int number, const char* name, SolarBody* body);

// Greenwich sidereal time (IAU 1982) in hours [0, 24) of the UT1 date
// jdHigh + jdLow; with eqEquinoxSec 0 the mean, with the equation of the
// equinoxes the apparent sidereal time.
void ApparentSiderealTime(double jdHigh, double jdLow, double eqEquinoxSec, double* gstHours);

// IAU 1980 fundamental arguments l, l', F, D, Omega in radians, [0, 2 pi).
void FundamentalArguments(double T, double args[5]);

// For a TDB date: the TT date and TDB - TT in seconds (periodic terms only).
void TdbTtDifference(double jd, double* jdTT, double* tdbMinusTtSec);

// Mean and true obliquity (degrees), equation of the equinoxes (seconds of
// time), nutation in longitude and obliquity (arcseconds). The nutation is
// reused while the date stays within 1e-6 day of the previous call's.
// Number of times EarthTilt took a new nutation (for tests and diagnostics).
extern int earthTiltEvaluations;

void EarthTilt(double jdTDB, double* meanOblDeg, double* trueOblDeg, double* eqEquinoxSec,
               double* dPsiArcsec, double* dEpsArcsec);

// Rotation about z by +angle. in and out must differ.
void RotateBySiderealTime(double angleHours, const double in[3], double out[3]);

// Small-angle polar motion. in and out must differ.
void ApplyPolarMotion(double xArcsec, double yArcsec, const double in[3], double out[3]);

// Geocentric position (AU) and velocity (AU/day) of the observer in the
// equatorial frame of the sidereal time given.
void ObserverStateVector(const AstroSite* site, double siderealHours, double pos[3], double vel[3]);
