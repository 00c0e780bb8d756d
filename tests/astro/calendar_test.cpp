#include "astro/calendar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct DateTime {
  int year, month, day, hour, minute, second;
};

DateTime ToDate(double jd, bool carry) {
  DateTime d{};
  if (carry) {
    JDToDateCarry(jd, &d.year, &d.month, &d.day, &d.hour, &d.minute, &d.second);
  } else {
    JDToDate(jd, &d.year, &d.month, &d.day, &d.hour, &d.minute, &d.second);
  }
  return d;
}

void ExpectDate(const DateTime& got, const DateTime& want) {
  EXPECT_EQ(got.year, want.year);
  EXPECT_EQ(got.month, want.month);
  EXPECT_EQ(got.day, want.day);
  EXPECT_EQ(got.hour, want.hour);
  EXPECT_EQ(got.minute, want.minute);
  EXPECT_EQ(got.second, want.second);
}

TEST(Calendar, JulianDayOfPublishedDates) {
  // Meeus, Astronomical Algorithms, examples 7.a/7.b and the table after them,
  // and the Gregorian reform: 4 October 1582 (Julian) was followed by 15
  // October 1582 (Gregorian); 1584's leap day comes before 1 March.
  struct Case {
    int y, m, d;
    double jd;
  } cases[] = {
      {2000, 1, 1, 2451544.5},   {1987, 1, 27, 2446822.5},  {1988, 6, 19, 2447331.5},
      {1900, 1, 1, 2415020.5},   {1600, 1, 1, 2305447.5},   {1600, 12, 31, 2305812.5},
      {333, 1, 27, 1842712.5},   {-1000, 7, 12, 1356000.5}, {-1000, 2, 29, 1355866.5},
      {-4712, 1, 1, -0.5},       {1582, 10, 4, 2299159.5},  {1582, 10, 15, 2299160.5},
      {1583, 1, 1, 2299238.5},   {1584, 2, 29, 2299662.5},  {1584, 3, 1, 2299663.5},
      {1582, 12, 31, 2299237.5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JulianDay(c.y, c.m, c.d), c.jd) << c.y << "-" << c.m << "-" << c.d;
  }
}

TEST(Calendar, DateTimeToJDTakesTimeAndZone) {
  EXPECT_EQ(DateTimeToJD(2000, 1, 1, 12, 0, 0, 0), 2451545.0);
  // 1957 Oct 4.81 (Meeus 7.a): 0.81 day is 19:26:24.
  EXPECT_NEAR(DateTimeToJD(1957, 10, 4, 19, 26, 24, 0), 2436116.31, 1e-9);
  // 00:30 local one hour east of Greenwich is 23:30 UT of the day before.
  EXPECT_NEAR(DateTimeToJD(2001, 3, 1, 0, 30, 0, 60), DateTimeToJD(2001, 2, 28, 23, 30, 0, 0), 1e-9);
  // Hours beyond the day simply move the instant.
  EXPECT_NEAR(DateTimeToJD(2001, 3, 1, 36, 0, 0, 0), DateTimeToJD(2001, 3, 2, 12, 0, 0, 0), 1e-9);
}

TEST(Calendar, JDToDateOfPublishedDates) {
  ExpectDate(ToDate(2436116.31, false), {1957, 10, 4, 19, 26, 24});  // Meeus 7.c
  ExpectDate(ToDate(1842713.0, false), {333, 1, 27, 12, 0, 0});     // Meeus 7.c
  ExpectDate(ToDate(1507900.13, false), {-584, 5, 28, 15, 7, 12});   // Meeus 7.c: May 28.63
  // The JD-to-date direction switches to Gregorian at 15 October 1582.
  ExpectDate(ToDate(2299160.5, false), {1582, 10, 15, 0, 0, 0});
  ExpectDate(ToDate(2299159.5, false), {1582, 10, 4, 0, 0, 0});
}

