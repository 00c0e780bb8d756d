// Sky brightness and the naked-eye limiting magnitude.
#include "astro/skybright.h"

#include <gtest/gtest.h>

#include <cmath>

#include "state/observer.h"
#include "state/prefs.h"

namespace {

TEST(AngularSeparation, ExactAndSmallAngles) {
  // Meeus Example 17.a: Arcturus and Spica, 32.7930 degrees (printed to 1e-4).
  double d = AngularSeparation(14 + 15 / 60.0 + 39.7 / 3600, 19 + 10 / 60.0 + 57 / 3600.0,
                               13 + 25 / 60.0 + 11.6 / 3600, -(11 + 9 / 60.0 + 41 / 3600.0));
  EXPECT_NEAR(d * 180 / M_PI, 32.7930, 1e-4);
  EXPECT_NEAR(AngularSeparation(0, 90, 7.3, 30), 60 * M_PI / 180, 1e-12);
  // Half an arcsecond apart: the small-angle form, not the noisy arccos.
  const double sep = 0.5 / 3600;
  EXPECT_NEAR(AngularSeparation(3, 20, 3, 20 + sep), sep * M_PI / 180, 1e-15);
  EXPECT_EQ(AngularSeparation(3, 20, 3, 20), 0.0);
  // Either side of 0 h: 0.1 s of time apart at dec 0, not a full turn.
  EXPECT_NEAR(AngularSeparation(24.0 - 0.05 / 3600, 0, 0.05 / 3600, 0), 0.1 * 15 / 3600 * M_PI / 180, 1e-10);
}

TEST(LowPrecision, SunAtJ2000AndMoonDistance) {
  double ra, dec;
  LowPrecisionRaDec(2451545.0, &ra, &dec);
  // The almanac formula is good to about 0.01 degree; the values are its own.
  EXPECT_NEAR(ra, 18.752, 0.001);
  EXPECT_NEAR(dec, -23.033, 0.001);
  double mra, mdec, dist;
  LowPrecisionRaDecDist(2451545.0, 6.0, 45.0, &mra, &mdec, &dist);
  EXPECT_GT(dist, 55.0);  // 56 to 64 Earth radii from a site on the surface
  EXPECT_LT(dist, 65.0);
  EXPECT_GE(mra, 0.0);
  EXPECT_LT(mra, 24.0);
}

class SkyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLoc_ = currentLocation;
    savedPrefs_ = prefs;
    SetLocationLatitude(45.0f);
    currentLocation.longitude = -7.0f;
    currentLocation.gmtOffset = 0;
    currentLocation.height = 500;
    currentLocation.temperature = 10;
    currentLocation.humidity = 50;
    currentLocation.siteCondition = 4;
    prefs.observerAge = 2;
    prefs.observerExperience = 1;
    prefs.observerVision = 8;
  }
  void TearDown() override {
    currentLocation = savedLoc_;
    prefs = savedPrefs_;
  }

 private:
  CurrentLocationRecord savedLoc_;
  PrefsBlock savedPrefs_;
};

