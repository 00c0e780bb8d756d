// Screenshots of the telescope's forms, day and night at 96 and 192 dpi, and
// the walk of a user through the two alignments.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>

#include "state/prefs.h"
#include "app/forms.h"
#include "app/home.h"
#include "chart/view.h"
#include "scope/align.h"
#include "scope/nstar.h"
#include "scope/starlog.h"
#include "scope/ui/nstar_form.h"
#include "scope/ui/polar.h"
#include "scope/ui/scope_control.h"
#include "scope/ui/two_star.h"
#include "tests/scopeui/scope_fixture.h"

using namespace platform;
using namespace scopetest;

namespace {

class ScopeScreensTest : public ScopeProgramTest {
 protected:
  void TearDown() override {
    ClearAlignment();
    alignStarCount = 0;
    ScopeProgramTest::TearDown();
  }
  void StartWith(const formtest::ScreenMode& mode, int drive) {
    StopProgram();
    prefs.nightMode = mode.night ? 1 : 0;
    StartWithDrive(drive, mode.dpi);
  }
  // The chart is left on the selection entry of that label, as a tap on it leaves it.
  static void LeaveChartOn(const char* label) {
    ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
    currentSelection = PositionOf(label);
    ASSERT_GE(currentSelection, 0) << label;
    SetChartObjectFromSelection(&selectionPtr[GetSelectionItem(currentSelection)]);
  }
  static std::vector<SelectionRecord> Stars() {
    return {StarAt("Vega", 1, 40, 60),     StarAt("Deneb", 2, 45, 150),  StarAt("Altair", 3, 30, 200),
            StarAt("Arcturus", 4, 35, 280), StarAt("Capella", 5, 50, 330), StarAt("Mizar", 6, 55, 15)};
  }
};

TEST_F(ScopeScreensTest, EveryPageDayAndNight) {
  AnswerAsLx200();
  formtest::Screenshot("scopecontrol", "pad", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartWith(mode, 5);
    formtest::Open(kScopeControlFormId);
    AdvanceTime(700);  // one read-out
  });
  formtest::Screenshot("scopecontrol", "encoder", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    prefs.encoderStepsAz = prefs.encoderStepsAlt = 8192;
    sim.SetSilent(true);
    StartWith(mode, 3);
    formtest::Open(kScopeControlFormId);
    AdvanceTime(50);  // the box is emulated
    sim.SetSilent(false);
    AdvanceTime(700);
  });
  formtest::Screenshot("twostar", "platform", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    prefs.mountType = 2;
    StartWith(mode, 5);
    prefs.scopeDrive = 0;
    FillSelection(Stars());
    formtest::Open(kTwoStarAlignFormId);
    formtest::Tap(kTwoStarPick1);
    LeaveChartOn("Vega");
    formtest::Open(kTwoStarAlignFormId);
    formtest::Tap(kTwoStarPick2);
    LeaveChartOn("Deneb");
    formtest::Open(kTwoStarAlignFormId);
  });
  formtest::Screenshot("nstar", "fivestars", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    prefs.mountType = 0;
    prefs.alignMethod = 1;
    StartWith(mode, 5);
    prefs.scopeDrive = 0;
    alignStarCount = 0;
    FillSelection(Stars());
    for (const char* label : {"Vega", "Deneb", "Altair", "Arcturus", "Capella"}) {
      formtest::Open(kNStarAlignFormId);
      formtest::Tap(kNStarAdd);
      LeaveChartOn(label);
    }
    formtest::Open(kNStarAlignFormId);
    // Readings a little off the places, so that the plots show markers.
    for (int i = 0; i < alignStarCount; ++i) {
      alignStarListPtr[i].readAxis1 += 0.2 * std::sin(i);
      alignStarListPtr[i].readAxis2 += 0.2 * std::cos(i);
    }
    formtest::Pick(kNStarLeftScaleTrigger, kNStarLeftScaleList, 3);
    formtest::Tap(kNStarCalc);
    prefs.alignMethod = 0;
  });
  formtest::Screenshot("polar", "quick", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartWith(mode, 5);
    formtest::Open(kPolarAssistantFormId);
  });
  prefs.mountType = 0;
}

// A user's walk: home, 2 Star, Star 1 on the chart, back, Read, Star 2, back,
// Read, Align; then N Star, four stars added, Sync, Calc, Save.
TEST_F(ScopeScreensTest, AUserAlignsOnTwoStarsThenRefinesOnFour) {
  prefs.mountType = 0;
  prefs.alignMethod = 0;
  // The controller's place: Vega's until the telescope is moved onto Deneb.
  static std::atomic<int> pointing{0};
  pointing = 0;
  AnswerAsLx200([](const std::string&) { return std::string(pointing ? "20:41:26#" : "05:34:33#"); },
                [](const std::string&) { return std::string(pointing ? "+45\xDF" "16:49#" : "+22\xDF" "01:00#"); });
  StartWithDrive(5);
  FillSelection(Stars());
  formtest::Pick(homeScopeTrigger, homeScopeList, 1);
  ASSERT_EQ(GetActiveFormId(), kTwoStarAlignFormId);
  formtest::Tap(kTwoStarPick1);
  LeaveChartOn("Vega");
  SendMessage(currentFormWnd, WM_COMMAND, cmdTitleTap, 0);  // back from the chart
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kTwoStarAlignFormId);
  AdvanceTime(100);  // the telescope is read once the form is drawn
  formtest::Tap(kTwoStarRead1);
  EXPECT_EQ(formtest::Text(kTwoStarAxis1Of1), "05h34m33");  // the controller's RA
  formtest::Tap(kTwoStarPick2);
  LeaveChartOn("Deneb");
  formtest::Open(kTwoStarAlignFormId);
  AdvanceTime(100);
  // The telescope is moved onto Deneb and read by its controller.
  pointing = 1;
  formtest::Tap(kTwoStarRead2);
  EXPECT_EQ(formtest::Text(kTwoStarAxis1Of2), "20h41m26");
  formtest::ClearAlerts();
  formtest::Tap(kTwoStarAlign);
  EXPECT_TRUE(formtest::Alerts().empty()) << formtest::Alerts().front();
  EXPECT_TRUE(IsAligned());
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);

  // Star 1 left only the candidates for star 2 in the selection: a new one.
  FillSelection(Stars());
  formtest::Pick(homeScopeTrigger, homeScopeList, 2);
  ASSERT_EQ(GetActiveFormId(), kNStarAlignFormId);
  for (const char* label : {"Altair", "Arcturus", "Capella", "Mizar"}) {
    formtest::Tap(kNStarAdd);
    LeaveChartOn(label);
    formtest::Open(kNStarAlignFormId);
    AdvanceTime(100);
  }
  ASSERT_EQ(alignStarCount, 4);
  formtest::Tap(kNStarSync);
  formtest::ClearAlerts();
  formtest::Tap(kNStarCalc);
  // The fit reports its terms, and nothing else is said.
  ASSERT_EQ(formtest::Alerts().size(), 1u) << ::testing::PrintToString(formtest::Alerts());
  EXPECT_TRUE(formtest::AlertContaining("Converge in"));
  formtest::Tap(kNStarSave);
  alignStarCount = 0;
  ASSERT_EQ(StarLogOpen(), 1);
  ASSERT_EQ(StarLogLoad(0), 1);
  StarLogClose();
  EXPECT_EQ(alignStarCount, 4);
}

}  // namespace
