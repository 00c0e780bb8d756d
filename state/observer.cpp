// The program's observer and the everyday forms of the astronomy services.
#include "state/observer.h"

#include "state/prefs.h"
#include "astro/altaz.h"
#include "astro/calendar.h"
#include "astro/deltat.h"
#include "astro/horizontal.h"
#include "astro/riseset.h"
#include "astro/visibility.h"
#include "ephem/bodydata.h"
#include "ephem/kepler.h"
#include "ephem/moon_phase.h"
#include "ephem/moon_riseset.h"
#include "ephem/moon_short.h"
#include "ephem/sun.h"

// Builds a new Site from currentLocation on every call, so each wrapper below sees a place stored
// since its last call. The longitude goes into longitudeWestDeg exactly as stored, and the zone
// comes only from gmtOffset.
Site ProgramSite() {
  Site s;
  s.latitudeDeg = currentLocation.latitude;
  s.longitudeWestDeg = currentLocation.longitude;
  s.heightM = currentLocation.height;
  s.zoneMinutes = currentLocation.gmtOffset;
  s.temperatureC = currentLocation.temperature;
  s.pressureMbar = currentLocation.pressure;
  s.humidityPct = currentLocation.humidity;
  s.skyCondition = currentLocation.siteCondition;
  return s;
}

// Read anew from prefs on each call, so a preference changed since the last computation reaches
// the next one without any refresh step.
Options ProgramOptions() {
  Options o;
  o.correctionMode = prefs.correctionMode;
  o.userDeltaT = prefs.deltaTUser;
  o.userDeltaTYear = prefs.deltaTUserYear;
  o.observerAge = prefs.observerAge;
  o.observerExperience = prefs.observerExperience;
  o.observerVision = prefs.observerVision;
  return o;
}

// The site is read at call time, so the instant's zone is the gmtOffset current then. An Instant
// kept across a place change stays in the old zone.
Instant ProgramInstant(int year, int month, int day, int hour, int minute, int second) {
  return LocalInstant(ProgramSite(), year, month, day, hour, minute, second, ProgramOptions());
}

// Delta T goes through ProgramOptions, so correctionMode and the user's value and year decide
// whether the user's own figure replaces the computed one.
double ProgramDeltaT(int year, int month, int day) { return DeltaT(year, month, day, ProgramOptions()); }

// ---- astro/ -------------------------------------------------------------------

void SiteFromCurrentLocation(AstroSite* site) { *site = AstroSiteOf(ProgramSite()); }

int ApparentAltAz(double raHours, double decDeg, double* raOut, double* decOut, double* altOut, double* azOut,
                  int mode, int year, int month, int day, int hour, int minute, int second) {
  // currentLocation is read twice, once for the site and once inside ProgramInstant; both reads
  // must see the same place, so no place change may run between them.
  return ApparentAltAz(raHours, decDeg, raOut, decOut, altOut, azOut, mode, ProgramSite(),
                       ProgramInstant(year, month, day, hour, minute, second));
}

void HorizonMatrix(int year, int month, int day, int hour, int minute, int second, double m[9]) {
  HorizonMatrix(ProgramSite(), ProgramInstant(year, month, day, hour, minute, second), m);
}

int RiseTransitSet(int year, int month, int day, int hour, int minute, int second, double ra1, double dec1,
                   double ra2, double dec2, double ra3, double dec3, double h0, double* rise, double* transit,
                   double* set) {
  return RiseTransitSet(ProgramSite(), ProgramInstant(year, month, day, hour, minute, second), ra1, dec1, ra2, dec2,
                        ra3, dec3, h0, rise, transit, set);
}

// Starts from the program's site, so the latitude and the weather fields come from currentLocation
// while the caller's longitude, zone and height replace the stored ones. The date goes on as a
// plain date, with no instant built.
int QuickRiseSet(int year, int month, int day, int, int, double longitudeDeg, int zoneMinutes, int heightM,
                 double h0, double ra, double dec, double* rise, double* transit, double* set) {
  Site site = ProgramSite();
  site.longitudeWestDeg = longitudeDeg;
  site.zoneMinutes = zoneMinutes;
  site.heightM = heightM;
  return QuickRiseSet(site, year, month, day, h0, ra, dec, rise, transit, set);
}

