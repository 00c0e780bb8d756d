#include "assist/ephemeris.h"

#include <algorithm>
#include <cstdio>

#include "state/globals.h"
#include "state/helpers.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "astro/altaz.h"
#include "astro/calendar.h"
#include "astro/constellation.h"
#include "astro/riseset.h"
#include "astro/sidereal.h"
#include "assist/objinfo.h"
#include "catalog/object.h"
#include "ephem/bodydata.h"
#include "catalog/tables.h"

const int32_t ephemerisStepDays[kEphemerisStepCount] = {1, 2, 5, 7, 10, 14, 30, 60, 90};

ObjectRecord ephemerisObject;
int32_t ephemerisCatalog = kCatPlanet;
int32_t ephemerisIndex = 0;
EphemerisStart ephemerisStart;
int32_t ephemerisMode = ephemerisRiseSet;
int32_t ephemerisStepIndex = 3;

namespace {

// Hours brought into 0..24.
double WrapHours(double h) {
  while (h > 24.0) h -= 24.0;
  while (h < 0.0) h += 24.0;
  return h;
}

double LocalSidereal(int year, int month, int day, int hour, int minute) {
  return LocalSiderealTime(year, month, day, hour, minute, 0, currentLocation.longitude, currentLocation.gmtOffset);
}

// Why a body of the planets' catalog has no place at a local moment (its
// theory does not reach it); nullptr when it has, and for every other object.
const char* NoPlaceAt(const ObjectRecord& o, int year, int month, int day, int hour, int minute, int second) {
  if (o.catalog != kCatPlanet) return nullptr;
  return BodyNotComputedReason(static_cast<BodyId>(o.number), year, month, day, hour, minute, second);
}

void RiseTransitSetOf(const ObjectRecord& o, int catalog, int index, int year, int month, int day,
                      const Options& options, double horizonDeg, EphemerisRow* row) {
  double rise = 0, transit = 0, set = 0;
  if (catalog == kCatPlanet && index == 0) {
    double dusk = 0;
    SunRiseSet(year, month, day, &rise, &transit, &set, &dusk);
  } else if (catalog == kCatPlanet && index == 1) {
    MoonRiseSet(year, month, day, &rise, &transit, &set);
  } else {
    // The apparent places at 0 h of the day before, the day and the day
    // after, interpolated: a planet or comet moves during the day, and the
    // sky turns in sidereal time. The places are the unrefracted ones of the
    // user's Correction: the standard altitude holds the refraction.
    const int mode = catalog == kCatPlanet || catalog == kCatComet ? -1 : 2;
    Options unrefracted = options;
    unrefracted.correctionMode = UnrefractedMode(options.correctionMode);
    for (int k = 0; k < 3; ++k) {
      int y = year, m = month, d = day;
      AddDays(&y, &m, &d, k - 1);
      row->noEvents = NoPlaceAt(o, y, m, d, 0, 0, 0);
      if (row->noEvents != nullptr) return;
    }
    double ra[3], dec[3];
    for (int k = 0; k < 3; ++k) {
      int y = year, m = month, d = day;
      AddDays(&y, &m, &d, k - 1);
      ObjectRecord p = o;
      if (!PlaceObjectAt(&p, CivilTime{y, m, d, 0, 0, 0}, unrefracted)) p = o;
      double alt = 0, az = 0;
      ra[k] = p.ra;
      dec[k] = p.dec;
      ApparentAltAz(p.ra, p.dec, &ra[k], &dec[k], &alt, &az, mode, y, m, d, 0, 0, 0);
    }
    const double h0 = HorizonRiseAltitude(ProgramSite(), horizonDeg);
    RiseTransitSet(year, month, day, 0, 0, 0, ra[0], dec[0], ra[1], dec[1], ra[2], dec[2], h0, &rise, &transit, &set);
  }
  // An event that does not happen that day stays marked as such; a day
  // without a transit has no altitude at the transit either.
  row->rise = rise == kNoEventThatDay ? rise : WrapHours(rise);
  row->transit = transit == kNoEventThatDay ? transit : WrapHours(transit);
  row->set = set == kNoEventThatDay ? set : WrapHours(set);
  if (row->transit == kNoEventThatDay) return;
  const int hour = static_cast<int>(row->transit);
  const int minute = static_cast<int>((row->transit - hour) * 60.0);
  row->transitAltitude =
      AltitudeFromEQ(LocalSidereal(year, month, day, hour, minute), o.ra, o.dec, currentLocation.latitude);
  // A body moves while the day goes (the Moon some degrees): its altitude at
  // the transit is that of its own apparent place then, seen from the site.
  if (catalog != kCatPlanet) return;
  const int seconds = std::min(static_cast<int>(row->transit * 3600.0 + 0.5), 86399);
  const int h = seconds / 3600, m = seconds / 60 % 60, sec = seconds % 60;
  BodyData atTransit{};
  Options fromSite = options;
  fromSite.correctionMode = kCorrectionTopocentric;
  const Site site = ProgramSite();
  if (!GetBodyData(&atTransit, static_cast<BodyId>(index), site,
                   LocalInstant(site, year, month, day, h, m, sec, fromSite), fromSite))
    return;
  double ra = 0, dec = 0, az = 0;
  ApparentAltAz(atTransit.ra, atTransit.dec, &ra, &dec, &row->transitAltitude, &az, -1, year, month, day, h, m, sec);
}

}  // namespace

