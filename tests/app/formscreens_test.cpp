// Forms as a user sees them in the running program: the date and time form
// after a date set by Julian date keeps its buttons and hour columns drawn,
// and the location form shows its humidity label whole and the place in use.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "state/formids.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/datetime.h"
#include "drawing/colors.h"
#include "app/forms.h"
#include "app/home.h"
#include "app/location.h"
#include "app/locchooser.h"
#include "catalog/dbfile.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/surface.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/support/forms/harness.h"

using namespace platform;

namespace {

class FormScreensTest : public ProgramTest {
 protected:
  // The screen's pixels inside a control of the active form (its edges,
  // which neighbours may share, left out).
  static std::vector<uint16_t> PixelsOf(int id) {
    std::vector<uint16_t> pixels;
    const Surface* screen = Framebuffer();
    const int edge = static_cast<int>(2 * screenScaleX);
    Rect r = GetWindowRect(formtest::Control(id));
    r = Rect{r.left + edge, r.top + edge, r.right - edge, r.bottom - edge};
    if (screen == nullptr) return pixels;
    for (int y = r.top; y < r.bottom && y < screen->height; ++y)
      for (int x = r.left; x < r.right && x < screen->width; ++x) pixels.push_back(GetSurfacePixel(screen, x, y));
    return pixels;
  }
  static void SetDateByJd(const char* jd) {
    SetField(dtJdField, jd);
    SendMessage(currentFormWnd, WM_COMMAND, dtJdButton, 0);
    RunUntilIdle();
  }
};

TEST_F(FormScreensTest, DateByJulianDateKeepsOkNowCancelAndTheHourColumnsDrawn) {
  for (const formtest::ScreenMode& mode : formtest::ScreenModes()) {
    SCOPED_TRACE(std::to_string(mode.dpi) + (mode.night ? " night" : " day"));
    StartIn(mode);
    formtest::Open(kDateTimeFormId);
    ASSERT_EQ(GetActiveFormId(), kDateTimeFormId);
    // Controls whose look a new date does not change.
    const int steady[] = {dtOkButton, dtNowButton, dtCancelButton, dtJdButton, dtHourAmList};
    std::vector<std::vector<uint16_t>> before;
    for (int id : steady) before.push_back(PixelsOf(id));
    SetDateByJd("2451545.0");  // 2000-01-01 12h UT: 13h at Lyon
    EXPECT_EQ(dateTimeFormYear, 2000);
    EXPECT_EQ(dateTimeFormHour, 13);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(PixelsOf(steady[i]), before[i]) << steady[i];
    // Ok is still where it is drawn and takes the date.
    formtest::Tap(dtOkButton);
    EXPECT_NE(GetActiveFormId(), kDateTimeFormId);
  }
}

// A month over six weeks (March 2024 ends on a Sunday): the Julian date and
// its button leave the sixth row of the calendar uncovered, its field is
// wide enough for the date's fourteen characters, and Ok, Now and Cancel
// sit on the bottom row of the screen.
TEST_F(FormScreensTest, DateTimeControlsLeaveTheCalendarWholeAndEndOnTheBottomRow) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    StartIn({false, dpi});
    formtest::Open(kDateTimeFormId);
    ASSERT_EQ(GetActiveFormId(), kDateTimeFormId);
    SetDateByJd("2460400.5");  // 2024-03-31 0h UT
    ASSERT_EQ(dateTimeFormDay, 31);
    const Rect lastDay{dateTimeDayRect.x, dateTimeDayRect.y, dateTimeDayRect.x + dateTimeDayRect.width,
                       dateTimeDayRect.y + dateTimeDayRect.height};
    const Rect screen = GetClientRect(currentFormWnd);
    for (int id : {dtJdField, dtJdButton, dtOkButton, dtNowButton, dtCancelButton}) {
      const Rect r = GetWindowRect(formtest::Control(id));
      EXPECT_TRUE(RectEmpty(IntersectRects(r, lastDay))) << id << " covers the 31st";
      EXPECT_LE(r.right, screen.right) << id;
    }
    for (int id : {dtOkButton, dtNowButton, dtCancelButton}) {
      const Rect r = GetWindowRect(formtest::Control(id));
      EXPECT_GE(r.top, screen.bottom - static_cast<int>(22 * screenScaleY)) << id;
      EXPECT_LE(r.bottom, screen.bottom) << id;
    }
    const std::string jd = formtest::Text(dtJdField);
    EXPECT_EQ(jd, "2460400.500000");
    HWND field = formtest::Control(dtJdField);
    Dc* dc = GetDC(field);
    ASSERT_NE(dc, nullptr);
    SelectFont(dc, reinterpret_cast<Font*>(SendMessage(field, WM_GETFONT, 0, 0)));
    const Size size = GetTextExtent(dc, jd.c_str(), static_cast<int>(jd.size()));
    ReleaseDC(field, dc);
    EXPECT_LT(size.cx, GetClientRect(field).right);
  }
}

