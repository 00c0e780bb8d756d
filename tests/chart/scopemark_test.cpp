// The telescope on a drawn chart: unchanged readings draw nothing, a marker
// near the edge re-centres, the blinking cursor alternates, the save areas
// and their messages, and the menu rows.
#include <cstdlib>
#include <string>
#include <vector>

#include "state/globals.h"
#include "state/helpers.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/startup.h"
#include "assist/objinfo.h"
#include "catalog/selection.h"
#include "chart/catalogplot.h"
#include "chart/colors.h"
#include "chart/draworder.h"
#include "chart/projection.h"
#include "chart/scopemark.h"
#include "chart/taps.h"
#include "chart_fixture.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/image.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"

namespace {

int scopeRedraws = 0;
void CountScopeRedraw() { ++scopeRedraws; }

class ChartScope : public charttest::DrawnChartTest {
 protected:
  void SetUp() override {
    DrawnChartTest::SetUp();
    // The chart's drawing without its form: a counter stands in for the form's redraw.
    chartForm.tapRedraw = CountScopeRedraw;
    scopeRedraws = 0;
    cursorBlinkPhase = 0;
    lastScopeRa = 0;
    lastScopeDec = -1000.0;
  }
  void TearDown() override {
    chartScopeTracking = 0;
    FreeScopeBoxBitmaps();
    DrawnChartTest::TearDown();
  }
  void SkyAt(int x, int y, float* ra, float* dec) { ScreenToEq(x, y, ra, dec); }
};

TEST_F(ChartScope, SameReadingTwiceDrawsOnceThenMiddleMovesOnlyMarker) {
  chartScopeTracking = 1;
  float ra = 0, dec = 0;
  const int cx = chartRect.x + chartRect.width / 2, cy = chartRect.y + chartRect.height / 2;
  SkyAt(cx, cy, &ra, &dec);
  EXPECT_EQ(ChartShowScopePosition(0, ra, dec), 1);
  EXPECT_NEAR(scopeMarkX, cx, 2);
  EXPECT_NEAR(scopeMarkY, cy, 2);
  // The info bar reports the telescope's place.
  EXPECT_FLOAT_EQ(currentObject.ra, ra);
  EXPECT_FLOAT_EQ(currentObject.dec, dec);
  EXPECT_EQ(currentObject.kind, 0);
  EXPECT_EQ(ChartShowScopePosition(0, ra, dec), 0);
  EXPECT_EQ(scopeRedraws, 0);
  ASSERT_NE(scopeSaveWindow, nullptr);
  EXPECT_EQ(scopeSaveRect.width, 28 * GetScreenScale());
  EXPECT_EQ(scopeSaveRect.height, 28 * GetScreenScale());
}

// A tap while following puts the screen under the marker back (the marker
// goes) and drops only the marker's bitmap.
TEST_F(ChartScope, PuttingTheScopeBoxBackRemovesTheMarker) {
  chartScopeTracking = 1;
  float ra = 0, dec = 0;
  const int cx = chartRect.x + chartRect.width / 2 + 30, cy = chartRect.y + chartRect.height / 2;
  std::vector<uint16_t> before;
  auto box = [&]() {
    std::vector<uint16_t> px;
    for (int y = cy - 10; y <= cy + 10; ++y)
      for (int x = cx - 10; x <= cx + 10; ++x) px.push_back(platform::GetSurfacePixel(target->bitmap, x, y));
    return px;
  };
  before = box();
  SkyAt(cx, cy, &ra, &dec);
  ASSERT_EQ(ChartShowScopePosition(0, ra, dec), 1);
  ASSERT_NE(box(), before);  // the marker is drawn
  DrawWindow* cursorSave = cursorSaveWindow;
  PutBackScopeBox();
  EXPECT_EQ(box(), before);
  EXPECT_EQ(scopeSaveWindow, nullptr);
  EXPECT_EQ(cursorSaveWindow, cursorSave);
}

TEST_F(ChartScope, MarkerNearEdgeRecentres) {
  chartScopeTracking = 1;
  float ra = 0, dec = 0;
  const int x = chartRect.x + 10, y = chartRect.y + chartRect.height / 2;
  SkyAt(x, y, &ra, &dec);
  EXPECT_EQ(ChartShowScopePosition(0, ra, dec), 1);
  EXPECT_EQ(scopeRedraws, 1);
  EXPECT_EQ(chartCentredSelection, -3);
  EXPECT_EQ(currentSelection, -1);
  EXPECT_FLOAT_EQ(chartObject.ra, ra);
  EXPECT_FLOAT_EQ(chartObject.dec, dec);
}

TEST_F(ChartScope, BlinkingCursorAlternates) {
  chartScopeTracking = 0;
  chartCursorX = 100;
  chartCursorY = 150;
  SaveCursorArea(GetDrawWindow(), 100 - 8 * GetScreenScale(), 150 - 8 * GetScreenScale());
  EXPECT_EQ(cursorSaveRect.width, 78 * GetScreenScale());
  EXPECT_EQ(cursorSaveRect.height, 28 * GetScreenScale());
  const platform::ColorRef before = platform::GetPixel(GetDrawDC(), 100, 150);
  EXPECT_EQ(ChartShowScopePosition(0, 0, 0), 0);
  EXPECT_EQ(cursorBlinkPhase, 1);
  EXPECT_EQ(ChartShowScopePosition(0, 0, 0), 0);
  EXPECT_EQ(cursorBlinkPhase, 0);
  EXPECT_EQ(platform::GetPixel(GetDrawDC(), 100, 150), before);  // put back
}

TEST_F(ChartScope, RestoreMessagesAndNoDrive) {
  FreeScopeBoxBitmaps();
  RestoreCursorArea(0, 0, &chartRect, GetDrawWindow());
  SaveCursorArea(GetDrawWindow(), 10, 30);
  RestoreCursorArea(0, 0, &chartRect, nullptr);
  RestoreCursorArea(0, 0, nullptr, GetDrawWindow());
  prefs.scopeDrive = 0;
  CenterChartOnScope(&chartObject);
  const auto& boxes = platform::RecordedBoxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].text.find("WinHandled Null"), 0u);
  EXPECT_EQ(boxes[1].text.find("WinDest Null"), 0u);
  EXPECT_EQ(boxes[2].text.find("clipBounds Null"), 0u);
  EXPECT_EQ(boxes[3].text.find("No drive selected."), 0u);
}

int openedForm = 0;
void RecordForm(int id) { openedForm = id; }

TEST(ChartScopeMenuRows, FormRows) {
  // No chart form here: the form asked for is recorded instead of opened.
  chartForm.openForm = RecordForm;
  const struct {
    int row, form;
  } rows[] = {{0, 1300}, {1, 2100}, {7, 1400}, {9, 0}, {-1, 0}};
  for (const auto& r : rows) {
    openedForm = 0;
    chartScopeMenuRow = r.row;
    EXPECT_EQ(ChartScopeMenu(&chartObject, 0), 1);
    EXPECT_EQ(openedForm, r.form) << "row " << r.row;
  }
  ResetChartFormServices();
  chartScopeMenuRow = -1;
}

TEST(ChartScopeMenuRows, Texts) {
  const char* expected[] = {"2-StarAlignment", "N-StarAlignment", "Goto Object", "Get Scope RA&Dec", "ScopeAssistant",
                            "Sky Chart Control", "Improve Pointing", "Change Scope", "Sync Coord"};
  for (int i = 0; i < kScopeMenuRows; ++i) EXPECT_STREQ(chartScopeMenuRows[i], expected[i]);
}

}  // namespace
