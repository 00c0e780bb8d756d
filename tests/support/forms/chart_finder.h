// The sky chart's Finder as a user works it: the chart's Finder button, a
// catalog chosen from the Finder's list, an object typed by its number and
// found, or chosen from the object list; OK brings the chart back on it, the
// current entry of the chart's list.
#pragma once

#include <gtest/gtest.h>

#include "app/controls.h"
#include "catalog/ui/finder.h"
#include "chart/chartform.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "state/formids.h"
#include "tests/support/forms/harness.h"

namespace chartfinder {

// From the chart: the Finder open on the catalog.
inline void OpenOn(int catalog) {
  formtest::Tap(chartFinderButton);
  ASSERT_EQ(GetActiveFormId(), kFinderAssistantFormId);
  int row = -1;
  for (int i = 0; i < finderCatalogCount; ++i)
    if (finderCatalogIds.items[i] == catalog) row = i;
  ASSERT_GE(row, 0) << "catalog " << catalog << " not offered";
  // The choice the dropped list sends (most rows are below the ones it shows at once).
  SetListSelection(kFinderCatalogList, row);
  platform::SendMessage(GetActiveForm(), platform::WM_COMMAND,
                        platform::MakeWParam(kFinderCatalogTrigger, kFinderCatalogList), 0);
  platform::RunUntilIdle();
}

// OK: back on the chart.
inline void Ok() {
  formtest::Tap(kFinderOkButton);
  platform::RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
}

// From the chart: the object of that number in the catalog, typed, found and taken.
inline void Find(int catalog, const char* digits) {
  OpenOn(catalog);
  for (const char* d = digits; *d != '\0'; ++d) formtest::Tap(*d == '0' ? kFinderDigit0 : kFinderDigit1 + (*d - '1'));
  formtest::Tap(kFinderFindButton);
  Ok();
}

// From the chart: the row of the catalog's object list, chosen and taken.
inline void Choose(int catalog, int row) {
  OpenOn(catalog);
  formtest::Pick(kFinderObjectTrigger, kFinderObjectList, row);
  Ok();
}

}  // namespace chartfinder