TEST_F(FormScreensTest, HumidityLabelFitsOnItsLine) {
  StartProgram();
  formtest::Pick(homeSettingsTrigger, homeSettingsList, 1);
  ASSERT_EQ(GetActiveFormId(), kLocationFormId);
  HWND label = formtest::Control(kLocHumidityLabel);
  ASSERT_NE(label, nullptr);
  const std::string text = GetWindowTextString(label);
  EXPECT_EQ(text, "Humidity (in %)");  // a per cent sign, not a format's escape
  Dc* dc = GetDC(label);
  ASSERT_NE(dc, nullptr);
  SelectFont(dc, reinterpret_cast<Font*>(SendMessage(label, WM_GETFONT, 0, 0)));
  const Size size = GetTextExtent(dc, text.c_str(), static_cast<int>(text.size()));
  ReleaseDC(label, dc);
  const Rect client = GetClientRect(label);
  EXPECT_LE(size.cx, client.right);
  EXPECT_LE(size.cy, client.bottom + 1);
}

TEST_F(FormScreensTest, DateTimeScreenshots) {
  formtest::Screenshot("datetime", "calendar", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    formtest::Open(kDateTimeFormId);
    SetDateByJd("2460382.357639");  // 2024-03-12 20:35 UT, 21:35 at Lyon: a month of six weeks
    ASSERT_EQ(dateTimeFormDay, 12);
    // The frame of the selected day is red by day, the night red at night.
    EXPECT_EQ(ScreenPixel(dateTimeDayRect.x, dateTimeDayRect.y + dateTimeDayRect.height / 2),
              ColorRefToPixel(RgbToColorRef(&dateTimeFrameColor)));
  });
  formtest::Screenshot("datetime", "jd", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    formtest::Open(kDateTimeFormId);
    SetDateByJd("2451545.0");
  });
}

// The place in use (Lyon) is in no saved site: the form shows it on every
// visit, after the city list is left with Cancel, and after a restart in the
// same process, never the empty first site (0 N 0 W, no name).
TEST_F(FormScreensTest, LocationFormKeepsShowingThePlaceInUse) {
  auto expectLyon = [](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(formtest::Text(kLocNameField), "Lyon");
    EXPECT_EQ(formtest::Text(kLocLatField), "45\xB0" "45'00 N");
    EXPECT_EQ(formtest::Text(kLocLonField), "04\xB0" "51'00 E");
    EXPECT_STREQ(currentLocation.name, "Lyon");
    EXPECT_FLOAT_EQ(currentLocation.latitude, 45.75f);
  };
  {  // a city list of one place, so that the list is a form to go back from
    LocationRecord oslo;
    std::snprintf(oslo.country, sizeof oslo.country, "Norway");
    std::snprintf(oslo.town, sizeof oslo.town, "Oslo");
    oslo.latitude = 59.91f;
    oslo.longitude = 10.75f;
    oslo.gmtOffset = 60;
    std::vector<uint8_t> bytes(kDbHeaderSize + kLocationRecordSize);
    DbHeaderToBytes({1, kLocationDbType, 1, kLocationRecordSize}, bytes.data());
    LocationRecordToBytes(oslo, bytes.data() + kDbHeaderSize);
    WriteFile(Path("home/data/noctivane_location.ppc"), bytes);
  }
  StartProgram();
  formtest::Open(kLocationFormId);
  expectLyon("first visit");
  formtest::Tap(kLocListButton);
  ASSERT_EQ(GetActiveFormId(), kLocationListFormId);
  formtest::Tap(kLocListCancelButton);
  ASSERT_EQ(GetActiveFormId(), kLocationFormId);
  expectLyon("back from the city list");
  for (const formtest::ScreenMode& mode : {formtest::ScreenMode{true, 96}, formtest::ScreenMode{false, 192}}) {
    StartIn(mode);
    formtest::Open(kLocationFormId);
    expectLyon(mode.night ? "restarted at night" : "restarted at 192 dpi");
  }
}

// The bottom row of the location form (Ok, Cancel, List, GPS, Map) sits in
// the screen's bottom band at 96 and 192 dpi.
TEST_F(FormScreensTest, LocationButtonsAreOnTheBottomRow) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    StartIn({false, dpi});
    formtest::Open(kLocationFormId);
    const Rect screen = GetClientRect(currentFormWnd);
    for (int id : {kLocOkButton, kLocCancelButton, kLocListButton, kLocGpsButton, kLocMapButton}) {
      const Rect r = GetWindowRect(formtest::Control(id));
      EXPECT_GE(r.top, screen.bottom - static_cast<int>(22 * screenScaleY)) << id;
      EXPECT_LE(r.bottom, screen.bottom) << id;
    }
  }
}

TEST_F(FormScreensTest, LocationScreenshots) {
  formtest::Screenshot("location", "humidity", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    formtest::Open(kLocationFormId);
  });
  // A typed latitude, written back as the form writes an angle.
  formtest::Screenshot("location", "fields", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    formtest::Open(kLocationFormId);
    formtest::Type(kLocLatField, "40");
    EXPECT_EQ(formtest::Text(kLocLatField), "40\xB0" "00'00 N");
  });
}

}  // namespace