TEST_F(SkyTest, DarkNightNewMoonAndDay) {
  SkyBrightnessRecord r;
  // 2000 Jan 6, 23:00 UT: new Moon (18:14 UT), Sun and Moon far below.
  SkyBrightnessLimit(&r, 2000, 1, 6, 23, 0);
  EXPECT_EQ(r.objectAltitude, 89.0);
  EXPECT_EQ(r.objectAzimuth, 180.0);
  EXPECT_EQ(r.second, 0);
  EXPECT_DOUBLE_EQ(r.acuity, 1.0);
  EXPECT_EQ(r.age, 35.0);
  EXPECT_EQ(r.experience, 5.0);
  EXPECT_LT(r.moonFraction, 0.01);
  EXPECT_EQ(r.moonMagnitude, 50.0);
  EXPECT_EQ(r.sunMagnitude, 50.0);
  EXPECT_EQ(r.moonSkyBrightness, -512.0);
  EXPECT_EQ(r.moonSkyBrightnessNl, -512.0);
  EXPECT_GT(r.skyBrightness, 20.5);  // the model's dark night sky: about 21 mag/arcsec^2
  EXPECT_LT(r.skyBrightness, 22.5);
  EXPECT_GT(r.visualLimit, 5.5);
  EXPECT_LT(r.visualLimit, 7.5);
  EXPECT_GT(r.extinctionCoefficient, 0.1);
  EXPECT_LT(r.extinctionCoefficient, 0.5);
  EXPECT_GT(r.visualLimitError, 0.16);
  // Every rounded field is a whole number of hundredths.
  for (double v : {r.extinctionCoefficient, r.objectExtinction, r.skyBrightness, r.skyBrightnessNl}) {
    EXPECT_NEAR(v * 100, std::round(v * 100), 1e-6) << v;
  }

  // Noon: the Sun is up and the sky is bright.
  SkyBrightnessLimit(&r, 2000, 6, 21, 12, 30);
  // -26.74 above the air, dimmed by the extinction toward the Sun.
  EXPECT_GT(r.sunMagnitude, -26.74);
  EXPECT_LT(r.sunMagnitude, -26.74 + 2 * r.extinctionCoefficient);
  EXPECT_GT(r.skyBrightnessNl, 1e6);
  EXPECT_LT(r.visualLimit, 0.0);
}

TEST_F(SkyTest, FullMoonUp) {
  SkyBrightnessRecord r;
  // 2000 Jan 21, 0:00 UT: full Moon (4:40 UT) high in the sky.
  SkyBrightnessLimit(&r, 2000, 1, 21, 0, 0);
  EXPECT_GT(r.moonFraction, 0.99);
  EXPECT_NEAR(r.moonMagnitude, -12.6, 0.4);
  EXPECT_GT(r.moonSkyBrightnessNl, 0.0);
  EXPECT_NEAR(r.moonSkyBrightness, 27.78151 - 1.0857362486075433 * std::log(3.8022813688212924 * r.moonSkyBrightnessNl),
              0.006);
  SkyBrightnessRecord dark;
  SkyBrightnessLimit(&dark, 2000, 1, 6, 23, 0);
  EXPECT_LT(r.visualLimit, dark.visualLimit - 1.0);
}

TEST_F(SkyTest, SitePenaltyExperienceAndHumidity) {
  SkyBrightnessRecord a, b;
  SkyBrightnessLimit(&a, 2010, 3, 15, 2, 0);
  currentLocation.siteCondition = 0;  // "Bright town"
  SkyBrightnessLimit(&b, 2010, 3, 15, 2, 0);
  EXPECT_NEAR(a.visualLimit - b.visualLimit, std::pow(std::log10(17.0), 10) - std::pow(std::log10(2.0), 10), 1e-9);
  EXPECT_NEAR(std::pow(std::log10(17.0), 10), 7.95, 0.01);

  currentLocation.siteCondition = 4;
  double limit[3];
  for (int e = 0; e < 3; ++e) {
    prefs.observerExperience = e;
    SkyBrightnessLimit(&a, 2010, 3, 15, 2, 0);
    limit[e] = a.visualLimit;
  }
  EXPECT_NEAR(limit[1] - limit[0], 0.8, 0.0101);  // -0.96, -0.16, +0.64
  EXPECT_NEAR(limit[2] - limit[1], 0.8, 0.0101);

  // 100 % humidity and absurd temperatures stay finite.
  currentLocation.humidity = 100;
  currentLocation.temperature = 300;
  SkyBrightnessLimit(&a, 2010, 3, 15, 2, 0);
  EXPECT_EQ(a.humidity, 99.0);
  EXPECT_EQ(a.temperature, 60.0);
  EXPECT_TRUE(std::isfinite(a.visualLimit));
  EXPECT_TRUE(std::isfinite(a.extinctionCoefficient));
}

}  // namespace
