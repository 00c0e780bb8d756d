// Ground shadow, duration levels and the local eclipse search.
#include "eclipse/shadow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ephem/eclipsectx.h"

namespace {

class ShadowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EclipseResetContext(0);  // long series
  }
};

// A round shadow of radius 50 km moving east: the central phase at distance r
// from the axis lasts D sqrt(1 - (r / 50)^2).
EclipseShadowShape RoundShadow(double duration, double azimuth) {
  const double b2 = 2500.0;
  const double psi = azimuth - 3.14159265358979323846 / 2.0;
  EclipseShadowShape s{};
  s.duration = duration;
  s.sinAz = std::sin(azimuth);
  s.cosAz = std::cos(azimuth);
  s.sinPsi = std::sin(psi);
  s.cosPsi = std::cos(psi);
  s.C = (s.sinPsi * s.sinAz + s.cosPsi * s.cosAz) / b2;
  s.Q1 = 1.0 / b2;
  s.Q2 = 1.0 / b2;
  return s;
}

TEST(ShadowLevels, StepsAndOffsets) {
  EclipseShadowResult r{};
  EclipseShadowLevels(&r, 50.0, 50.0, RoundShadow(100.0, 1.2));
  const int durations[] = {90, 80, 70, 60, 50, 40, 30, 20, 0};
  for (int j = 0; j < kShadowLevels; ++j) {
    EXPECT_EQ(r.levelDuration[j], durations[j]) << j;
    if (durations[j] == 0) continue;
    const double expected = 50.0 * std::sqrt(1.0 - (durations[j] / 100.0) * (durations[j] / 100.0));
    EXPECT_NEAR(r.levelOffset[j], expected, 1.0) << j;
    EXPECT_EQ(r.levelShift[j], 0) << j;
  }

  EclipseShadowLevels(&r, 50.0, 50.0, RoundShadow(30.0, 1.2));  // four levels of 5 s
  EXPECT_EQ(r.levelDuration[0], 25);
  EXPECT_EQ(r.levelDuration[3], 10);
  EXPECT_EQ(r.levelDuration[4], 0);
  EXPECT_EQ(r.levelOffset[4], 0);

  for (int j = 0; j < kShadowLevels; ++j) r.levelDuration[j] = r.levelOffset[j] = r.levelShift[j] = 7;
  EclipseShadowLevels(&r, 50.0, 50.0, RoundShadow(25.0, 1.2));  // too short: the lists come back empty
  for (int j = 0; j < kShadowLevels; ++j) {
    EXPECT_EQ(r.levelDuration[j], 0);
    EXPECT_EQ(r.levelOffset[j], 0);
    EXPECT_EQ(r.levelShift[j], 0);
  }

  // A shape without a real chord ends without looping forever.
  EclipseShadowShape bad = RoundShadow(100.0, 1.2);
  bad.Q1 = NAN;
  EclipseShadowLevels(&r, 50.0, 50.0, bad);
  EXPECT_EQ(r.levelDuration[0], 90);
}

