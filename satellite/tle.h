// Two-line element sets: the line check, the fixed-column field readers, the
// epoch conversion and the element block every satellite computation uses.
//
// The element block holds the mean elements in the propagators' units
// (radians, radians per minute, earth radii), the constants SGP derives once
// per element set, and result fields that the position and search routines
// fill for display.
#pragma once

#include <cmath>
#include <cstdint>

struct SatelliteRecord;  // catalog/records.h: name and the two element lines

// Whether a propagation gave a position, and why not when it did not. The
// models have no valid answer in these cases, so no place is made up for them.
enum SatStatus : int32_t {
  kSatOk = 0,
  kSatDeepSpace,           // period of 225 minutes or more: SGP has no deep-space model
  kSatNoMeanMotion,        // mean motion not positive
  kSatBadEccentricity,     // eccentricity out of [0, 1) after the secular updates
  kSatNegativeSemiLatus,   // semi-latus rectum negative
  kSatDecayed,             // below the Earth's surface
};

// The reason as the program says it, e.g. "deep-space orbit, not computed";
// empty for kSatOk.
const char* SatStatusText(SatStatus status);

// The element block of one satellite.
struct SatElements {
  double epochRaw;      // epoch field as read, yyddd.dddddddd
  double epochJd;       // Julian date (UT) of the epoch
  double meanMotion;    // XNO, radians per minute
  double bstar;         // BSTAR drag term, per earth radius
  double inclination;   // XINCL, radians
  double eccentricity;  // EO
  double meanAnomaly;   // XMO, radians
  double argPerigee;    // OMEGAO, radians
  double raan;          // XNODEO, radians
  double ndot2;         // XNDT2O, radians per minute^2
  double nddot6;        // XNDD6O, radians per minute^3
  double xke;           // XKE, earth radii^1.5 per minute
  double xkeOverN;      // XKE / XNO
  double a1;            // (XKE / XNO)^(2/3)
  double cosIncl;
  double sinIncl;
  double del1;
  double ao;
  double po;
  double qo;
  double xlo;           // mean anomaly + argument of perigee + node
  double nodeRate;      // XNODOT, radians per minute
  double perigeeRate;   // OMGDT, radians per minute
  double posJd;         // UT Julian date of the last position computed here
  double raHours;       // topocentric right ascension, hours
  double decDeg;        // topocentric declination, degrees
  double lonDeg;        // sub-satellite longitude, degrees, WEST positive
  double latDeg;        // sub-satellite geodetic latitude, degrees
  double altKm;         // height above the ellipsoid, km
  double elevDeg;       // elevation seen from the observer, degrees
  double azDeg;         // azimuth, 0 <= az < 360, from north through east
  double rangeKm;       // observer to satellite, km
  double rangeRateKms;  // km/s, positive when receding
  double periodMin;     // orbital period, minutes
  double aosJd;         // start of the pass found last (UT)
  double losJd;         // end of the pass found last (UT)
  int32_t deepSpace;    // 1 when periodMin >= 225: SGP4 adds its deep-space terms
  SatStatus posStatus;  // kSatOk, or why the last position here is not available
};

// A position, velocity or look-angle vector with its magnitude.
struct SatVector {
  double x, y, z, magnitude;
};

// Small numeric helpers shared by the satellite computations.
inline double Cube(double x) { return std::pow(x, 3.0); }
inline double Sqr(double x) { return x * x; }
inline double Frac(double x) { return x - std::floor(x); }
inline double FmodPositive(double x, double m) {
  double r = x - std::floor(x / m) * m;
  if (r < 0.0) r += m;
  return r;
}
inline double Mod2Pi(double x) { return FmodPositive(x, 6.283185307179586); }
inline double DegToRad(double x) { return x * 0.017453292519943295; }
inline double VecLength(SatVector* v) {
  v->magnitude = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
  return v->magnitude;
}
inline double VecDot(const SatVector& a, const SatVector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// 1 when both lines pass the checksum and the column layout tests and carry
// the same satellite number, else 0. Lines shorter than 69 characters fail.
int CheckTLELines(const char* line1, const char* line2);

// Reads line[offset] .. line[offset + length - 1] as a decimal number: digits
// accumulate, '.' sets the scale by the characters after it, '-' negates,
// anything else is skipped. The field ends early at a terminating zero.
double ParseTLEDouble(const char* line, int offset, int length);

// The decimal digits of the field in order; other characters are skipped.
uint32_t ParseTLEInt(const char* line, int offset, int length);

// Fills the element fields, the derived constants, periodMin and deepSpace
// from the two lines. The result fields are left as they were. Never fails:
// unreadable characters simply drop out of the numbers.
void ConvertTLELinesToElements(const char* line1, const char* line2, SatElements* elements);
// The same from a stored record; its lines are read within their 71-byte slots.
void ConvertTLEToElements(const SatelliteRecord* record, SatElements* elements);

// Julian date of day 0.0 of a year (0h on 31 December of the year before).
double JulianDayOfYear(int year);

// Julian date (UT) of an epoch field yyddd.dddddddd (years 1957 to 2056).
double TleEpochToJd(double epochRaw);
