// Sky brightness and the naked-eye limiting magnitude (a V-band form of
// Schaefer's visual limiting-magnitude model) at a site.
#pragma once

#include <cstdint>

#include "astro/observer.h"

// Filled by SkyBrightnessLimit; owned by the caller.
struct SkyBrightnessRecord {
  double objectAltitude;   // degrees; 89
  double objectAzimuth;    // degrees; 180
  double humidity;         // percent
  double temperature;      // degrees C
  double latitude;         // degrees, north positive
  double longitude;        // degrees, WEST positive
  double zoneHours;        // gmtOffset / 60, truncated
  double height;           // metres
  double acuity;           // Snellen ratio 0.2 .. 1.2
  int32_t year, month, day, hour, minute, second;
  double age;              // years
  double experience;       // 0, 5 or 10
  double moonFraction;     // 0..1
  double moonObjectDistance;  // degrees, 0.1
  double sunObjectDistance;   // degrees, 0.1
  double extinctionCoefficient;  // magnitudes per airmass
  double objectExtinction;       // magnitudes
  double moonMagnitude;    // 50 when the Moon is down
  double sunMagnitude;     // 50 when the Sun is down
  double skyBrightness;    // magnitudes per square arcsecond
  double skyBrightnessNl;  // nanolamberts
  double moonSkyBrightness;    // -512 when the Moon is down
  double moonSkyBrightnessNl;  // -512 when the Moon is down
  double visualLimit;      // naked-eye limiting magnitude, less the site penalty
  double visualLimitError;
};

// Angle between two places (hours, degrees) in radians. Below 1e-5 rad (away
// from the poles) the small-angle form is used, with the right ascension
// difference taken the short way across 0 h.
double AngularSeparation(double ra1Hours, double dec1Deg, double ra2Hours, double dec2Deg);

// Low-precision Sun (UT Julian date): right ascension (hours) and declination.
void LowPrecisionRaDec(double jd, double* raHours, double* decDeg);

// Low-precision topocentric Moon: right ascension (hours), declination and
// distance (Earth radii) for a UT date, local sidereal time and latitude.
void LowPrecisionRaDecDist(double jd, double lstHours, double latDeg, double* raHours, double* decDeg,
                           double* distEarthRadii);

// Sky-background class of a site condition: 14, 19, 22, 24 or 29 for
// 0 "Bright town" .. 4 "Desert/Mountain" (a condition outside 0..4 is taken
// as the nearest end).
int SkyConditionValue(int siteCondition);

// Fills the record for the site, the observer's eyes (options) and an
// instant (the record's date fields get its local date and time at the site,
// to the minute). Humidity is taken within 0..99 % and temperature within
// -90..+60 C (outside values are clamped), so the model stays finite.
void SkyBrightnessLimit(SkyBrightnessRecord* rec, const Site& site, const Instant& instant, const Options& options);
