// The Earth's shadow and the topocentric correction.
#include "ephem/shadow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/astrometry.h"
#include "astro/calendar.h"
#include "astro/deltat.h"
#include "ephem/bodies.h"
#include "ephem/moon_elp.h"
#include "ephem/sun.h"
#include "sun_fixture.h"
#include "tests/support/angles.h"

namespace {

using testangles::kPi;
using testangles::kDegToRad;
using testangles::kRadToDeg;

class Topocentric : public SunTestBase {
 protected:
  // Meeus, Astronomical Algorithms, example 40.a: Mars from Palomar on
  // 2003 August 28, 3h17m UT (apparent sidereal time 1h40m45s).
  double T = 0;
  const double lon = 116.8625, lat = 33.0 + 21.0 / 60 + 22.0 / 3600, height = 1706.0;
  const double ra0 = 339.530208 * kDegToRad, dec0 = -15.771083 * kDegToRad, dist = 0.37276;
  const double theta = 25.1875;  // degrees, 1h40m45s
  void SetUp() override {
    SunTestBase::SetUp();
    const double jdUT = DateTimeToJD(2003, 8, 28, 3, 17, 0, 0);
    T = (jdUT + DeltaT(2003, 8, 28) / 86400.0 - 2451545.0) / 36525.0;
  }
};

// The printed results: delta alpha = +1.29 s, delta' = -15 46 30.0. The
// sidereal time is computed from universal time here, so the printed
// seconds hold to their last digit.
TEST_F(Topocentric, PublishedExample) {
  double ra = ra0, dec = dec0;
  TopocentricCorrection(T, &ra, &dec, nullptr, nullptr, dist, lon, lat, height);
  EXPECT_NEAR((ra - ra0) * kRadToDeg * 240.0, 1.29, 0.01);                        // seconds of time
  EXPECT_NEAR(dec * kRadToDeg, -(15.0 + 46.0 / 60 + 30.0 / 3600), 0.1 / 3600);  // 0.1"
}

TEST_F(Topocentric, HorizontalOutput) {
  // A body 30 degrees west of the meridian: azimuth beyond 180 and the
  // altitude of the plain spherical triangle (parallax a few arcseconds).
  const double raWest = (theta - lon - 30.0) * kDegToRad;
  double ra = raWest, dec = dec0, az = -1, alt = -1;
  TopocentricCorrection(T, &ra, &dec, &az, &alt, dist, lon, lat, height);
  const double H = 30.0 * kDegToRad, phi = lat * kDegToRad;
  const double h = std::asin(std::sin(phi) * std::sin(dec0) + std::cos(phi) * std::cos(dec0) * std::cos(H));
  const double A = std::atan2(std::sin(H), std::cos(H) * std::sin(phi) - std::tan(dec0) * std::cos(phi));
  EXPECT_NEAR(alt, h * kRadToDeg, 0.02);  // parallax 23" and the rounded sidereal time
  EXPECT_NEAR(az, A * kRadToDeg + 180.0, 0.02);  // from north through east
  EXPECT_GT(az, 180.0);
  // With either pointer null neither output is written.
  double az2 = 7, alt2 = 7;
  ra = raWest;
  dec = dec0;
  TopocentricCorrection(T, &ra, &dec, &az2, nullptr, dist, lon, lat, height);
  TopocentricCorrection(T, &ra, &dec, nullptr, &alt2, dist, lon, lat, height);
  EXPECT_EQ(az2, 7.0);
  EXPECT_EQ(alt2, 7.0);
}

// Below 0.005 AU the Moon's parallax is Earth radius over distance: at
// 0.00257 AU sin pi = 6378.14 / 384466.5 = 0.016590, the largest shift in
// right ascension an equatorial observer sees for a body on the equator.
TEST_F(Topocentric, MoonParallaxAndThePole) {
  double maxShift = 0.0;
  for (double a = 0.0; a < 360.0; a += 0.25) {
    double ra = a * kDegToRad, dec = 0.0;
    TopocentricCorrection(T, &ra, &dec, nullptr, nullptr, 0.00257, 0.0, 0.0, 0.0);
    maxShift = std::max(maxShift, std::fabs(ra - a * kDegToRad));
  }
  EXPECT_NEAR(std::sin(maxShift), 6378.14 / (0.00257 * 149597870.0), 2e-6);
  EXPECT_NEAR(std::sin(maxShift), 0.016590, 1e-6);
  // At the North Pole the right ascension does not move; the body sinks by
  // its parallax.
  double ra = 1.0, dec = 0.3;
  TopocentricCorrection(T, &ra, &dec, nullptr, nullptr, 0.00257, 0.0, 90.0, 0.0);
  EXPECT_NEAR(ra, 1.0, 1e-15);
  EXPECT_NEAR(0.3 - dec, 0.016590 * std::cos(0.3), 2e-4);
}

// The Moon seen from a site by plain vector subtraction: the observer's
// geocentric position at the apparent sidereal time of Universal Time, taken
// off the Moon's geocentric vector. Within 0.5"; a sidereal time taken at
// terrestrial time instead would be some 18" off.
TEST_F(Topocentric, MoonMatchesVectorSubtraction) {
  const double jdUT = DateTimeToJD(2022, 1, 17, 23, 0, 0, 0);
  const double jdTT = jdUT + DeltaT(2022, 1, 17) / 86400.0;
  const double Tm = (jdTT - 2451545.0) / 36525.0;
  double meanObl, trueObl, eqEq, dPsi, dEps, gst;
  EarthTilt(jdTT, &meanObl, &trueObl, &eqEq, &dPsi, &dEps);
  ApparentSiderealTime(jdUT, 0.0, eqEq, &gst);
  const AstroSite site{52.0, 13.0, 100.0, 10.0, 1010.0};
  double pos[3], vel[3];
  ObserverStateVector(&site, gst, pos, vel);
  const double d = 0.00257;
  for (double raDeg : {0.0, 40.0, 95.0, 150.0, 230.0, 300.0}) {
    const double ra0 = raDeg * kDegToRad, dec0 = 0.35;
    const double v[3] = {d * std::cos(dec0) * std::cos(ra0) - pos[0], d * std::cos(dec0) * std::sin(ra0) - pos[1],
                         d * std::sin(dec0) - pos[2]};
    const double raV = std::atan2(v[1], v[0]);
    const double decV = std::asin(v[2] / std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
    double ra = ra0, dec = dec0;
    TopocentricCorrection(Tm, &ra, &dec, nullptr, nullptr, d, -13.0, 52.0, 100.0);
    EXPECT_NEAR(std::remainder(ra - raV, 2 * kPi) * std::cos(dec0), 0.0, 0.5 / 206265.0) << raDeg;
    EXPECT_NEAR(dec, decV, 0.5 / 206265.0) << raDeg;
  }
}

// The shadow lies opposite the apparent Sun, up to the difference between
// the aberration 20.4898" and 20.4898"/R (under 0.4"), at the Moon's distance.
TEST(EarthShadowPlace, OppositeTheApparentSun) {
  for (double T : {-0.072183436, 0.0, 0.2345}) {
    SCOPED_TRACE(T);
    BodyData sun{}, shadow{};
    SunApparentPlace(&sun, T);
    EarthShadowPlace(&shadow, T);
    EXPECT_NEAR(std::remainder(shadow.ra - sun.ra - kPi, 2 * kPi), 0.0, 0.5 / 206265.0 / std::cos(sun.dec));
    EXPECT_NEAR(shadow.dec, -sun.dec, 0.5 / 206265.0);
    EXPECT_GE(shadow.ra, 0.0);
    EXPECT_LT(shadow.ra, 2 * kPi);
    double l, b, moonDist;
    MoonPositionELP(T, &l, &b, &moonDist);
    EXPECT_EQ(shadow.distance, moonDist);
  }
}

}  // namespace