// 2024 April 8 at 18:17:20 UT, near greatest eclipse (NASA: 25.29 N
// 104.15 W, 4m28s, width 197.5 km, Sun altitude 69.8). The context's series
// and its own axis intersection agree with that to a few hundredths of a
// degree and a few seconds.
TEST_F(ShadowTest, GroundShadowNearGreatestEclipse) {
  EclipseShadowResult r{};
  ASSERT_EQ(EclipseGroundShadow(&r, 2024, 4, 8, 18, 17, 20), 1);
  EXPECT_NEAR(r.time, 18.0 + 17.0 / 60 + 20.0 / 3600, 1e-12);
  EXPECT_NEAR(r.pointLatitude, 25.29, 0.1);
  EXPECT_NEAR(r.pointLongitude, 104.15, 0.1);
  EXPECT_NEAR(r.centralDuration, 268.0, 8.0);
  EXPECT_NEAR(r.moonAltitude, 69.8, 0.3);
  EXPECT_GT(r.magnitude, 1.0);
  EXPECT_EQ(r.speed % 10, 0);
  EXPECT_GT(r.speed, 1500);
  EXPECT_LT(r.speed, 3500);
  // halfWidth is the half extent along the parallel (the map draws the path
  // by longitude); its north-south share is the path width.
  EXPECT_NEAR(r.northSouthExtent, 197.5, 12.0);
  EXPECT_NEAR(2.0 * r.halfWidth * std::fabs(std::sin(r.direction / 57.29577951308232)), 197.5, 12.0);
  EXPECT_GE(r.semiMajor, r.semiMinor);
  EXPECT_GT(r.semiMinor, 0);
  EXPECT_GE(r.moonAzimuthHalfTurn, 0);
  EXPECT_LT(r.moonAzimuthHalfTurn, 180);
  EXPECT_GT(r.direction, 0);  // moving north-east
  EXPECT_LT(r.direction, 90);
  // Duration about 268 s: levels every 25 s from 225 down to 50, offsets growing.
  EXPECT_EQ(r.levelDuration[0], 225);
  EXPECT_EQ(r.levelDuration[7], 50);
  EXPECT_EQ(r.levelDuration[8], 0);
  for (int j = 1; j < 8; ++j) EXPECT_GT(r.levelOffset[j], r.levelOffset[j - 1]);

  // An antumbra (annular eclipse) gives positive semi-axes as well.
  EclipseShadowResult annular{};
  ASSERT_EQ(EclipseGroundShadow(&annular, 2024, 10, 2, 18, 45, 0), 1);
  EXPECT_LT(annular.magnitude, 1.0);
  EXPECT_GT(annular.semiMinor, 0);

  // Two hours before the central line begins the axis misses the Earth.
  EclipseShadowResult miss{};
  EXPECT_EQ(EclipseGroundShadow(&miss, 2024, 4, 8, 14, 30, 0), 0);
  EXPECT_NEAR(miss.time, 14.5, 1e-12);
}

// Dallas, 2024 April 8 (NASA local circumstances: partial 17:23:00 to
// 20:02:40 UT, totality 18:40:40 to 18:44:32, greatest 18:42:36, rounded
// to the minute on the published page).
TEST_F(ShadowTest, LocalEclipseAtDallas) {
  EclipseShadowResult r{};
  EXPECT_EQ(FindLocalEclipse(&r, 2024, 4, 8, 18, 30, 32.78, 96.80), 0);
  EXPECT_NEAR(r.greatestTime, 18.0 + 42.6 / 60.0, 1.0 / 60.0);
  EXPECT_GT(r.magnitude, 1.0);
  EXPECT_EQ(r.obscuration, 100);
  EXPECT_NEAR(r.pointLatitude, 32.78, 1e-9);
  EXPECT_NEAR(r.partialStart, 17.0 + 23.0 / 60.0, 2.0 / 60.0);
  EXPECT_NEAR(r.partialEnd, 20.0 + 2.7 / 60.0, 2.0 / 60.0);
  EXPECT_NEAR(r.centralStart, 18.0 + 40.7 / 60.0, 1.0 / 60.0);
  EXPECT_NEAR(r.centralEnd, 18.0 + 44.5 / 60.0, 1.0 / 60.0);
  EXPECT_LT(r.separation, 0.02);
}

