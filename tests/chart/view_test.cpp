// Zoom levels and their tables, the chart clock and the time setter cache,
// time steps, the look direction and the hit-buffer resets.
#include <cstdlib>
#include <cstring>

#include "state/globals.h"
#include "state/moment.h"
#include "app/startup.h"
#include "catalog/selection.h"
#include "chart_fixture.h"
#include "platform/hooks.h"

using charttest::ChartTest;

namespace {

class ChartViewTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    platform::UseManualClock({2024, 3, 20, 22, 30, 0}, 1000000);
    starBuffer = static_cast<uint8_t*>(std::calloc(kStarBufferSize, 1));
    objectBuffer = static_cast<uint8_t*>(std::calloc(kObjectBufferSize, 1));
  }
  void TearDown() override {
    std::free(starBuffer);
    std::free(objectBuffer);
    starBuffer = objectBuffer = nullptr;
    platform::ResetClock();
    ChartTest::TearDown();
  }
  static int32_t StarMarkWord() {
    return static_cast<int32_t>(starBuffer[0] | starBuffer[1] << 8 | starBuffer[2] << 16 |
                                static_cast<uint32_t>(starBuffer[3]) << 24);
  }
  static int16_t ObjectMarkWord() { return static_cast<int16_t>(objectBuffer[0] | objectBuffer[1] << 8); }
};

}  // namespace

TEST_F(ChartViewTest, ZoomIsClampedAndGoesToTheZoomOfTheChartType) {
  skyChartZoom = horizonZoom = 5;
  std::memset(starBuffer, 0x55, 8);
  std::memset(objectBuffer, 0x55, 8);
  EXPECT_EQ(SetChartZoom(-5), 0);
  EXPECT_EQ(skyChartZoom, 0);
  EXPECT_EQ(horizonZoom, 5);
  EXPECT_EQ(StarMarkWord(), 20000000);
  EXPECT_EQ(ObjectMarkWord(), 30000);
  EXPECT_EQ(chartCentredSelection, -2);
  prefs.chartType = chartHorizonView;
  EXPECT_EQ(SetChartZoom(20), 13);
  EXPECT_EQ(horizonZoom, 13);
  EXPECT_EQ(skyChartZoom, 0);
}

TEST_F(ChartViewTest, ZoomTablesAndTheirEdges) {
  struct Case {
    int level;
    float factor, fov;
    int32_t pixelScale;
  } cases[] = {{0, 0.0148148f, 110.0f, 65536},  {5, 0.0592593f, 61.1f, 306708},
               {10, 1.0666667f, 3.55f, 5505024}, {13, 5.3333335f, 0.7f, 16500000}};
  for (const Case& c : cases) {
    EXPECT_NEAR(ChartZoomFactor(c.level), c.factor, 1e-6) << c.level;
    EXPECT_FLOAT_EQ(ChartZoomFov(c.level), c.fov);
  }
  EXPECT_EQ(ChartZoomFactor(14), 0.0f);
  EXPECT_EQ(ChartZoomFactor(-1), 0.0f);
  EXPECT_EQ(ChartZoomFov(14), 75.0f);
  EXPECT_EQ(ChartZoomFov(-1), 75.0f);  // compared unsigned
  EXPECT_STREQ(zoomLabels[10], "2.5\xB0");
  // GetZoomView answers from the saved level until the chart opened; levels
  // above 9 read entry 9.
  chartZoom = -1;
  prefs.savedChartZoom = 12;
  prefs.zoomView[9] = 3;
  EXPECT_EQ(GetZoomView(), 3);
  chartZoom = 2;
  prefs.zoomView[2] = 1;
  EXPECT_EQ(GetZoomView(), 1);
  chartZoom = -1;
}

// The chart's clock takes the program's moment 120 seconds after its last
// step (not at 119): a time set by hand stays as it was set, seconds and all;
// while the time is the clock's it takes the clock's now at each new minute.
TEST_F(ChartViewTest, TheClockLeavesAHandSetTimeAndTakesEachMinuteOfTheClock) {
  SetProgramMoment(2024, 3, 20, 21, 0, 45);
  EXPECT_EQ(UpdateChartClock(1), 1);  // first step sets the tick
  const float handSetLst = chartLst;
  chartTimeValid = chartListProjected = 1;
  platform::AdvanceManualClock(119000);
  EXPECT_EQ(UpdateChartClock(0), 0);
  EXPECT_EQ(chartTimeValid, 1);
  platform::AdvanceManualClock(31000);  // 150 s in all
  EXPECT_EQ(UpdateChartClock(0), 1);
  EXPECT_EQ(chartTimeValid, 0);
  EXPECT_EQ(chartListProjected, 0);
  const CivilTime m = ProgramMoment();
  EXPECT_EQ(m.hour * 3600 + m.minute * 60 + m.second, 21 * 3600 + 45);
  EXPECT_FALSE(ProgramMomentIsNow());
  EXPECT_EQ(chartLst, handSetLst);

  // The clock's time: its next minute is taken at once, before 120 seconds.
  SetProgramMomentToClock();  // 22:30:00
  EXPECT_EQ(UpdateChartClock(1), 1);
  const float nowLst = chartLst;
  chartTimeValid = 1;
  platform::AdvanceManualClock(20000);
  EXPECT_EQ(UpdateChartClock(0), 0);  // the same minute
  EXPECT_EQ(chartTimeValid, 1);
  platform::UseManualClock({2024, 3, 20, 22, 31, 10}, 1000000 + 150000 + 20000);
  EXPECT_EQ(UpdateChartClock(0), 1);
  EXPECT_EQ(curMinute, 31);
  EXPECT_EQ(curSecond, 10);
  EXPECT_NEAR((chartLst - nowLst) * 3600.0, 70.2, 0.2);  // sidereal seconds
}

