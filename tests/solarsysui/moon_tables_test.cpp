// The month tables' times: the Moon's rise at Tokyo (a rise late in the day),
// the dark hours of a night without astronomical darkness, and the texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "state/prefs.h"
#include "solarsys/ui/moon_assistant.h"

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

}  // namespace
