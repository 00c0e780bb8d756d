// Rise, transit and set.
#include "astro/riseset.h"

#include <gtest/gtest.h>

#include <cmath>

#include "state/globals.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "astro/sidereal.h"

namespace {

class RiseSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLoc_ = currentLocation;
    SetLocationLatitude(42.3333f);
    currentLocation.longitude = 71.0833f;  // Boston, west positive
    currentLocation.gmtOffset = 0;
    currentLocation.height = 0;
  }
  void TearDown() override {
    currentLocation = savedLoc_;
  }

 private:
  CurrentLocationRecord savedLoc_;
};

TEST_F(RiseSetTest, MeeusExample15a) {
  double rise, transit, set;
  EXPECT_EQ(RiseTransitSet(1988, 3, 20, 0, 0, 0, 2.712014, 18.04761, 2.782086, 18.44092, 2.852136, 18.82742,
                           -0.5667, &rise, &transit, &set),
            1);
  // Meeus: 12h25m, 19h41m, 2h55m (0.51766, 0.81980, 0.12130 day); the mean
  // instead of the apparent sidereal time shifts them by about 1 s.
  EXPECT_NEAR(rise, 12.4238, 0.001);
  EXPECT_NEAR(transit, 19.6751, 0.001);
  EXPECT_NEAR(set, 2.9111, 0.001);

  EXPECT_EQ(RiseTransitSet(1988, 3, 20, 0, 0, 0, 19.9, 10, 20.0, 10, 20.1, 10, -0.5667, &rise, &transit, &set), 1);
  EXPECT_NEAR(rise, 6.2295, 0.001);
  EXPECT_NEAR(transit, 12.9080, 0.001);
  EXPECT_NEAR(set, 19.5864, 0.001);
  EXPECT_LT(rise, transit);
  EXPECT_LT(transit, set);
}

TEST_F(RiseSetTest, CircumpolarAndNeverRising) {
  struct Case {
    double dec;
    int rtsResult;
    double rise, set;
  };
  // The flags of a day above or below the altitude stay; the transit (above
  // or below the horizon) is still the day's.
  const Case cases[] = {{80.0, 0, 0.0, 23.99}, {-80.0, 1, 0.0, 0.0}};
  for (const Case& c : cases) {
    double rise = -1, transit = -1, set = -1;
    EXPECT_EQ(RiseTransitSet(2020, 5, 5, 0, 0, 0, 3.0, c.dec, 3.1, c.dec, 3.2, c.dec, -0.8333, &rise, &transit, &set),
              c.rtsResult);
    EXPECT_EQ(rise, c.rise);
    EXPECT_EQ(set, c.set);
    double qr, qt, qs;
    // The fixed-place transit of the right ascension at that instant (it
    // counts sidereal hours as solar ones: 0.013 h apart here).
    QuickRiseSet(2020, 5, 5, 0, 0, 71.0833, 0, 0, -0.8333, 3.1 + 0.1 * transit / 24.0, 0.0, &qr, &qt, &qs);
    EXPECT_NEAR(transit, qt, 0.03);
    EXPECT_EQ(QuickRiseSet(2020, 5, 5, 0, 0, 71.0833, 0, 0, -0.8333, 3.0, c.dec, &rise, &transit, &set), 0);
    EXPECT_EQ(rise, 0.0);
    EXPECT_EQ(set, c.set);
    if (c.rtsResult == 0) {
      EXPECT_GT(transit, 0.0);  // the computed transit
      EXPECT_LT(transit, 24.0);
    } else {
      EXPECT_EQ(transit, 0.0);
    }
  }
}

TEST_F(RiseSetTest, EventOfTheRequestedDayOrNone) {
  // A body whose hour angle runs faster than the Sun's (a star) transits
  // twice in some days: the first one is given. One that lags (a Moon-like
  // motion of 0.9 h a day) skips a transit once a month: none that day.
  double rise, transit, set;
  currentLocation.longitude = 0.0f;
  // Transits near 0:01 and 23:57 of the day: the first.
  const double S = LocalSiderealTime(2020, 5, 5, 0, 0, 0, 0.0, 0);
  const double ra = S + 0.02;
  RiseTransitSet(2020, 5, 5, 0, 0, 0, ra, 20.0, ra, 20.0, ra, 20.0, -0.5667, &rise, &transit, &set);
  EXPECT_NEAR(transit, 0.02, 0.002);
  // Transits at -0.3 h and 24.6 h: none that day, and the rise and set of the
  // day are still found.
  const double lag = S - 0.3;
  RiseTransitSet(2020, 5, 5, 0, 0, 0, lag - 0.9, 20.0, lag, 20.0, lag + 0.9, 20.0, -0.5667, &rise, &transit, &set);
  EXPECT_EQ(transit, kNoEventThatDay);
  EXPECT_GT(rise, 12.0);
  EXPECT_LT(set, 12.0);
  EXPECT_GT(set, 0.0);
}

