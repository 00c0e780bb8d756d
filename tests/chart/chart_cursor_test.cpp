// The Sky Map's cursor as a user moves it: after another object is chosen
// only one cursor shows, on the new object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "state/globals.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "drawing/colors.h"
#include "app/forms.h"
#include "catalog/selection.h"
#include "catalog/tables.h"
#include "chart/services.h"
#include "chart/chartform.h"
#include "chart/draworder.h"
#include "chart/projection.h"
#include "chart/view.h"
#include "platform/gfx/surface.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/chart/chart_choice.h"
#include "tests/support/forms/every_page.h"
#include "tests/support/forms/harness.h"

using namespace platform;

namespace {

using charttest::Choose;
using charttest::ListPositionOf;

// The program at Lyon, 2024-03-05 21:30: Jupiter and Uranus stand in the
// west, 13 degrees apart.
class ChartCursor : public ProgramTest {
 protected:
  static std::vector<uint16_t> Screen() {
    const Surface* s = Framebuffer();
    std::vector<uint16_t> out;
    for (int y = 0; y < s->height; ++y)
      for (int x = 0; x < s->width; ++x) out.push_back(GetSurfacePixel(s, x, y));
    return out;
  }
  // The program started anew on the chart of that type at 60 degrees, with
  // Jupiter current and drawn without a cursor (the screen then in
  // *without); the cursor is "Fix" again for the next drawing. Jupiter's
  // position in the list.
  int OpenOnJupiterWithoutCursor(int dpi, int type, std::vector<uint16_t>* without) {
    if (running_) StopProgram();
    prefs.chartType = type;
    prefs.chartCursorStyle = 2;  // "None": the chart alone
    StartProgram(dpi);
    formtest::Open(kSkyChartFormId);
    EXPECT_EQ(GetActiveFormId(), kSkyChartFormId);
    Choose(chartZoomTrigger, chartZoomList, 4);  // 60 degrees
    const int jupiter = ListPositionOf("Jupiter");
    if (jupiter >= 0) Choose(chartObjTrigger, chartObjList, jupiter);
    *without = Screen();
    prefs.chartCursorStyle = 0;  // "Fix"
    return jupiter;
  }
  // check(dpi, type, jupiter, without) on the Sky Map and the Horizon View at 96 and
  // 192 dpi, each opened anew on Jupiter without a cursor; the chart's
  // preferences as a new program has them afterwards.
  void OnEachJupiterChart(const std::function<void(int dpi, int type, int jupiter, const std::vector<uint16_t>& without)>& check) {
    for (int dpi : {96, 192}) {
      for (int type : {chartSkyMap, chartHorizonView}) {
        if (::testing::Test::HasFatalFailure()) continue;
        SCOPED_TRACE(std::to_string(dpi) + " dpi, chart type " + std::to_string(type));
        std::vector<uint16_t> without;
        const int jupiter = OpenOnJupiterWithoutCursor(dpi, type, &without);
        EXPECT_GE(jupiter, 0) << "Jupiter is not in the chart's list";
        if (jupiter >= 0) check(dpi, type, jupiter, without);
      }
    }
    prefs.chartCursorStyle = 0;
    prefs.chartType = chartSkyMap;
  }
  // The cursor's own pixels (indices into Screen()): those around its middle
  // that the chart has with the cursor and lacks without it.
  static std::vector<size_t> CursorPixels(const std::vector<uint16_t>& with, const std::vector<uint16_t>& without) {
    std::vector<size_t> cursor;
    const int width = Framebuffer()->width;
    const Point centre = ClientToScreen(currentFormWnd, Point{chartCursorX, chartCursorY});
    const int reach = static_cast<int>(9 * screenScaleX);
    for (int y = centre.y - reach; y <= centre.y + reach; ++y)
      for (int x = centre.x - reach; x <= centre.x + reach; ++x) {
        const size_t i = static_cast<size_t>(y) * width + x;
        if (with[i] != without[i]) cursor.push_back(i);
      }
    return cursor;
  }
};

// On the Sky Map and the Horizon View, Jupiter chosen in the list, then
// Uranus by a tap (the chart stays, the cursor moves), then Jupiter again by
// a tap: no pixel of a cursor stays where the cursor was before.
TEST_F(ChartCursor, ATapOnAnotherObjectLeavesNoCursorBehind) {
  OnEachJupiterChart([&](int dpi, int type, int jupiter, const std::vector<uint16_t>& without) {
    Choose(chartObjTrigger, chartObjList, jupiter);
    const std::vector<uint16_t> with = Screen();
    const std::vector<size_t> cursor = CursorPixels(with, without);
    ASSERT_GT(cursor.size(), 10u) << "no cursor drawn on Jupiter";

    const int uranus = GetSelectionItem(ListPositionOf("Uranus"));
    ASSERT_GE(uranus, 0);
    const SelectionRecord& u = selectionPtr[uranus];
    ASSERT_EQ(u.offChart, 0) << "Uranus is not on the chart";
    formtest::TapAt(u.screenX, u.screenY);
    ASSERT_STREQ(selectionPtr[GetSelectionItem(currentSelection)].label, "Uranus");
    ASSERT_EQ(chartCursorX, u.screenX) << "the chart was drawn again: the tap proves nothing";
    const std::vector<uint16_t> after = Screen();
    const auto stale = std::count_if(cursor.begin(), cursor.end(), [&](size_t i) { return after[i] == with[i]; });
    EXPECT_EQ(stale, 0) << "pixels of the cursor stay on Jupiter after Uranus was tapped";
    if (dpi == 96 && type == chartSkyMap) formtest::WriteScreenshotOf("chart", "cursor_moved");
  });
}

// The cursor's object is named beside the cursor, whole: no pixel of the
// cursor lies among the letters of its label (Jupiter on the Sky Map and the
// Horizon View at 96 and 192 dpi; the cursor's pixels are those around its
// middle that the chart has with the cursor and lacks without it).
TEST_F(ChartCursor, TheCursorsObjectIsNamedBesideTheCursor) {
  OnEachJupiterChart([&](int, int, int jupiter, const std::vector<uint16_t>& without) {
    const std::vector<TextDrawn> texts =
        everypage::TextsDrawnDuring([&] { Choose(chartObjTrigger, chartObjList, jupiter); });
    const std::vector<size_t> cursor = CursorPixels(Screen(), without);
    ASSERT_GT(cursor.size(), 10u) << "no cursor drawn on Jupiter";
    const int width = Framebuffer()->width;
    const Point centre = ClientToScreen(currentFormWnd, Point{chartCursorX, chartCursorY});
    int labels = 0;
    for (const TextDrawn& t : texts) {
      // The label on the chart, right of the cursor (the "Obj" trigger
      // names Jupiter too, at the top).
      if (t.text != "Jupiter" || t.cell.top < centre.y - static_cast<int>(20 * screenScaleY)) continue;
      ++labels;
      const auto covered = std::count_if(cursor.begin(), cursor.end(), [&](size_t i) {
        const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
        return x >= t.cell.left && x < t.cell.right && y >= t.cell.top && y < t.cell.bottom;
      });
      EXPECT_EQ(covered, 0) << "the cursor covers its object's label at " << everypage::Box(t.cell);
    }
    EXPECT_EQ(labels, 1);
  });
}

// The picture box at the top left (the type pictures show at 192 dpi): after
// the Pleiades with their picture, a tap on Uranus, which has none, shows
// the chart there again as it is without any picture.
TEST_F(ChartCursor, ATapOnAnObjectWithoutAPictureLeavesNoneOfTheLast) {
  prefs.chartType = chartSkyMap;
  StartProgram(192);
  formtest::Open(kSkyChartFormId);
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  // The Pleiades (M45, a type picture) added to the list, near Uranus.
  const int n = selectionRecordCount;
  SelectionRecord& m45 = selectionPtr[n];
  m45 = SelectionRecord{};
  m45.catalog = kCatMessier;
  m45.category = kCategoryMessier;
  m45.index = 44;
  m45.number = 45;
  m45.kind = 6;  // an open cluster
  m45.ra = 3.79f;
  m45.dec = 24.12f;
  std::snprintf(m45.label, sizeof m45.label, "M45");
  selectionListIndexPtr[n] = n;
  selectionRecordCount = n + 1;
  chartListProjected = 0;
  Choose(chartZoomTrigger, chartZoomList, 4);  // 60 degrees
  ApplyChartListCommand();  // the list as after loading it
  const int messier = ListPositionOf("M45");
  ASSERT_GE(messier, 0) << "M45 is not on the chart";
  const Point box = ClientToScreen(currentFormWnd, Point{0, static_cast<int>(21 * screenScaleY)});
  const int side = static_cast<int>(40 * screenScaleX);
  const auto boxPixels = [&] {
    std::vector<uint16_t> out;
    for (int y = box.y; y < box.y + side; ++y)
      for (int x = box.x; x < box.x + side; ++x) out.push_back(GetSurfacePixel(Framebuffer(), x, y));
    return out;
  };
  // The chart alone under the box: the same drawing without the picture.
  void (*picture)() = chartForm.drawObjectPicture;
  chartForm.drawObjectPicture = nullptr;
  Choose(chartObjTrigger, chartObjList, messier);
  chartForm.drawObjectPicture = picture;
  const std::vector<uint16_t> ground = boxPixels();
  Choose(chartObjTrigger, chartObjList, messier);
  ASSERT_NE(boxPixels(), ground) << "no picture in the box";

  // Uranus, a planet: no type picture.
  const int uranus = GetSelectionItem(ListPositionOf("Uranus"));
  ASSERT_GE(uranus, 0);
  ASSERT_EQ(selectionPtr[uranus].offChart, 0) << "Uranus is not on the chart";
  formtest::TapAt(selectionPtr[uranus].screenX, selectionPtr[uranus].screenY);
  ASSERT_STREQ(selectionPtr[GetSelectionItem(currentSelection)].label, "Uranus");
  EXPECT_EQ(boxPixels(), ground) << "the box still shows the last object's picture";
}

}  // namespace
