// The day and night map and form through the real program: the shading of
// the map's pixels, the time fields, the drag and the date keys, the table
// and the places of the sky view.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/forms.h"
#include "app/home.h"
#include "assist/ui/daynight_form.h"
#include "assist/ui/daynight_map.h"
#include "tests/assistui/assist_fixture.h"

using namespace platform;

namespace {

class DayNightTest : public assisttest::AssistTest {
 protected:
  // The program's date and time set by hand (the location's own clock).
  static void SetNow(int year, int month, int day, int hour, int minute) {
    SetProgramMoment(year, month, day, hour, minute, 0);
  }
  static CivilTime Shown() { return DayNightMoment(); }
  static void Drag(int fromX, int fromY, int toX, int toY) {
    HWND form = GetActiveForm();
    SendMessage(form, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(fromX, fromY));
    SendMessage(form, WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(toX, toY));
    SendMessage(form, WM_LBUTTONUP, 0, MakeLParam(toX, toY));
    RunUntilIdle();
  }
  // The map drawn alone into a window of its own, at 96 dpi (240 x 120).
  struct Map {
    DrawWindow* window = nullptr;
    ~Map() { DeleteDrawWindow(window); }
    uint16_t At(int x, int y) const { return GetSurfacePixel(window->bitmap, x, y); }
  };
  static void DrawMap(Map* map, int year, int month, int day, int hour, bool fast) {
    int error = 0;
    map->window = CreateDibWindow(240, 120, 16, &error);
    ASSERT_NE(map->window, nullptr);
    DrawWindow* previous = SetDrawWindow(map->window);
    dayNightFastDraw = fast ? 1 : 0;
    DrawDayNightShadow(0, 0, year, month, day, hour, 0, 0);
    dayNightFastDraw = 0;
    SetDrawWindow(previous);
  }
  static uint16_t Picture(int x, int y) { return GetSurfacePixel(KeptResourcePicture(6010)->bitmap, x, y); }
  static uint16_t Shaded(uint16_t p) {
    auto c = [](int v) { return v * 155 / 255; };
    return static_cast<uint16_t>((c((p >> 10) & 31) << 10) | (c((p >> 5) & 31) << 5) | c(p & 31));
  }
};

TEST_F(DayNightTest, NightPixelsAreTheMapBlendedWithBlackAndDayPixelsUnchanged) {
  StartProgram();
  currentLocation.gmtOffset = 0;
  ASSERT_NE(KeptResourcePicture(6010), nullptr);
  Map map;
  // 21 June, 12 h UT: the Sun over Greenwich's antimeridian-free noon, the
  // south polar cap in night.
  DrawMap(&map, 2013, 6, 21, 12, false);
  EXPECT_EQ(dayNightSunDec, 23);
  struct Case {
    int x, y;
    bool night;
  } cases[] = {
      {5, 60, true},     // the antimeridian on the equator: midnight
      {235, 40, true},
      {100, 60, false},  // near the sub-solar point
      {140, 20, false},  // northern summer
      {110, 114, true},  // the south polar night at noon
      {120, 5, false},   // the midnight Sun's side at noon
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x * 1000 + c.y);
    const uint16_t picture = Picture(c.x, c.y);
    EXPECT_EQ(map.At(c.x, c.y), c.night ? Shaded(picture) : picture);
  }
  // The Sun's icon at the sub-solar column (180 degrees from the left edge) and
  // its declination's row.
  const int sunX = 120, sunY = 60 - 15;
  int changed = 0;
  for (int dx = -3; dx <= 3; ++dx)
    for (int dy = -3; dy <= 3; ++dy) changed += map.At(sunX + dx, sunY + dy) != Picture(sunX + dx, sunY + dy);
  EXPECT_GT(changed, 10);
}

TEST_F(DayNightTest, AtAnEquinoxTheNightEdgesAreMeridiansAndFastModeDrawsOpaqueLines) {
  StartProgram();
  currentLocation.gmtOffset = 0;
  Map map;
  DrawMap(&map, 2013, 3, 20, 12, false);
  ASSERT_EQ(dayNightSunDec, 0);
  // The Sun at 180 degrees from the left edge: night west of 90 and east of
  // 270 degrees, pole to pole.
  for (int y : {1, 30, 60, 90, 116}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(map.At(50, y), Shaded(Picture(50, y)));
    EXPECT_EQ(map.At(190, y), Shaded(Picture(190, y)));
    EXPECT_EQ(map.At(70, y), Picture(70, y));
    EXPECT_EQ(map.At(170, y), Picture(170, y));
  }
  // Fast: each drawn column of the night side is one black line, every 4
  // degrees (column trunc(p * 2/3) and the one after it); the columns
  // between stay as the picture.
  Map fast;
  DrawMap(&fast, 2013, 3, 20, 12, true);
  EXPECT_EQ(fast.At(0, 60), 0);
  EXPECT_EQ(fast.At(1, 60), 0);
  EXPECT_EQ(fast.At(2, 60), 0);   // p = 4
  EXPECT_EQ(fast.At(4, 60), Picture(4, 60));
  EXPECT_EQ(fast.At(5, 60), 0);   // p = 8
  EXPECT_EQ(fast.At(100, 60), Picture(100, 60));
}

