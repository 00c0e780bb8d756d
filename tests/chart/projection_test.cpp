// The chart plane of the Sky Map and the Horizon View (fixed and floating
// paths), the hour-angle wrap, the view matrices against the double-precision
// astronomy, and the inverse mappings.
#include <cmath>

#include "astro/altaz.h"
#include "astro/fixtrig.h"
#include "astro/precnut.h"
#include "astro/calendar.h"
#include "astro/sidereal.h"
#include "drawing/colors.h"
#include "chart_fixture.h"

using charttest::ChartTest;

namespace {

constexpr double kQ24 = 16777216.0;
// The floating path is single precision: 2000 Q24 units (1.2e-4) covers it.
constexpr int kPlaneTolerance = 2000;
// The fixed path's tangent is a short odd polynomial whose error grows with
// the angle (about 5e-4 at 22.5 degrees): 1e-3 of a unit.
constexpr int kFixedTolerance = 16777;

FixAngle HoursFix(double h) { return static_cast<FixAngle>(h * hourToFix); }
FixAngle DegFix(double d) { return static_cast<FixAngle>(d * degToFix); }

struct Plane {
  int ok;
  int32_t y, x;
};
Plane Fixed(double lstHours, double raHours, double decDeg) {
  Plane p{0, 12345, 54321};
  p.ok = ProjectFixedOfDate(HoursFix(lstHours), HoursFix(raHours), DegFix(decDeg), &p.y, &p.x);
  return p;
}
Plane Float(double lstHours, double raHours, double decDeg) {
  Plane p{0, 12345, 54321};
  p.ok = EqToScreenOfDate(static_cast<float>(lstHours), static_cast<float>(raHours), static_cast<float>(decDeg), &p.y,
                          &p.x);
  return p;
}

}  // namespace

// At latitude 50 with LST 6h: the zenith is (6h, +50); a star of Dec +40.0005
// at lower culmination (RA 18h) sits just above the north horizon; Dec +85 at
// lower culmination is 45 degrees up in the north; Dec +5 on the meridian is
// 45 degrees up in the south.
TEST_F(ChartTest, SkyMapPlaneMatchesTheStereographicValuesOnBothPaths) {
  const double t225 = std::tan(22.5 * M_PI / 180.0) * kQ24;
  struct Case {
    double ra, dec, rotation, y, x;
  } cases[] = {
      {6, 50, 0, 0, 0},                  // zenith at the origin
      {18, 40.0005, 0, kQ24, 0},         // horizon north: Y = 2^24
      {18, 40.0005, -180, -kQ24, 0},     // looking north turns it over
      {18, 85, 0, t225, 0},              // altitude 45 -> tan 22.5
      {6, 5, 0, -t225, 0},               // south, altitude 45
  };
  for (const Case& c : cases) {
    chartRotation = static_cast<float>(c.rotation);
    SetChartRotationFix(static_cast<int>(c.rotation));
    const Plane fixed = Fixed(6, c.ra, c.dec), flt = Float(6, c.ra, c.dec);
    ASSERT_EQ(fixed.ok, 1) << c.ra << " " << c.dec;
    ASSERT_EQ(flt.ok, 1) << c.ra << " " << c.dec;
    EXPECT_NEAR(flt.y, c.y, kPlaneTolerance) << c.ra << " " << c.dec << " rot " << c.rotation;
    EXPECT_NEAR(flt.x, c.x, kPlaneTolerance) << c.ra << " " << c.dec << " rot " << c.rotation;
    EXPECT_NEAR(fixed.y, c.y, kFixedTolerance) << c.ra << " " << c.dec << " rot " << c.rotation;
    EXPECT_NEAR(fixed.x, c.x, kFixedTolerance) << c.ra << " " << c.dec << " rot " << c.rotation;
  }
}

TEST_F(ChartTest, BelowTheHorizonNothingIsWritten) {
  for (const Plane& p : {Fixed(6, 18, 39.9), Float(6, 18, 39.9), Fixed(6, 6, -45)}) {
    EXPECT_EQ(p.ok, 0);
    EXPECT_EQ(p.y, 12345);
    EXPECT_EQ(p.x, 54321);
  }
}

