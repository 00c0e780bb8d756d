// Planets by mean elements with perturbations.
#include "astro/planets.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/planettables.h"

namespace {

TEST(PlanetHeliocentric, BadIndexWritesNothing) {
  for (int index : {8, -1, 100}) {
    double pv[6] = {7, 7, 7, 7, 7, 7}, lon = 7, lat = 7, r = 7;
    PlanetHeliocentric(2451545.0, 0.0, index, pv, &lon, &lat, &r);
    for (double x : pv) EXPECT_EQ(x, 7.0);
    EXPECT_EQ(lon, 7.0);
    EXPECT_EQ(lat, 7.0);
    EXPECT_EQ(r, 7.0);
  }
}

TEST(PlanetHeliocentric, TablesCarryThePublishedRows) {
  EXPECT_EQ(kPlanetA[2][0], 1.0000010178);
  EXPECT_EQ(kPlanetDlm[2][0], 100.46645683);
  EXPECT_EQ(kPlanetDlm[2][1], 1295977422.83429);
  EXPECT_EQ(kPlanetDlm[2][2], -2.04411);
  EXPECT_EQ(kPlanetE[2][1], -0.0004203654);
  const double kp0[9] = {69613, 75645, 88306, 59899, 15746, 71087, 142173, 3086, 0};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(kPlanetKp[0][k], kp0[k]);
  EXPECT_EQ(kPlanetCl[7][0], 89948);
  EXPECT_EQ(kPlanetCl[7][1], 2103);
  EXPECT_EQ(kPlanetCl[7][2], 8963);
  const double amas[8] = {6023600.0, 408523.5, 328900.5, 3098710.0, 1047.355, 3498.5, 22869.0, 19314.0};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(kPlanetAmas[k], amas[k]);
}

TEST(PlanetHeliocentric, EarthMoonBarycentreAtJ2000) {
  double lon, lat, r;
  PlanetHeliocentric(2451545.0, 0.0, 2, nullptr, &lon, &lat, &r);
  // The Earth's heliocentric place at J2000.0 (VSOP87: L = 100.3778 deg,
  // R = 0.98333 AU); the barycentre and the mean elements differ by a few
  // arcseconds and some 3e-5 AU.
  EXPECT_NEAR(lon * 180 / M_PI, 100.3778, 0.003);
  EXPECT_NEAR(lat * 180 / M_PI, 0.0, 0.001);
  EXPECT_NEAR(r, 0.98333, 5e-5);
}

TEST(PlanetHeliocentric, TwoPartDatesAndConsistency) {
  for (int p = 0; p < 8; ++p) {
    double a[6], b[6], lon, lat, r;
    PlanetHeliocentric(2451545.0, 10.0, p, a, &lon, &lat, &r);
    PlanetHeliocentric(2451555.0, 0.0, p, b, nullptr, nullptr, nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(a[i], b[i], 1e-13 * (1 + std::fabs(a[i]))) << p;
    // The radius is the length of the position.
    EXPECT_NEAR(std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]), r, 1e-12 * r) << p;
    // Longitude and latitude agree with the position turned back to the ecliptic.
    const double y = a[1] * 0.9174820620691818 + a[2] * 0.3977771559319137;
    const double z = -a[1] * 0.3977771559319137 + a[2] * 0.9174820620691818;
    EXPECT_NEAR(std::remainder(std::atan2(y, a[0]) - lon, 2 * M_PI), 0.0, 1e-12) << p;
    EXPECT_NEAR(std::asin(z / r), lat, 1e-12) << p;
    // The velocity is the Kepler velocity of the osculating ellipse: it
    // leaves out the rates of the periodic terms, which are tiny for the inner
    // planets and reach about 0.5% for the giant planets (terms of a few 1e-4
    // rad with periods of a year or so). Compared with the rate of the
    // position (central difference over +-0.01 day).
    double m[6], n[6];
    PlanetHeliocentric(2451555.0 - 0.01, 0.0, p, m, nullptr, nullptr, nullptr);
    PlanetHeliocentric(2451555.0 + 0.01, 0.0, p, n, nullptr, nullptr, nullptr);
    double diff2 = 0, speed2 = 0;
    for (int i = 0; i < 3; ++i) {
      const double d = (n[i] - m[i]) / 0.02 - b[i + 3];
      diff2 += d * d;
      speed2 += b[i + 3] * b[i + 3];
    }
    EXPECT_LT(std::sqrt(diff2 / speed2), p < 4 ? 2e-4 : 1e-2) << p;
  }
}

TEST(PlanetHeliocentric, LongitudeIsNotReduced) {
  // Over a millennium back the mean longitude of Mercury is a large negative
  // angle; fmod keeps the sign, and the output longitude is left unreduced,
  // so it stays within about one turn of zero but may be negative.
  bool negative = false;
  for (double d = 0; d < 88; d += 4) {
    double lon;
    PlanetHeliocentric(2451545.0 - 365250.0 + d, 0.0, 0, nullptr, &lon, nullptr, nullptr);
    EXPECT_GT(lon, -4 * M_PI);
    EXPECT_LT(lon, 4 * M_PI);
    negative = negative || lon < 0;
  }
  EXPECT_TRUE(negative);
}

}  // namespace
