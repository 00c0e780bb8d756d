// Ecliptic place by body id.
#include "ephem/helio.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/planets.h"
#include "ephem/moon_elp.h"
#include "ephem/sun.h"
#include "tests/support/angles.h"

namespace {

using testangles::kRadToDeg;

TEST(BodyHeliocentric, EachBodyFromItsTheory) {
  const double jd = 2448908.5;  // 1992 October 13.0
  const double T = (jd - 2451545.0) / 36525.0;
  // The Sun: geocentric, of date, in degrees reduced by fmod.
  double lon, lat, r;
  BodyHeliocentric(kBodySun, jd, &lon, &lat, &r);
  EXPECT_NEAR(lon, 199.907347, 1e-6);  // the VSOP87 Sun of Meeus example 25.b
  double l, b, d;
  SunPositionVSOP(T, &l, &b, &d);
  EXPECT_DOUBLE_EQ(lat, b * kRadToDeg);
  EXPECT_EQ(r, d);
  BodyHeliocentric(kBodyMoon, jd, &lon, &lat, &r);
  MoonPositionELP(T, &l, &b, &d);
  EXPECT_DOUBLE_EQ(lon, std::fmod(l * kRadToDeg, 360.0));
  EXPECT_EQ(r, d);
  // Planets from their own index of the planet theory, never the
  // Earth-Moon barycentre.
  struct Case {
    BodyId body;
    int index;
  } cases[] = {{kBodyMercury, 0}, {kBodyVenus, 1}, {kBodyMars, 3}, {kBodySaturn, 5}, {kBodyNeptune, 7}};
  for (const Case& c : cases) {
    BodyHeliocentric(c.body, jd, &lon, &lat, &r);
    PlanetHeliocentric(jd, 0.0, c.index, nullptr, &l, &b, &d);
    EXPECT_DOUBLE_EQ(lon, std::fmod(l * kRadToDeg, 360.0)) << c.body;
    EXPECT_DOUBLE_EQ(lat, b * kRadToDeg) << c.body;
    EXPECT_EQ(r, d) << c.body;
  }
}

TEST(BodyHeliocentric, OutsideTheTableAndPluto) {
  for (BodyId body : {kBodyEarth, kBodyEarthShadow, 11, -1}) {
    double lon = 7, lat = 7, r = 7;
    BodyHeliocentric(body, 2451545.0, &lon, &lat, &r);
    EXPECT_EQ(lon, 7.0);
    EXPECT_EQ(lat, 7.0);
    EXPECT_EQ(r, 7.0);
  }
  // Pluto is not computed: what the outputs held is only converted.
  double lon = -0.5, lat = 0.25, r = 30.0;
  BodyHeliocentric(kBodyPluto, 2451545.0, &lon, &lat, &r);
  EXPECT_DOUBLE_EQ(lon, -0.5 * kRadToDeg);
  EXPECT_DOUBLE_EQ(lat, 0.25 * kRadToDeg);
  EXPECT_EQ(r, 30.0);
}

}  // namespace
