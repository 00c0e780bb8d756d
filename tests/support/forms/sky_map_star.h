// The Sky Map of the running program turned to one default star: the 5-degree
// map, the star on the meridian, the map centred a degree below it (the middle
// of the chart is the cursor's), no entry of the list current.
#pragma once

#include <cmath>

#include "app/controls.h"
#include "app/forms.h"
#include "astro/fixtrig.h"
#include "astro/sidereal.h"
#include "catalog/records.h"
#include "catalog/selection.h"
#include "catalog/stars.h"
#include "catalog/tables.h"
#include "chart/chartform.h"
#include "chart/view.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "state/formids.h"
#include "state/globals.h"
#include "state/moment.h"
#include "tests/support/forms/harness.h"

namespace skymapstar {

// The chart form opened on the Sky Map at 5 degrees (prefs.chartType 0 before the start).
inline void OpenAtFiveDegrees() {
  formtest::Open(kSkyChartFormId);
  SetListSelection(chartZoomList, 9);
  platform::SendMessage(GetActiveForm(), platform::WM_COMMAND,
                        platform::MakeWParam(chartZoomTrigger, chartZoomList), 0);
  platform::RunUntilIdle();
  LoadDefaultStars(0);
}

// The map at the local time of 2024-03-05 when the star crosses the meridian
// (set as the program's time), centred a degree below it.
inline void TurnTo(const BrightStar& star) {
  const double ra = star.ra / hourToFix, dec = star.dec / degToFix;
  const double lst0 = LocalSiderealTime(2024, 3, 5, 0, 0, 0, currentLocation.longitude, currentLocation.gmtOffset);
  const int minutes = static_cast<int>(std::fmod(ra - lst0 + 48.0, 24.0) / 1.00273790935 * 60.0);
  ObjectRecord centre{};
  centre.catalog = kCatHr;
  centre.kind = 30;
  centre.number = star.hr;
  centre.ra = static_cast<float>(ra);
  centre.dec = static_cast<float>(dec - 1.0);
  SetProgramMoment(2024, 3, 5, minutes / 60, minutes % 60, 0);
  CentreChartOn(&centre);
  currentSelection = -1;
}

}  // namespace skymapstar
