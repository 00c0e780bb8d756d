// The polar finder chart's geometry and the polar assistant's own date
// through the real program.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "state/prefs.h"
#include "drawing/colors.h"
#include "app/forms.h"
#include "app/datetime.h"
#include "app/home.h"
#include "app/location.h"
#include "astro/sidereal.h"
#include "scope/ui/polar.h"
#include "tests/scopeui/scope_fixture.h"
#include "tests/support/forms/ui_fixture.h"

using namespace platform;

namespace {

class PolarTest : public ScopeProgramTest {};

TEST_F(PolarTest, HourAnglesStayWithinTwelveHours) {
  const struct {
    double lst, ra, h;
  } cases[] = {{14.5, 2.5, 12.0}, {2.5, 14.5, -12.0}, {15.5, 2.5, -11.0}, {1.0, 23.0, 2.0}, {23.0, 1.0, -2.0},
               {2.5, 2.5, 0.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(PolarHourAngle(c.lst, c.ra), c.h) << c.lst << " " << c.ra;
}

TEST_F(PolarTest, FourReticlesOnAPortraitScreenHalfAnHourApart) {
  StartProgram();
  ASSERT_EQ(screenScaleX, 1.0);
  const int date[6] = {2024, 3, 5, 23, 15, 0};
  PolarChartLayout layout;
  PolarChartBuildLayout(date, 240, 320, 2.5, &layout);
  ASSERT_EQ(layout.rows, 2);
  ASSERT_EQ(layout.count, 4);
  // Two reticles of 2r + 1 pixels and three gaps of 2 fill the 240 pixels.
  EXPECT_EQ(layout.cells[0].r, 58);
  EXPECT_EQ(layout.cells[0].top, 24);
  EXPECT_EQ(layout.cells[2].top, 24 + 116 + 15);
  EXPECT_EQ(layout.cells[0].left, 2);
  EXPECT_EQ(layout.cells[1].left, 2 + 117 + 2);
  EXPECT_EQ(layout.cells[0].cy, 24 + 58 + 13);
  // 23:15, 23:45, then the next day.
  const char* times[] = {"23h15", "23h45", "00h15", "00h45"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(layout.cells[i].timeText, times[i]) << i;
  EXPECT_EQ(layout.cells[1].day, 5);
  EXPECT_EQ(layout.cells[2].day, 6);
  // Polaris hangs below the centre at hour angle 0 and to the right at 6 h.
  for (const PolarCell& c : layout.cells) {
    const double lst = LocalSiderealTime(c.year, c.month, c.day, c.hour, c.minute, 0, currentLocation.longitude,
                                         currentLocation.gmtOffset);
    EXPECT_NEAR(c.hourAngle, PolarHourAngle(lst, 2.5), 1e-12);
  }
  // A landscape screen: one row of full-size reticles, centred.
  PolarChartBuildLayout(date, 320, 240, 2.5, &layout);
  EXPECT_EQ(layout.rows, 1);
  EXPECT_EQ(layout.cells[0].r, 60);
  EXPECT_EQ(layout.cells[0].left, 38);
}

// Each reticle lies whole inside the display and beside, not over, its
// neighbour, on every shape of display; through the program, the screen's
// last column beside the right-hand reticles stays bare at 96 and 192 dpi.
TEST_F(PolarTest, TheReticlesStayInsideTheScreen) {
  StartProgram();
  const int date[6] = {2024, 3, 5, 21, 30, 0};
  const struct {
    int width, height;
  } displays[] = {{240, 320}, {320, 240}, {240, 240}, {200, 320}, {480, 640}};
  for (const auto& d : displays) {
    SCOPED_TRACE(std::to_string(d.width) + "x" + std::to_string(d.height));
    PolarChartLayout layout;
    PolarChartBuildLayout(date, d.width, d.height, 2.5, &layout);
    for (int i = 0; i < layout.count; ++i) {
      const PolarCell& c = layout.cells[i];
      EXPECT_GE(c.cx - c.r, 0) << i;
      EXPECT_LT(c.cx + c.r, d.width) << i;
      if (i % 2 == 1) {
        EXPECT_GT(c.cx - c.r, layout.cells[i - 1].cx + layout.cells[i - 1].r) << i;
      }
    }
  }
  StopProgram();
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    StartProgram(dpi);
    formtest::Open(kPolarAssistantFormId);
    const Rect screen = GetWindowRect(currentFormWnd);
    const int bandTop = GetWindowRect(formtest::Control(kPolarOk)).top;
    for (int x : {static_cast<int>(screen.right) - 1, static_cast<int>(screen.left)})
      EXPECT_EQ(formtest::ColoursIn(Rect{x, screen.top + 26 * dpi / 96, x + 1, bandTop}), 1) << "column " << x;
    StopProgram();
  }
}

// The hour angle label is of the angle brought into 0..24 h: 13 h shows as
// "ha:13h00" though it is kept as -11 h; Polaris then sits up left.
TEST_F(PolarTest, HourAngleLabelAndPolarisPlace) {
  StartProgram();
  const int date[6] = {2024, 3, 5, 21, 30, 0};
  // The site's longitude chooses the hour angle: Polaris at its catalogue place.
  const double ra = 2.5301955556;
  const double lst0 = LocalSiderealTime(2024, 3, 5, 21, 30, 0, 0.0, currentLocation.gmtOffset);
  const float savedLongitude = currentLocation.longitude;
  PolarChartLayout layout;
  const struct {
    double ha;
    const char* label;
    int side;  // sign of x - cx
    int below;  // sign of y - cy
  } cases[] = {{13.0, "ha:13h00", -1, -1}, {0.0, "ha:00h00", 0, 1}, {6.0, "ha:06h00", 1, 0}, {-3.5, "ha:20h30", -1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A quarter of a minute past the whole value: the label truncates.
    currentLocation.longitude = static_cast<float>((lst0 - ra - c.ha - 0.004) * 15.0);
    PolarChartBuildLayout(date, 240, 320, ra, &layout);
    EXPECT_NEAR(layout.cells[0].hourAngle, c.ha > 12 ? c.ha - 24 + 0.004 : c.ha + 0.004, 1e-3);
    const PolarCell& cell = layout.cells[0];
    EXPECT_STREQ(cell.angleText, c.label);
    const int dx = cell.starX - cell.cx, dy = cell.starY - cell.cy;
    EXPECT_EQ((dx > 3) - (dx < -3), c.side) << dx;
    EXPECT_EQ((dy > 3) - (dy < -3), c.below) << dy;
  }
  currentLocation.longitude = savedLongitude;
}

// The assistant's own time: while it is the clock's, each opening takes the
// clock's now (in the zone of the place), and says "LT"; a date and time set
// in its box stay as they were set through leaving and another place, and say
// "set"; the clock button gives the form's time back to the clock.
TEST_F(PolarTest, TheAssistantKeepsATimeSetInItsBoxAndFollowsTheClockOtherwise) {
  StartProgram();
  formtest::Pick(homeScopeTrigger, homeScopeList, 3);
  ASSERT_EQ(GetActiveFormId(), kPolarAssistantFormId);
  EXPECT_EQ(formtest::Text(kPolarTimeLabel), "21:30 LT");
  formtest::Tap(kPolarOk);
  UseManualClock({2024, 3, 5, 20, 45, 17}, TickCountMs());
  formtest::Open(kPolarAssistantFormId);
  EXPECT_EQ(formtest::Text(kPolarTimeLabel), "21:45 LT");

  // 04:05 on the 20th, set in the box the time opens.
  {
    uitest::ModalProbe probe([] {
      HWND box = GetActiveForm();
      RunUntilIdle();
      SetListSelection(dtDayList, 19);
      SendMessage(box, WM_COMMAND, MakeWParam(dtDayTrigger, dtDayList), 0);
      for (const auto& [list, row] : {std::pair{dtHourAmList, 4}, std::pair{dtMinuteList, 1}}) {
        SetListSelection(list, row);
        SendMessage(box, WM_COMMAND, static_cast<WPARAM>(list), 0);
      }
      SendMessage(box, WM_COMMAND, static_cast<WPARAM>(dtOkButton), 0);
    });
    formtest::Tap(kPolarTimeLabel);
    RunUntilIdle();
  }
  EXPECT_EQ(formtest::Text(kPolarTimeLabel), "04:05 set");
  const std::vector<uint16_t> set = ScreenDigest();
  formtest::Tap(kPolarOk);
  formtest::Open(kLocationFormId);
  formtest::Type(kLocNameField, "Sydney");
  formtest::Type(kLocLatField, "33 52 00 S");
  formtest::Type(kLocLonField, "151 12 30 E");
  formtest::Type(kLocGmtField, "600");
  formtest::Tap(kLocOkButton);
  formtest::Open(kPolarAssistantFormId);
  EXPECT_EQ(polarDate[2], 20);
  EXPECT_EQ(formtest::Text(kPolarTimeLabel), "04:05 set");

  // The clock: 20:45 UT is 06:45 the next morning at Sydney.
  formtest::Tap(kPolarClockButton);
  EXPECT_EQ(polarDate[2], 6);
  EXPECT_EQ(formtest::Text(kPolarTimeLabel), "06:45 LT");
  EXPECT_FALSE(ScreenDigest() == set);  // the chart is drawn again for the clock
  formtest::Tap(kPolarOk);
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);
}

}  // namespace
