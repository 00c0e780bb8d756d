// Moon phase and age by the compact method counted from 1980 January 0.0.
#pragma once

// Illuminated fraction (0 new .. 1 full) at a UT Julian date. ageDays
// receives the age in whole days of a 29-day lunation (0..28, 29 only at
// the exact wrap).
double MoonPhase(double jdUT, int* ageDays);

// Julian date of a date whose day carries a fraction (Gregorian from
// 1582 October 15.0, Julian before).
double DayFractionToJD(int year, int month, double day);

// The Sun's ecliptic longitude, degrees in [0, 360), D days after
// 1980 January 0.0 (JD 2444238.5).
double SunLongitudeEpoch1980(double D);

// The Moon's true longitude (degrees, not reduced) D days after the epoch,
// given the Sun's longitude of SunLongitudeEpoch1980.
double MoonLongitudeEpoch1980(double D, double sunLongitude);
