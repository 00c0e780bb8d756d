// The program's observer: the site, instant and options of the computing
// layers filled from the program's state (currentLocation, prefs, the
// current date), and the everyday forms of the astronomy services that
// compute for that state. New code that computes for another place or moment
// calls the explicit forms of astro/ and ephem/ with values of its own.
#pragma once

#include "astro/astrometry.h"
#include "astro/observer.h"
#include "astro/skybright.h"
#include "ephem/bodies.h"

// The current location as a site.
Site ProgramSite();
// The correction mode, the user's Delta T and its year, and the observer's
// eyes from the preferences.
Options ProgramOptions();
// A local date and clock time at the current location.
Instant ProgramInstant(int year, int month, int day, int hour, int minute, int second);
// Delta T of a date with the user's own value for its year.
double ProgramDeltaT(int year, int month, int day);

// ---- astro/, at the current location and with the program's options -------

void SiteFromCurrentLocation(AstroSite* site);
int ApparentAltAz(double raHours, double decDeg, double* raOut, double* decOut, double* altOut, double* azOut,
                  int mode, int year, int month, int day, int hour, int minute, int second);
void HorizonMatrix(int year, int month, int day, int hour, int minute, int second, double m[9]);
int RiseTransitSet(int year, int month, int day, int hour, int minute, int second, double ra1, double dec1,
                   double ra2, double dec2, double ra3, double dec3, double h0, double* rise, double* transit,
                   double* set);
// The current location's latitude with the longitude, zone and height given;
// the two unnamed integers are not read.
int QuickRiseSet(int year, int month, int day, int, int, double longitudeDeg, int zoneMinutes, int heightM,
                 double h0, double ra, double dec, double* rise, double* transit, double* set);
void SkyBrightnessLimit(SkyBrightnessRecord* rec, int year, int month, int day, int hour, int minute);
void ObjectVisibility(double apertureMm, double focalMm, double skyBackground, double magnitude, double size1,
                      double size2, int* magnification, double* margin);

// ---- ephem/, at the current location and with the program's options --------

// false, writing nothing, where the body's theory does not reach the date.
bool GetBodyData(BodyData* out, BodyId body, int year, int month, int day, int hour, int minute, int second);
// Why the body has no place at that local time ("outside 1885-2099"), or
// nullptr when it has one.
const char* BodyNotComputedReason(BodyId body, int year, int month, int day, int hour, int minute, int second);
void ComputeBodyPhysical(BodyData* out, BodyId body, double jdTT);
void ComputeSunPosition(double* raHours, double* decDeg, int year, int month, int day, int hour, int minute,
                        int second);
int SunRiseSet(int year, int month, int day, double* rise, double* transit, double* set, double* duskEnd);
void ComputeMoonPosition(double* raHours, double* decDegrees, int year, int month, int day, int hour, int minute,
                         int second);
int MoonRiseSet(int year, int month, int day, double* rise, double* transit, double* set,
                double* declination = nullptr);
int MoonRiseSetNextDay(int year, int month, int day, double* rise, double* transit, double* set);
// Local date and clock time in hours at the current location.
double MoonPhase(int year, int month, int day, double localHours, int* ageDays);
void PlanetKeplerApprox(int year, int month, int day, int hour, int minute, float planetPoints[][3],
                        float planetRADec[][2], int mode, int first, int last);
double KeplerDayNumber(int year, int month, int day, int hour, int minute);