TEST_F(RiseSetTest, RetrogradeThroughZeroHours) {
  // A planet moving backwards across 0 h (0.05, 23.98, 23.91 h): its
  // events stay within minutes of those of a fixed place, not hours away.
  for (float lon : {-150.0f, 0.0f, 71.0833f}) {
    currentLocation.longitude = lon;
    double rise, transit, set, qr, qt, qs;
    EXPECT_EQ(RiseTransitSet(2020, 9, 5, 0, 0, 0, 0.05, 5.0, 23.98, 4.6, 23.91, 4.2, -0.5667, &rise, &transit, &set),
              1);
    QuickRiseSet(2020, 9, 5, 0, 0, lon, 0, 0, -0.5667 + 0.61, 23.98, 4.6, &qr, &qt, &qs);
    EXPECT_NEAR(std::fmod(transit - qt + 36.0, 24.0) - 12.0, 0.0, 0.1) << lon;
    EXPECT_NEAR(std::fmod(rise - qr + 36.0, 24.0) - 12.0, 0.0, 0.15) << lon;
    EXPECT_NEAR(std::fmod(set - qs + 36.0, 24.0) - 12.0, 0.0, 0.15) << lon;
  }
}

TEST_F(RiseSetTest, RightAscensionAcrossZeroHours) {
  // The Sun near the March equinox: 23.93 h, 23.99 h, 0.05 h.
  for (float lon : {-150.0f, -20.0f, 71.0833f, 170.0f}) {
    currentLocation.longitude = lon;
    double rise, transit, set;
    RiseTransitSet(2021, 3, 20, 0, 0, 0, 23.93, -0.4, 23.99, 0.0, 0.05, 0.4, -0.8333, &rise, &transit, &set);
    EXPECT_GE(transit, 0.0) << lon;
    EXPECT_LT(transit, 24.0) << lon;
    // Mean sun transits near 12 h local mean time, +- the equation of time.
    double lmt = std::fmod(transit - lon / 15.0 + 48.0, 24.0);
    EXPECT_NEAR(lmt, 12.12, 0.1) << lon;
  }
}

TEST_F(RiseSetTest, QuickRiseSetDipLongitudeAndWrap) {
  double r0, t0, s0, r1, t1, s1;
  QuickRiseSet(2022, 7, 1, 0, 0, 71.0833, -240, 0, -0.5667, 10.0, 15.0, &r0, &t0, &s0);
  QuickRiseSet(2022, 7, 1, 0, 0, 71.0833, -240, 1000, -0.5667, 10.0, 15.0, &r1, &t1, &s1);
  EXPECT_LT(r1, r0);
  EXPECT_GT(s1, s0);
  EXPECT_EQ(t1, t0);
  // The dip at 1000 m is 1.0145 degrees: the same as lowering h0 at height 0.
  double r2, t2, s2;
  QuickRiseSet(2022, 7, 1, 0, 0, 71.0833, -240, 0, -0.5667 - 1.0145, 10.0, 15.0, &r2, &t2, &s2);
  EXPECT_NEAR(r2, r1, 2e-4);
  EXPECT_NEAR(s2, s1, 2e-4);

  // Another longitude, same date and zone: transit moves by the difference / 15.
  QuickRiseSet(2022, 7, 1, 0, 0, 86.0833, -240, 0, -0.5667, 10.0, 15.0, &r1, &t1, &s1);
  EXPECT_NEAR(t1 - t0, 1.0, 1e-9);
  EXPECT_EQ(quickRiseSetCache.longitude, 86.0833);

  // A transit at 23.5 h with a semi-arc of 2 h wraps the set into the next day.
  SetLocationLatitude(0.0f);
  const double S = quickRiseSetCache.lstNoon;
  const double ra = 23.5 - 12.0 + S;
  const double h0 = (std::asin(std::cos(30.0 * M_PI / 180)) + 0.010646508) * 180 / M_PI;
  QuickRiseSet(2022, 7, 1, 0, 0, 86.0833, -240, 0, h0, ra, 0.0, &r1, &t1, &s1);
  EXPECT_NEAR(t1, 23.5, 1e-9);
  EXPECT_NEAR(r1, 21.5, 1e-6);  // the float latitude's cosine is 1 exactly at 0
  EXPECT_NEAR(s1, 1.5, 1e-6);
}

}  // namespace
