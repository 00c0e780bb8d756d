/*
 * Checks three chart overlay helpers against fixed values: a polar grid's declination rows for a
 * latitude, a CCD frame's size text from arc minutes, and the J2000 obliquity.
 */
#include <gtest/gtest.h>

#include <string>

#include "chart/overlays.h"

namespace {

TEST(PolarGrid, DeclinationRowsRoundOutwardAndStopAStepShortOfThePoles) {
  struct Case {
    double latitude;
    int top, bottom;
  } cases[] = {{50, 75, -45}, {-50, 45, -75}, {0, 75, -75}, {52.5, 75, -45}, {-80, 15, -75}};
  for (const Case& c : cases) {
    int top = 0, bottom = 0;
    PolarGridRows(c.latitude, 15, &top, &bottom);
    EXPECT_EQ(top, c.top) << c.latitude;
    EXPECT_EQ(bottom, c.bottom) << c.latitude;
  }
}

TEST(CcdFrame, SizeTextsInMinutesOrDegrees) {
  char text[32];
  FormatCcdSize(45.5, text, sizeof text);
  EXPECT_EQ(std::string(text), "45'30''");
  FormatCcdSize(90.25, text, sizeof text);
  EXPECT_EQ(std::string(text), "1\xB0" "30'15''");
  FormatCcdSize(90.9999, text, sizeof text);  // 59.99" carries into the minute
  EXPECT_EQ(std::string(text), "1\xB0" "31'00''");
  // 8.8 arc seconds rounds up to 9.
  FormatCcdSize(8.8 / 60, text, sizeof text);
  EXPECT_EQ(std::string(text), "0'09''");
  // Exactly 60 minutes stays in minutes, not 1 degree.
  FormatCcdSize(60.0, text, sizeof text);
  EXPECT_EQ(std::string(text), "60'00''");
}

TEST(Ecliptic, ObliquityAtJ2000) {
  // 23.43929 degrees, to the precision the constant is given in.
  EXPECT_NEAR(GetObliquityJ2000() * 57.29577951308232, 23.43929, 1e-5);
}

}  // namespace
