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
// 20:02:40 UT, totality 18:40:40 to 18:44:32, greatest 18:42:36). The
// partial contacts come from linear interpolation over 0.3 h steps and the
// central ones over 0.03 h steps, so they are good to about a minute.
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
