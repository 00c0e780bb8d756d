#include "state/helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "state/globals.h"
#include "state/prefs.h"
#include "platform/hooks.h"

namespace {

// Forces the device's date order for the duration of a test.
class DateOrder {
 public:
  explicit DateOrder(bool monthFirst) {
    monthFirst_ = monthFirst;
    platform::SetDateOrderQuery([] { return monthFirst_; });
    dateOrderCache = -1;
  }
  ~DateOrder() {
    platform::SetDateOrderQuery(nullptr);
    dateOrderCache = -1;
  }

 private:
  static inline bool monthFirst_ = false;
};

std::string Fmt(double v, int decimals) {
  char buf[kFormatDoubleSize];
  std::memset(buf, 'x', sizeof buf);
  FormatDouble(buf, v, decimals);
  return buf;
}

}  // namespace

TEST(Ticks, FollowTheInjectedClock) {
  platform::UseManualClock({2024, 5, 6, 7, 8, 9}, 5000);
  EXPECT_EQ(GetTicks(), 5000u);
  EXPECT_EQ(GetSeconds(), 5u);
  EXPECT_EQ(TicksPerSecond(), 1000u);
  TaskDelay(1500);
  EXPECT_EQ(GetTicks(), 6500u);
  TaskDelay(-20);  // a negative delay does not move the clock back
  EXPECT_EQ(GetTicks(), 6500u);

  int y = 0, mo = 0, d = 0, s = 0;
  GetLocalDateTime(&y, &mo, &d, nullptr, nullptr, &s);  // null outputs are skipped
  EXPECT_EQ(y, 2024);
  EXPECT_EQ(mo, 5);
  EXPECT_EQ(d, 6);
  EXPECT_EQ(s, 9);
  platform::ResetClock();
}

// The system clock keeps Universal Time; the local time is the site's, from
// its zone offset (daylight saving included), across days, months and years.
TEST(Ticks, TheLocalTimeIsTheSitesFromTheClocksUniversalTime) {
  struct Case {
    platform::UtcDateTime utc;
    int offset;  // minutes east of Greenwich
    int year, month, day, hour, minute, second;
  };
  const Case cases[] = {
      {{2025, 1, 15, 12, 0, 7}, 60, 2025, 1, 15, 13, 0, 7},       // Paris in winter
      {{2025, 7, 15, 22, 30, 0}, 120, 2025, 7, 16, 0, 30, 0},     // Paris in summer, past midnight
      {{2024, 12, 31, 23, 59, 59}, 60, 2025, 1, 1, 0, 59, 59},    // into the new year
      {{2024, 3, 1, 3, 15, 0}, -300, 2024, 2, 29, 22, 15, 0},     // Boston, back into a leap day
      {{2025, 6, 1, 20, 0, 0}, 345, 2025, 6, 2, 1, 45, 0},        // Kathmandu
      {{2025, 6, 1, 20, 0, 0}, 0, 2025, 6, 1, 20, 0, 0},          // London in winter time
  };
  const int16_t kept = currentLocation.gmtOffset;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    platform::UseManualClock(c.utc);
    currentLocation.gmtOffset = static_cast<int16_t>(c.offset);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    GetLocalDateTime(&y, &mo, &d, &h, &mi, &s);
    EXPECT_EQ(y, c.year);
    EXPECT_EQ(mo, c.month);
    EXPECT_EQ(d, c.day);
    EXPECT_EQ(h, c.hour);
    EXPECT_EQ(mi, c.minute);
    EXPECT_EQ(s, c.second);
  }
  currentLocation.gmtOffset = kept;
  platform::ResetClock();
}

