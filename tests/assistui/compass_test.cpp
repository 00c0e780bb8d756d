// The compass chart through the real program: the rose's directions, the
// altitude scale's size, the panorama and its path, and which entry it shows
// across starts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "state/formids.h"
#include "state/globals.h"
#include "state/moment.h"
#include "state/prefs.h"
#include "app/customctl.h"
#include "app/datetime.h"
#include "app/forms.h"
#include "app/home.h"
#include "assist/ui/compass_form.h"
#include "astro/sidereal.h"
#include "catalog/selection.h"
#include "tests/assistui/assist_fixture.h"
#include "tests/support/forms/ui_fixture.h"

using namespace platform;

namespace {

class CompassTest : public assisttest::AssistTest {
 protected:
  void SetUp() override {
    assisttest::AssistTest::SetUp();
    // As at a program start.
    compassObjectRa = -1.0f;
    compassObjectSet = 0;
    compassHighlight = 0;
    compassRecordIndex = -1;
    compassFromFinder = 0;
  }
  // The entry placed at a direction and drawn again on the open form.
  static void DrawEntryAt(double ra, double dec) {
    compassObjectRa = static_cast<float>(ra);
    compassObjectDec = static_cast<float>(dec);
    compassObjectKind = 1;
    compassObjectIndex = 0;
    compassHighlight = 2;
    BindFormAsDrawTarget(GetActiveForm());
    CompassDraw();
  }
  static double Lst() {
    return LocalSiderealTime(curYear, curMonth, curDay, curHour, curMinute, 0, currentLocation.longitude,
                             currentLocation.gmtOffset);
  }
};

TEST_F(CompassTest, NorthIsUpEastIsRightAndTheScaleFitsTheScreen) {
  StartProgram();
  formtest::Open(kCompassChartFormId);
  ASSERT_EQ(GetActiveFormId(), kCompassChartFormId);
  const CompassDrawing& d = compassDrawing;
  EXPECT_EQ(d.radius, 77);  // min(240, 320) / 3 - 3
  const int inner = d.radius - 10;
  // Near the celestial pole: due north, at the top of the rose.
  DrawEntryAt(0.0, 89.999);
  EXPECT_NEAR(d.bodyX[2], d.centreX, 1);
  EXPECT_NEAR(d.bodyY[2], d.centreY - inner, 1);
  // On the equator six hours east of the meridian: rising due east.
  DrawEntryAt(std::fmod(Lst() + 6.0, 24.0), 0.0);
  EXPECT_NEAR(d.bodyX[2], d.centreX + inner, 1);
  EXPECT_NEAR(d.bodyY[2], d.centreY, 1);
  // Setting due west.
  DrawEntryAt(std::fmod(Lst() + 18.0, 24.0), 0.0);
  EXPECT_NEAR(d.bodyX[2], d.centreX - inner, 1);
}

TEST_F(CompassTest, ThePanoramaNeedsATallScreenAndABodyThatComesUp) {
  StartProgram();
  formtest::Open(kCompassChartFormId);
  EXPECT_TRUE(compassDrawing.panorama);
  // A circumpolar body: every hour from -2 to +24.
  DrawEntryAt(3.0, 80.0);
  EXPECT_EQ(compassDrawing.pathPoints, 27);
  // Lyon at 45.75 N: a body at -89.9 stays near -45.75.
  DrawEntryAt(3.0, -89.9);
  EXPECT_TRUE(compassDrawing.panorama);
  EXPECT_EQ(compassDrawing.pathPoints, 0);
  SetDisplayMetrics(DisplayMetrics{240, 240, 96, 96});
  formtest::Open(kCompassChartFormId);
  EXPECT_FALSE(compassDrawing.panorama);
  EXPECT_EQ(compassDrawing.radius, 77);
  SetDisplayMetrics(DisplayMetrics{240, 320, 96, 96});
}

TEST_F(CompassTest, WithoutAnEntryEverTakenOnlyTheSunAndMoonShowTheSunHighlighted) {
  StartProgram();
  // The planets in the list, none of them current.
  SelectObjects(7, 45, 27);
  ASSERT_GT(selectionListCount, 0);
  currentSelection = -1;
  formtest::Open(kCompassChartFormId);
  EXPECT_EQ(compassObjectSet, 0);
  EXPECT_EQ(compassHighlight, 0);
  EXPECT_LT(compassObjectRa, 0.0f);
  EXPECT_GE(compassDrawing.bodyX[0], 0);
  EXPECT_GE(compassDrawing.bodyX[1], 0);
  EXPECT_EQ(compassDrawing.bodyX[2], -1);
  EXPECT_EQ(assisttest::PopupText(kCompassEntryTrigger), "");
}

TEST_F(CompassTest, AnEntryTakenOnceStaysThroughAStartWithoutOne) {
  StartProgram();
  selectionRecordCount = 0;
  selectionListCount = 0;
  currentSelection = -1;
  formtest::Open(kCompassChartFormId);
  ASSERT_GT(selectionListCount, 1);
  formtest::Pick(kCompassEntryTrigger, kCompassEntryList, 1);
  EXPECT_EQ(compassHighlight, 2);
  const std::string name = compassObjectName;
  EXPECT_FALSE(name.empty());
  // A start with a current entry takes it for good.
  formtest::Open(kHomeFormId);
  formtest::Open(kCompassChartFormId);
  EXPECT_EQ(compassObjectSet, 1);
  // A later start without one keeps it, the popup blank.
  currentSelection = -1;
  formtest::Open(kHomeFormId);
  formtest::Open(kCompassChartFormId);
  EXPECT_EQ(std::string(compassObjectName), name);
  EXPECT_GE(compassDrawing.bodyX[2], 0);
  EXPECT_EQ(assisttest::PopupText(kCompassEntryTrigger), "");
  // Info shows the entry in the object information form.
  formtest::Tap(kCompassInfoButton);
  EXPECT_EQ(GetActiveFormId(), kObjectInfoFormId);
}

// A date chosen in the chart is the chart's: its foot says "set", the
// bodies move, and the program's time is still the clock's; the clock
// button gives now ("LT") again.
TEST_F(CompassTest, ADateChosenHereIsTheChartsOwn) {
  StartProgram();
  formtest::Open(kCompassChartFormId);
  ASSERT_EQ(GetActiveFormId(), kCompassChartFormId);
  EXPECT_EQ(formtest::Text(kCompassTimeField), "21:30 LT");
  const int sunY = compassDrawing.bodyY[0];
  uitest::ModalProbe probe([] {
    HWND dialog = GetActiveForm();
    RunUntilIdle();
    SetListSelection(dtMonthList, 6);  // July: the Sun far higher at noon, elsewhere at 21:30
    SendMessage(dialog, WM_COMMAND, MakeWParam(dtMonthTrigger, dtMonthList), 0);
    SendMessage(dialog, WM_COMMAND, cmdTitleTap, 0);
  });
  formtest::Tap(kCompassDateField);
  ASSERT_EQ(GetActiveFormId(), kCompassChartFormId);
  EXPECT_EQ(formtest::Text(kCompassTimeField), "21:30 set");
  EXPECT_NE(compassDrawing.bodyY[0], sunY);
  formtest::Open(kHomeFormId);
  EXPECT_TRUE(ProgramMomentIsNow());
  EXPECT_EQ(ProgramMoment().month, 3);
  // Opened again without a change it keeps its date; the clock button: now.
  formtest::Open(kCompassChartFormId);
  EXPECT_EQ(formtest::Text(kCompassTimeField), "21:30 set");
  formtest::Tap(kCompassClockButton);
  EXPECT_EQ(formtest::Text(kCompassTimeField), "21:30 LT");
  EXPECT_EQ(compassDrawing.bodyY[0], sunY);
}

TEST_F(CompassTest, Screenshots) {
  formtest::Screenshot("compass", "chart", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    formtest::Open(kCompassChartFormId);
    if (selectionListCount > 1) formtest::Pick(kCompassEntryTrigger, kCompassEntryList, 1);
  });
}

}  // namespace
