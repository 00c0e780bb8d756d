// Shared set-up of the view, projection and drawing tests: a site at 50 N,
// 10 W, zone 0, the Sky Map with no rotation, and the chart globals back at
// their start values.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/startup.h"
#include "catalog/selection.h"
#include "chart/colors.h"
#include "chart/draworder.h"
#include "chart/taps.h"
#include "platform/gfx/image.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "tests/support/chart_target.h"
#include "tests/support/forms/harness.h"

#include "state/prefs.h"
#include "chart/projection.h"
#include "chart/skyframe.h"
#include "chart/view.h"

namespace charttest {

inline void ResetChartState() {
  // The drawing state of a new process: no fonts kept from a test that drew
  // at another screen density (the chart's labels would come out twice the
  // size), no colour set, the scale not computed.
  ResetDrawingState();
  // The program's default preferences (angle texts, the chart's layers), not
  // what an earlier test of the process left in them.
  SetDefaultPrefs();
  SetLocationLatitude(50.0f);
  currentLocation.longitude = 10.0f;
  currentLocation.gmtOffset = 0;
  prefs.chartType = chartSkyMap;
  prefs.chartFloatMath = 0;
  prefs.nightMode = 0;
  prefs.chartBackground = 0;
  prefs.lineColor = 0;
  prefs.starCatalog = 0;
  chartRotation = 0.0f;
  chartFrame = 0;
  chartScopeTracking = 0;
  chartClockTick = 0;
  chartLst = 0.0f;
  SetChartRotationFix(0);
}

// Puts an entry at record and list position i of the selection (the records
// before it already there), at M31's place unless moved afterwards.
inline SelectionRecord& ListEntry(int i, int catalog, int category, int index, int number, const char* label) {
  SelectionRecord& r = selectionPtr[i];
  r = SelectionRecord{};
  r.catalog = static_cast<int16_t>(catalog);
  r.category = static_cast<int16_t>(category);
  r.index = static_cast<int16_t>(index);
  r.number = number;
  r.ra = 0.712f;
  r.dec = 41.27f;
  std::snprintf(r.label, sizeof r.label, "%s", label);
  selectionListIndexPtr[i] = i;
  if (selectionListPtr) selectionListPtr[i] = &r;
  selectionRecordCount = selectionListCount = i + 1;
  return r;
}

class ChartTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetChartState(); }
  void TearDown() override { ResetChartState(); }
};

// An offscreen chart target for 2024-03-20 22:30 local time, with the hit
// buffers and the selection allocated; nothing drawn yet.
class ChartTargetTest : public ChartTest {
 protected:
  DrawWindow* target = nullptr;
  void SetUp() override {
    ChartTest::SetUp();
    target = charttarget::Open({2024, 3, 20, 22, 30, 0}, std::string(NOCT_BINARY_DIR) + "/res");
    SetProgramMoment(2024, 3, 20, 22, 30, 0);
    chartClockTick = 0;
    UpdateChartClock(1);
    skyChartZoom = horizonZoom = 3;
    chartTimeValid = chartListProjected = 0;
    // The chart's colours follow the background of the last chart drawn: a
    // test starts with those of the default background, as a started program.
    SetChartColourValues();
  }
  void TearDown() override {
    ResetChartFormServices();
    charttarget::Close(target);
    ChartTest::TearDown();
  }
};

// The same target with the chart drawn on it.
class DrawnChartTest : public ChartTargetTest {
 protected:
  void SetUp() override {
    ChartTargetTest::SetUp();
    DrawSkyChart();
  }
};

}  // namespace charttest