TEST_F(DayNightTest, TheFieldsShowUtSiderealTimeAndTheEquationOfTime) {
  StartProgram();
  currentLocation.gmtOffset = 60;
  SetNow(2013, 11, 3, 0, 30);
  formtest::Open(kDayNightFormId);
  EXPECT_EQ(formtest::Text(kDnTitle), "Day&Night");
  EXPECT_EQ(formtest::Text(kDnTimeField), "00:30");
  EXPECT_EQ(formtest::Text(kDnUtField), "23:30");
  EXPECT_EQ(formtest::Text(kDnGmtField), "+1");
  // The map is that of 23:30 UT the day before, with no date carry.
  EXPECT_FLOAT_EQ(dayNightUt, -0.5f);
  EXPECT_EQ(formtest::Text(kDnEotField), "16m24s");
  EXPECT_EQ(formtest::Text(kDnSunDecField), "-15\xB0");
  EXPECT_EQ(formtest::Text(kDnLstField).size(), 5u);
  EXPECT_EQ(formtest::Text(kDnLatitudeField).back(), 'N');
  EXPECT_EQ(formtest::Text(kDnLongitudeField).back(), 'E');
  // India: five and a half hours east shows +5.
  currentLocation.gmtOffset = 330;
  formtest::Open(kDayNightFormId);
  EXPECT_EQ(formtest::Text(kDnGmtField), "+5");
  currentLocation.gmtOffset = -330;
  formtest::Open(kDayNightFormId);
  EXPECT_EQ(formtest::Text(kDnGmtField), "-5");
}

TEST_F(DayNightTest, DraggingOnTheMapMovesTheTimeAndTheDate) {
  StartProgram();
  SetNow(2024, 3, 5, 21, 30);
  formtest::Open(kDayNightFormId);
  // 12 pixels to the left: an hour later.
  Drag(120, 80, 108, 80);
  EXPECT_EQ(Shown().hour, 22);
  EXPECT_EQ(Shown().minute, 30);
  // To the right: earlier, across midnight.
  Drag(100, 80, 100 + 12 * 23, 80);
  EXPECT_EQ(Shown().day, 4);
  EXPECT_EQ(Shown().hour, 23);
  // Mostly down: five days on; mostly up: five days back; diagonal: nothing.
  Drag(100, 50, 102, 70);
  EXPECT_EQ(Shown().day, 9);
  Drag(100, 100, 101, 60);
  EXPECT_EQ(Shown().day, 4);
  Drag(100, 60, 110, 70);
  EXPECT_EQ(Shown().day, 4);
  EXPECT_EQ(Shown().hour, 23);
  // Below the map the pen changes nothing.
  Drag(100, 200, 80, 200);
  EXPECT_EQ(Shown().hour, 23);
  // The map's moment is its own: the program's stays.
  EXPECT_EQ(ProgramMoment().day, 5);
  EXPECT_EQ(ProgramMoment().hour, 21);
}

TEST_F(DayNightTest, AHeldDateKeyStepsOneDayPerFastRedrawThenDrawsInFull) {
  StartProgram();
  SetNow(2024, 3, 5, 21, 30);
  formtest::Open(kDayNightFormId);
  const int before = dayNightRedraws;
  InjectKeyDown(VK_NEXT);
  InjectKeyUp(VK_NEXT, 450);
  AdvanceTime(600);
  RunUntilIdle();
  const int days = Shown().day - 5;
  EXPECT_GE(days, 2);
  EXPECT_EQ(dayNightRedraws - before, days + 1);
  EXPECT_EQ(dayNightFastDraw, 0);
  // Page up: back one day; an arrow alone changes nothing.
  InjectKey(VK_PRIOR);
  RunUntilIdle();
  EXPECT_EQ(Shown().day - 5, days - 1);
  InjectKey(VK_LEFT);
  RunUntilIdle();
  EXPECT_EQ(Shown().day - 5, days - 1);
  EXPECT_EQ(Shown().hour, 21);
}

