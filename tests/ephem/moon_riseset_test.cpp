// Moonrise, transit and moonset.
#include "ephem/moon_riseset.h"

#include <gtest/gtest.h>

#include <cmath>

#include "state/globals.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "astro/riseset.h"
#include "ephem/moon_short.h"

namespace {

class MoonRiseSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = currentLocation;
  }
  void TearDown() override {
    currentLocation = saved_;
  }
  static void Place(double latDeg, double lonWestDeg) {
    const double r = latDeg * 3.14159265358979323846 / 180.0;
    currentLocation.latitude = static_cast<float>(latDeg);
    currentLocation.longitude = static_cast<float>(lonWestDeg);
    currentLocation.sinLatitude = static_cast<float>(std::sin(r));
    currentLocation.cosLatitude = static_cast<float>(std::cos(r));
    currentLocation.gmtOffset = 0;
  }

 private:
  CurrentLocationRecord saved_{};
};

TEST_F(MoonRiseSetTest, OrdinaryDayAndDeclinationAtMidnight) {
  Place(0.0, 0.0);
  double rise = 0, transit = 0, set = 0, dec = 99;
  EXPECT_EQ(MoonRiseSet(2024, 3, 1, &rise, &transit, &set, &dec), 1);
  // 2024 Mar 1 at the equator: the Moon, risen the evening before, passes
  // the meridian at about 04:00 and sets about 6.2 hours later (a quarter
  // of a lunar day); it rises again late in the evening.
  for (double t : {rise, transit, set}) {
    EXPECT_GE(t, 0.0);
    EXPECT_LT(t, 24.0);
  }
  EXPECT_NEAR(set - transit, 6.2, 0.3);
  EXPECT_GT(rise, set);
  // The declination is the geocentric one at 0 h local time of the date, not
  // at transit.
  double ra0 = 0, dec0 = 0;
  ComputeMoonPositionGeocentric(ProgramInstant(2024, 3, 1, 0, 0, 0), &ra0, &dec0);
  EXPECT_EQ(dec, dec0);
  // Without the optional output the times are the same.
  double r2 = 0, t2 = 0, s2 = 0;
  MoonRiseSet(2024, 3, 1, &r2, &t2, &s2);
  EXPECT_EQ(r2, rise);
  EXPECT_EQ(t2, transit);
  EXPECT_EQ(s2, set);
}

TEST_F(MoonRiseSetTest, EventsPastMidnightComeFromTheNextDay) {
  Place(0.0, 0.0);
  struct Case {
    const char* what;
    int day;
    bool riseLate;  // else the set is late
  };
  // 2024 Jan 4: the Moon rises at about 00:32 on the 5th, so the 4th has no
  // moonrise; 2024 Jan 18: it sets at about 00:33 on the 19th.
  const Case cases[] = {{"late rise", 4, true}, {"late set", 18, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double rise = 0, transit = 0, set = 0;
    EXPECT_EQ(MoonRiseSet(2024, 1, c.day, &rise, &transit, &set), 1);
    EXPECT_EQ(c.riseLate ? rise : set, kNoEventThatDay);  // none that day
    double nr = 0, nt = 0, ns = 0;
    MoonRiseSet(2024, 1, c.day + 1, &nr, &nt, &ns);
    EXPECT_NEAR(c.riseLate ? nr : ns, 0.55, 0.05);
    double r = 0, t = 0, s = 0;
    EXPECT_EQ(MoonRiseSetNextDay(2024, 1, c.day, &r, &t, &s), 1);
    if (c.riseLate) {
      EXPECT_DOUBLE_EQ(r, nr + 24.0);
      EXPECT_EQ(s, set);  // only the missing event is replaced
    } else {
      EXPECT_DOUBLE_EQ(s, ns + 24.0);
      EXPECT_EQ(r, rise);
    }
    EXPECT_EQ(t, transit);  // the transit is the first day's
  }
}

TEST_F(MoonRiseSetTest, NextDayAcrossTheEndOfTheMonth) {
  // 2024 Feb 3 at the equator has a rise past midnight; the same in
  // 'day 34 of January' form takes its extra sample for day 36 (Feb 5).
  Place(0.0, 0.0);
  double r1 = 0, t1 = 0, s1 = 0, r2 = 0, t2 = 0, s2 = 0;
  MoonRiseSetNextDay(2024, 2, 3, &r1, &t1, &s1);
  MoonRiseSetNextDay(2024, 1, 34, &r2, &t2, &s2);
  EXPECT_GT(r1, 24.0);
  EXPECT_NEAR(r1, r2, 1e-9);
  EXPECT_NEAR(t1, t2, 1e-9);
  EXPECT_NEAR(s1, s2, 1e-9);
}

TEST_F(MoonRiseSetTest, CircumpolarAndNeverRisingMoon) {
  // At 70 N, 20 E in January 2024 the Moon stays up on the 22nd and stays
  // down on the 10th; both forms pass the fixed answers through, with the
  // transit of the day (above the horizon on the 22nd, below it on the 10th).
  Place(70.0, -20.0);
  struct Case {
    int day;
    int result;
    double rise, transit, set;
  };
  const Case cases[] = {{22, 0, 0.0, 20.50, 23.99}, {10, 1, 0.0, 9.74, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    double r = -1, t = -1, s = -1;
    EXPECT_EQ(MoonRiseSet(2024, 1, c.day, &r, &t, &s), c.result);
    EXPECT_EQ(r, c.rise);
    EXPECT_NEAR(t, c.transit, 0.01);
    EXPECT_EQ(s, c.set);
    EXPECT_EQ(MoonRiseSetNextDay(2024, 1, c.day, &r, &t, &s), c.result);
    EXPECT_EQ(r, c.rise);
    EXPECT_NEAR(t, c.transit, 0.01);
    EXPECT_EQ(s, c.set);
  }
}

}  // namespace