TEST(Calendar, SecondsRoundWithAndWithoutCarry) {
  double nearMidnight = JulianDay(2000, 1, 1) + (86399.6 / 86400.0);
  ExpectDate(ToDate(nearMidnight, false), {2000, 1, 1, 23, 59, 60});
  double nearNoon = JulianDay(2000, 1, 1) + (43199.6 / 86400.0);
  ExpectDate(ToDate(nearNoon, true), {2000, 1, 1, 12, 0, 0});
}

TEST(Calendar, CarryPastMidnightMovesToTheNextDay) {
  struct Case {
    int y, m, d;
    DateTime next;
  } cases[] = {
      {2000, 12, 31, {2001, 1, 1, 0, 0, 0}},
      {2001, 2, 28, {2001, 3, 1, 0, 0, 0}},
      {2000, 2, 28, {2000, 2, 29, 0, 0, 0}},
      {1582, 10, 4, {1582, 10, 15, 0, 0, 0}},  // across the calendar switch
  };
  for (const Case& c : cases) {
    double jd = JulianDay(c.y, c.m, c.d) + 86399.7 / 86400.0;
    ExpectDate(ToDate(jd, true), c.next);
  }
}

TEST(Calendar, DateSurvivesTheRoundTrip) {
  // Every 37 days and 1234 seconds from -1000 to 2400, and every day across
  // the reform (1582 to 1585), both directions.
  for (double jd = JulianDay(-1000, 1, 1); jd < JulianDay(2400, 1, 1); jd += 37.0 + 1234.0 / 86400.0) {
    DateTime d = ToDate(jd, true);
    EXPECT_NEAR(DateTimeToJD(d.year, d.month, d.day, d.hour, d.minute, d.second, 0), jd, 0.6 / 86400.0) << jd;
  }
  double previous = 0.0;
  for (double jd = JulianDay(1582, 1, 1); jd < JulianDay(1585, 1, 1); jd += 1.0) {
    const DateTime d = ToDate(jd, false);
    EXPECT_EQ(JulianDay(d.year, d.month, d.day), jd) << d.year << "-" << d.month << "-" << d.day;
    // Dates in calendar order have Julian dates in the same order.
    const double day = JulianDay(d.year, d.month, d.day);
    EXPECT_GT(day, previous);
    previous = day;
  }
}

TEST(Calendar, AbsurdInputsGiveNumbers) {
  DateTime d = ToDate(std::nan(""), false);
  EXPECT_EQ(d.year, -4712);
  d = ToDate(1e300, true);  // saturates instead of overflowing
  EXPECT_EQ(d.year, 2147483647);
  EXPECT_TRUE(std::isfinite(JulianDay(2147483647, 2147483647, 2147483647)));
  EXPECT_TRUE(std::isfinite(DateTimeToJD(0, 1, 1, 0, -2147483647 - 1, 0, 2147483647)));
  EXPECT_TRUE(std::isfinite(DateToYearFraction(2000, 2147483647, 1, 0, 0, 0)));
}

TEST(Calendar, YearFraction) {
  EXPECT_DOUBLE_EQ(DateToYearFraction(2001, 1, 1, 0, 0, 0), 2001.0 + 1.0 / 365.0);
  EXPECT_DOUBLE_EQ(DateToYearFraction(2000, 12, 31, 0, 0, 0), 2001.0);
  EXPECT_DOUBLE_EQ(DateToYearFraction(2001, 12, 31, 0, 0, 0), 2002.0);
  EXPECT_DOUBLE_EQ(DateToYearFraction(2001, 3, 1, 12, 0, 0), 2001.0 + 60.5 / 365.0);
  EXPECT_DOUBLE_EQ(DateToYearFraction(2000, 3, 1, 18, 30, 0), 2000.0 + (61.0 + 18.5 / 24.0) / 366.0);
}

TEST(Calendar, LeapYears) {
  struct Case {
    int year;
    bool leap;
  } cases[] = {{1500, true},  {1582, false}, {1583, false}, {1584, true}, {1700, false}, {1900, false},
               {2000, true},  {2001, false}, {2024, true}, {0, true},     {-4, true},
               {-1, false},   {-100, true}};
  for (const Case& c : cases) EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
}

}  // namespace