TEST_F(ChartTest, HorizonViewPlaneIsOneUnitPerSixtyFourDegrees) {
  prefs.chartType = chartHorizonView;
  double ra, dec;
  HorToEq(6.0, 64.0 * M_PI / 180.0, 0.00001, &ra, &dec);
  for (const Plane& p : {Fixed(6, ra, dec), Float(6, ra, dec)}) {
    ASSERT_EQ(p.ok, 1);
    EXPECT_NEAR(p.x, kQ24, kPlaneTolerance);
    EXPECT_NEAR(p.y, 0, kPlaneTolerance);
  }
  // Azimuth just west of north wraps to the right end of the 360-degree band.
  HorToEq(6.0, 359.5 * M_PI / 180.0, 10 * M_PI / 180.0, &ra, &dec);
  const Plane p = Fixed(6, ra, dec);
  ASSERT_EQ(p.ok, 1);
  EXPECT_NEAR(p.x, 359.5 / 64.0 * kQ24, kPlaneTolerance * 3);
}

TEST_F(ChartTest, HourAngleWrapsByWholeTurns) {
  // lst - ra = 3/2 pi must project like -pi/2; -pi - 1 like pi - 1 (+2 pi - 2).
  struct Case {
    FixAngle lst, ra, sameLst;
  } cases[] = {{kFixThreeHalfPi, 0, -kFixHalfPi}, {0, 52707179, 52707177}, {3 * kFixFullTurn, 0, 0}};
  for (const Case& c : cases) {
    int32_t y1 = 0, x1 = 0, y2 = 0, x2 = 0;
    const int ok1 = ProjectFixedOfDate(c.lst, c.ra, DegFix(60), &y1, &x1);
    const int ok2 = ProjectFixedOfDate(c.sameLst, 0, DegFix(60), &y2, &x2);
    ASSERT_EQ(ok1, ok2);
    EXPECT_EQ(y1, y2);
    EXPECT_EQ(x1, x2);
  }
}

// The J2000 view matrix turns a catalogue position into the horizontal frame
// of date: its z component is the sine of the altitude computed from the
// precessed place. Tolerance 2e-4: Q24 truncation of the matrix elements plus
// the table sines (1e-5 each) and mean against apparent sidereal time.
TEST_F(ChartTest, ViewMatricesAgreeWithPrecessedAltitude) {
  BuildChartMatrices(2024, 3, 20, 22, 30, 0);
  chartFrame = 1;
  const double jd = DateTimeToJD(2024, 3, 20, 22, 30, 0, 0);
  const double lst = LocalSiderealTime(2024, 3, 20, 22, 30, 0, 10.0, 0);
  struct Star {
    double ra, dec;
  } stars[] = {{18.6156, 38.7837}, {5.9195, 7.4071}, {2.5302, 89.2641}, {14.2610, 19.1824}};
  for (const Star& s : stars) {
    int32_t x, y, z;
    EqToHorFixed(HoursFix(s.ra), DegFix(s.dec), &x, &y, &z);
    double ra = s.ra, dec = s.dec;
    PrecessNutateRADec(jd, &ra, &dec);
    const double alt = AltitudeFromEQ(lst, ra, dec, 50.0);
    EXPECT_NEAR(z / kQ24, std::sin(alt * M_PI / 180.0), 2e-4) << s.ra;
    // A unit vector stays one (within the table sines' 1e-3).
    EXPECT_NEAR(std::sqrt(double(x) * x + double(y) * y + double(z) * z) / kQ24, 1.0, 1e-3);
  }
  // The equatorial frame is the plain unit vector.
  chartFrame = 0;
  int32_t x, y, z;
  EqToHorFixed(HoursFix(6), DegFix(0), &x, &y, &z);
  EXPECT_NEAR(x, kQ24, 20);
  EXPECT_NEAR(y, 0, 20);
  EXPECT_NEAR(z, 0, 20);
}

