// The month tables' times: the Moon's rise at Tokyo (a rise late in the day),
// the dark hours of a night without astronomical darkness, and the texts;
// through the real program, each day's number clear of its Moon picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "state/prefs.h"
#include "app/home.h"
#include "platform/gfx/surface.h"
#include "platform/win/win.h"
#include "solarsys/ui/moon_assistant.h"
#include "tests/support/forms/every_page.h"
#include "tests/support/forms/harness.h"

namespace {

class MoonTables : public ::testing::Test {
 protected:
  CurrentLocationRecord saved = currentLocation;
  void TearDown() override { currentLocation = saved; }
  static void Place(double latNorth, double lonEast, int zoneMinutes) {
    currentLocation.latitude = static_cast<float>(latNorth);
    currentLocation.longitude = static_cast<float>(-lonEast);  // stored west positive
    currentLocation.sinLatitude = static_cast<float>(std::sin(latNorth * M_PI / 180));
    currentLocation.cosLatitude = static_cast<float>(std::cos(latNorth * M_PI / 180));
    currentLocation.gmtOffset = static_cast<int16_t>(zoneMinutes);
    currentLocation.height = 0;
  }
};

TEST_F(MoonTables, MoonRisesLateAtTokyo) {
  Place(35.6895, 139.6917, 540);
  std::vector<MoonDayTimes> days;
  MoonMonthTimes(0, 2024, 12, 21, 3, &days);
  ASSERT_EQ(days.size(), 4u);
  EXPECT_NEAR(days[0].moonRise, 22 + 26 / 60.0, 3 / 60.0);  // published 22:26
  double t1 = 0, t2 = 0;
  MoonTableTimes(0, true, days[0], days[0], days[1], &t1, &t2);
  EXPECT_EQ(t1, days[0].moonRise);
}

TEST_F(MoonTables, SummerNightAtFiftyFiveNorthHasNoDarkHours) {
  Place(55.0, 0.0, 0);
  std::vector<MoonDayTimes> days;
  MoonMonthTimes(1, 2024, 6, 21, 2, &days);
  // The Sun never reaches -18 degrees: no dark period to show.
  double t1 = 0, t2 = 0;
  MoonTableTimes(1, false, days[0], days[0], days[1], &t1, &t2);
  char a[16], b[16];
  MoonTableTimeText(a, sizeof a, t1);
  MoonTableTimeText(b, sizeof b, t2);
  EXPECT_EQ(std::string(a), "  -----");
  EXPECT_EQ(std::string(b), "  -----");
}

TEST_F(MoonTables, DarkAndVisibleSpansOfOneNight) {
  // Sun up 6 to 18 (dark from 19 to 5), the Moon up 23 to 10 of the next day.
  const MoonDayTimes day{5.0, 19.0, 23.0, 10.0}, next{5.0, 19.0, 23.8, 11.0};
  struct Case {
    int mode;
    double t1, t2;
  } cases[] = {{1, 19.0, 23.0}, {2, 23.0, 5.0}};
  for (const Case& c : cases) {
    double t1 = 0, t2 = 0;
    MoonTableTimes(c.mode, true, day, day, next, &t1, &t2);
    EXPECT_EQ(t1, c.t1) << c.mode;
    EXPECT_EQ(t2, c.t2) << c.mode;
  }
  char text[16];
  for (auto [t, expected] : {std::pair<double, const char*>{24.0, "  -----"}, {0.0, "  -----"}, {-1.0, "  -----"}}) {
    MoonTableTimeText(text, sizeof text, t);
    EXPECT_EQ(std::string(text), expected) << t;
  }
}

class MoonTablePages : public ProgramTest {};

// On each month table and on the calendar of Moon phases, at 96 and 192
// dpi, the first pixel column drawn right of a day's number lies at least two
// design pixels (two screen pixels at 96 dpi, four at 192) past the number's
// ink: the Moon's picture beside it neither covers nor touches its last
// digit; on the calendar the columns just left of a number are clear too (the
// disc of the day before stays in its own cell). The row's band is the
// colour most of the line around the number shows.
TEST_F(MoonTablePages, TheMoonPictureKeepsClearOfTheDaysNumber) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(testing::Message() << dpi << " dpi");
    StartProgram(dpi);
    formtest::Tap(homeMoon);
    const int gap = 2 * dpi / 96;
    for (int page : {kMoonPageRiseSet, kMoonPageDarkHours, kMoonPageVisibility, kMoonPageCalendar}) {
      SCOPED_TRACE(testing::Message() << "page " << page);
      std::vector<platform::TextDrawn> days;
      for (const platform::TextDrawn& t : everypage::TextsDrawnDuring(
               [&] { formtest::Pick(kMoonPageTrigger, kMoonPageList, page); }))
        if (!t.text.empty() && std::all_of(t.text.begin(), t.text.end(), [](char c) { return std::isdigit(c); }))
          days.push_back(t);
      ASSERT_GT(days.size(), 20u);
      const platform::Surface* screen = platform::ComposeScreen();
      const int width = screen->width;
      auto pixel = [screen](int x, int y) { return platform::GetSurfacePixel(screen, x, y); };
      for (const platform::TextDrawn& d : days) {
        std::map<uint16_t, int> counts;
        // Around the number: the calendar's last week has its band under
        // its own days only.
        for (int y = d.cell.top; y < d.cell.bottom; ++y)
          for (int x = std::max(0, d.cell.left - 2 * gap); x < std::min(width, d.cell.right + 12 * gap); ++x)
            ++counts[pixel(x, y)];
        const uint16_t band = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                return a.second < b.second;
                              })->first;
        int x = d.cell.right;
        for (; x < width; ++x) {
          bool clear = true;
          for (int y = d.cell.top; y < d.cell.bottom && clear; ++y) clear = pixel(x, y) == band;
          if (!clear) break;
        }
        EXPECT_GE(x - d.cell.right, gap) << "day " << d.text << " at " << everypage::Box(d.cell);
        if (page != kMoonPageCalendar || d.cell.left < gap) continue;
        // Today's red frame may run there.
        const uint16_t today = platform::ColorRefToPixel(platform::MakeColorRef(255, 0, 0));
        for (int y = d.cell.top; y < d.cell.bottom; ++y)
          for (int left = d.cell.left - gap; left < d.cell.left; ++left)
            EXPECT_TRUE(pixel(left, y) == band || pixel(left, y) == today)
                << "day " << d.text << " at " << left << "," << y;
      }
    }
    TearDown();
    SetUp();
  }
}

}  // namespace