void SkyBrightnessLimit(SkyBrightnessRecord* rec, int year, int month, int day, int hour, int minute) {
  // The seconds are fixed at 0, so the result has minute resolution.
  SkyBrightnessLimit(rec, ProgramSite(), ProgramInstant(year, month, day, hour, minute, 0), ProgramOptions());
}

void ObjectVisibility(double apertureMm, double focalMm, double skyBackground, double magnitude, double size1,
                      double size2, int* magnification, double* margin) {
  ObjectVisibility(apertureMm, focalMm, skyBackground, magnitude, size1, size2, ProgramSite(), ProgramOptions(),
                   magnification, margin);
}

// ---- ephem/ -------------------------------------------------------------------

bool GetBodyData(BodyData* out, BodyId body, int year, int month, int day, int hour, int minute, int second) {
  // The site and options are read once, and the same pair serves both the instant and the body
  // computation. The local-to-TT conversion and the topocentric work therefore agree on one place.
  const Site site = ProgramSite();
  const Options options = ProgramOptions();
  return GetBodyData(out, body, site, LocalInstant(site, year, month, day, hour, minute, second, options), options);
}

const char* BodyNotComputedReason(BodyId body, int year, int month, int day, int hour, int minute, int second) {
  const Site site = ProgramSite();
  const Options options = ProgramOptions();
  // Only the TT Julian day, in whole seconds, reaches the range test. The site matters only
  // through the zone that turns the local time into that day.
  return BodyOutsideTheory(body,
                           LocalInstant(site, year, month, day, hour, minute, second, options).JdTTWholeSeconds());
}

void ComputeBodyPhysical(BodyData* out, BodyId body, double jdTT) {
  ComputeBodyPhysical(out, body, jdTT, ProgramSite(), ProgramOptions());
}

void ComputeSunPosition(double* raHours, double* decDeg, int year, int month, int day, int hour, int minute,
                        int second) {
  ComputeSunPosition(ProgramInstant(year, month, day, hour, minute, second), raHours, decDeg);
}

// Takes a date rather than an instant; the site's zone decides which local day the rise, transit
// and set times belong to.
int SunRiseSet(int year, int month, int day, double* rise, double* transit, double* set, double* duskEnd) {
  return SunRiseSet(ProgramSite(), year, month, day, ProgramOptions(), rise, transit, set, duskEnd);
}

void ComputeMoonPosition(double* raHours, double* decDegrees, int year, int month, int day, int hour, int minute,
                         int second) {
  ComputeMoonPosition(ProgramSite(), ProgramInstant(year, month, day, hour, minute, second), raHours, decDegrees);
}

int MoonRiseSet(int year, int month, int day, double* rise, double* transit, double* set, double* declination) {
  return MoonRiseSet(ProgramSite(), year, month, day, ProgramOptions(), rise, transit, set, declination);
}

int MoonRiseSetNextDay(int year, int month, int day, double* rise, double* transit, double* set) {
  return MoonRiseSetNextDay(ProgramSite(), year, month, day, ProgramOptions(), rise, transit, set);
}

double MoonPhase(int year, int month, int day, double localHours, int* ageDays) {
  // gmtOffset is minutes east of UT, so the subtraction turns local hours into UT. For example,
  // 21.5 h at offset 60 gives 20.5 h, 0.854 of a day, and day 14 becomes 14.854. Near midnight the
  // fraction can fall below 0 or pass 1, and it is passed on unchanged.
  const double dayWithFraction = (localHours - currentLocation.gmtOffset * (1.0 / 60.0)) * (1.0 / 24.0) + day;
  return MoonPhase(DayFractionToJD(year, month, dayWithFraction), ageDays);
}

void PlanetKeplerApprox(int year, int month, int day, int hour, int minute, float planetPoints[][3],
                        float planetRADec[][2], int mode, int first, int last) {
  // The seconds are fixed at 0, as in SkyBrightnessLimit.
  PlanetKeplerApprox(ProgramSite(), ProgramInstant(year, month, day, hour, minute, 0), planetPoints, planetRADec,
                     mode, first, last);
}

double KeplerDayNumber(int year, int month, int day, int hour, int minute) {
  // Only the zone reaches the day number; no site or options are used.
  return KeplerDayNumber(year, month, day, hour, minute, currentLocation.gmtOffset);
}
