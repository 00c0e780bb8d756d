// The observer, the instant and the options that every computation of the
// astronomy layers takes as arguments: these layers never read the program's
// place, date or preferences; the application layer fills these values.
#pragma once

// Where the observer stands and the air above the site.
struct Site {
  double latitudeDeg = 0.0;       // geodetic, north positive
  double longitudeWestDeg = 0.0;  // WEST positive (an east longitude is negative)
  double heightM = 0.0;           // metres above sea level
  int zoneMinutes = 0;            // local time minus UT, daylight saving included
  double temperatureC = 10.0;     // degrees Celsius
  double pressureMbar = 1010.0;   // millibars
  double humidityPct = 50.0;      // percent
  int skyCondition = 2;           // 0 "Bright town" .. 4 "Desert/Mountain"
};

// One moment: Universal Time and Delta T (TT - UT) for it. Dynamical time is
// jdUT + deltaT / 86400.
struct Instant {
  double jdUT = 2451545.0;  // Julian date, UT
  double deltaT = 0.0;      // seconds
  double JdTT() const { return jdUT + deltaT / 86400.0; }
  // TT with Delta T cut to whole seconds, as the everyday Sun, Moon and body
  // data take it.
  double JdTTWholeSeconds() const;
};

// Correction modes of the apparent places (the values of the correctionMode
// preference).
enum CorrectionModeId {
  kCorrectionApparent = -1,       // input already apparent of date; no refraction
  kCorrectionGeocentric = 0,      // J2000 -> true of date
  kCorrectionGeocentricRefr = 1,  // the same with refraction
  kCorrectionTopocentric = 2,     // topocentric apparent place
  kCorrectionTopocentricRefr = 3, // the same with refraction
};

// The mode's place computation without the refraction (1 -> 0, 3 -> 2): the
// places a rise, transit or set search interpolates, whose standard altitude
// already holds the refraction at the horizon.
constexpr int UnrefractedMode(int mode) {
  return mode == kCorrectionGeocentricRefr ? kCorrectionGeocentric
                                           : (mode == kCorrectionTopocentricRefr ? kCorrectionTopocentric : mode);
}

// What the user chose: the correction mode, the user's own Delta T and the
// year it holds for, and the observer's eyes for the visibility estimates.
struct Options {
  int correctionMode = kCorrectionGeocentric;
  double userDeltaT = 0.0;  // seconds; used only for dates of userDeltaTYear
  int userDeltaTYear = 0;   // 0: the user has set no Delta T of their own
  int observerAge = 2;         // row of the age list: 15 + 10 x row years
  int observerExperience = 1;  // row of the experience list (0..2)
  int observerVision = 8;      // row: Snellen ratio (row + 2) / 10
};

// A civil date and clock time.
struct CivilTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// The instant of a local civil date and clock time at the site (its zone),
// with the Delta T of that date. Out-of-range fields shift the moment.
Instant LocalInstant(const Site& site, int year, int month, int day, int hour, int minute, int second,
                     const Options& options);

// The instant of a UT Julian date, with the Delta T of its UT date.
Instant InstantFromJD(double jdUT, const Options& options);

// The local civil date and clock time of an instant at the site, the second
// rounded and carried.
CivilTime LocalCivilTime(const Site& site, const Instant& instant);
