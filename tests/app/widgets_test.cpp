// The shared drawing widgets on an offscreen target: circle pixels, the day
// bar's spans, the year chart's marked months and the gauge thresholds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "state/prefs.h"
#include "app/widgets.h"
#include "tests/support/forms/ui_fixture.h"

using namespace platform;

namespace {

class WidgetsTest : public uitest::OffscreenTest<300, 80> {
 protected:
  uint16_t Pixel(int x, int y) { return GetSurfacePixel(target->bitmap, x, y); }
  int CountPixels(uint16_t value) {
    int n = 0;
    for (int y = 0; y < target->height; ++y)
      for (int x = 0; x < target->width; ++x) n += Pixel(x, y) == value;
    return n;
  }
};

TEST_F(WidgetsTest, CircleRadiusZeroOneAndNegative) {
  SetForeColor(0);
  struct Case {
    int radius;
    int pixels;
    bool centre;
  } cases[] = {{-1, 0, false}, {0, 1, true}, {1, 4, false}};
  for (const Case& c : cases) {
    FillSurface(target->bitmap, 0x7FFF);
    DrawCircle(20, 20, c.radius, 0);
    EXPECT_EQ(CountPixels(0), c.pixels) << c.radius;
    EXPECT_EQ(Pixel(20, 20) == 0, c.centre) << c.radius;
  }
  FillSurface(target->bitmap, 0x7FFF);
  DrawCircle(30, 30, 10, 0);
  for (auto [x, y] : {std::pair{40, 30}, {20, 30}, {30, 20}, {30, 40}}) EXPECT_EQ(Pixel(x, y), 0);
}

TEST_F(WidgetsTest, DayBarMarksTheSpanAcrossMidnight) {
  const uint16_t marked = ColorRefToPixel(MakeColorRef(249, 210, 20));
  const uint16_t base = ColorRefToPixel(MakeColorRef(255, 255, 180));
  const uint16_t marker = ColorRefToPixel(MakeColorRef(200, 0, 0));
  // w = 250: the 24 hours fill it, 250 / 24 pixels each; the lower half is y 30..39.
  const double hourWidth = 250.0 / 24;
  auto hourPixel = [&](double hour) { return Pixel(10 + static_cast<int>(hour * hourWidth) + 2, 35); };
  SetForeColor(MakeColorRef(0, 0, 255));
  DrawDayTimeBar(10, 20, 250, 20, -1, 22, 2, 6);
  Surface first = *target->bitmap;
  for (double h : {0.5, 3.0, 5.5, 22.5, 23.5}) EXPECT_EQ(hourPixel(h), marked) << h;
  for (double h : {6.5, 12.0, 21.0}) EXPECT_EQ(hourPixel(h), base) << h;
  EXPECT_EQ(CountPixels(marker), 0);  // negative now: no marker
  // Nothing of the bar or its labels past the width it was given.
  for (int y = 18; y < 40; ++y)
    for (int x = 10 + 250 + 1; x < target->width; ++x) EXPECT_EQ(Pixel(x, y), 0x7FFF) << x << "," << y;
  FillSurface(target->bitmap, 0x7FFF);
  SetForeColor(MakeColorRef(0, 0, 255));
  DrawDayTimeBar(10, 20, 250, 20, -1, -2, 26, 6);  // read as 22, 2, 6
  EXPECT_EQ(first.memory, target->bitmap->memory);
  DrawDayTimeBar(10, 20, 250, 20, 12, 22, 2, 6);
  EXPECT_EQ(Pixel(10 + static_cast<int>(12 * hourWidth), 25), marker);
}

TEST_F(WidgetsTest, YearChartMarksOnlyMonthsWithANightTransitAtFifteenDegrees) {
  const uint16_t marked = ColorRefToPixel(MakeColorRef(249, 210, 20));
  currentLocation.latitude = 50;
  currentLocation.sinLatitude = static_cast<float>(std::sin(50 * M_PI / 180));
  currentLocation.cosLatitude = static_cast<float>(std::cos(50 * M_PI / 180));
  currentLocation.longitude = 0;
  currentLocation.gmtOffset = 0;
  currentLocation.height = 0;
  // w = 253: each month column is 21 pixels; the lower half is y 30..59.
  auto monthMarked = [&](int m) { return Pixel(10 + (m - 1) * 21 + 10, 50) == marked; };
  SetForeColor(0xFFFFFF);
  DrawYearVisibilityChart(10, 20, 253, 40, 2012, 6, 15, 6.0f, -80.0f);  // never above 15 degrees
  for (int m = 1; m <= 12; ++m) EXPECT_FALSE(monthMarked(m)) << m;
  FillSurface(target->bitmap, 0x7FFF);
  DrawYearVisibilityChart(10, 20, 253, 40, 2012, 6, 15, 6.0f, 80.0f);  // circumpolar at 50 N
  // RA 6h transits at local midnight around 21 December and at noon in June.
  EXPECT_TRUE(monthMarked(12));
  EXPECT_TRUE(monthMarked(1));
  EXPECT_FALSE(monthMarked(6));
  EXPECT_FALSE(monthMarked(7));
  // The date marker of 15 June.
  int xd = 10 + static_cast<int>((6 - 1.5 + 15 / 32.0) * 21);
  EXPECT_EQ(Pixel(xd, 25), ColorRefToPixel(MakeColorRef(200, 0, 0)));
}

TEST_F(WidgetsTest, GaugeCaptionThresholdsAndPictures) {
  struct Case {
    float value;
    const char* caption;
    int bitmap;
  } cases[] = {{0.5f, "Too faint", 5000}, {0.51f, "Very difficult", 5001}, {1.5f, "Difficult", 5002},
               {2.0f, "Easy", 5003},      {2.01f, "Very easy", 5004},     {NAN, "", -1}};
  HWND form = OpenForm();
  InitButton(form, uitest::kPictureButton, 5000, 0, 0);
  SetDrawWindow(target);
  for (const Case& c : cases) {
    EXPECT_STREQ(VisibilityCaption(c.value), c.caption) << c.value;
    BitmapButtonCtl* b = reinterpret_cast<BitmapButtonCtl*>(
        GetWindowLongPtr(GetDlgItem(form, uitest::kPictureButton), GWL_USERDATA));
    b->bitmapId = -1;
    DrawVisibilityGauge(uitest::kPictureButton, c.value);
    EXPECT_EQ(b->bitmapId, c.bitmap) << c.value;
  }
  prefs.nightMode = 1;
  DrawVisibilityGauge(uitest::kPictureButton, 2.0f);
  EXPECT_EQ(reinterpret_cast<BitmapButtonCtl*>(
                GetWindowLongPtr(GetDlgItem(form, uitest::kPictureButton), GWL_USERDATA))
                ->bitmapId,
            5008);
  prefs.nightMode = 0;
}

TEST(ColorPreset, CopiesThePresetAndMarksTheSavedColoursValid) {
  sysColorSavedValid = 0;
  ApplyColorPreset(2003);
  EXPECT_EQ(sysColorSaved[2], 0x990000u);
  EXPECT_EQ(sysColorSaved[27], 0xf69a4fu);
  EXPECT_EQ(sysColorSavedValid, 1);
  ApplyColorPreset(7);
  EXPECT_EQ(sysColorSaved[2], 0x990000u);  // other ids copy nothing
  // No preset kept for a later test of this process: a program started next
  // would take the preset's colours as the system's when it sets its day
  // colours (the Location form's labels lost their grey).
  sysColorSavedValid = 0;
}

}  // namespace