TEST_F(DayNightTest, FarNorthTheSunStaysUpInJuneAndDownInDecember) {
  StartProgram();
  currentLocation.latitude = 78.0f;
  SetNow(2013, 6, 21, 12, 0);
  formtest::Open(kDayNightFormId);
  ASSERT_EQ(dayNightTableDrawn, 1);
  EXPECT_EQ(dayNightTable.rise[0], 0.0);
  EXPECT_NEAR(dayNightTable.set[0], 23.99, 1e-9);
  EXPECT_NEAR(dayNightTable.dayLength, 23.99, 1e-9);
  SetNow(2013, 12, 21, 12, 0);
  formtest::Open(kDayNightFormId);
  EXPECT_EQ(dayNightTable.rise[0], 0.0);
  EXPECT_EQ(dayNightTable.set[0], 0.0);
  EXPECT_EQ(dayNightTable.dayLength, 0.0);
  // In Lyon in March the day lengthens by some three minutes a day.
  currentLocation.latitude = 45.75f;
  SetNow(2024, 3, 5, 12, 0);
  formtest::Open(kDayNightFormId);
  EXPECT_NEAR(dayNightTable.dayLength, 11.2, 0.2);
  EXPECT_NEAR((dayNightTable.dayLength - dayNightTable.yesterdayLength) * 60, 3.3, 0.5);
  EXPECT_LT(dayNightTable.rise[2], dayNightTable.rise[1]);
  EXPECT_LT(dayNightTable.rise[1], dayNightTable.rise[0]);
}

// The table's four rows are sunrise and sunset, then civil, nautical and
// astronomical twilight: each within a minute of PyEphem
// (data/twilight_reference.py), a summer night at 56 N that never gets darker
// than nautical twilight among them.
TEST_F(DayNightTest, TheRowsAreTheDayAndTheThreeTwilightsAsPyEphemHasThem) {
  struct Case {
    double latitude, longitudeWest;
    int zone, year, month, day;
    double times[8];  // rise and set of each row
  };
  const Case cases[] = {
#include "data/twilight_reference.inc"
  };
  StartProgram();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.latitude << " " << c.year << "-" << c.month << "-" << c.day);
    SetLocationLatitude(static_cast<float>(c.latitude));
    currentLocation.longitude = static_cast<float>(c.longitudeWest);
    currentLocation.gmtOffset = static_cast<int16_t>(c.zone);
    SetNow(c.year, c.month, c.day, 12, 0);
    formtest::Open(kDayNightFormId);
    ASSERT_EQ(dayNightTableDrawn, 1);
    for (int row = 0; row < kDayNightRows; ++row) {
      SCOPED_TRACE(row);
      EXPECT_NEAR(dayNightTable.rise[row], c.times[2 * row], 1.0 / 60);
      EXPECT_NEAR(dayNightTable.set[row], c.times[2 * row + 1], 1.0 / 60);
    }
  }
}

TEST_F(DayNightTest, TheScreenDecidesTheTableAndWhereTheSkyViewGoes) {
  StartProgram();
  formtest::Open(kDayNightFormId);
  EXPECT_EQ(dayNightTableDrawn, 1);
  EXPECT_EQ(dayNightSkyPlace, DayNightSkyPlace::kNone);
  struct Case {
    int width, height;
    int table;
    DayNightSkyPlace sky;
  } cases[] = {
      {240, 240, 0, DayNightSkyPlace::kNone},
      {480, 272, 1, DayNightSkyPlace::kRightOfMap},
      {240, 400, 1, DayNightSkyPlace::kBelowTable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width * 1000 + c.height);
    dayNightWidth = c.width;
    dayNightHeight = c.height;
    BindFormAsDrawTarget(GetActiveForm());
    DayNightDraw();
    EXPECT_EQ(dayNightTableDrawn, c.table);
    EXPECT_EQ(dayNightSkyPlace, c.sky);
  }
  // Below the table the Sun is at the middle of the view (window coordinates).
  EXPECT_NEAR(dayNightSunRecord.screenX, 120, 3);
  EXPECT_NEAR(dayNightSunRecord.screenY, (400 - 22 - kDayNightSkyTop) / 2, 3);
}

TEST_F(DayNightTest, TheControlsReachTheirForms) {
  StartProgram();
  formtest::Open(kDayNightFormId);
  formtest::Tap(kDnInfoButton);
  EXPECT_TRUE(formtest::AlertContaining("Display Day and Night shadow on earth."));
  formtest::Tap(kDnPlaceField);
  EXPECT_EQ(GetActiveFormId(), kLocationFormId);
  formtest::Open(kDayNightFormId);
  SetNow(2001, 1, 1, 1, 1);
  formtest::Tap(kDnClockButton);
  EXPECT_EQ(Shown().year, 2024);  // the harness clock's date
  EXPECT_EQ(ProgramMoment().year, 2001);
  formtest::Tap(kDnBackButton);
  EXPECT_NE(GetActiveFormId(), kDayNightFormId);
}

}  // namespace

namespace {

TEST_F(DayNightTest, Screenshots) {
  formtest::Screenshot("daynight", "map", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    formtest::Open(kDayNightFormId);
  });
  ASSERT_TRUE(std::filesystem::exists(formtest::ScreenshotPath("daynight", "map", formtest::ScreenModes()[0])));
}

}  // namespace
