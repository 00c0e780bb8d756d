// The day and night map's Sun model against almanac values, and the texts of
// the equation of time, the day length change and the hours.
#include "assist/daynight.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DayNightSun, DayNumbersOfKnownDates) {
  EXPECT_EQ(DayNightDayNumber(1, 1, 1900), 693960);
  EXPECT_EQ(DayNightDayNumber(1, 1, 1978), 722450);
  // Consecutive days across the end of February, in a leap and a common year.
  EXPECT_EQ(DayNightDayNumber(1, 3, 2024) - DayNightDayNumber(28, 2, 2024), 2);
  EXPECT_EQ(DayNightDayNumber(1, 3, 2023) - DayNightDayNumber(28, 2, 2023), 1);
  EXPECT_EQ(DayNightDayNumber(1, 1, 2024) - DayNightDayNumber(31, 12, 2023), 1);
}

TEST(DayNightSun, EquationOfTimeAndDeclinationMatchTheAlmanac) {
  // The equation of time at 12 h UT, in minutes: GHA - 360, times 4.
  struct Eot {
    int day, month, year;
    double minutes;
  };
  for (const Eot& c : {Eot{3, 11, 2013, 16.41}, Eot{11, 2, 2013, -14.28}}) {
    SCOPED_TRACE(c.month);
    double gha = DayNightSunGha(c.day, c.month, c.year, 12.0);
    if (gha > 5) gha -= 360;
    EXPECT_NEAR(4 * gha, c.minutes, 0.1);
  }
  struct Dec {
    int day, month, year;
    double degrees;
  };
  for (const Dec& c : {Dec{20, 3, 2013, 0.02}, Dec{21, 6, 2013, 23.44}, Dec{21, 12, 2013, -23.44}}) {
    SCOPED_TRACE(c.month);
    EXPECT_NEAR(DayNightSunDeclination(c.day, c.month, c.year, 12.0), c.degrees, 0.05);
  }
  // Meeus, Astronomical Algorithms, examples 28.b and 25.a, 1992 October 13.0:
  // E = +13m42.6s, declination -7 47' 01".
  EXPECT_NEAR((DayNightSunGha(13, 10, 1992, 0) - 180) * 4, 13.0 + 42.6 / 60, 0.1);
  EXPECT_NEAR(DayNightSunDeclination(13, 10, 1992, 0), -(7 + 47.0 / 60 + 1.0 / 3600), 0.01);
}

TEST(DayNightSun, HourAngleRunsWithTheClockAndStaysInOneTurn) {
  // 15 degrees an hour; past midnight UT the angle wraps once.
  EXPECT_NEAR(DayNightSunGha(21, 6, 2013, 7.0) - DayNightSunGha(21, 6, 2013, 6.0), 15.0, 0.01);
  // Just past noon the angle has wrapped to a few degrees.
  EXPECT_LT(DayNightSunGha(21, 6, 2013, 13.0), 20.0);
  for (double ut : {-1.0, 0.0, 6.0, 11.99, 12.01, 23.99}) {
    const double g = DayNightSunGha(21, 6, 2013, ut);
    EXPECT_GE(g, 0.0) << ut;
    EXPECT_LE(g, 360.0) << ut;
  }
  // An hour before midnight is the Sun of 23:00 UT of the day before.
  EXPECT_NEAR(DayNightSunGha(21, 6, 2013, -1.0), DayNightSunGha(20, 6, 2013, 23.0), 1e-6);
}

TEST(DayNightSun, TerminatorLatitudes) {
  const double cot23 = 1.0 / std::tan(23.0 * 0.0174532925199433);
  EXPECT_EQ(TerminatorLatitude(0, cot23), -66);    // the edge of the polar night
  EXPECT_EQ(TerminatorLatitude(180, cot23), 67);   // the edge of the midnight Sun
  EXPECT_EQ(TerminatorLatitude(90, cot23), 0);     // dusk and dawn on the equator
  EXPECT_EQ(TerminatorLatitude(0, -cot23), 67);    // southern summer
}

TEST(DayNightText, SignedMinutesAndHours) {
  struct Case {
    double value;
    const char* eot;
    const char* change;
  };
  const Case cases[] = {
      {-3.5, "-3m30s", " -03m30s"},
      {-0.5, "-0m30s", " -00m30s"},
      {1.5, "01m30s", " +01m30s"},
      {16.41, "16m24s", " +16m24s"},
      {0.0, "00m00s", " +00m00s"},
  };
  char text[24];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    FormatEquationOfTime(text, sizeof text, c.value);
    EXPECT_STREQ(text, c.eot);
    FormatMinutesChange(text, sizeof text, c.value);
    EXPECT_STREQ(text, c.change);
  }
  FormatHoursMinutes(text, sizeof text, 23.99);
  EXPECT_STREQ(text, "23h59m");
  FormatHoursMinutes(text, sizeof text, 0.0);
  EXPECT_STREQ(text, "00h00m");
  FormatHoursMinutes(text, sizeof text, 7.5);
  EXPECT_STREQ(text, "07h30m");
}

}  // namespace
