// The eclipse computation context: the short nutation against published and
// full-series values, sidereal time, the apparent Sun right after a reset,
// the nutation states of the two modes, the shadow axis of a real eclipse
// (long series and caches), its misses, the topocentric step and the ground
// points handed out.
#include <gtest/gtest.h>

#include <cmath>

#include "astro/precnut.h"
#include "ephem/eclipsectx.h"
#include "ephem/samplecache.h"
#include "ephem/sun.h"
#include "sun_fixture.h"
#include "tests/support/angles.h"

namespace {

using testangles::kPi;
using testangles::kDeg;
using testangles::kArcsec;

class EclipseContextTest : public SunTestBase {
 protected:
  void SetUp() override {
    SunTestBase::SetUp();
    eclipseContext = EclipseContext{};
    ephemPrecisionMode = 1;
    eclipseNegDeltaT = 0.0;
  }
  void TearDown() override {
    FreeSunCache();
    FreeMoonCache();
    eclipseContext = EclipseContext{};
    ephemPrecisionMode = 1;
    SunTestBase::TearDown();
  }
};

TEST_F(EclipseContextTest, ShortNutationPublishedValues) {
  double dpsi, eps, eps0;
  // J2000.0: dPsi = -13.9270", mean obliquity 23.4392911 deg, true 23.4376871 deg.
  Nutation(0.0, &dpsi, &eps);
  LunarArguments(0.0, nullptr, nullptr, nullptr, nullptr, nullptr, &eps0);
  EXPECT_NEAR(dpsi / kArcsec, -13.9270, 0.0005);  // published to 0.0001"
  EXPECT_NEAR(eps0 / kDeg, 23.4392911, 1e-7);
  EXPECT_NEAR(eps / kDeg, 23.4376871, 1e-7);
  // 1987 April 10, 0 h TD: dPsi = -3.7890", dEps = +9.4412", eps0 = 23 26' 27.4066".
  const double T = -0.127296372348;
  Nutation(T, &dpsi, &eps);
  LunarArguments(T, nullptr, nullptr, nullptr, nullptr, nullptr, &eps0);
  EXPECT_NEAR(dpsi / kArcsec, -3.7890, 0.0005);
  EXPECT_NEAR((eps - eps0) / kArcsec, 9.4412, 0.0005);
  EXPECT_NEAR(eps0 / kArcsec - (23 * 3600 + 26 * 60), 27.4066, 0.0005);
}

// Within a century of J2000.0 the 18 terms stay within about 0.008" (dPsi)
// and 0.003" (dEps) rms of the full IAU 1980 series; a wrong coefficient or
// argument in the table would show up as tenths of an arcsecond.
TEST_F(EclipseContextTest, ShortNutationFollowsTheFullSeries) {
  double sumPsi = 0, sumEps = 0;
  int n = 0;
  for (double T = -1.0; T <= 1.0; T += 0.0137) {
    double dpsi, eps, eps0, fullPsi, fullEps;
    Nutation(T, &dpsi, &eps);
    LunarArguments(T, nullptr, nullptr, nullptr, nullptr, nullptr, &eps0);
    NutationSeries(T, &fullPsi, &fullEps);
    const double ePsi = dpsi / kArcsec - fullPsi, eEps = (eps - eps0) / kArcsec - fullEps;
    EXPECT_LT(std::fabs(ePsi), 0.04) << T;
    EXPECT_LT(std::fabs(eEps), 0.02) << T;
    sumPsi += ePsi * ePsi;
    sumEps += eEps * eEps;
    ++n;
  }
  EXPECT_LT(std::sqrt(sumPsi / n), 0.012);
  EXPECT_LT(std::sqrt(sumEps / n), 0.005);
}

// 1987 April 10, 0 h UT: apparent sidereal time 13h 10m 46.1351s. The
// context's value is less delta T; added back it must match to the short
// nutation's accuracy (0.001" in dPsi is far below 0.001 s).
TEST_F(EclipseContextTest, SetTimeGivesApparentSiderealTime) {
  eclipseContext.eclipseObserverLongitude = 12.5;
  const double st = EclipseSetTime(1987, 4, 10, 0, 0, 0);
  const double gast = std::fmod(st - eclipseNegDeltaT / 3600.0, 24.0);  // not reduced by the context
  EXPECT_NEAR((gast < 0 ? gast + 24.0 : gast) * 3600.0, 13 * 3600 + 10 * 60 + 46.1351, 0.002);
  EXPECT_EQ(eclipseContext.eclipseObserverLatitude, 0.0);
  EXPECT_EQ(eclipseContext.eclipseObserverLongitude, 12.5);
  EXPECT_EQ(eclipseContext.eclipseTopoPending, 1);
  EXPECT_LT(eclipseNegDeltaT, -50.0);  // about 55 s in 1987
  EXPECT_NEAR(eclipseContext.eclipseCenturiesTT, -0.127296372348 - eclipseNegDeltaT / 86400.0 / 36525.0, 1e-12);
}

TEST_F(EclipseContextTest, NutationStatesOfTheTwoModes) {
  for (unsigned mode : {0u, 1u}) {
    SCOPED_TRACE(mode);
    EclipseResetContext(mode);
    EclipseSetTime(2017, 8, 21, 18, 0, 0);
    const double first = eclipseContext.eclipseNutationLong;
    ASSERT_NE(first, 0.0);
    eclipseContext.eclipseUtHours = 23.5;  // a later instant of the same day
    EclipseSiderealTime(eclipseContext.eclipseDaysJ2000 / 36525.0);
    double dpsi, eps;
    Nutation(eclipseContext.eclipseCenturiesTT, &dpsi, &eps);
    if (mode == 0) {
      EXPECT_EQ(eclipseContext.eclipseNutationLong, dpsi);
    } else {
      EXPECT_EQ(eclipseContext.eclipseNutationLong, first);
      EXPECT_NE(first, dpsi);
    }
  }
  EclipseResetContext(0);
  EXPECT_EQ(eclipseContext.eclipseNutationLong, 0.0);
  EXPECT_EQ(eclipseContext.eclipseObliquity, 0.0);
  EXPECT_EQ(ephemPrecisionMode, 0u);
}

// Right after a reset the conversion uses no nutation and no obliquity: the
// "right ascension" is the aberrated ecliptic longitude, the "declination"
// the ecliptic latitude.
TEST_F(EclipseContextTest, SunRightAfterResetIsEcliptic) {
  EclipseResetContext(0);
  const double T = 0.1763;
  double ra, dec, dist, L, B, R;
  EclipseSunApparent(T, &ra, &dec, &dist);
  SunPositionVSOP(T, &L, &B, &R);
  const double e = 0.016708634 - 0.000042037 * T;
  const double expected = std::fmod(L - (1 - e * e) / R * 9.936518612819769e-5, 2 * kPi);
  EXPECT_NEAR(ra, expected, 1e-9);
  EXPECT_NEAR(dec, B, 1e-12);
  EXPECT_DOUBLE_EQ(dist, R);
  EXPECT_DOUBLE_EQ(eclipseContext.eclipseSunRA * kPi / 12.0, ra);
}

// Total eclipse of 2017 August 21, greatest eclipse 18:25:32 UT at
// 36.97 N, 87.67 W (published to 0.01 deg). The context's geometric model
// (the Moon's geometric place without light time or the centre-of-figure
// offset, about 0.7" or 1.5 km each, the Sun's parallax taken at the first
// ground point) and the delta T model leave about 5 km on the ground:
// 0.06 deg of longitude, 0.03 deg of latitude.
TEST_F(EclipseContextTest, ShadowAxisOfA2017EclipseInBothModes) {
  EclipseResetContext(0);
  EclipseSetTime(2017, 8, 21, 18, 25, 32);
  EclipseObserverPositions();
  ASSERT_EQ(eclipseContext.eclipseAxisHitsEarth, 1);
  EclipseResult longMode;
  EclipseStorePoint(&longMode);
  EXPECT_NEAR(longMode.groundLatitude, 36.97, 0.03);
  EXPECT_NEAR(longMode.groundLongitude, 87.67, 0.06);
  EXPECT_LT(eclipseContext.eclipsePrevLongitude, 0.0);  // unreduced, as the search gives it
  EXPECT_EQ(eclipseContext.eclipseTopoPending, 1);

  // The same through the caches: samples around the instant, no offset (the
  // context adds its own nutation).
  const double T = eclipseContext.eclipseCenturiesTT;
  const double step = (3.0 + 0.25) * 0.2 / 24.0 / 36525.0;
  FillSunCache(T - 2 * step, step, 0.0);
  FillMoonCache(T - 2 * step, step, 0.0);
  EclipseResetContext(1);
  EclipseSetTime(2017, 8, 21, 18, 25, 32);
  EclipseObserverPositions();
  ASSERT_EQ(eclipseContext.eclipseAxisHitsEarth, 1);
  EclipseResult fastMode;
  EclipseStorePoint(&fastMode);
  EXPECT_NEAR(fastMode.groundLatitude, longMode.groundLatitude, 1e-6);
  EXPECT_NEAR(fastMode.groundLongitude, longMode.groundLongitude, 1e-6);
}

// A fast-mode context whose caches hold nothing computes from the series
// instead of from whatever the fields held.
TEST_F(EclipseContextTest, FastModeWithEmptyCachesUsesTheSeries) {
  double ra0, dec0, d0, ra1, dec1, d1;
  EclipseResetContext(0);
  EclipseSetTime(2017, 8, 21, 18, 25, 32);
  EclipseMoonApparent(eclipseContext.eclipseCenturiesTT, &ra0, &dec0, &d0);
  EclipseResetContext(1);
  EclipseSetTime(2017, 8, 21, 18, 25, 32);
  eclipseContext.eclipseMoonRA = 13.0;  // stale hours that must not be taken for a latitude
  EclipseMoonApparent(eclipseContext.eclipseCenturiesTT, &ra1, &dec1, &d1);
  EXPECT_DOUBLE_EQ(ra1, ra0);
  EXPECT_DOUBLE_EQ(dec1, dec0);
  EXPECT_DOUBLE_EQ(d1, d0);
}

TEST_F(EclipseContextTest, ShadowAxisMissesLeaveTheSite) {
  struct Case {
    double sunRA, moonRA, sunDec, moonDec;
    const char* what;
  };
  const Case cases[] = {
      {6.0, 18.5, 0.2, 0.2, "Moon more than 90 deg of RA from the Sun"},
      {6.0, 6.0, 0.2, 0.2 + 3.0 * kDeg, "axis beside the Earth"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eclipseContext.eclipseSunRA = c.sunRA;
    eclipseContext.eclipseMoonRA = c.moonRA;
    eclipseContext.eclipseSunDec = c.sunDec;
    eclipseContext.eclipseMoonDec = c.moonDec;
    eclipseContext.eclipseMoonParallax = 0.95 * kDeg;
    eclipseContext.eclipseObserverLatitude = 12.0;
    eclipseContext.eclipseObserverLongitude = -34.0;
    eclipseContext.eclipseAxisHitsEarth = 1;
    ShadowAxisOnEarth();
    EXPECT_EQ(eclipseContext.eclipseAxisHitsEarth, 0);
    EXPECT_EQ(eclipseContext.eclipseObserverLatitude, 12.0);
    EXPECT_EQ(eclipseContext.eclipseObserverLongitude, -34.0);
  }
  // Straight through the centre: the sub-point of the Moon.
  eclipseContext.eclipseMoonDec = 0.2;
  eclipseContext.eclipseSiderealHours = 9.0;
  ShadowAxisOnEarth();
  ASSERT_EQ(eclipseContext.eclipseAxisHitsEarth, 1);
  EXPECT_NEAR(eclipseContext.eclipseObserverLongitude, 45.0 - 360.0, 1e-6);  // hour angle 3 h west
  // Geocentric latitude 0.2 rad on the ellipsoid: geodetic tan = tan / (1 - e^2).
  EXPECT_NEAR(eclipseContext.eclipseObserverLatitude, std::atan(std::tan(0.2) / 0.9933056213348961) / kDeg, 1e-6);
}

TEST_F(EclipseContextTest, TopocentricAltitudeAndAzimuth) {
  struct Case {
    double lat, hourAngleDeg, decDeg, alt, az;
  };
  // Geocentric working place (no parallax step): pure horizon geometry.
  const Case cases[] = {
      {45, 0, 0, 45, 180},   // on the meridian, south
      {45, 90, 0, 0, 270},   // setting in the west
      {45, -90, 0, 0, 90},   // rising in the east
      {-30, 0, 10, 50, 0},   // north of the zenith in the south
      {0, -45, 0, 45, 90},   // east on the equator
  };
  for (const Case& c : cases) {
    eclipseContext.eclipseTopoPending = 0;
    eclipseContext.eclipseObserverLatitude = c.lat;
    eclipseContext.eclipseObserverLongitude = 20.0;  // west
    eclipseContext.eclipseSiderealHours = 10.0;
    eclipseContext.eclipseMoonRA = 10.0 - (c.hourAngleDeg + 20.0) / 15.0;
    eclipseContext.eclipseMoonDec = c.decDeg * kDeg;
    EclipseTopocentric();
    EXPECT_NEAR(eclipseContext.eclipseMoonAltitude / kDeg, c.alt, 1e-9) << c.lat << " " << c.hourAngleDeg;
    EXPECT_NEAR(eclipseContext.eclipseMoonAzimuth / kDeg, c.az, 1e-6) << c.lat << " " << c.hourAngleDeg;
  }
}

// The Moon overhead at a site on the equator: the parallax shortens the
// distance by one Earth radius and leaves the direction; low in the west it
// lowers the Moon by about its horizontal parallax, and a second call
// corrects the corrected place again.
TEST_F(EclipseContextTest, TopocentricParallaxAppliedOnEveryPendingCall) {
  const double er = 4.263521265376305e-5;
  eclipseContext.eclipseTopoPending = 1;
  eclipseContext.eclipseObserverLatitude = 0.0;
  eclipseContext.eclipseObserverLongitude = 0.0;
  eclipseContext.eclipseSiderealHours = 5.0;
  eclipseContext.eclipseMoonRA = 5.0;
  eclipseContext.eclipseMoonDec = 0.0;
  eclipseContext.eclipseMoonDistance = 0.0025;
  eclipseContext.eclipseSunDistanceTopo = 1.0;
  EclipseTopocentric();
  EXPECT_NEAR(eclipseContext.eclipseMoonDistance, 0.0025 - er, 1e-15);
  EXPECT_NEAR(eclipseContext.eclipseSunDistanceTopo, 1.0 - er, 1e-15);
  EXPECT_NEAR(eclipseContext.eclipseMoonAltitude / kDeg, 90.0, 1e-6);

  eclipseContext.eclipseMoonRA = 5.0 - 80.0 / 15.0;  // 80 deg west
  eclipseContext.eclipseMoonDec = 0.0;
  eclipseContext.eclipseMoonDistance = 0.0025;
  EclipseTopocentric();
  const double parallax = std::asin(er / 0.0025);
  const double alt1 = eclipseContext.eclipseMoonAltitude / kDeg;
  EXPECT_NEAR(alt1, 10.0 - parallax / kDeg * std::cos(10.0 * kDeg), 0.01);
  EclipseTopocentric();
  const double alt2 = eclipseContext.eclipseMoonAltitude / kDeg;
  EXPECT_NEAR(alt1 - alt2, 10.0 - alt1, 0.02);
}

TEST_F(EclipseContextTest, StorePointKeepsLatitudeAndReducesLongitude) {
  const struct {
    double lat, lon, outLat, outLon;
  } cases[] = {
      {90.0, -350.0, 90.0, 10.0},  // the pole keeps its latitude
      {-90.0, -10.0, -90.0, -10.0},
      {45.5, -180.0, 45.5, -180.0},
      {-12.0, -272.33, -12.0, 87.67},
      {0.0, 190.0, 0.0, -170.0},
  };
  for (const auto& c : cases) {
    eclipseContext.eclipseObserverLatitude = c.lat;
    eclipseContext.eclipseObserverLongitude = c.lon;
    EclipseResult out;
    EclipseStorePoint(&out);
    EXPECT_EQ(out.groundLatitude, c.outLat);
    EXPECT_NEAR(out.groundLongitude, c.outLon, 1e-9) << c.lon;
    EXPECT_EQ(eclipseContext.eclipsePrevLatitude, c.lat);
    EXPECT_EQ(eclipseContext.eclipsePrevLongitude, c.lon);
  }
}

}  // namespace
