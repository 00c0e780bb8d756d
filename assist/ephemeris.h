// The ephemeris assistant's state and its table: one object, rows at regular
// date steps from a start date, each with the object placed anew for its date
// (magnitude, constellation) and either its rise, transit and set with the
// altitude at transit or its place and horizontal position at the start time
// of day. A meteor shower's table runs through its activity period only.
#pragma once

#include <cstdint>
#include <vector>

#include "astro/observer.h"
#include "catalog/records.h"

constexpr int kEphemerisStepCount = 9;
// Rows of the step popup, in days.
extern const int32_t ephemerisStepDays[kEphemerisStepCount];

enum EphemerisMode : int32_t { ephemerisRiseSet = 0, ephemerisPosition = 1 };

struct EphemerisStart {
  int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

extern ObjectRecord ephemerisObject;    // the object as last resolved
extern int32_t ephemerisCatalog;        // catalog row of the object; the planets at start
extern int32_t ephemerisIndex;          // entry of the object in its catalog
extern EphemerisStart ephemerisStart;   // date of the first row; time of day of every row (local)
extern int32_t ephemerisMode;           // EphemerisMode
extern int32_t ephemerisStepIndex;      // row of ephemerisStepDays; 7 days at start

// One row of the table.
struct EphemerisRow {
  int year = 0, month = 0, day = 0;
  float magnitude = 0;
  int constellation = -1;           // row of the constellation table, -1 outside the boundaries
  double ra = 0, dec = 0;           // the object's place for the row's date
  double azimuth = 0, altitude = 0; // at the start time of day
  double rise = 0, transit = 0, set = 0;  // local hours, 0..24, or kNoEventThatDay
  double transitAltitude = 0;             // 0 on a day without a transit
  // Why the object has no place for the row (its theory does not reach the
  // date), nullptr when it has: noPlace at the start time of day, noEvents
  // on one of the days the rise, transit and set are worked out from. The
  // row's figures are left at zero where either is set.
  const char* noPlace = nullptr;
  const char* noEvents = nullptr;
};

// The step in days of a step row (7 for a row outside the popup).
int EphemerisStepDays(int stepIndex);

// Resolves the object (its name and secondary text into title and alt, 32
// bytes each, when given) and builds at most maxRows rows from the start's
// date, each for the start's time of day, the object placed for that moment
// with the options given; horizonDeg is the altitude of the horizon for rise
// and set. ephemerisObject becomes the object as placed for the start. False,
// with no rows, when the object cannot be resolved.
bool BuildEphemerisRows(const EphemerisStart& start, const Options& options, int maxRows, double horizonDeg,
                        std::vector<EphemerisRow>* rows, char* title, char* alt);
