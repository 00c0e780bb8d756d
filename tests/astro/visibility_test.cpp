// Telescope limiting magnitude and object visibility.
#include "astro/visibility.h"

#include <gtest/gtest.h>

#include <cmath>

#include "state/getters.h"
#include "state/observer.h"
#include "state/prefs.h"

namespace {

class VisibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLoc_ = currentLocation;
    savedPrefs_ = prefs;
  }
  void TearDown() override {
    currentLocation = savedLoc_;
    prefs = savedPrefs_;
  }

 private:
  CurrentLocationRecord savedLoc_;
  PrefsBlock savedPrefs_;
};

TEST(Visibility, TelescopeLimits) {
  double lim;
  int mag;
  TelescopeLimits(200.0, &lim, &mag);
  EXPECT_NEAR(lim, 2.5 * std::log10(40000.0) + 3.7, 1e-12);
  EXPECT_NEAR(lim, 15.21, 0.005);
  EXPECT_EQ(mag, 27);  // 200 mm = 7.87 in x 3.375
}

TEST(Visibility, ContrastThresholdTable) {
  // On a table node: background 20, size 10^0.9859.
  EXPECT_NEAR(ContrastThreshold(std::pow(10.0, 0.9859), 20.0), std::pow(10.0, 0.206), 1e-9);
  // Between columns and rows: linear in both.
  const double mid = 0.5 * (0.206 + -0.321);
  EXPECT_NEAR(std::log10(ContrastThreshold(std::pow(10.0, 0.5 * (0.9859 + 1.2601)), 20.0)), mid, 1e-9);
  EXPECT_NEAR(std::log10(ContrastThreshold(std::pow(10.0, 0.9859), 20.5)), 0.5 * (0.206 + 0.346695), 1e-9);
  // Beyond 27 the rows 26 and 27 are extrapolated: row 27 + 3 x difference at 30.
  EXPECT_NEAR(std::log10(ContrastThreshold(std::pow(10.0, 0.9859), 30.0)), 2.132 + 3 * (2.132 - 1.699), 1e-9);
  // Below 4 the row of 4; below the first column the first value; beyond the
  // last column the last two are extrapolated.
  EXPECT_NEAR(std::log10(ContrastThreshold(std::pow(10.0, 0.9859), 1.0)), -2.336825, 1e-9);
  EXPECT_NEAR(std::log10(ContrastThreshold(0.1, 20.0)), 2.676, 1e-9);
  EXPECT_NEAR(std::log10(ContrastThreshold(std::pow(10.0, 3.0), 20.0)),
              -1.362 + (3.0 - 2.5563) * (-1.362 + 1.137) / (2.5563 - 2.0828), 1e-9);
  // The result is kept within 10^+-37.
  EXPECT_LE(ContrastThreshold(1.0, 1e6), 1e37);
}

TEST(Visibility, OptimumApparentSize) {
  EXPECT_NEAR(OptimumApparentSize(2.0), std::pow(10.0, 0.97), 1e-9);
  EXPECT_NEAR(OptimumApparentSize(20.0), std::pow(10.0, 1.62), 1e-9);
  EXPECT_NEAR(OptimumApparentSize(19.5), std::pow(10.0, 1.555), 1e-9);
  EXPECT_NEAR(OptimumApparentSize(28.0), std::pow(10.0, 2.18), 1e-9);
  EXPECT_EQ(OptimumApparentSize(40.0), 360.0);  // never above 360 arcminutes
  EXPECT_EQ(OptimumApparentSize(1000.0), 360.0);
}

TEST_F(VisibilityTest, EyepieceRangeByAgeAndSite) {
  // 200 mm f/5 at magnitude 8, 10' x 5', sky 22. The best magnification is
  // clamped into the eyepiece range, so a huge object shows the lowest and a
  // tiny one the highest magnification.
  struct Case {
    int age, site;
    int lowest, highest;
  };
  const Case cases[] = {{0, 3, 33, 200},   // 30 mm, 5 mm
                        {0, 0, 33, 142},   // bright town: 7 mm
                        {2, 3, 40, 200},   // 5 mm pupil: 25 mm
                        {4, 3, 50, 200}};  // 4 mm pupil: 20 mm
  for (const Case& c : cases) {
    prefs.observerAge = c.age;
    currentLocation.siteCondition = static_cast<int16_t>(c.site);
    int mag;
    double margin;
    ObjectVisibility(200.0, 1000.0, 22.0, 3.0, 300.0, 300.0, &mag, &margin);
    EXPECT_EQ(mag, c.lowest) << c.age << " " << c.site;
    ObjectVisibility(200.0, 1000.0, 22.0, 8.0, 0.05, 0.05, &mag, &margin);
    EXPECT_EQ(mag, c.highest) << c.age << " " << c.site;
  }
  // A long focal ratio caps the longest eyepiece at 50 mm (f/10 x 6 mm = 60).
  prefs.observerAge = 0;
  currentLocation.siteCondition = 3;
  int mag;
  double margin;
  ObjectVisibility(200.0, 2000.0, 22.0, 3.0, 300.0, 300.0, &mag, &margin);
  EXPECT_EQ(mag, 40);
}

