
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "state/angleprefs.h"
#include "state/prefs.h"
#include "platform/hooks.h"

namespace {

class AngleTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRa_ = prefs.raFormat;
    savedDec_ = prefs.decFormat;
    platform::SetBoxEcho(false);
    platform::ClearRecordedBoxes();
  }
  void TearDown() override {
    prefs.raFormat = savedRa_;
    prefs.decFormat = savedDec_;
  }
  std::string Hours(int format, double h) {
    prefs.raFormat = format;
    char out[kAngleTextSize];
    return HMSToStr(out, h);
  }
  std::string Degrees(int format, double d) {
    prefs.decFormat = format;
    char out[kAngleTextSize];
    return DegToStr(out, d);
  }
  std::string FixHours(int format, FixAngle v) {
    prefs.raFormat = format;
    char out[kAngleTextSize];
    return HmsFixToStr(out, v);
  }
  std::string FixDegrees(int format, FixAngle v) {
    prefs.decFormat = format;
    char out[kAngleTextSize];
    return DegFixToStr(out, v);
  }

 private:
  int savedRa_ = 0, savedDec_ = 0;
};

constexpr double kFixPerUnit = 292818.0;

TEST_F(AngleTextTest, HoursInEveryForm) {
  struct Case {
    int format;
    double hours;
    const char* want;
  } cases[] = {
      {0, 12.5, "12.5000"},     {1, 12.5, "12:30:00"},   {2, 12.5, "12h30m00"},  {3, 12.5, "12h30.0"},
      {1, 23.99999, "00:00:00"},  // 59.964 s rounds to 60 and carries through to 24 h
      {1, -1.5, "22:30:00"},      {0, -1.5, "22.5000"},    {1, 49.25, "01:15:00"},
      // Format 3 to the nearest tenth of a minute (six seconds).
      {3, 12.0 + 30.0 / 60 + 1.0 / 3600, "12h30.0"},  {3, 12.0 + 30.0 / 60 + 57.0 / 3600, "12h31.0"},
      {3, 12.0 + 30.0 / 60 + 7.0 / 3600, "12h30.1"},  {3, 23.0 + 59.0 / 60 + 57.0 / 3600, "00h00.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hours(c.format, c.hours), c.want) << c.format << " " << c.hours;
  EXPECT_TRUE(platform::RecordedBoxes().empty());
}

TEST_F(AngleTextTest, DegreesInEveryForm) {
  struct Case {
    int format;
    double degrees;
    const char* want;
  } cases[] = {
      {0, -70.75, "-70.7500"},  {1, -70.75, "-70:45:00"}, {2, -70.75, "-70\xB0" "45'00"},
      {3, -70.75, "-70\xB0" "45.0"},
      {1, -0.00001, "-00:00:00"},  // the sign is taken before rounding
      {1, 359.9999, "00:00:00"},   {1, 45.5125, "45:30:45"}, {3, 45.5125, "45\xB0" "30.8"},
      {2, 720.5, "00\xB0" "30'00"},
      // Rounded at the shown precision, never cut: 2.3333 is 2 19' 59.88".
      {2, 2.3333, "02\xB0" "20'00"}, {3, 2.3333, "02\xB0" "20.0"},
      {2, 2.0 + 19.0 / 60 + 59.99 / 3600, "02\xB0" "20'00"}, {3, 2.0 + 19.97 / 60, "02\xB0" "20.0"},
      {3, 2.0 + 19.94 / 60, "02\xB0" "19.9"},  {2, -(59.0 / 60 + 59.6 / 3600), "-01\xB0" "00'00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Degrees(c.format, c.degrees), c.want) << c.format << " " << c.degrees;
}

TEST_F(AngleTextTest, UnknownFormats) {
  // Hours fall back to form 2 and raise one alert per call; degrees to form 1, silently.
  EXPECT_EQ(Hours(7, 12.5), "12h30m00");
  EXPECT_EQ(Hours(-1, 12.5), "12h30m00");
  EXPECT_EQ(FixHours(4, static_cast<FixAngle>(12.5 * kFixPerUnit)), "12h30m00");
  ASSERT_EQ(platform::RecordedBoxes().size(), 3u);
  EXPECT_EQ(platform::RecordedBoxes()[0].text, "HMSToStr Unknown hour format\n");
  EXPECT_EQ(platform::RecordedBoxes()[2].text, "HmsFixToStr Unknown hour format.\n");
  EXPECT_EQ(Degrees(9, -70.75), "-70:45:00");
  EXPECT_EQ(Degrees(-3, -70.75), "-70:45:00");
  EXPECT_EQ(FixDegrees(5, static_cast<FixAngle>(-70.75 * kFixPerUnit)), "-70:45:00");
  EXPECT_EQ(platform::RecordedBoxes().size(), 3u);
  // The printers with a format only report it; the program's forms say it.
  char out[kAngleTextSize];
  EXPECT_EQ(HMSToStr(out, sizeof out, 12.5, 7), 1);
  EXPECT_STREQ(out, "12h30m00");
  EXPECT_EQ(HmsFixToStr(out, sizeof out, static_cast<FixAngle>(12.5 * kFixPerUnit), -1), 1);
  EXPECT_EQ(DegToStr(out, sizeof out, -70.75, 9), 1);
  EXPECT_STREQ(out, "-70:45:00");
  EXPECT_EQ(DegFixToStr(out, sizeof out, static_cast<FixAngle>(-70.75 * kFixPerUnit), 2), 0);
  EXPECT_EQ(HMSToStr(out, sizeof out, 12.5, 3), 0);
  EXPECT_EQ(platform::RecordedBoxes().size(), 3u);
}

TEST_F(AngleTextTest, FixedPointInEveryForm) {
  const FixAngle h = static_cast<FixAngle>(12.5 * kFixPerUnit);
  const FixAngle d = static_cast<FixAngle>(-70.75 * kFixPerUnit);
  const FixAngle almost1 = static_cast<FixAngle>((59.0 / 60 + 58.0 / 3600) * kFixPerUnit);
  struct Case {
    bool degrees;
    int format;
    FixAngle v;
    const char* want;
  } cases[] = {
      {false, 0, h, "12.500"},  {false, 1, h, "12:30:00"}, {false, 2, h, "12h30m00"}, {false, 3, h, "12h30.0"},
      {false, 0, static_cast<FixAngle>(1.05 * kFixPerUnit), "01.050"},
      {true, 0, d, "-70.750"},  {true, 1, d, "-70:45:00"}, {true, 2, d, "-70\xB0" "45'00"},
      {true, 3, d, "-70\xB0" "45.0"},
      {true, 3, almost1, "01\xB0" "00.0"},  // 59.97' rounds into the minute and the degree
      {true, 1, almost1, "00:59:58"},
      {true, 3, static_cast<FixAngle>((2.0 + 19.94 / 60) * kFixPerUnit), "02\xB0" "19.9"},
      {true, 3, static_cast<FixAngle>(-(2.0 + 19.97 / 60) * kFixPerUnit), "-02\xB0" "20.0"},
      {false, 3, static_cast<FixAngle>((5.0 + 12.0 / 60 + 58.0 / 3600) * kFixPerUnit), "05h13.0"},
      {true, 1, static_cast<FixAngle>(361.0 * kFixPerUnit), "01:00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.degrees ? FixDegrees(c.format, c.v) : FixHours(c.format, c.v), c.want) << c.format << " " << c.v;
  }
}

TEST_F(AngleTextTest, DegreesAsHourText) {
  prefs.raFormat = 0;  // not read
  struct Case {
    double degrees;
    const char* want;
  } cases[] = {{-15, "23:00:00"}, {359.99, "23:59:58"}, {187.5, "12:30:00"}, {-1e-300, "00:00:00"}, {735, "01:00:00"}};
  for (const Case& c : cases) {
    char out[kAngleTextSize];
    EXPECT_STREQ(DegToHMSStr(out, c.degrees), c.want) << c.degrees;
  }
}

TEST(ArcMinutesText, RoundedToTheSecondWithCarry) {
  struct Case {
    double arcminutes;
    const char* want;
  } cases[] = {{8.8 / 60, "0'09"},  {59.99 / 60, "1'00"}, {0.5, "0'30"}, {12.5, "12'30"},
               {2.99999, "3'00"},   {0, "0'00"},          {-1, "0'00"},  {NAN, "0'00"}};
  for (const Case& c : cases) {
    char out[kAngleTextSize];
    ArcMinutesToStr(out, sizeof out, c.arcminutes);
    EXPECT_STREQ(out, c.want) << c.arcminutes;
  }
}

TEST_F(AngleTextTest, PrintersStayInsideTheirBuffer) {
  const double values[] = {1e300, -1e300, NAN, INFINITY, -INFINITY, 2147483648.0 * 15, -0.0};
  for (int format = -1; format <= 4; ++format) {
    prefs.raFormat = format;
    prefs.decFormat = format;
    for (double v : values) {
      char out[kAngleTextSize];
      EXPECT_LT(std::strlen(HMSToStr(out, v)), kAngleTextSize);
      EXPECT_LT(std::strlen(DegToStr(out, v)), kAngleTextSize);
      EXPECT_LT(std::strlen(DegToHMSStr(out, v)), kAngleTextSize);
    }
    for (FixAngle v : {INT32_MAX, INT32_MIN, -1, 0}) {
      char out[kAngleTextSize];
      EXPECT_LT(std::strlen(HmsFixToStr(out, v)), kAngleTextSize);
      EXPECT_LT(std::strlen(DegFixToStr(out, v)), kAngleTextSize);
    }
  }
  // The sized forms cut the text and keep bytes past the limit untouched.
  prefs.decFormat = 1;
  char small[8];
  std::memset(small, '#', sizeof small);
  DegToStr(small, 5, -70.75);
  EXPECT_STREQ(small, "-70:");
  EXPECT_EQ(small[5], '#');
}

TEST(AngleParse, Fields) {
  struct Case {
    const char* text;
    int ok, a, b, c;
  } cases[] = {
      {"", 0, 0, 0, 0},
      {"12.5", 0, 12, 0, 0},  // a decimal number
      {"12", 1, 12, 0, 0},
      {"12:30.5", 1, 12, 30, 30},
      {"23h45.0", 1, 23, 45, 0},
      {"12:30.55", 1, 12, 30, 33},  // 0.55 minute
      {"12:30.", 1, 12, 30, 0},
      {"-70\xB0" "45'00", 1, -70, 45, 0},
      {"+05 06 07", 1, 5, 6, 7},
      {"  8:9", 1, 0, 8, 9},
      {"abc", 1, 0, 0, 0},
      {"99999999999999999999:1:2", 1, INT_MAX, 1, 2},  // saturates
      {"-99999999999999999999:1:99999999999999999999", 1, INT_MIN, 1, INT_MAX},
  };
  for (const Case& c : cases) {
    int a = -1, b = -1, d = -1;
    EXPECT_EQ(ParseSexagesimal(c.text, ':', &a, &b, &d), c.ok) << c.text;
    EXPECT_EQ(a, c.a) << c.text;
    EXPECT_EQ(b, c.b) << c.text;
    EXPECT_EQ(d, c.c) << c.text;
  }
  EXPECT_EQ(ParseSexagesimal(nullptr, ':', nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ParseSexagesimal("1:2:3", ':', nullptr, nullptr, nullptr), 1);
}

TEST(AngleParse, HoursAndDegrees) {
  EXPECT_DOUBLE_EQ(HMSStrToHours("5.25"), 5.25);
  EXPECT_DOUBLE_EQ(HMSStrToHours("-0:30:00"), -0.5);
  EXPECT_DOUBLE_EQ(HMSStrToHours("12:30:36"), 12.51);
  EXPECT_DOUBLE_EQ(HMSStrToHours(""), 0.0);
  EXPECT_DOUBLE_EQ(HMSStrToHours(nullptr), 0.0);
  EXPECT_DOUBLE_EQ(DMSStrToDeg("-70\xB0" "45'00"), -70.75);
  EXPECT_DOUBLE_EQ(DMSStrToDeg("-0:30:00"), -0.5);
  EXPECT_DOUBLE_EQ(DMSStrToDeg("-12.25"), -12.25);
  EXPECT_DOUBLE_EQ(HMSStrToDeg("1:30:00"), 22.5);
  EXPECT_DOUBLE_EQ(HMSStrToDeg("1.5"), 22.5);
  EXPECT_TRUE(std::isfinite(DMSStrToDeg("99999999999999999999:99999999999999999999:99999999999")));
}

TEST_F(AngleTextTest, PrintedTextReadsBack) {
  // Forms 1 and 2 keep whole seconds; form 3 keeps tenths of a minute.
  const double angles[] = {-89.99, -70.75, -0.5, 0.0, 12.3456, 45.5125, 179.0};
  for (int format = 1; format <= 3; ++format) {
    double tol = format == 3 ? 6.0 / 3600 : 0.5 / 3600 + 1e-12;
    for (double a : angles) {
      EXPECT_NEAR(DMSStrToDeg(Degrees(format, a).c_str()), a, tol) << format << " " << a;
      double h = std::fabs(a) / 15.0;
      EXPECT_NEAR(HMSStrToHours(Hours(format, h).c_str()), h, tol) << format << " " << h;
    }
  }
}

}  // namespace
