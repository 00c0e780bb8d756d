// Mars seen from the Earth: the textbook example of its physical ephemeris
// and the moons' diagram.
#include <gtest/gtest.h>

#include <cmath>

#include "app/base/prefs.h"
#include "solarsys/mars.h"

namespace {

// Meeus, Astronomical Algorithms, example 42.a: 1992 November 9 at 0h,
// CM 111.55, De +12.44, P 347.64 (the low-precision geometry reaches the
// meridian within half a degree).
TEST(MarsEphemeris, BothMethodsGiveTheTextbookExample) {
  MarsView v;
  MarsViewGeometry(2448935.5, &v);
  EXPECT_NEAR(v.centralMeridian, 111.55, 0.5);
  EXPECT_NEAR(v.earthLatitude, 12.44, 0.05);
  EXPECT_NEAR(v.positionAngle, 347.64, 0.05);

  const CurrentLocationRecord saved = currentLocation;
  const int savedMode = prefs.correctionMode;
  currentLocation.gmtOffset = 0;
  currentLocation.latitude = 45;
  currentLocation.longitude = -5;
  prefs.correctionMode = 3;  // topocentric with refraction: not what Mars' orientation takes
  float cm = 0, p = 0, de = 0, diameter = 0;
  MarsPhysicalEphemeris(1992, 11, 9, 0, 0, &cm, &p, &de, &diameter);
  EXPECT_NEAR(cm, 111.55, 0.5);
  EXPECT_NEAR(de, 12.44, 0.05);
  EXPECT_NEAR(p, 347.64, 0.05);
  EXPECT_NEAR(diameter * 60.0, 10.75, 0.1);  // 10.75" in the example
  EXPECT_EQ(prefs.correctionMode, 3);
  // The same moment an hour east of Greenwich, one hour on the clock later.
  currentLocation.gmtOffset = 60;
  float cm2 = 0;
  MarsPhysicalEphemeris(1992, 11, 9, 1, 0, &cm2, nullptr, nullptr, nullptr);
  EXPECT_NEAR(cm2, cm, 1e-3);
  currentLocation = saved;
  prefs.correctionMode = savedMode;
}

// The IAU rotation model of Mars (W = 176.630 + 350.89198226 d in dynamical
// time less the light time) seen along PyEphem 4.1.4's astrometric place,
// at moments of universal time 1980-2041.
TEST(MarsEphemeris, CentralMeridianFollowsTheIauModel) {
  struct Case {
    int y, mo, d, h, mi;
    double cm;
  };
  const Case cases[] = {
      {1980, 1, 17, 10, 40, 1.05},  {1988, 10, 4, 22, 58, 151.70}, {1997, 7, 23, 8, 19, 346.91},
      {2006, 4, 11, 1, 37, 159.64}, {2015, 1, 29, 3, 36, 172.25},  {2023, 10, 7, 18, 45, 65.19},
      {2032, 7, 24, 20, 38, 82.86}, {2041, 4, 6, 23, 16, 101.34},
  };
  const CurrentLocationRecord saved = currentLocation;
  currentLocation.gmtOffset = 0;
  for (const Case& c : cases) {
    float cm = 0;
    MarsPhysicalEphemeris(c.y, c.mo, c.d, c.h, c.mi, &cm, nullptr, nullptr, nullptr);
    EXPECT_LT(std::fabs(std::remainder(cm - c.cm, 360.0)), 0.1) << c.y;
  }
  currentLocation = saved;
}

// At each moon's epoch its orbital angle is 0: it stands on the line of the
// position angle at 2 a |sin earthLatitude| from the centre.
TEST(MarsMoons, AtTheirEpochsTheMoonsLieOnThePositionAngleLine) {
  struct Case {
    double jd;
    int moon;
    double a;  // orbit radius in diagram units s
  };
  const Case cases[] = {{2452821.84222, 0, 1.0}, {2452822.06971, 1, 3.0}};
  for (const Case& c : cases) {
    for (double lat : {20.0, -15.0}) {
      MarsView v{0, lat, 30.0};
      double x[2], y[2];
      int vis[2];
      MarsMoonPositions(c.jd, &v, x, y, vis, 2);
      const double s = 12.0;
      const double dist = std::hypot(x[c.moon], y[c.moon]);
      EXPECT_NEAR(dist, 2 * c.a * s * std::fabs(std::sin(lat * M_PI / 180)), 1e-6);
      // Along the position angle's direction (sin 30, cos 30) of the diagram.
      const double cross = x[c.moon] * std::cos(30 * M_PI / 180) - y[c.moon] * std::sin(30 * M_PI / 180);
      EXPECT_NEAR(cross, 0.0, 1e-6 * dist + 1e-9);
      EXPECT_EQ(vis[c.moon], 1);
    }
  }
}

// Seen from Mars' equator plane each moon runs on a straight line through
// the centre; on the far half near the centre it is hidden.
TEST(MarsMoons, EdgeOnOrbitsAreStraightAndHideBehindTheDisk) {
  MarsView v{0, 0.0, 0.0};
  const double period = 1.0 / 3.135898133787674;
  int hidden = 0;
  for (int step = 0; step < 200; ++step) {
    double x[2], y[2];
    int vis[2];
    const double jd = 2452821.84222 + period * step / 200.0;
    MarsMoonPositions(jd, &v, x, y, vis, 2);
    EXPECT_NEAR(y[0], 0.0, 1e-9);  // position angle 0: the line is horizontal
    const double u = 2 * M_PI * step / 200.0;
    const bool farHalf = u > 1.571 && u < 4.712;
    if (!vis[0]) {
      ++hidden;
      EXPECT_TRUE(farHalf);
      EXPECT_LT(std::fabs(x[0]), 12.0 - 1);
    } else if (farHalf) {
      EXPECT_GE(std::fabs(x[0]), 12.0 - 1 - 1e-9);
    }
  }
  EXPECT_GT(hidden, 0);
}

}  // namespace
