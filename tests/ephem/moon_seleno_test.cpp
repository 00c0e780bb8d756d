// Librations, the selenographic Sun and sunrise and sunset at lunar features.
#include "ephem/moon_seleno.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/busy.h"

namespace {

// Counts what the searches report through the busy services. The program
// installs entries that show the wait cursor; these tests only count, so
// they replace both entries for their own duration.
int busySteps = 0, busyEnds = 0;
class CountBusy {
 public:
  CountBusy() {
    busyServices.step = [] { ++busySteps; };
    busyServices.end = [] { ++busyEnds; };
    Reset();
  }
  ~CountBusy() { ResetBusyServices(); }
  void Reset() { busySteps = busyEnds = 0; }
};

TEST(MoonLibration, ClassicalExample) {
  // Meeus example 53.a (1992 April 12 0h TD), Moon at lambda 133.167269,
  // beta -3.229127: optical -1.206, +4.194; physical -0.025, +0.006 deg.
  // The same chapter's series with all their terms: to 1e-6 deg.
  double lo = 0, bo = 0, lp = 0, bp = 0;
  MoonLibration(2448724.5, 133.167269, -3.229127, &lo, &bo, &lp, &bp);
  EXPECT_NEAR(lo, -1.205754, 1e-6);
  EXPECT_NEAR(bo, 4.194033, 1e-6);
  EXPECT_NEAR(lp, -0.025416, 1e-6);
  EXPECT_NEAR(bp, 0.005773, 1e-6);
}

TEST(MoonSelenographicSun, ClassicalExample) {
  // Meeus example 53.a: l0 = 67.89, b0 = +1.46, colongitude 22.11 deg from
  // the full lunar and solar theories. Here the 18-term Moon and the
  // truncated solar series feed it; with the printed rounding, 0.015 deg.
  double l0 = 0, b0 = 0, c0 = 0;
  EXPECT_EQ(MoonSelenographicSun(2448724.5, &l0, &b0, &c0), 1);
  EXPECT_NEAR(l0, 67.89, 0.015);
  EXPECT_NEAR(b0, 1.46, 0.015);
  EXPECT_NEAR(c0, 22.11, 0.015);
}

TEST(MoonSelenographicSun, ColongitudeAlwaysInOneTurn) {
  // Every 0.7 days over 1990..2030, before and after J2000: l0 keeps its
  // sign and may be negative, the colongitude is 450 - l0 in [0, 360), b0
  // within the 1.54 deg tilt plus the libration.
  int negative = 0;
  for (double jd = 2447892.5; jd < 2462502.5; jd += 0.7) {
    double l0 = 0, b0 = 0, c0 = 0;
    MoonSelenographicSun(jd, &l0, &b0, &c0);
    ASSERT_GE(c0, 0.0);
    ASSERT_LT(c0, 360.0);
    ASSERT_GT(l0, -360.0);
    ASSERT_LT(l0, 360.0);
    ASSERT_NEAR(c0, std::fmod(450.0 - l0, 360.0), 1e-9);
    ASSERT_LT(std::fabs(b0), 1.7);
    if (l0 < 0) ++negative;
  }
  EXPECT_GT(negative, 0);
}

TEST(MoonFeatureSunAltitude, NinetyAtTheSubsolarPoint) {
  for (double jd : {2448724.5, 2451545.0, 2460000.25}) {
    double l0 = 0, b0 = 0, c0 = 0;
    MoonSelenographicSun(jd, &l0, &b0, &c0);
    // Rounding in the sum must not push asin past 1 (NaN).
    EXPECT_NEAR(MoonFeatureSunAltitude(jd, 90.0 - c0, b0), 90.0, 1e-5);
    EXPECT_NEAR(MoonFeatureSunAltitude(jd, 270.0 - c0, -b0), -90.0, 1e-5);
  }
}

// A feature near Copernicus.
constexpr double kLon = -20.08, kLat = 9.62;

TEST(MoonFeatureSunEvent, SunriseAndSunsetOfAFeature) {
  // The search stops at |h| <= 0.001 deg and applies one more step, so the
  // altitude at the result is well below 0.001 deg (the step is nearly
  // exact near the horizon).
  struct Case {
    const char* what;
    double start;
  };
  // 1992 Apr 12: colongitude about 22 deg, so the Sun is up at the feature
  // (c0 + lon > 0): the sunrise lies a few days back. Eighteen days later
  // (colongitude near 240 deg) it is night there and the next sunrise lies
  // ahead.
  const Case cases[] = {{"sun up", 2448724.5}, {"night", 2448724.5 + 18.0}};
  CountBusy busy;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    busy.Reset();
    const double rise = MoonFeatureSunrise(c.start, kLon, kLat);
    EXPECT_EQ(busyEnds, 1);
    EXPECT_GE(busySteps, 2);
    EXPECT_NEAR(MoonFeatureSunAltitude(rise, kLon, kLat), 0.0, 1e-3);
    EXPECT_GT(MoonFeatureSunAltitude(rise + 0.1, kLon, kLat), 0.5);  // rising
    if (c.start < 2448730) {
      EXPECT_LT(rise, c.start);
      EXPECT_GT(rise, c.start - 15.0);
    } else {
      EXPECT_GT(rise, c.start);
      EXPECT_LT(rise, c.start + 15.0);
    }
    // As the Moon views do: sunset searched from 0.05 day after sunrise,
    // about half a synodic month later.
    busy.Reset();
    const double set = MoonFeatureSunset(rise + 0.05, kLon, kLat);
    EXPECT_EQ(busyEnds, 1);
    EXPECT_NEAR(MoonFeatureSunAltitude(set, kLon, kLat), 0.0, 1e-3);
    EXPECT_LT(MoonFeatureSunAltitude(set + 0.1, kLon, kLat), -0.5);  // setting
    EXPECT_NEAR(set - rise, 14.77, 0.5);
  }
}

TEST(MoonFeatureSunEvent, PolarFeatureGivesUpWithTheStartingDate) {
  // At the pole (cos 90 deg is about 6e-17, so the step is enormous) and
  // just beside it, where the Sun circles the horizon for a whole lunation,
  // the search cannot settle: it returns the starting date and still ends
  // the busy indicator once.
  CountBusy busy;
  for (double lat : {90.0, -90.0, 89.9}) {
    SCOPED_TRACE(lat);
    busy.Reset();
    const double start = 2451545.0;
    const double jd = MoonFeatureSunrise(start, 0.0, lat);
    EXPECT_EQ(busyEnds, 1);
    EXPECT_LE(busySteps, kMoonFeatureEventMaxSteps);
    if (std::fabs(MoonFeatureSunAltitude(jd, 0.0, lat)) > 0.001) {
      EXPECT_EQ(jd, start);
    }
    EXPECT_TRUE(std::isfinite(jd));
  }
}

}  // namespace
