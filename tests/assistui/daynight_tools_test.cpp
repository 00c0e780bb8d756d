// The observing tools reached through the real program's own start-up: the
// home form's tools and telescope menus, the chart's compass, and a walk
// through each of the day and night, compass, CCD and checklist forms.
#include <gtest/gtest.h>

#include "state/formids.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "app/forms.h"
#include "state/moment.h"
#include "app/home.h"
#include "assist/ui/ccd_form.h"
#include "assist/ui/checklist_form.h"
#include "assist/ui/compass_form.h"
#include "assist/ui/daynight_form.h"
#include "chart/projection.h"
#include "tests/assistui/assist_fixture.h"

using namespace platform;

namespace {

class ObservingToolsTest : public assisttest::AssistTest {};

TEST_F(ObservingToolsTest, TheHomeMenusAndTheChartOpenTheRealForms) {
  StartProgram();
  struct Case {
    int trigger, list, row;
    int form, control;
  } cases[] = {
      {homeToolsTrigger, homeToolsList, 3, kCompassChartFormId, kCompassEntryTrigger},
      {homeToolsTrigger, homeToolsList, 4, kDayNightFormId, kDnDateField},
      {homeToolsTrigger, homeToolsList, 5, kCheckList1FormId, kCheckFirstBox},
      {homeScopeTrigger, homeScopeList, 5, kCcdAssistantFormId, kCcdCameraList},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    formtest::Open(kHomeFormId);
    formtest::Pick(c.trigger, c.list, c.row);
    ASSERT_EQ(GetActiveFormId(), c.form);
    EXPECT_NE(formtest::Control(c.control), nullptr);
  }
  // Checklist page 1's Ok returns home.
  formtest::Open(kHomeFormId);
  formtest::Pick(homeToolsTrigger, homeToolsList, 5);
  formtest::Tap(kCheckOk1Button);
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);
  // The chart's compass, bottom left.
  prefs.chartHideCompass = 0;
  formtest::Open(kSkyChartFormId);
  formtest::TapAt(20, chartHeight - 20);
  EXPECT_EQ(GetActiveFormId(), kCompassChartFormId);
}

TEST_F(ObservingToolsTest, AWalkThroughEachTool) {
  StartProgram();
  // Day and night: a drag, the date keys, the clock.
  formtest::Open(kHomeFormId);
  formtest::Pick(homeToolsTrigger, homeToolsList, 4);
  const int hour = DayNightMoment().hour;
  InjectPenDown(120, 80);
  InjectPenMove(96, 80, 20);
  InjectPenUp(96, 80, 20);
  AdvanceTime(100);
  RunUntilIdle();
  EXPECT_EQ((DayNightMoment().hour - hour + 24) % 24, 2);
  const int day = DayNightMoment().day;
  InjectKey(VK_NEXT);
  RunUntilIdle();
  EXPECT_NE(DayNightMoment().day, day);
  // The map's moment is its own: the program's time is still the clock's.
  EXPECT_TRUE(ProgramMomentIsNow());
  formtest::Tap(kDnClockButton);
  EXPECT_EQ(DayNightMoment().day, 5);
  formtest::Tap(kDnBackButton);
  // Compass: an entry, its information, back.
  formtest::Open(kHomeFormId);
  formtest::Pick(homeToolsTrigger, homeToolsList, 3);
  formtest::Pick(kCompassEntryTrigger, kCompassEntryList, 0);
  formtest::Tap(kCompassInfoButton);
  EXPECT_EQ(GetActiveFormId(), kObjectInfoFormId);
  GoBackForm();
  RunUntilIdle();
  EXPECT_EQ(GetActiveFormId(), kCompassChartFormId);
  // CCD: a camera row, Update.
  formtest::Open(kHomeFormId);
  formtest::Pick(homeScopeTrigger, homeScopeList, 5);
  formtest::Pick(kCcdCameraTrigger, kCcdCameraList, 3);
  formtest::Tap(kCcdUpdateButton);
  EXPECT_EQ(prefs.ccdCamera, 3);
  EXPECT_EQ(prefs.ccdPixelHeight, 1600);
  // Checklists 1 -> 2 -> 3 -> 2 -> 1 -> Ok.
  formtest::Open(kHomeFormId);
  formtest::Pick(homeToolsTrigger, homeToolsList, 5);
  for (int button : {kCheckNext1Button, kCheckNext2Button, kCheckPrev3Button, kCheckPrev2Button, kCheckOk1Button})
    formtest::Tap(button);
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);
  EXPECT_TRUE(formtest::Alerts().empty());
}

}  // namespace