TEST_F(VisibilityTest, MarginAndLimits) {
  prefs.observerAge = 1;
  currentLocation.siteCondition = 3;
  int mag = -1;
  double margin = -1;
  // M 57 in a 200 mm f/5: bright, small, well above threshold.
  ObjectVisibility(200.0, 1000.0, 22.0, 8.8, 1.4, 1.0, &mag, &margin);
  EXPECT_GT(margin, 0.0);
  EXPECT_GE(mag, 33);
  EXPECT_LE(mag, 200);
  // A circular object given with size2 = 0 equals the one with both sizes.
  int m1, m2;
  double g1, g2;
  ObjectVisibility(200.0, 1000.0, 22.0, 9.0, 4.0, 0.0, &m1, &g1);
  ObjectVisibility(200.0, 1000.0, 22.0, 9.0, 4.0, 4.0, &m2, &g2);
  EXPECT_EQ(m1, m2);
  EXPECT_EQ(g1, g2);
  // No size: 0 and 0.0.
  ObjectVisibility(200.0, 1000.0, 22.0, 9.0, 0.0, 4.0, &mag, &margin);
  EXPECT_EQ(mag, 0);
  EXPECT_EQ(margin, 0.0);
  // Fainter than the limit (15.21): 0 and a margin of 0.0, never positive.
  margin = 5.0;
  ObjectVisibility(200.0, 1000.0, 22.0, 15.3, 1.0, 1.0, &mag, &margin);
  EXPECT_EQ(mag, 0);
  EXPECT_EQ(margin, 0.0);
  // Exactly at the limit it is evaluated.
  double lim;
  int tmp;
  TelescopeLimits(200.0, &lim, &tmp);
  ObjectVisibility(200.0, 1000.0, 22.0, lim, 1.0, 1.0, &mag, &margin);
  EXPECT_GT(mag, 0);
  EXPECT_NE(margin, 0.0);
  // No telescope described: nothing to judge, no division by zero.
  ObjectVisibility(0.0, 1000.0, 22.0, 9.0, 4.0, 4.0, &mag, &margin);
  EXPECT_EQ(mag, 0);
  EXPECT_EQ(margin, 0.0);
  // Focal ratio below 1: eyepieces of at least 1 mm.
  ObjectVisibility(200.0, 100.0, 22.0, 9.0, 4.0, 4.0, &mag, &margin);
  EXPECT_TRUE(std::isfinite(margin));
}

// The smaller the object, the higher its best magnification, down to sizes
// no record should hold (a damaged one, 1e-9'): those ask for more than an
// int holds and get the highest, as 1e-6' does.
TEST(Visibility, BestMagnificationRisesAsTheSizeShrinks) {
  const double sizes[] = {600.0, 60.0, 10.0, 1.0, 0.1, 0.02, 1e-3, 1e-6, 1e-9, 1e-30};
  constexpr int kLowest = 33, kHighest = 200;
  int previous = 0;
  for (const double size : sizes) {
    SCOPED_TRACE(size);
    int best = -1;
    double logThreshold = 0.0;
    BestMagnification(22.0, size, 200.0, kLowest, kHighest, &best, &logThreshold);
    EXPECT_GE(best, kLowest);
    EXPECT_LE(best, kHighest);
    EXPECT_GE(best, previous);
    EXPECT_TRUE(std::isfinite(logThreshold));
    previous = best;
  }
  EXPECT_EQ(previous, kHighest);
  int best = -1;
  double logThreshold = 0.0;
  BestMagnification(22.0, 1e-6, 200.0, kLowest, kHighest, &best, &logThreshold);
  EXPECT_EQ(best, kHighest);
  BestMagnification(22.0, 600.0, 200.0, kLowest, kHighest, &best, &logThreshold);
  EXPECT_EQ(best, kLowest);
}

TEST_F(VisibilityTest, PreferenceGetters) {
  struct Case {
    int diameter, ratio, aperture, focal;
  };
  const Case cases[] = {{8, 6, 166, 1660}, {0, 0, 50, 200}, {18, 11, 762, 11430}, {14, 0, 368, 1472}, {19, 11, 19, 285}, {254, 63, 254, 1600}};
  for (const Case& c : cases) {
    prefs.scopeDiameter = c.diameter;
    prefs.scopeFRatio = c.ratio;
    EXPECT_EQ(GetApertureMm(), c.aperture);
    EXPECT_EQ(GetFocalLengthMm(), c.focal);
  }
  const int sky[5] = {14, 19, 22, 24, 29};
  for (int i = 0; i < 5; ++i) {
    currentLocation.siteCondition = static_cast<int16_t>(i);
    EXPECT_EQ(GetSkyConditionValue(), sky[i]);
  }
}

}  // namespace