TEST(Dates, FormatFollowsDeviceOrder) {
  char buf[kDateTextSize];
  {
    DateOrder order(false);
    EXPECT_EQ(GetDateFormatOrder(0), 5);
    EXPECT_EQ(GetDateFormatOrder(1), 0);
    FormatDate(buf, 5, 3, 2012);
    EXPECT_STREQ(buf, "05/03/2012");
    FormatDateShort(buf, 5, 3, 2007);
    EXPECT_STREQ(buf, "05/03/07");
  }
  {
    DateOrder order(true);
    EXPECT_EQ(GetDateFormatOrder(0), 2);
    FormatDate(buf, 5, 3, 2012);
    EXPECT_STREQ(buf, "03/05/2012");
    FormatDateShort(buf, 5, 3, 2012);
    EXPECT_STREQ(buf, "03/05/12");
  }
  DateOrder order(false);
  // Any int arguments fit the documented buffer; the sized form cuts.
  FormatDate(buf, INT_MIN, INT_MIN, INT_MIN);
  EXPECT_LT(std::strlen(buf), kDateTextSize);
  char small[6];
  FormatDate(small, sizeof small, 5, 3, 2012);
  EXPECT_STREQ(small, "05/03");
}

TEST(Dates, ParseDateReadsDeviceOrder) {
  int d = -1, m = -1, y = -1;
  {
    DateOrder order(false);
    EXPECT_EQ(ParseDate("05/03/2012", &d, &m, &y), 1);
    EXPECT_EQ(d, 5);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(y, 2012);
  }
  {
    DateOrder order(true);
    EXPECT_EQ(ParseDate("03/05/2012", &d, &m, &y), 1);
    EXPECT_EQ(d, 5);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(y, 2012);
    EXPECT_EQ(ParseDate("", &d, &m, &y), 0);
    EXPECT_EQ(d + m + y, 0);
    EXPECT_EQ(ParseDate(nullptr, &d, &m, &y), 0);
  }
}

TEST(Dates, DaysInMonthAndDayOfWeek) {
  struct Case {
    int year, month, days;
  } cases[] = {{1900, 2, 28}, {2000, 2, 29}, {2023, 2, 28}, {2024, 2, 29}, {1500, 2, 29},
               {2023, 1, 31}, {2023, 4, 30}, {2023, 12, 31}, {2023, 0, 0},  {2023, 13, 0}};
  for (const Case& c : cases) EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;

  // Known weekdays of the Gregorian calendar.
  EXPECT_EQ(DayOfWeek(2000, 1, 1), 6);   // Saturday
  EXPECT_EQ(DayOfWeek(1970, 1, 1), 4);   // Thursday
  EXPECT_EQ(DayOfWeek(2024, 3, 17), 0);  // Sunday
  EXPECT_EQ(DayOfWeek(1969, 7, 20), 0);  // Sunday
  EXPECT_EQ(DayOfWeek(-4713, 1, 1), (DayOfWeek(-4713, 1, 8)));  // before JD 0, still in 0..6
  EXPECT_GE(DayOfWeek(-4713, 1, 1), 0);
}

TEST(Dates, AddMinutesCarriesBothWays) {
  struct Case {
    int y, mo, d, h, mi, delta;
    int ey, emo, ed, eh, emi, leap;
  } cases[] = {
      {2023, 12, 31, 23, 59, 1, 2024, 1, 1, 0, 0, 1},
      {2024, 3, 1, 0, 0, -1, 2024, 2, 29, 23, 59, 1},
      {2023, 3, 1, 0, 0, -1, 2023, 2, 28, 23, 59, 0},
      {2000, 1, 1, 0, 0, -60, 1999, 12, 31, 23, 0, 0},
      {2000, 1, 1, 0, 0, 1440 * 366, 2001, 1, 1, 0, 0, 0},
      {2024, 1, 31, 12, 30, 29 * 1440 + 45, 2024, 2, 29, 13, 15, 1},
      {2010, 6, 15, 10, 0, 0, 2010, 6, 15, 10, 0, 0},
  };
  for (const Case& c : cases) {
    int y = c.y, mo = c.mo, d = c.d, h = c.h, mi = c.mi;
    int leap = AddMinutes(&y, &mo, &d, &h, &mi, c.delta);
    EXPECT_EQ(y, c.ey);
    EXPECT_EQ(mo, c.emo);
    EXPECT_EQ(d, c.ed);
    EXPECT_EQ(h, c.eh);
    EXPECT_EQ(mi, c.emi);
    EXPECT_EQ(leap, c.leap) << c.y << "-" << c.mo << "-" << c.d << " + " << c.delta;
  }
}

