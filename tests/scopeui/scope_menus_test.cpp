// The telescope's forms reached as a user reaches them through the real
// start-up: the home form's telescope popup and the chart's scope menu, and
// the restore offer at the first paint of the home form.
#include <gtest/gtest.h>

#include "state/prefs.h"
#include "app/forms.h"
#include "app/home.h"
#include "astro/calendar.h"
#include "chart/chartform.h"
#include "platform/win/win.h"
#include "scope/align.h"
#include "scope/ui/nstar_form.h"
#include "scope/ui/polar.h"
#include "scope/ui/scope_control.h"
#include "scope/ui/two_star.h"
#include "tests/scopeui/scope_fixture.h"

using namespace platform;

namespace {

class ScopeMenusTest : public ScopeProgramTest {};

TEST_F(ScopeMenusTest, HomeTelescopePopupAndChartScopeMenuOpenTheForms) {
  AnswerAsLx200();
  StartWithDrive(5);
  const struct {
    int row, form, control;
  } home[] = {{0, kScopeControlFormId, kScopeSpeedTrigger},
              {1, kTwoStarAlignFormId, kTwoStarAlign},
              {2, kNStarAlignFormId, kNStarList},
              {3, kPolarAssistantFormId, kPolarDateLabel}};
  for (const auto& c : home) {
    SCOPED_TRACE(c.row);
    ASSERT_EQ(GetActiveFormId(), kHomeFormId);
    formtest::Pick(homeScopeTrigger, homeScopeList, c.row);
    EXPECT_EQ(GetActiveFormId(), c.form);
    ASSERT_NE(formtest::Control(c.control), nullptr);
    EXPECT_TRUE(IsWindowVisible(formtest::Control(c.control)));
    SendMessage(currentFormWnd, WM_COMMAND, cmdTitleTap, 0);
    RunUntilIdle();
  }
  const struct {
    int row, form, control;
  } chart[] = {{0, kTwoStarAlignFormId, kTwoStarAlign},
               {1, kNStarAlignFormId, kNStarList},
               {4, kScopeControlFormId, kScopeSpeedTrigger}};
  for (const auto& c : chart) {
    SCOPED_TRACE(c.row);
    formtest::Open(kSkyChartFormId);
    formtest::Pick(chartScopeTrigger, chartScopeList, c.row);
    RunUntilIdle();
    EXPECT_EQ(GetActiveFormId(), c.form);
    ASSERT_NE(formtest::Control(c.control), nullptr);
    EXPECT_TRUE(IsWindowVisible(formtest::Control(c.control)));
    SendMessage(currentFormWnd, WM_COMMAND, cmdTitleTap, 0);
    RunUntilIdle();
  }
}

// An alignment of 11 hours ago: the home form's first paint asks, and Yes
// puts it back in force.
TEST_F(ScopeMenusTest, TheHomeFormOffersTheLastAlignmentAtItsFirstPaint) {
  prefs.mountType = 0;
  AlignStar s1, s2;
  s1.time = 15.0 * 10.5;
  s1.ra = s1.axis1 = 80.0;
  s1.dec = s1.axis2 = 20.0;
  s2.time = 15.0 * 10.6;
  s2.ra = s2.axis1 = 200.0;
  s2.dec = s2.axis2 = -10.0;
  AlignStarToBytes(s1, prefs.alignStar1);
  AlignStarToBytes(s2, prefs.alignStar2);
  prefs.alignmentJD = DateTimeToJD(2024, 3, 5, 10, 30, 17, currentLocation.gmtOffset);
  ClearAlignment();
  formtest::Answer(BoxAnswer::Yes);
  StartProgram();
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);
  EXPECT_TRUE(formtest::AlertContaining("Would you want to restore your last alignment?"));
  EXPECT_TRUE(IsAligned());
  ClearAlignment();
}

}  // namespace
