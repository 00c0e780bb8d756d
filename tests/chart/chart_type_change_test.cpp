// A change of chart type as a user makes it from the chart menu, with an
// object chosen: the "Obj" trigger keeps naming it in every type that can
// show it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "state/globals.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "drawing/colors.h"
#include "app/forms.h"
#include "catalog/selection.h"
#include "chart/chartform.h"
#include "chart/draworder.h"
#include "chart/projection.h"
#include "chart/view.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/chart/chart_choice.h"
#include "tests/support/forms/harness.h"

using namespace platform;

namespace {

using charttest::Choose;
using charttest::ListPositionOf;

// The program at Lyon, 2024-03-05 21:30: Jupiter and Uranus stand in the
// west, the Sun and the other planets are below the horizon.
class ChartTypeChange : public ProgramTest {
 protected:
  void OpenChart(int dpi) {
    if (running_) StopProgram();
    // The Whole Sky: the chart's first list holds every planet, those below
    // the horizon too.
    prefs.chartType = chartWholeSky;
    StartProgram(dpi);
    formtest::Open(kSkyChartFormId);
    ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  }
  static void ChooseType(int type) { Choose(chartMenuTrigger, chartMenuList, chartMenuFirstType + type); }
  // The name of the entry the chart's list has current, "" with none.
  static std::string CurrentName() {
    const int record = GetSelectionItem(currentSelection);
    if (currentSelection < 0 || currentSelection >= selectionListCount || record < 0) return "";
    return std::string(selectionPtr[record].label, strnlen(selectionPtr[record].label, sizeof selectionPtr[record].label));
  }
  // What the trigger shows instead of the list's entry ("" when the entry).
  static std::string TriggerLabel() {
    PopupCtl* popup = GetPopupCtl(currentFormWnd, chartObjTrigger);
    return popup != nullptr ? popup->label : "(no trigger)";
  }
  // Every change from one type to another, with each entry of the first
  // type's list chosen in turn: the trigger names an entry, and an object
  // above the horizon (Jupiter, Uranus) stays the current one.
  void ExpectNamedThroughEveryChange() {
    for (int from = 0; from < 5; ++from)
      for (int row = 0;; ++row) {
        ChooseType(from);
        if (row >= selectionListCount) break;
        for (int to = 0; to < 5; ++to) {
          if (to == from) continue;
          SCOPED_TRACE("chart type " + std::to_string(from) + " -> " + std::to_string(to) + ", row " +
                       std::to_string(row));
          ChooseType(from);
          ASSERT_LT(row, selectionListCount) << "the list lost its entries: the trigger reads " << TriggerLabel();
          Choose(chartObjTrigger, chartObjList, row);
          const std::string name = CurrentName();
          ChooseType(to);
          EXPECT_EQ(TriggerLabel(), "");
          if (name == "Jupiter" || name == "Uranus") {
            EXPECT_EQ(CurrentName(), name);
          }
        }
      }
  }
  // Every change from one type to another keeps the object current and named.
  void ExpectKeptThroughEveryChange(const std::string& name) {
    for (int from = 0; from < 5; ++from)
      for (int to = 0; to < 5; ++to) {
        if (from == to) continue;
        SCOPED_TRACE("chart type " + std::to_string(from) + " -> " + std::to_string(to));
        ChooseType(from);
        ChooseType(to);
        EXPECT_EQ(TriggerLabel(), "");
        EXPECT_EQ(CurrentName(), name);
      }
  }
};

TEST_F(ChartTypeChange, TheChosenObjectStaysNamedInEveryType) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    // Chosen in the "Obj" list of each type on a 30 degree chart.
    OpenChart(dpi);
    Choose(chartZoomTrigger, chartZoomList, 6);
    ExpectNamedThroughEveryChange();

    // Chosen by a tap on Uranus on a 60 degree Sky Map, then after a visit
    // to the display settings.
    ChooseType(chartSkyMap);
    Choose(chartZoomTrigger, chartZoomList, 4);
    const int uranus = GetSelectionItem(ListPositionOf("Uranus"));
    ASSERT_GE(uranus, 0);
    ASSERT_EQ(selectionPtr[uranus].offChart, 0) << "Uranus is not on the chart";
    formtest::TapAt(selectionPtr[uranus].screenX, selectionPtr[uranus].screenY);
    const std::string name = CurrentName();
    ASSERT_EQ(name, "Uranus");
    ExpectKeptThroughEveryChange(name);
    formtest::Tap(chartSettingsButton);
    ASSERT_NE(GetActiveFormId(), kSkyChartFormId);
    GoBackForm();
    RunUntilIdle();
    ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
    EXPECT_EQ(CurrentName(), name);
    ExpectKeptThroughEveryChange(name);
  }
}

// A tap on the empty sky of the Sky Map leaves no entry current: the Sky Map
// says "???" for its sky point; the sky fields it changes to name nothing,
// nor does a tap on their empty sky.
TEST_F(ChartTypeChange, WithoutAnEntryTheSkyFieldsNameNothing) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    OpenChart(dpi);
    const int x = static_cast<int>(100 * screenScaleX), y = static_cast<int>(100 * screenScaleY);
    for (int type : {chartWholeSky, chartVisibleSky, chartEquatorialSky}) {
      SCOPED_TRACE("chart type " + std::to_string(type));
      ChooseType(chartSkyMap);
      formtest::TapAt(x, y);
      ASSERT_EQ(CurrentName(), "") << "the tap hit an entry";
      EXPECT_EQ(TriggerLabel(), "???");
      ChooseType(type);
      EXPECT_EQ(TriggerLabel().find_first_not_of(' '), std::string::npos) << TriggerLabel();
      formtest::TapAt(x, y);
      ASSERT_EQ(CurrentName(), "") << "the tap hit an entry";
      EXPECT_EQ(TriggerLabel().find_first_not_of(' '), std::string::npos) << TriggerLabel();
    }
  }
}

}  // namespace