namespace {
// The one-day-per-step rule, used as the reference for the fast paths:
// 4 October 1582 is followed by 15 October 1582.
void RefStep(int& y, int& m, int& d, bool forward) {
  const bool reform = y == 1582 && m == 10;
  if (forward && reform && d == 4) {
    d = 15;
  } else if (!forward && reform && d == 15) {
    d = 4;
  } else if (forward) {
    if (++d > DaysInMonth(y, m)) {
      d = 1;
      if (++m > 12) m = 1, ++y;
    }
  } else if (--d < 1) {
    if (--m < 1) m = 12, --y;
    d = DaysInMonth(y, m);
  }
}
}  // namespace

TEST(Dates, AddDaysMatchesSingleSteps) {
  // Valid and invalid starting dates around month ends, leap days and the
  // 1582 calendar reform, against large and small moves both ways.
  struct Start {
    int y, m, d;
  } starts[] = {{2024, 2, 29}, {2023, 12, 31}, {2023, 1, 1},  {1583, 3, 1}, {1582, 10, 1}, {1600, 2, 28}, {1899, 7, 31},
                {2023, 2, 35}, {2023, 4, 0},   {2023, 13, 5}, {2023, 0, 9}, {2023, 6, -40}};
  const int deltas[] = {1, -1, 27, -31, 365, -366, 1461, -1461, 40000, -40000, 146097};
  for (const Start& s : starts) {
    for (int delta : deltas) {
      int ry = s.y, rm = s.m, rd = s.d;
      for (int i = 0; i < std::abs(delta); ++i) RefStep(ry, rm, rd, delta > 0);
      int y = s.y, m = s.m, d = s.d;
      AddDays(&y, &m, &d, delta);
      EXPECT_TRUE(y == ry && m == rm && d == rd)
          << s.y << "-" << s.m << "-" << s.d << " + " << delta << ": got " << y << "-" << m << "-" << d
          << ", want " << ry << "-" << rm << "-" << rd;
    }
  }
  // Back from 1 January gives 31 December of the previous year.
  int y = 2023, m = 1, d = 1;
  EXPECT_EQ(AddDays(&y, &m, &d, -1), 0);
  EXPECT_EQ(y * 10000 + m * 100 + d, 20221231);
  // The whole int range of days ends in time and in range.
  y = 2000, m = 1, d = 1;
  AddDays(&y, &m, &d, INT_MAX);
  EXPECT_GT(y, 5000000);
  EXPECT_GE(d, 1);
  EXPECT_LE(d, DaysInMonth(y, m));
}

// Steps across the Gregorian reform (Julian calendar up to 1582-10-04,
// Gregorian from 1582-10-15), as PyEphem's calendar gives them: 1582 has 355
// days, 1500 and 1400 are Julian leap years, 1584 a Gregorian one.
TEST(Dates, AddDaysStepsOverTheTenDaysOfTheReform) {
  const struct {
    int y, m, d, delta, ey, em, ed;
  } cases[] = {{1582, 10, 4, 1, 1582, 10, 15},   {1582, 10, 15, -1, 1582, 10, 4},  {1582, 1, 1, 365, 1583, 1, 11},
               {1583, 1, 11, -365, 1582, 1, 1},  {1500, 2, 28, 1, 1500, 2, 29},    {1582, 9, 30, 10, 1582, 10, 20},
               {1581, 12, 1, 400, 1583, 1, 15},  {1584, 2, 28, 1, 1584, 2, 29},    {1400, 3, 1, -1, 1400, 2, 29},
               {1582, 10, 31, -30, 1582, 9, 21}};
  for (const auto& c : cases) {
    int y = c.y, m = c.m, d = c.d;
    AddDays(&y, &m, &d, c.delta);
    EXPECT_EQ(y * 10000 + m * 100 + d, c.ey * 10000 + c.em * 100 + c.ed) << c.y << "-" << c.m << "-" << c.d << " + "
                                                                         << c.delta;
  }
}

