// Besselian elements and their polynomials against the published ones.
#include "eclipse/besselian.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ephem/eclipsectx.h"
#include "published.h"

namespace {

class BesselianTest : public ::testing::Test {};

// Tolerances: the series here are truncated VSOP87 / ELP2000-85 against the
// full theories of the published elements, so x, y agree to about 1e-4 Earth
// radii (a few hundred metres), d to a few 1e-4 degree, mu to 1e-3 degree.
void ExpectNearPublished(const BesselianPolynomialSet& fit, const BesselianPolynomialSet& pub) {
  EXPECT_EQ(fit.t0, pub.t0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(fit.x[i], pub.x[i], 5e-4) << "x" << i;
    EXPECT_NEAR(fit.y[i], pub.y[i], 5e-4) << "y" << i;
  }
  EXPECT_NEAR(fit.x[2], pub.x[2], 1e-5);
  EXPECT_NEAR(fit.y[2], pub.y[2], 1e-5);
  EXPECT_NEAR(fit.d[0], pub.d[0], 5e-4);
  EXPECT_NEAR(fit.d[1], pub.d[1], 1e-5);
  EXPECT_NEAR(fit.mu[0], pub.mu[0], 2e-3);
  EXPECT_NEAR(fit.mu[1], pub.mu[1], 1e-4);
  EXPECT_NEAR(fit.l1[0], pub.l1[0], 2e-4);
  // The umbral cone takes the published lunar radius 0.272281.
  EXPECT_NEAR(fit.l2[0], pub.l2[0], 3e-5);
  EXPECT_NEAR(fit.tanF1, pub.tanF1, 2e-7);
  EXPECT_NEAR(fit.tanF2, pub.tanF2, 2e-7);
}

TEST_F(BesselianTest, PolynomialsOf2024April8) {
  BesselianPolynomialSet fit{};
  ASSERT_EQ(BesselianPolynomials(&fit, 2024, 4, 8, 18), 1);
  ExpectNearPublished(fit, Published2024());
  EXPECT_LT(fit.l2[0], 0.0);  // total
}

TEST_F(BesselianTest, PolynomialsOf2017August21) {
  BesselianPolynomialSet fit{};
  ASSERT_EQ(BesselianPolynomials(&fit, 2017, 8, 21, 18), 1);
  ExpectNearPublished(fit, Published2017());
}

TEST_F(BesselianTest, SamplesCarryHoursInTheMinuteAndKeepMuUnwrapped) {
  BesselianSample a{}, b{};
  BesselianElements(&a, 2024, 4, 8, 18, -240, 0);
  BesselianElements(&b, 2024, 4, 8, 14, 0, 0);
  EXPECT_DOUBLE_EQ(a.x, b.x);
  EXPECT_DOUBLE_EQ(a.mu, b.mu);

  // An annular eclipse has a positive l2.
  BesselianPolynomialSet annular{};
  ASSERT_EQ(BesselianPolynomials(&annular, 2024, 10, 2, 19), 1);
  EXPECT_GT(annular.l2[0], 0.0);
  EXPECT_GT(annular.mu[0], -360.0);
  EXPECT_LT(annular.mu[0], 360.0);
  EXPECT_NEAR(annular.mu[1], 15.0, 0.01);
}

// 2025 March 14 total lunar eclipse: greatest eclipse 06:58:43 UT (NASA); the
// least distance of the Moon from the shadow's centre is gamma 0.3485 Earth
// radii, about 0.1 degree. The three-point search is good to a minute.
TEST_F(BesselianTest, GreatestEclipseOfALunarEclipse) {
  double separation = 0.0;
  const double jd = GreatestEclipseTime(2025, 3, 14, 7, 0, 0, &separation);
  const double expected = 2460748.5 + (6 + 58.0 / 60 + 43.0 / 3600) / 24.0;
  EXPECT_NEAR(jd, expected, 1.0 / 1440.0);
  EXPECT_GT(separation, 0.25 * 3600.0);
  EXPECT_LT(separation, 0.35 * 3600.0);
  EXPECT_EQ(ephemPrecisionMode, 0u);
}

}  // namespace