// The four contacts at fifteen places inside the paths of totality of three
// eclipses, at sea level. 2017 and 2024: the local circumstances from NASA's
// published Besselian elements (the fixtures of published.h; lunar radius
// 0.272281 for the umbra), solved independently in Python with the observed
// delta T of the day (68.8 s and 69.2 s; the published pages took the
// forecast 70.3 s and 69.1 s); 2026: astronomy-engine 2.1.19's
// SearchLocalSolarEclipse with delta T 69.1 s (it agrees with the Besselian
// solution within 3 s at the other ten places). The Sun and Moon of this
// computation and its delta T leave a few seconds; a short totality must
// not be cut short by the search (Nashville: 114.6 s).
TEST_F(ShadowTest, ContactsAtPlacesInTotality) {
  struct Case {
    int year, month, day;
    double lat, lon;  // west positive
    double contact[4];
    const char* name;
  };
  const Case cases[] = {
      {2017, 8, 21, 36.1627, 86.7816, {16.975217, 18.457344, 18.489165, 19.900596}, "Nashville"},
      {2017, 8, 21, 44.9429, 123.0351, {16.090498, 17.289052, 17.320768, 18.630489}, "Salem"},
      {2017, 8, 21, 42.8666, 106.3131, {16.371860, 17.711119, 17.751547, 19.157015}, "Casper"},
      {2017, 8, 21, 37.7273, 89.2168, {16.873820, 18.334986, 18.378686, 19.791075}, "Carbondale"},
      {2017, 8, 21, 34.0007, 81.0348, {17.218725, 18.697455, 18.739005, 20.105556}, "Columbia"},
      {2024, 4, 8, 23.2494, 106.4111, {16.857932, 18.125306, 18.196841, 19.536741}, "Mazatlan"},
      {2024, 4, 8, 32.7767, 96.7970, {17.388513, 18.678654, 18.742952, 20.044811}, "Dallas"},
      {2024, 4, 8, 39.7684, 86.1581, {17.842818, 19.101155, 19.164882, 20.386907}, "Indianapolis"},
      {2024, 4, 8, 41.4993, 81.6944, {17.989554, 19.229346, 19.292933, 20.483242}, "Cleveland"},
      {2024, 4, 8, 44.4759, 73.2121, {18.237549, 19.435528, 19.489644, 20.622334}, "Burlington"},
      {2026, 8, 12, 64.1466, 21.9426, {16.786681, 17.803584, 17.821213, 18.793059}, "Reykjavik"},
      {2026, 8, 12, 43.3614, 5.8494, {17.522087, 18.450487, 18.481323, 19.350526}, "Oviedo"},
      {2026, 8, 12, 42.3439, 3.6969, {17.555862, 18.472597, 18.502177, 19.361241}, "Burgos"},
      {2026, 8, 12, 42.5987, 5.5671, {17.545481, 18.471224, 18.501200, 19.367693}, "Leon"},
      {2026, 8, 12, 41.7665, 2.4790, {17.573892, 18.483979, 18.513026, 19.366343}, "Soria"},
  };
  constexpr double kSecond = 1.0 / 3600.0;
  for (const Case& c : cases) {
    // The search starts from the minute the form hands it (the list's
    // greatest eclipse, a few minutes off the local one).
    const double mid = 0.5 * (c.contact[1] + c.contact[2]) - 0.05;
    const int hour = static_cast<int>(mid), minute = static_cast<int>((mid - hour) * 60.0);
    EclipseShadowResult r{};
    ASSERT_EQ(FindLocalEclipse(&r, c.year, c.month, c.day, hour, minute, c.lat, c.lon), 0) << c.name;
    EXPECT_NEAR(r.partialStart, c.contact[0], 6 * kSecond) << c.name;
    EXPECT_NEAR(r.centralStart, c.contact[1], 6 * kSecond) << c.name;
    EXPECT_NEAR(r.centralEnd, c.contact[2], 6 * kSecond) << c.name;
    EXPECT_NEAR(r.partialEnd, c.contact[3], 6 * kSecond) << c.name;
  }
}

// New York saw a partial eclipse of magnitude 0.9: obscuration about 90 %,
// no central phase.
TEST_F(ShadowTest, PartialAndNoEclipse) {
  EclipseShadowResult r{};
  FindLocalEclipse(&r, 2024, 4, 8, 19, 0, 40.71, 74.01);
  EXPECT_GT(r.magnitude, 0.85);
  EXPECT_LT(r.magnitude, 1.0);
  EXPECT_NEAR(r.obscuration, 90, 3);
  EXPECT_EQ(r.centralStart, -1.0);
  EXPECT_LT(r.partialStart, r.greatestTime);
  EXPECT_GT(r.partialEnd, r.greatestTime);

  // No eclipse at all two weeks later.
  EclipseShadowResult none{};
  EXPECT_EQ(FindLocalEclipse(&none, 2024, 4, 22, 18, 0, 32.78, 96.80), 1);  // the caller says "No Eclipse found!"
  EXPECT_LT(none.magnitude, 0.0);
  EXPECT_TRUE(std::isnan(none.partialStart));
  EXPECT_EQ(none.centralStart, -1.0);
}

}  // namespace
