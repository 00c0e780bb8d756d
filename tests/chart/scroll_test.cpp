// The shifted redraw and the key scroller: the missing offscreen picture, the
// centre box, the pixel steps and the Horizon View wrap, the sky-field steps
// and their limits, and keys that are released before they are handled.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "state/globals.h"
#include "state/helpers.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/startup.h"
#include "catalog/selection.h"
#include "chart/colors.h"
#include "chart/draworder.h"
#include "chart/overlays.h"
#include "chart/projection.h"
#include "chart/view.h"
#include "chart/scroll.h"
#include "chart_fixture.h"
#include "platform/gfx/image.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"

namespace {

TEST(ShiftedChart, MissingOffscreenIsReported) {
  platform::SetBoxEcho(false);
  platform::ClearRecordedBoxes();
  EXPECT_EQ(DrawShiftedChart(nullptr, 0, 0, 3, 0, 0, 0, 0, 0, 21, 240, 320), -1);
  ASSERT_EQ(platform::RecordedBoxes().size(), 1u);
  EXPECT_NE(platform::RecordedBoxes()[0].text.find("Shift chart window null"), std::string::npos);
  platform::ClearRecordedBoxes();
}

TEST(ShiftedChart, CentreBoxExcludesItsEdges) {
  struct Case {
    int x, y, scale, inside;
  };
  // Middle (100, 80): x in (100 - 4s, 100 + 7s), y in (80 - 7s, 80 + 7s).
  const Case cases[] = {{100, 80, 1, 1}, {97, 80, 1, 1},  {96, 80, 1, 0},  {106, 80, 1, 1}, {107, 80, 1, 0},
                        {100, 73, 1, 0}, {100, 74, 1, 1}, {100, 86, 1, 1}, {100, 87, 1, 0}, {93, 80, 2, 1},
                        {92, 80, 2, 0},  {113, 93, 2, 1}, {114, 80, 2, 0}, {100, 66, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " s" + std::to_string(c.scale));
    EXPECT_EQ(InCentreBox(c.x, c.y, 100, 80, c.scale), c.inside);
  }
}

// A drawn chart on a headless screen with its offscreen picture.
class KeyScroll : public charttest::ChartTargetTest {
 protected:
  DrawWindow* offscreen = nullptr;
  void SetUp() override {
    ChartTargetTest::SetUp();
    prefs.chartViewOption = 0;
    chartZoom = 3;
    offscreen = CreateDibWindow(chartWidth, chartHeight, 16, nullptr);
    chartOffscreen = offscreen;
  }
  void TearDown() override {
    chartOffscreen = nullptr;
    DeleteDrawWindow(offscreen);
    ChartTargetTest::TearDown();
  }
  int Scroll(int key, int* shiftX, int* shiftY, DrawWindow* window) {
    int dragging = 0;
    const int r = ChartKeyScroll(key, 0, chartZoom, &dragging, shiftX, shiftY, window, chartBackColor,
                                 chartLineColor, chartTextColor, chartRed, &chartRotation, chartLeft, chartRight,
                                 chartTop, chartBottom);
    EXPECT_EQ(dragging, 0);
    return r;
  }
};

TEST_F(KeyScroll, LeftAndRightMoveOneStepUpAndDownNeedTheKeyHeld) {
  DrawSkyChart();
  const int s = GetScreenScale();
  int sx = 0, sy = 0;
  EXPECT_EQ(Scroll(platform::VK_RIGHT, &sx, &sy, offscreen), 1);
  EXPECT_EQ(sx, 4 * s);
  sx = 0;
  Scroll(platform::VK_LEFT, &sx, &sy, offscreen);
  EXPECT_EQ(sx, -4 * s);
  // Released before handled: nothing moves.
  sx = sy = 0;
  Scroll(platform::VK_UP, &sx, &sy, offscreen);
  Scroll(platform::VK_NEXT, &sx, &sy, offscreen);
  EXPECT_EQ(sy, 0);
  // No offscreen picture: nothing at all.
  Scroll(platform::VK_RIGHT, &sx, &sy, nullptr);
  EXPECT_EQ(sx, 0);
}

TEST_F(KeyScroll, HorizonViewWrapsAroundTheFullCircle) {
  prefs.chartType = chartHorizonView;
  DrawSkyChart();
  const int w = std::abs(HorizonWrapWidth());
  ASSERT_GT(w, 0);
  const int s = GetScreenScale();
  int sx = w - 1, sy = 0;
  Scroll(platform::VK_RIGHT, &sx, &sy, offscreen);
  EXPECT_EQ(sx, 4 * s - 1);
  sx = -w + 1;
  Scroll(platform::VK_LEFT, &sx, &sy, offscreen);
  EXPECT_EQ(sx, -4 * s + 1);
}

TEST_F(KeyScroll, SkyFieldsStepByAThirtiethOfTheFieldAndWrapInLongitude) {
  prefs.chartType = chartWholeSky;
  DrawSkyChart();
  SetChartFieldCentre(0.5f, 10.0f);
  int sx = 0, sy = 0;
  Scroll(platform::VK_LEFT, &sx, &sy, offscreen);
  float lon = 0, lat = 0;
  Rectangle area{};
  GetChartFieldCentre(&lon, &lat, &area);
  // Single-precision steps: a thousandth of a degree covers the rounding.
  EXPECT_NEAR(lon, 360.0f + 0.5f - ChartZoomFov(chartZoom) / 30.0f, 1e-3);
  EXPECT_NEAR(lat, 10.0f, 1e-3);
}

TEST_F(KeyScroll, TheEntryInTheCentreBoxOrElseTheMiddleBecomesTheChartObject) {
  DrawSkyChart();
  const int mx = (chartRight - chartLeft) / 2;
  const int my = (chartBottom - static_cast<int>(24 * screenScaleY) - chartTop) / 2;
  SelectionRecord& r = selectionPtr[0];
  r = SelectionRecord{};
  std::snprintf(r.label, sizeof r.label, "Jupiter");
  r.kind = 27;
  r.screenX = chartLeft + mx - 10;
  r.screenY = chartTop + my - 5;
  selectionRecordCount = 1;
  selectionListCount = 1;
  selectionListIndexPtr[0] = 0;
  selectionListPtr[0] = &r;
  selectionCategory = 0;
  // Moved by (10, 5) the entry sits in the middle.
  EXPECT_EQ(DrawShiftedChart(offscreen, 10, 5, chartZoom, chartBackColor, chartLineColor, chartTextColor, chartRed,
                             chartLeft, chartTop, chartRight, chartBottom),
            0);
  EXPECT_EQ(currentSelection, 0);
  // Moved far away: nothing in the box, the chart object is the sky point of
  // the middle, here unshifted so the projection gives the same point.
  r.screenX = chartLeft + 5;
  EXPECT_EQ(DrawShiftedChart(offscreen, 0, 0, chartZoom, chartBackColor, chartLineColor, chartTextColor, chartRed,
                             chartLeft, chartTop, chartRight, chartBottom),
            -1);
  float ra = 0, dec = 0;
  ScreenToEq(chartLeft + mx, chartTop + my, &ra, &dec);
  // The middle is worked out in Q24 fixed point against the float projection:
  // both agree far better than a pixel (about 0.1 degree at this level).
  double dra = std::fabs(chartObject.ra - ra);
  if (dra > 12) dra = 24 - dra;
  EXPECT_LT(dra * 15 * std::cos(dec * 0.017453292519943295), 0.2);
  EXPECT_NEAR(chartObject.dec, dec, 0.2);
  selectionRecordCount = selectionListCount = 0;
  currentSelection = -1;
}

TEST_F(KeyScroll, HeldKeysStopTheVisibleSkyAtTheHorizonAndTheZenith) {
  prefs.chartType = chartVisibleSky;
  DrawSkyChart();
  struct Case {
    int key;
    float startLat, endLat;
  };
  // Held for about a third of a second: far more steps than the limit needs.
  const Case cases[] = {{platform::VK_UP, 1.0f, 0.0f}, {platform::VK_DOWN, 89.0f, 90.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    SetChartFieldCentre(100.0f, c.startLat);
    platform::InjectKeyDown(c.key);
    platform::RunUntilIdle();
    platform::InjectKeyUp(c.key, 300);
    int sx = 0, sy = 0;
    const uint32_t before = platform::TickCountMs();
    Scroll(c.key, &sx, &sy, offscreen);
    EXPECT_LT(platform::TickCountMs() - before, 2000u);
    platform::RunUntilIdle();
    float lon = 0, lat = 0;
    Rectangle area{};
    GetChartFieldCentre(&lon, &lat, &area);
    EXPECT_FLOAT_EQ(lat, c.endLat);
    EXPECT_NEAR(lon, 100.0f, 1e-3);
  }
}

}  // namespace