TEST(Numbers, StrToInt) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"-+7", -7},          {"x1", 0},          {"42abc", 42},         {"+5", 5},
               {"-", 0},             {" 5", 0},          {"+-5", 0},            {"007", 7},
               {"2147483647", INT_MAX}, {"2147483648", INT_MAX}, {"99999999999999999999", INT_MAX},
               {"-2147483648", INT_MIN}, {"-99999999999999999999", INT_MIN}};
  for (const Case& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
  EXPECT_EQ(StrToInt(nullptr), 0);
}

TEST(Numbers, StrToDouble) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"12,5", 12.5}, {"12.5", 12.5}, {" -0.25", -0.25}, {"1e3", 1.0},  {"+3", 3.0},
               {"-.5", -0.5},  {"abc", 0.0},   {"\t7.", 7.0},     {"5.5.5", 5.5}, {"0.000001", 1e-6},
               {"123456789.987654321", 123456789.987654321}, {"0.12345678901234567890123", 0.12345678901234568}};
  // Sums of an integer part and digits / 10^n: within a couple of ulps.
  for (const Case& c : cases) EXPECT_NEAR(StrToDouble(c.text), c.value, std::fabs(c.value) * 1e-15) << c.text;
  EXPECT_EQ(StrToDouble(nullptr), 0.0);
  double big = StrToDouble("-999999999999999999999999999");
  EXPECT_TRUE(std::isfinite(big));
  EXPECT_LT(big, -9e17);
}

TEST(Numbers, FormatDouble) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {1.999, 2, "2.00"},   {-0.5, 0, "-1"},        {1.5, 7, "1.50000000"}, {3.14159, -1, "3.141590"},
      {0.0, 0, "0"},        {0.125, 2, "0.13"},     {-2.25, 1, "-2.3"},     {0.96, 1, "1.0"},
      {12.0, 4, "12.0000"}, {-0.0001, 2, "-0.00"},  {2147483647.5, 0, "2147483648"},
      {NAN, 2, "0.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Fmt(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
  // The largest text fits the documented buffer.
  EXPECT_EQ(Fmt(-1e300, 8), "-9000000000000000000.00000000");
  EXPECT_LT(Fmt(-1e300, 8).size(), kFormatDoubleSize);
  char small[4];
  FormatDouble(small, sizeof small, 123.456, 2);
  EXPECT_STREQ(small, "123");
}

TEST(Numbers, DegToDms) {
  struct Case {
    double value;
    int d, m, s;
  } cases[] = {{10.5, 10, 30, 0}, {10.99999, 11, 0, 0}, {1.2345, 1, 14, 4}, {23.999, 23, 59, 56}, {0.0, 0, 0, 0}};
  for (const Case& c : cases) {
    int d = -1, m = -1, s = -1;
    DegToDms(c.value, &d, &m, &s);
    EXPECT_EQ(d, c.d) << c.value;
    EXPECT_EQ(m, c.m) << c.value;
    EXPECT_EQ(s, c.s) << c.value;
  }
  int d = 0;
  DegToDms(1e300, &d, nullptr, nullptr);  // saturates instead of overflowing
  EXPECT_EQ(d, INT_MAX);
}

TEST(TextSwitch, SetTransparentTextReturnsPrevious) {
  EXPECT_EQ(SetTransparentText(0), 1);
  EXPECT_EQ(transparentText, 0);
  EXPECT_EQ(SetTransparentText(1), 0);
  EXPECT_EQ(NopKeyTest(7), 0);
}
