// Moon phase and age.
#include "ephem/moon_phase.h"

#include <gtest/gtest.h>

#include <cmath>

#include "state/observer.h"
#include "state/prefs.h"

namespace {

class MoonPhaseTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = currentLocation; }
  void TearDown() override { currentLocation = saved_; }

 private:
  CurrentLocationRecord saved_{};
};

TEST(DayFractionToJD, CalendarSwitchAndEpochs) {
  struct Case {
    int year, month;
    double day, jd;
  };
  const Case cases[] = {
      {1980, 1, 0.0, 2444238.5},  // the epoch of the method
      {2000, 1, 1.5, 2451545.0},  // J2000.0
      {1582, 10, 15.0, 2299160.5},  // the first Gregorian day (Meeus)
      {1582, 10, 4.0, 2299159.5},   // the last Julian one
      {1582, 10, 15.5, 2299161.0},  // Gregorian
      {1582, 11, 1.0, 2299177.5},   // Gregorian from November on
      {1977, 2, 18.0, 2443192.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    EXPECT_DOUBLE_EQ(DayFractionToJD(c.year, c.month, c.day), c.jd);
  }
}

TEST(MoonPhaseEpoch1980, LongitudesAtTheEpoch) {
  EXPECT_NEAR(SunLongitudeEpoch1980(0.0), 278.705140, 1e-6);
  EXPECT_NEAR(MoonLongitudeEpoch1980(0.0, 278.705140), 69.850582, 1e-6);
  // The Sun's longitude stays in one turn, before and after the epoch.
  for (double D = -20000.0; D < 20000.0; D += 37.3) {
    const double s = SunLongitudeEpoch1980(D);
    ASSERT_GE(s, 0.0);
    ASSERT_LT(s, 360.0);
  }
}

TEST_F(MoonPhaseTest, NewAndFullMoon) {
  struct Case {
    const char* what;
    int day;
    double hours;
    int zone;
    double fraction, tol;
    int age;
  };
  // The method's own values (to their printed digits).
  const Case cases[] = {
      {"new moon", 6, 18.0 + 14.0 / 60.0, 0, 0.0000011, 5e-8, 28},
      {"same instant, zone +60", 6, 19.0 + 14.0 / 60.0, 60, 0.0000011, 5e-8, 28},
      {"full moon", 21, 4.0 + 42.0 / 60.0, 0, 0.9999999993, 5e-11, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    currentLocation.gmtOffset = static_cast<int16_t>(c.zone);
    int age = -1;
    EXPECT_NEAR(MoonPhase(2000, 1, c.day, c.hours, &age), c.fraction, c.tol);
    EXPECT_EQ(age, c.age);
  }
}

TEST_F(MoonPhaseTest, NewMoonOfTheClassicalExample) {
  // Meeus example 49.a: new moon 1977 February 18, 3h37m42s TD (delta T
  // then 48 s). The method's Moon is good to a few tenths of a degree, that
  // is some tens of minutes in time, so the minimum of the fraction must lie
  // within an hour of 3:37 UT. Around it the age wraps from 28 to 0.
  currentLocation.gmtOffset = 0;
  double bestHours = 0, best = 2;
  for (double h = -12.0; h <= 18.0; h += 1.0 / 60.0) {
    int age = 0;
    const double f = MoonPhase(1977, 2, 18, h, &age);
    if (f < best) {
      best = f;
      bestHours = h;
    }
  }
  EXPECT_NEAR(bestHours, 3.0 + 37.0 / 60.0, 1.0);
  EXPECT_LT(best, 1e-6);
  int before = -1, after = -1;
  MoonPhase(1977, 2, 18, bestHours - 2.0, &before);
  MoonPhase(1977, 2, 18, bestHours + 2.0, &after);
  EXPECT_EQ(before, 28);
  EXPECT_EQ(after, 0);
}

TEST_F(MoonPhaseTest, AgeCountsATwentyNineDayLunation) {
  // Daily through 2024: the age stays within 0..28 (29 only at an exact
  // wrap), grows by one a day except across the wrap, where it restarts.
  currentLocation.gmtOffset = 0;
  int prev = -1, wraps = 0;
  for (int d = 1; d <= 366; ++d) {
    int age = -1;
    const double f = MoonPhase(2024, 1, d, 12.0, &age);
    ASSERT_GE(f, 0.0);
    ASSERT_LE(f, 1.0);
    ASSERT_GE(age, 0);
    ASSERT_LE(age, 28);
    if (prev >= 0) {
      if (age < prev) {
        ++wraps;
      } else {
        ASSERT_LE(age - prev, 2);
      }
    }
    prev = age;
  }
  EXPECT_EQ(wraps, 13);  // the new moons of 2024: Jan 11 .. Dec 1 and Dec 30
}

}  // namespace