int EphemerisStepDays(int stepIndex) {
  return stepIndex >= 0 && stepIndex < kEphemerisStepCount ? ephemerisStepDays[stepIndex] : 7;
}

bool BuildEphemerisRows(const EphemerisStart& s, const Options& options, int maxRows, double horizonDeg,
                        std::vector<EphemerisRow>* rows, char* title, char* alt) {
  rows->clear();
  char name[kSelectedNameSize], second[kSelectedNameSize];
  ObjectRecord object;
  const bool found = ResolveObject(ephemerisCatalog, ephemerisIndex, &object, name, second, 1, nullptr) != 0;
  if (title) std::snprintf(title, kSelectedNameSize, "%s", found ? name : "");
  if (alt) std::snprintf(alt, kSelectedNameSize, "%s", found ? second : "");
  if (!found) return false;
  PlaceObjectAt(&object, CivilTime{s.year, s.month, s.day, s.hour, s.minute, s.second}, options);
  ephemerisObject = object;
  int year = s.year, month = s.month, day = s.day;
  for (int r = 0; r < maxRows; ++r) {
    // A shower's rows stop with the first date outside its activity.
    if (r > 0 && ephemerisCatalog == kCatMeteor && !MeteorShowerActiveOn(ephemerisIndex, month, day)) break;
    ObjectRecord o;
    if (!ResolveObject(ephemerisCatalog, ephemerisIndex, &o, nullptr, nullptr, 1, nullptr)) break;
    EphemerisRow row;
    row.year = year;
    row.month = month;
    row.day = day;
    row.noPlace = NoPlaceAt(o, year, month, day, s.hour, s.minute, s.second);
    if (row.noPlace != nullptr) {
      rows->push_back(row);
      AddDays(&year, &month, &day, EphemerisStepDays(ephemerisStepIndex));
      continue;
    }
    PlaceObjectAt(&o, CivilTime{year, month, day, s.hour, s.minute, s.second}, options);
    row.magnitude = o.magnitude;
    row.ra = o.ra;
    row.dec = o.dec;
    row.constellation =
        GetConstellation(o.ra, o.dec, DateTimeToJD(year, month, day, s.hour, s.minute, s.second, currentLocation.gmtOffset));
    const double lst = LocalSidereal(year, month, day, s.hour, s.minute);
    row.azimuth = AzimuthFromEQ(lst, o.ra, o.dec, currentLocation.latitude);
    row.altitude = AltitudeFromEQ(lst, o.ra, o.dec, currentLocation.latitude);
    RiseTransitSetOf(o, ephemerisCatalog, ephemerisIndex, year, month, day, options, horizonDeg, &row);
    rows->push_back(row);
    AddDays(&year, &month, &day, EphemerisStepDays(ephemerisStepIndex));
  }
  return true;
}