// Centring keeps the view at the same sidereal time and rebuilds it at
// another; it centres at the program's moment and changes nothing of it.
TEST_F(ChartViewTest, CentringInvalidatesOnlyOnANewSiderealTimeAndKeepsTheProgramsMoment) {
  SetProgramMoment(2024, 3, 20, 22, 30, 0);
  CentreChartOn(nullptr);
  chartTimeValid = chartListProjected = 1;
  ObjectRecord obj;
  obj.number = 77;
  currentSelection = 4;
  CentreChartOn(&obj);
  EXPECT_EQ(chartTimeValid, 1);
  EXPECT_EQ(chartObject.number, 77);
  EXPECT_EQ(currentSelection, 0);
  EXPECT_EQ(ProgramMoment().year, 2024);
  EXPECT_EQ(curHour, 22);
  SetProgramMoment(2024, 3, 20, 23, 30, 0);
  CentreChartOn(nullptr);
  EXPECT_EQ(chartTimeValid, 0);
  EXPECT_EQ(chartListProjected, 0);
}

TEST_F(ChartViewTest, SetChartTimeRebuildsOnlyForANewMinuteOrFrame) {
  SetChartTime(1, 2024, 3, 20, 22, 30, 0, 1);
  const int32_t m0 = chartViewMatrix.m[0];
  chartViewMatrix.m[0] = 1234;  // a rebuild would overwrite it
  SetChartTime(1, 2024, 3, 20, 22, 30, 59, 0);
  EXPECT_EQ(chartViewMatrix.m[0], 1234);
  SetChartTime(0, 2024, 3, 20, 22, 30, 59, 0);
  EXPECT_NE(chartViewMatrix.m[0], 1234);
  EXPECT_NEAR(chartViewMatrix.m[0], m0, 100000);  // 59 seconds later
  EXPECT_EQ(chartFrame, 0);
  chartViewMatrix.m[0] = 1234;
  ReapplyChartTime(0);
  EXPECT_NE(chartViewMatrix.m[0], 1234);
}

TEST_F(ChartViewTest, TimeStepsOfEveryKind) {
  struct Case {
    int step, direction;
    int year, month, day, hour, minute;
  } cases[] = {
      {0, 1, 2024, 3, 20, 22, 30},  {3, 1, 2024, 3, 20, 22, 35},   {9, 1, 2024, 3, 21, 22, 26},
      {14, -1, 2024, 2, 20, 9, 46}, {17, 1, 2024, 6, 18, 22, 30},  {8, -1, 2024, 3, 19, 22, 30},
  };
  for (const Case& c : cases) {
    prefs.timeStep = c.step;
    int y = 2024, mo = 3, d = 20, h = 22, mi = 30, s = 0;
    StepChartTime(c.direction, &y, &mo, &d, &h, &mi, &s);
    EXPECT_EQ(y, c.year) << c.step;
    EXPECT_EQ(mo, c.month) << c.step;
    EXPECT_EQ(d, c.day) << c.step;
    EXPECT_EQ(h, c.hour) << c.step;
    EXPECT_EQ(mi, c.minute) << c.step;
    // The moment stepped to is the program's, a time set by hand.
    if (c.step != 0) {
      EXPECT_EQ(curDay * 1440 + curHour * 60 + curMinute, d * 1440 + h * 60 + mi) << c.step;
      EXPECT_FALSE(ProgramMomentIsNow()) << c.step;
    }
  }
  prefs.timeStep = 0;
}

TEST_F(ChartViewTest, LookDirectionTurnsTheSkyMapAndMovesTheFieldCentre) {
  SetLookDirection(0);  // N on the Sky Map
  EXPECT_EQ(chartRotation, -180.0f);
  EXPECT_NEAR(chartRotCos, -1.0f, 1e-6);
  SetLookDirection(99);  // not a row: nothing happens
  EXPECT_EQ(chartRotation, -180.0f);
  prefs.chartType = chartWholeSky;
  currentSelection = 3;
  SetLookDirection(1);  // NE
  EXPECT_EQ(chartFieldLon, 315.0f);
  EXPECT_EQ(currentSelection, -1);
  SetLookDirection(0);
  EXPECT_EQ(chartFieldLon, 0.0f);
}
