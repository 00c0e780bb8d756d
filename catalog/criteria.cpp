#include "catalog/criteria.h"

#include <cmath>

#include "state/getters.h"
#include "state/globals.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "astro/sidereal.h"

double criteriaLst = 0.0;
SkyBrightnessRecord skyBrightnessRecord{};

float TelescopeLimitForAperture(int apertureMm) {
  const int cm = apertureMm / 10;
  if (cm < 1) return 7.5f;  // no glass to speak of: the naked-eye base of the formula
  const double limit = 7.5 + 5.0 * std::log10(static_cast<double>(cm));
  return static_cast<float>(std::trunc(limit * 10.0) / 10.0);
}

void ComputeLimitingMagnitudes() {
  selectionCriteria.year = static_cast<int16_t>(curYear);
  selectionCriteria.month = static_cast<int16_t>(curMonth);
  selectionCriteria.day = static_cast<int16_t>(curDay);
  selectionCriteria.hour = static_cast<int16_t>(curHour);
  selectionCriteria.minute = static_cast<int16_t>(curMinute);
  criteriaLst = LocalSiderealTime(curYear, curMonth, curDay, curHour, curMinute, 0, currentLocation.longitude,
                                  currentLocation.gmtOffset);
  SkyBrightnessLimit(&skyBrightnessRecord, curYear, curMonth, curDay, curHour, curMinute);
  const double eyes = skyBrightnessRecord.visualLimit;
  selectionCriteria.nakedEyeLimit = static_cast<float>(std::isfinite(eyes) && eyes < 7.0 ? eyes : 7.0);
  selectionCriteria.telescopeLimit = TelescopeLimitForAperture(GetApertureMm());
}
