// Approximate Keplerian planets.
#include "ephem/kepler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "state/observer.h"
#include "ephem/bodydata.h"
#include "ephem/sun.h"
#include "sun_fixture.h"

namespace {

class KeplerApprox : public SunTestBase {
 protected:
  float points[12][3];
  float radec[12][2];
  void Fill() {
    for (auto& p : points) p[0] = p[1] = p[2] = -999.0f;
    for (auto& p : radec) p[0] = p[1] = -999.0f;
  }
};

TEST_F(KeplerApprox, DayNumber) {
  struct Case {
    int y, m, d, h, mi;
    int16_t offset;
    double expected;
  } cases[] = {
      {2000, 1, 1, 12, 0, 0, 0.0},
      {2000, 1, 1, 12, 0, 60, -1.0 / 24.0},
      {2000, 3, 1, 0, 0, 0, 59.5},     // (3 + 9) / 12 = 1
      {2000, 9, 1, 0, 0, 0, 243.5},    // 275 * 9 / 9 = 275
      {2001, 1, 1, 0, 0, 0, 365.5},
      {1999, 12, 31, 0, 0, 0, -1.5},
  };
  for (const Case& c : cases) {
    currentLocation.gmtOffset = c.offset;
    EXPECT_NEAR(KeplerDayNumber(c.y, c.m, c.d, c.h, c.mi), c.expected, 1e-9) << c.y << "-" << c.m;
  }
}

// The approximate planets have no light time, aberration or nutation and
// stay in the J2000.0 frame; in 2000..2004 they agree with the full body
// data within 0.25 deg (precession up to 0.07 deg, aberration 0.006 deg,
// light time, and the elements' own error, largest for Saturn at about
// 0.15 deg).
TEST_F(KeplerApprox, AgreesWithTheBodyData) {
  for (int year = 2000; year <= 2004; year += 2) {
    Fill();
    PlanetKeplerApprox(year, 5, 10, 22, 0, points, radec, 9, 2, 8);
    for (int id = 2; id <= 8; ++id) {
      BodyData d{};
      GetBodyData(&d, id, year, 5, 10, 22, 0, 0);
      SCOPED_TRACE(id);
      EXPECT_NEAR(std::remainder(radec[id][0] - d.ra, 24.0) * 15.0 * std::cos(d.dec * 3.14159265 / 180), 0.0, 0.25);
      EXPECT_NEAR(radec[id][1], d.dec, 0.25);
    }
    double ra, dec;
    ComputeSunPosition(&ra, &dec, year, 5, 10, 22, 0, 0);
    EXPECT_NEAR(std::remainder(radec[0][0] - ra, 24.0) * 15.0, 0.0, 0.1);
    EXPECT_NEAR(radec[0][1], dec, 0.1);
    // Mode 9 writes only the places.
    EXPECT_EQ(points[3][0], -999.0f);
  }
}

TEST_F(KeplerApprox, SunRightAscensionInRangeAllYear) {
  for (int day = 1; day <= 365; day += 2) {
    PlanetKeplerApprox(2023, 1, day, 0, 0, points, radec, 9, 11, 0);
    EXPECT_GE(radec[0][0], 0.0f);
    EXPECT_LT(radec[0][0], 24.0f);
  }
}

TEST_F(KeplerApprox, RangeClampAndModes) {
  // A first body of 0 starts at Mercury, a last of 12 stops at the Earth.
  Fill();
  PlanetKeplerApprox(2010, 7, 4, 3, 30, points, radec, 2, 0, 12);
  EXPECT_EQ(points[0][0], -999.0f);
  EXPECT_EQ(points[1][0], -999.0f);
  EXPECT_EQ(points[11][0], -999.0f);
  EXPECT_EQ(radec[1][0], -999.0f);
  EXPECT_NE(points[2][0], -999.0f);
  // The Earth's place is the Sun's.
  EXPECT_EQ(radec[10][0], radec[0][0]);
  EXPECT_EQ(radec[10][1], radec[0][1]);
  float helio[12][3];
  for (int k = 0; k < 12; ++k)
    for (int j = 0; j < 3; ++j) helio[k][j] = points[k][j];
  // Earth at about 1 AU, Jupiter about 5.
  EXPECT_NEAR(std::hypot(helio[10][0], helio[10][1]), 1.0, 0.02);
  EXPECT_EQ(helio[10][2], 0.0f);
  EXPECT_NEAR(std::hypot(std::hypot(helio[5][0], helio[5][1]), helio[5][2]), 5.2, 0.3);

  // Mode 3: distances from the same coordinates.
  PlanetKeplerApprox(2010, 7, 4, 3, 30, points, radec, 3, 2, 9);
  for (int id = 2; id <= 9; ++id) {
    const double dx = helio[id][0] - helio[10][0], dy = helio[id][1] - helio[10][1], dz = helio[id][2];
    EXPECT_NEAR(points[id][0], std::sqrt(dx * dx + dy * dy + dz * dz), 1e-4 * points[id][0]) << id;
    EXPECT_NEAR(points[id][1], std::hypot(std::hypot(helio[id][0], helio[id][1]), helio[id][2]), 1e-5 * points[id][1]);
    EXPECT_NEAR(points[id][2], std::hypot(helio[10][0], helio[10][1]), 1e-5);
  }

  // Mode 1: the orbit diagram, (-s y, -s x, -s a e) with the body's scale;
  // the Earth's entry is written even for a range without it.
  Fill();
  PlanetKeplerApprox(2010, 7, 4, 3, 30, points, radec, 1, 2, 5);
  EXPECT_NEAR(points[5][0], -14.85f * helio[5][1], 1e-3);
  EXPECT_NEAR(points[5][1], -14.85f * helio[5][0], 1e-3);
  EXPECT_NEAR(points[5][2], -14.85 * 5.2034 * 0.0484, 0.01);
  EXPECT_NEAR(points[10][0], -40.5f * helio[10][1], 1e-3);
  EXPECT_NEAR(points[10][1], -40.5f * helio[10][0], 1e-3);
  EXPECT_EQ(points[10][2], 0.0f);
  EXPECT_EQ(radec[10][0], -999.0f);

  // Mode 2 for 2..4 still writes the Earth's heliocentric entry.
  Fill();
  PlanetKeplerApprox(2010, 7, 4, 3, 30, points, radec, 2, 2, 4);
  EXPECT_EQ(points[10][0], helio[10][0]);
  EXPECT_EQ(points[10][1], helio[10][1]);
  EXPECT_EQ(points[10][2], 0.0f);
  EXPECT_EQ(points[5][0], -999.0f);
}

TEST_F(KeplerApprox, SkyStripPoints) {
  planetSkyViewOriginX = 7;
  planetPageTop = 100;
  Fill();
  PlanetKeplerApprox(2015, 2, 20, 21, 0, points, radec, 0, 2, 9);
  for (int id = 2; id <= 9; ++id) {
    EXPECT_NEAR(points[id][0], 7.0 + std::floor(10.0 * radec[id][0]), 1.0) << id;  // whole pixels
    EXPECT_NEAR(points[id][1], 140.0 - std::floor(radec[id][1]), 1.0) << id;
    EXPECT_EQ(points[id][2], -999.0f);
  }
  planetSkyViewOriginX = 0;
  planetPageTop = 0;
}

}  // namespace
