// GoTo and N-star alignment for the chart's current object.
#include "chart/scopeactions.h"

#include <cstdio>

#include "state/alert.h"
#include "state/helpers.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "assist/objinfo.h"
#include "astro/altaz.h"
#include "catalog/object.h"
#include "catalog/selection.h"
#include "catalog/tables.h"
#include "chart/view.h"
#include "scope/dispatch.h"
#include "scope/nstar.h"

// A shared record filled by AddChartObjectToNStar and handed to NStarAddStar.
AlignStar chartAlignStar;

namespace {
constexpr int kPlaceApparent = -1;
constexpr int kPlaceTopocentric = 3;
constexpr double kRadToDeg = 57.29577951308232;
}  // namespace

void GotoChartObject(const ObjectRecord* object) {
  if (!object) return;
  // The drive layer refuses the Sun.
  const bool ofDate = PlaceIsOfDate(object->catalog, object->kind) || (object->catalog == 0 && object->kind == 19);
  GotoScope(static_cast<double>(object->ra), static_cast<double>(object->dec),
            ofDate ? kPlaceApparent : kPlaceTopocentric, object);
}

void AddChartObjectToNStar() {
  if (currentSelection < 0) {
    ShowAlert("No Object or Star selected.", "");
    return;
  }
  // The selection slot maps to a record index. A negative map falls back to the slot itself, and
  // the index is then checked against selectionRecordCount.
  int index = GetSelectionItem(currentSelection);
  if (index < 0) index = currentSelection;
  if (!selectionPtr || index >= selectionRecordCount) {
    ShowAlert("No Object or Star selected.", "");
    return;
  }
  const SelectionRecord& entry = selectionPtr[index];
  // The chart object becomes the current object of the information form.
  GetChartObject(&currentObject);
  const ObjectRecord& object = currentObject;
  int year, month, day, h, m, s;
  GetLocalDateTime(&year, &month, &day, &h, &m, &s);
  double appRa = 0, appDec = 0, alt = 0, az = 0;
  // A star's catalog place reduced to now; a planet, the Moon or a comet
  // where it is seen now.
  TargetPlaceOf(&object, object.ra, object.dec, kPlaceTopocentric, year, month, day, h, m, s, &appRa, &appDec, &alt,
                &az);
  AlignStar& star = chartAlignStar;
  // RA and the clock time are both in degrees (hours × 15); for example, 2 h 30 m 0 s gives 37.5.
  star.ra = appRa * 15.0;
  star.dec = appDec;
  star.time = (s / 3600.0 + m / 60.0 + h) * 15.0;
  const bool equatorial = prefs.mountType == 0;
  double obs1 = 0, obs2 = 0;
  // Without a drive, the observed axes are the computed place. With a drive they are the raw
  // reading, with RA hours turned into degrees on an equatorial mount.
  if (prefs.scopeDrive == 0) {
    obs1 = equatorial ? star.ra : az;
    obs2 = equatorial ? star.dec : alt;
  } else {
    ReadScopeRawPosition(&obs1, &obs2);
    if (equatorial) obs1 *= 15.0;
  }
  double exp1 = 0, exp2 = 0;
  // Method 0 takes the expected axes from the pointing model, and only once aligned; otherwise
  // they stay 0. The other methods use the computed place.
  if (prefs.alignMethod == 0) {
    if (IsAligned()) {
      SkyToScope(&star);
      exp1 = star.modelAxis1 * kRadToDeg;
      exp2 = star.modelAxis2 * kRadToDeg;
    }
  } else {
    exp1 = equatorial ? star.ra : az;
    exp2 = equatorial ? star.dec : alt;
  }
  star.axis1 = exp1;
  star.axis2 = exp2;
  star.modelAxis1 = exp1;
  star.modelAxis2 = exp2;
  star.readAxis1 = obs1;
  star.readAxis2 = obs2;
  star.corrAxis1 = exp1;
  star.corrAxis2 = exp2;
  star.number = entry.number;
  star.catalog = entry.catalog;
  // The label is cut to 19 characters.
  std::snprintf(star.name, sizeof star.name, "%.19s", entry.label);
  NStarAddStar(&star, obs1, obs2);
  NStarComputeCorrection(1);
}
