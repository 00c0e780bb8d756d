// Planet elements of 1900 and Pluto.
#include "ephem/planets1900.h"

#include <gtest/gtest.h>

#include <cmath>

#include "state/observer.h"
#include "state/prefs.h"
#include "ephem/kepler.h"
#include "tests/support/angles.h"

namespace {

using testangles::kRadToDeg;

TEST(PlanetElements1900, RowsAtTheEpochAndOutsideTheTable) {
  double a = 0, e = 0, i = 0, w = 0, n = 0;
  PlanetElements1900(kBodyMars, 0.0, &a, &e, &i, &w, &n);
  EXPECT_EQ(a, 1.5236883);
  EXPECT_EQ(e, 0.0933129);
  EXPECT_EQ(i, 1.850333);
  EXPECT_EQ(w, 285.431761);
  EXPECT_EQ(n, 48.786442);
  PlanetElements1900(kBodyPluto, 0.0, &a, &e, &i, &w, &n);
  EXPECT_NEAR(w, 114.1416299, 1e-12);
  EXPECT_EQ(a, 39.54034289999);
  // The cubic terms enter: Jupiter's eccentricity at T = 1.
  PlanetElements1900(kBodyJupiter, 1.0, &a, &e, &i, &w, &n);
  EXPECT_NEAR(e, 0.04833475 + 0.00016418 - 0.0000004676 - 0.0000000017, 1e-15);
  for (BodyId body : {kBodyMoon, kBodyEarth, kBodySun, -1, 13}) {
    double v[5] = {7, 7, 7, 7, 7};
    PlanetElements1900(body, 0.5, &v[0], &v[1], &v[2], &v[3], &v[4]);
    for (double x : v) EXPECT_EQ(x, 7.0) << body;
  }
}

// Meeus, Astronomical Algorithms, example 37.a (1992 October 13.0 TD):
// l = 232.74071, b = 14.58782 deg, r = 29.711111 AU, to the last published
// digit (the first seven terms alone leave 0.01 deg and 0.003 AU).
TEST(PlutoHeliocentric, AgreesWithThePublishedExample) {
  double l = 0, b = 0, r = 0;
  PlutoHeliocentric(-0.072183436, &l, &b, &r);
  EXPECT_NEAR(l * kRadToDeg, 232.74071, 1e-5);
  EXPECT_NEAR(b * kRadToDeg, 14.58782, 1e-5);
  EXPECT_NEAR(r, 29.711111, 1e-6);
}

// Against the independent approximate Keplerian elements (JPL) of the
// planet assistant over 1990..2010: those ignore Pluto's perturbations and
// wander by up to about 0.25 deg, so this only guards the shape of the
// series (a wrong term shows as degrees); the check above holds its precision. In the 1780s the longitude sum is
// negative and stays negative after the reduction.
TEST(PlutoHeliocentric, AgreesWithTheKeplerianElements) {
  CurrentLocationRecord saved = currentLocation;
  currentLocation.gmtOffset = 0;
  for (int year : {1990, 2000, 2010}) {
    float points[11][3], radec[11][2];
    PlanetKeplerApprox(year, 1, 1, 12, 0, points, radec, 2, 9, 9);
    const double x = points[9][0], y = points[9][1], z = points[9][2];
    const double r0 = std::sqrt(x * x + y * y + z * z);
    double l = 0, b = 0, r = 0;
    PlutoHeliocentric((year - 2000) / 100.0, &l, &b, &r);
    EXPECT_NEAR(std::remainder(l * kRadToDeg - std::atan2(y, x) * kRadToDeg, 360.0), 0.0, 0.35) << year;
    EXPECT_NEAR(b * kRadToDeg, std::asin(z / r0) * kRadToDeg, 0.1) << year;
    EXPECT_NEAR(r, r0, 0.03) << year;
  }
  currentLocation = saved;
  double l = 0, b = 0, r = 0;
  PlutoHeliocentric(-2.15, &l, &b, &r);
  EXPECT_LT(l, 0.0);
  EXPECT_GT(l * kRadToDeg, -360.0);
}

}  // namespace
