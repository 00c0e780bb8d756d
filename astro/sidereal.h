// Sidereal time, mean obliquity and the small angle reductions shared by the
// astronomy routines.
#pragma once

// Greenwich mean sidereal time at 0 h UT of the date, hours in [0, 24).
double GreenwichSiderealTime0(int year, int month, int day);

// Local mean sidereal time, hours in [0, 24), for a local clock time.
// longitudeDeg is WEST positive; zoneMinutes is local time minus UT. The last
// result is kept in lstCache and returned again for the same eight arguments.
double LocalSiderealTime(int year, int month, int day, int hour, int minute, int second,
                         double longitudeDeg, int zoneMinutes);

// Local mean sidereal time, hours in [0, 24), of a UT Julian date at a WEST
// positive longitude.
double LocalSiderealTimeJD(double jdUT, double longitudeWestDeg);

// The one-entry cache of LocalSiderealTime. Its initial key matches no caller.
struct LstCacheEntry {
  int year, month, day, hour, minute, second;
  int zoneMinutes;
  double longitude;
  double result;  // hours
};
extern LstCacheEntry lstCache;

// IAU 1976 mean obliquity of the ecliptic in degrees; T in Julian centuries
// of TT from J2000.0.
double MeanObliquity(double T);

// The angle (radians) reduced to -pi .. +pi; an exact +pi becomes -pi and
// -pi becomes +pi.
double AngleRangePi(double angle);

// The hour angle reduced to -12 .. +12 (both ends kept as they are).
double NormalizeHours(double hours);

// Direction of the point (x, y) in radians, [0, 2 pi); 0 for (0, 0).
double Atan2Pos(double x, double y);