// The J2000 matrix is the matrix of date after precession and nutation: a
// catalogue place through it lands where its true place of date lands through
// the matrix of date. Tolerance 2e-6: the Q24 rounding of the matrix elements
// (6e-8 each); nutation applied the wrong way round would leave about 1e-4.
TEST_F(ChartTest, J2000MatrixIsTheMatrixOfDateAfterPrecessionAndNutation) {
  BuildChartMatrices(2024, 3, 20, 22, 30, 0);
  const double jd = DateTimeToJD(2024, 3, 20, 22, 30, 0, 0);
  auto apply = [](const int32_t* m, const double e[3], double out[3]) {
    for (int r = 0; r < 3; ++r) out[r] = (m[3 * r] * e[0] + m[3 * r + 1] * e[1] + m[3 * r + 2] * e[2]) / kQ24;
  };
  auto unit = [](double raHours, double decDeg, double e[3]) {
    const double a = raHours * M_PI / 12.0, d = decDeg * M_PI / 180.0;
    e[0] = std::cos(d) * std::sin(a);
    e[1] = std::cos(d) * std::cos(a);
    e[2] = std::sin(d);
  };
  const double stars[][2] = {{18.6156, 38.7837}, {2.5302, 89.2641}, {6.7525, -16.7161}};
  for (const auto& s : stars) {
    double e2000[3], eDate[3], v1[3], v2[3];
    unit(s[0], s[1], e2000);
    double ra = s[0], dec = s[1];
    PrecessNutateRADec(jd, &ra, &dec);
    unit(ra, dec, eDate);
    apply(chartJ2000HorMatrix, e2000, v1);
    apply(chartEqHorMatrix, eDate, v2);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(v1[i], v2[i], 2e-6) << s[0] << " component " << i;
  }
}

TEST_F(ChartTest, SiderealOffsetIsPiMinusLst) {
  // Find the offset from the clock of two moments and check its definition
  // and wrap into [0, 2 pi).
  for (int hour : {0, 7, 13, 21}) {
    BuildChartMatrices(2024, 6, 1, hour, 0, 0);
    const double lst = LocalSiderealTime(2024, 6, 1, hour, 0, 0, 10.0, 0);
    int64_t expect = 52707178 - static_cast<int64_t>(lst * hourToFix);
    if (expect < 0) expect += 105414357;
    EXPECT_EQ(chartLstOffset, expect);
    EXPECT_GE(chartLstOffset, 0);
    EXPECT_LT(chartLstOffset, 105414357);
  }
}

TEST_F(ChartTest, ScreenMappingsInvertTheProjection) {
  chartCentreX = 120;
  chartCentreY = 160;
  chartScaleX = chartScaleY = 65536 * 2;
  // The plane origin is the zenith.
  float az, alt;
  screenScaleInt = 2;  // density-independent input: device / 2
  ScreenToHor(60, 80, &az, &alt);
  screenScaleInt = -1;
  EXPECT_NEAR(alt, 90.0f, 1e-4);
  // A star projected and mapped comes back to its place (one pixel at 128
  // pixels per plane unit is about 0.5 degrees near the horizon).
  chartLst = 6.0f;
  const Plane p = Float(6, 18, 70);  // 30 degrees above the north horizon
  ASSERT_EQ(p.ok, 1);
  float ra, dec;
  ScreenToEq(ChartMapX(p.x), ChartMapY(p.y), &ra, &dec);
  EXPECT_NEAR(dec, 70.0f, 0.8f);
  EXPECT_NEAR(std::fmod(ra + 24.0f, 24.0f), 18.0f, 0.2f);
}

TEST_F(ChartTest, SkyFieldInverseClampsOutsidePointsToTheRim) {
  chartFrame = 0;
  fieldCentreX = 100;
  fieldCentreY = 100;
  fieldScaleX = fieldScaleY = 50;  // pixels for the unit radius
  fieldLonFix = 0;
  fieldLatFix = 0;
  FixAngle ra1, dec1, ra2, dec2;
  ScreenToSkyFixed(100, 50, &ra1, &dec1);   // on the rim, straight up
  ScreenToSkyFixed(100, -200, &ra2, &dec2); // far outside in the same direction
  EXPECT_NEAR(std::abs(dec1), kFixHalfPi, 300000) << dec1;
  EXPECT_NEAR(dec2, dec1, 3000);
  FixAngle raC, decC;
  ScreenToSkyFixed(100, 100, &raC, &decC);  // the centre looks along +y: RA 0h
  EXPECT_NEAR(decC, 0, 3000);
  EXPECT_TRUE(raC < 3000 || raC > 105414357 - 3000) << raC;
}

TEST_F(ChartTest, ProjectObjectListOnTheSkyMapOnlyInvalidates) {
  SelectionRecord rec;
  rec.ra = 5;
  rec.dec = 20;
  rec.viewX = 7;
  chartListProjected = 1;
  ProjectObjectList(&rec, 1);
  EXPECT_EQ(rec.viewX, 7);
  EXPECT_EQ(chartListProjected, 0);
  prefs.chartType = chartEquatorialSky;
  ProjectObjectList(&rec, 1);
  EXPECT_NEAR(rec.viewZ / kQ24, std::sin(20 * M_PI / 180), 1e-4);
}
