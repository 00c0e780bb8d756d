#include "astro/deltat.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/calendar.h"

namespace {

// Nothing of the program is loaded here: Delta T depends on the date and the
// options given, nothing else.
TEST(DeltaT, Year2000WithNothingLoaded) {
  EXPECT_NEAR(DeltaT(2000, 1, 1), 63.80, 0.01);
  EXPECT_NEAR(DeltaT(2000, 1, 1, Options{}), 63.80, 0.01);
}

TEST(DeltaT, TheUsersValueOnlyForItsYear) {
  Options user;
  user.userDeltaT = 69.5;
  user.userDeltaTYear = 2024;
  EXPECT_EQ(DeltaT(2024, 1, 1, user), 69.5);
  EXPECT_EQ(DeltaT(2024, 12, 31, user), 69.5);
  EXPECT_EQ(DeltaT(2023, 12, 31, user), DeltaT(2023, 12, 31));  // the year before is the table's
  EXPECT_NEAR(DeltaT(2023, 12, 31, user), 69.18, 0.05);
  EXPECT_EQ(DeltaT(2025, 1, 1, user), DeltaT(2025, 1, 1));
  // Without a year the value is not the user's: the default options use the table.
  user.userDeltaTYear = 0;
  EXPECT_EQ(DeltaT(2024, 6, 1, user), DeltaT(2024, 6, 1));
}

TEST(DeltaT, NoNewYearStep1620To2150) {
  for (int year = 1620; year < 2150; ++year) {
    const double step = DeltaT(year + 1, 1, 1, Options{}) - DeltaT(year, 12, 31, Options{});
    ASSERT_LT(std::fabs(step), 0.6) << year << "/" << year + 1;
  }
}

TEST(DeltaT, HistoricalValues) {
  struct Case {
    int y, m, d;
    double want, tol;
  } cases[] = {
      {2000, 1, 1, 63.8007, 1e-4},    // between the 638 and 643 tenths entries
      {2011, 12, 31, 66.7, 1e-9},     // y = 2012.0, the table's last entry
      {1619, 12, 31, 121.0, 1e-9},    // y = 1620.0, the table's first entry
      {947, 12, 31, 1830.58, 0.005},  // y = 948.0, the 948..1620 formula
      {1000, 1, 1, 1625.59, 0.005},
      {500, 1, 1, 5401.42, 0.005},
      {1690, 1, 1, 8.0, 0.01},
  };
  for (const Case& c : cases) EXPECT_NEAR(DeltaT(c.y, c.m, c.d), c.want, c.tol) << c.y;
}

TEST(DeltaT, FollowsObservedValuesAfterTheTable) {
  // IERS-derived Delta T at 1 January; the value at y = year + 1/365 differs
  // from the yearly node by at most a day's drift (< 2 ms).
  struct Case {
    int year;
    double observed;
  } cases[] = {{2013, 66.9069}, {2016, 68.1025}, {2020, 69.3611}, {2025, 69.1377}};
  for (const Case& c : cases) EXPECT_NEAR(DeltaT(c.year, 1, 1), c.observed, 0.002) << c.year;
  // 1 January 2012 lies between the table's 66.7 s and the observed 66.91 s.
  EXPECT_GT(DeltaT(2012, 1, 1), 66.7);
  EXPECT_LT(DeltaT(2012, 1, 1), 66.75);
  // The extrapolation starts from today's value, not from 100 s and more.
  EXPECT_NEAR(DeltaT(2026, 1, 1), 69.7, 0.5);
  EXPECT_GT(DeltaT(2050, 1, 1), 75.0);
  EXPECT_LT(DeltaT(2050, 1, 1), 100.0);
}

TEST(DeltaT, NoJumpFromDayToDay1620To2150) {
  // The steepest stretch (1620..1622, 9 s in two years) moves 12.3 ms a day;
  // a seam between pieces (the old one was 15 s) would show as far more.
  int y0, m0, d0, h, mi, s;
  JDToDate(JulianDay(1620, 1, 1), &y0, &m0, &d0, &h, &mi, &s);
  double prev = DeltaT(y0, m0, d0);
  for (double jd = JulianDay(1620, 1, 2); jd <= JulianDay(2150, 12, 31); jd += 1.0) {
    int y, m, d;
    JDToDate(jd, &y, &m, &d, &h, &mi, &s);
    double v = DeltaT(y, m, d);
    ASSERT_LT(std::fabs(v - prev), 0.02) << y << "-" << m << "-" << d;
    prev = v;
  }
}

TEST(DeltaT, LongTermKeepsGrowingPastTheYear4000) {
  double before = DeltaT(3999, 12, 30);
  double at = DeltaT(3999, 12, 31);
  double after = DeltaT(4000, 1, 1);
  EXPECT_GT(at, before);
  EXPECT_GT(after, at);
  EXPECT_LT(after - at, 0.1);
  // Morrison and Stephenson's parabola: about 32 (21.8)^2 - 20 s at 4000.
  EXPECT_NEAR(after, 32.0 * 21.8 * 21.8 - 20.0, 20.0);
  EXPECT_GT(DeltaT(10000, 1, 1), after);
  EXPECT_TRUE(std::isfinite(DeltaT(2147483647, 1, 1)));
}

}  // namespace
