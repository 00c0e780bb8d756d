#include "catalog/criteria.h"

#include <cmath>
#include <cstdint>

#include "state/getters.h"
#include "state/globals.h"
#include "state/moment.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "astro/sidereal.h"

double criteriaLst = 0.0;
SkyBrightnessRecord skyBrightnessRecord{};

namespace {

// The list's own moment, and the count of the program's state changes it
// was set at: a later change gives it up.
bool listMomentOwn = false;
CivilTime listMoment;
uint32_t listMomentSince = 0;
int listMomentKept = 0;

}  // namespace

float TelescopeLimitForAperture(int apertureMm) {
  const int cm = apertureMm / 10;
  if (cm < 1) return 7.5f;  // no glass to speak of: the naked-eye base of the formula
  const double limit = 7.5 + 5.0 * std::log10(static_cast<double>(cm));
  return static_cast<float>(std::trunc(limit * 10.0) / 10.0);
}

double LimitingMagnitudesAt(const CivilTime& m, SelectionCriteria* criteria) {
  SkyBrightnessLimit(&skyBrightnessRecord, m.year, m.month, m.day, m.hour, m.minute);
  const double eyes = skyBrightnessRecord.visualLimit;
  criteria->nakedEyeLimit = static_cast<float>(std::isfinite(eyes) && eyes < 7.0 ? eyes : 7.0);
  criteria->telescopeLimit = TelescopeLimitForAperture(GetApertureMm());
  return LocalSiderealTime(m.year, m.month, m.day, m.hour, m.minute, 0, currentLocation.longitude,
                           currentLocation.gmtOffset);
}

void ComputeLimitingMagnitudes() {
  const CivilTime kept = curYear != 0 ? CivilTime{curYear, curMonth, curDay, curHour, curMinute, 0} : ProgramMoment();
  criteriaLst = LimitingMagnitudesAt(kept, &selectionCriteria);
}

// ---- the list's moment -----------------------------------------------------------

CivilTime ListMoment() {
  CivilTime m = listMomentOwn ? listMoment : ProgramMoment();
  m.second = 0;
  return m;
}

bool ListMomentIsOwn() { return listMomentOwn; }

void SetListMoment(const CivilTime& moment) {
  listMoment = moment;
  listMoment.second = 0;
  listMomentOwn = true;
  listMomentSince = ProgramStateChanges();
}

void ListMomentFollowsProgram() { listMomentOwn = false; }

void ListMomentRefresh(bool changed) {
  if (changed && listMomentOwn && ProgramStateChanges() != listMomentSince) listMomentOwn = false;
}

ListMomentKept::ListMomentKept() { ++listMomentKept; }
ListMomentKept::~ListMomentKept() { --listMomentKept; }
bool ListMomentKept::Active() { return listMomentKept > 0; }
