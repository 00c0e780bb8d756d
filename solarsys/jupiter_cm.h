// Jupiter's System II central meridian and the Great Red Spot's transits.
#pragma once

// Degrees the spot's System II longitude grows a day.
constexpr double kRedSpotDriftPerDay = 0.03182751540041068;

// System II longitude of the central meridian at the Julian date jd (UT),
// not reduced.
double JupiterCentralMeridianAt(double jd);

// The three transits of a spot at System II longitude spot after the
// central meridian cm: hours (0..29, 24 and more fall on the next day) and
// minutes from the moment of cm.
void RedSpotTransitTimes(double cm, double spot, int hours[3], int minutes[3]);

// The spot's longitude at the Julian date jd when it stood at grs at
// todayJd (the device clock's local midnight).
double RedSpotLongitude(double grs, double jd, double todayJd);

// The Red Spot's System II longitude (degrees) the transits of that local date
// are worked out for: the user's longitude with its drift from today.
double RedSpotLongitudeOn(int year, int month, int day);

// The three spot transits of a local date (the current location's zone and
// the grsLongitude preference, counted from the device clock's date).
int JupiterCentralMeridian(int year, int month, int day, int hours[3], int minutes[3]);
