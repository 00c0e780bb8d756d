// The body data service.
#include "ephem/bodydata.h"

#include <gtest/gtest.h>

#include <cmath>

#include "state/moment.h"
#include "state/observer.h"
#include "astro/calendar.h"
#include "astro/deltat.h"
#include "astro/precnut.h"
#include "ephem/helio.h"
#include "ephem/moon_phase.h"
#include "ephem/physical.h"
#include "ephem/sun.h"
#include "sun_fixture.h"
#include "tests/support/angles.h"

namespace {

using testangles::kPi;
using testangles::kDegToRad;
using testangles::kRadToDeg;

double Sep(double ra1h, double dec1, double ra2h, double dec2) {
  const double a = std::sin(dec1 * kDegToRad) * std::sin(dec2 * kDegToRad) +
                   std::cos(dec1 * kDegToRad) * std::cos(dec2 * kDegToRad) * std::cos((ra1h - ra2h) * 15 * kDegToRad);
  return std::acos(std::min(1.0, a)) * kRadToDeg;
}

class BodyDataTest : public SunTestBase {
 protected:
  void Sentinel(BodyData* d) {
    double* f = &d->ra;
    for (int k = 0; k < 11; ++k) f[k] = 777.0;
  }
  void At(float lat, float lonWest, int16_t height) {
    currentLocation.latitude = lat;
    currentLocation.longitude = lonWest;
    currentLocation.height = height;
    currentLocation.sinLatitude = std::sin(lat * kDegToRad);
    currentLocation.cosLatitude = std::cos(lat * kDegToRad);
  }
};

// Meeus, Astronomical Algorithms, examples 33.a and 41.a: Venus on 1992
// December 20, 0h TD: apparent 21h04m41.454s, -18 53 16.84, distance
// 0.910947 AU, k = 0.647, magnitude -4.2. The planet theory (Simon et al.
// 1994 mean elements) is good to an arcsecond or two here.
TEST_F(BodyDataTest, VenusPublishedExample) {
  BodyData d;
  Sentinel(&d);
  GetBodyData(&d, kBodyVenus, 1992, 12, 20, 0, 0, SecondsForTT0(1992, 12, 20));
  EXPECT_NEAR(d.ra, 21.0 + 4.0 / 60 + 41.454 / 3600, 2.0 / 15 / 3600);
  EXPECT_NEAR(d.dec, -(18.0 + 53.0 / 60 + 16.84 / 3600), 2.0 / 3600);
  EXPECT_NEAR(d.distance, 0.910947, 1e-5);
  EXPECT_NEAR(d.illumination, 0.647, 5e-4);
  EXPECT_NEAR(d.magnitude, -4.2, 0.05);
  EXPECT_NEAR(d.elongation, 44.8, 0.05);
  EXPECT_NEAR(d.diameter, 16.82 / 0.910947 / 60.0, 1e-5);
  // The geometric lambda, beta of the example; nutation and aberration move
  // them by less than 0.01 deg.
  EXPECT_NEAR(d.eclipticLongitude, 313.08102, 0.01);
  EXPECT_NEAR(d.eclipticLatitude, -2.08474, 0.01);
  EXPECT_EQ(d.placeIllumination, 777.0);  // not a planet's field
  EXPECT_EQ(d.sizeConstant, 777.0);
}

// Meeus example 25.b through the service: 13.225212 h, -7.783871 deg, the
// chart magnitude -24.6, which the user sees as -26.7.
TEST_F(BodyDataTest, SunPublishedExample) {
  BodyData d;
  Sentinel(&d);
  GetBodyData(&d, kBodySun, 1992, 10, 13, 0, 0, SecondsForTT0(1992, 10, 13));
  EXPECT_NEAR(d.ra, 13.225212, 2e-6);
  EXPECT_NEAR(d.dec, -7.783871, 2e-6);
  EXPECT_NEAR(d.distance, 0.99760775, 2e-8);
  EXPECT_NEAR(d.eclipticLongitude, 199.906, 0.01);  // mean obliquity of 1900 elements: 0.01 deg
  EXPECT_NEAR(d.eclipticLatitude, 0.0, 0.01);
  EXPECT_NEAR(d.diameter, 1919.26 / 0.99760775 / 60.0, 1e-6);
  EXPECT_EQ(d.magnitude, -24.6);
  EXPECT_EQ(BodyDisplayMagnitude(kBodySun, &d), -26.7);
  EXPECT_EQ(BodyDisplayMagnitude(kBodyVenus, &d), -24.6);
  EXPECT_EQ(d.placeIllumination, 1.0);
  EXPECT_EQ(d.sizeConstant, 3.0);
  EXPECT_EQ(d.illumination, 777.0);
  EXPECT_EQ(d.elongation, 777.0);
}

// Meeus example 37.a: Pluto on 1992 October 13.0 TD, astrometric J2000.0
// 15h31m43.7s, -4 27 29, taken to the equinox of date. The seven-term series
// and the low-precision Sun give about 0.02 deg.
TEST_F(BodyDataTest, PlutoPublishedExample) {
  BodyData d;
  Sentinel(&d);
  GetBodyData(&d, kBodyPluto, 1992, 10, 13, 0, 0, SecondsForTT0(1992, 10, 13));
  const double a = 232.93208 * kDegToRad, b = -4.45806 * kDegToRad;
  const double v[3] = {std::cos(b) * std::cos(a), std::cos(b) * std::sin(a), std::sin(b)};
  double w[3];
  Precession(2451545.0, v, 2448908.5, w);
  const double ra = std::atan2(w[1], w[0]) * kRadToDeg / 15.0 + 24.0;
  const double dec = std::asin(w[2]) * kRadToDeg;
  EXPECT_LT(Sep(d.ra, d.dec, ra, dec), 0.03);
  EXPECT_NEAR(d.distance, 30.528, 0.01);
  EXPECT_NEAR(d.magnitude, 13.8, 0.1);
  EXPECT_EQ(d.sizeConstant, 0.1);
  EXPECT_NEAR(d.diameter, 4.14 / d.distance / 60.0, 1e-12);
  EXPECT_EQ(d.placeIllumination, 777.0);
}

// Topocentric places differ from geocentric ones by the parallax: up to
// about a degree for the Moon, under 9" for the Sun. (The site here has no
// air, so modes 1 and 3 give the places of 0 and 2; seen_bodies_test.cpp
// refracts them.)
TEST_F(BodyDataTest, CorrectionModes) {
  At(45.0f, -7.5f, 300);
  currentLocation.gmtOffset = 60;
  struct Case {
    BodyId body;
    double maxShiftDeg;
  } cases[] = {{kBodySun, 9.0 / 3600}, {kBodyMoon, 1.0}, {kBodyMars, 60.0 / 3600}, {kBodyPluto, 1.0 / 3600},
               {kBodyEarthShadow, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    BodyData m[4];
    for (int mode = 0; mode < 4; ++mode) {
      prefs.correctionMode = mode;
      m[mode] = BodyData{};
      GetBodyData(&m[mode], c.body, 2021, 11, 19, 21, 30, 0);
    }
    EXPECT_EQ(m[0].ra, m[1].ra);
    EXPECT_EQ(m[0].dec, m[1].dec);
    EXPECT_EQ(m[2].ra, m[3].ra);
    EXPECT_EQ(m[2].dec, m[3].dec);
    const double shift = Sep(m[0].ra, m[0].dec, m[2].ra, m[2].dec);
    EXPECT_GT(shift, 0.0);
    EXPECT_LT(shift, c.maxShiftDeg);
    EXPECT_GE(m[2].ra, 0.0);
    EXPECT_LT(m[2].ra, 24.0);
  }
  // The site handed to the pipelines counts longitude east positive.
  At(10.0f, 90.0f, 0);
  BodyData d{};
  GetBodyData(&d, kBodyJupiter, 2021, 11, 19, 21, 30, 0);
  EXPECT_EQ(bodyDataSite.longitude, -90.0);
  EXPECT_EQ(bodyDataSite.latitude, 10.0);
}

// The Moon's illumination follows the instant asked for, not the program's
// current date; at a full Moon both fractions are near 1.
TEST_F(BodyDataTest, MoonIlluminationOfTheRequestedInstant) {
  SetProgramMoment(2022, 1, 2, 18, 0, 0);  // new Moon
  BodyData d;
  Sentinel(&d);
  GetBodyData(&d, kBodyMoon, 2022, 1, 17, 23, 0, 0);  // full Moon 2022 January 17, 23:48 UT
  int age = 0;
  EXPECT_DOUBLE_EQ(d.illumination, MoonPhase(2022, 1, 17, 23.0, &age));
  EXPECT_GT(d.illumination, 0.95);
  EXPECT_GT(d.placeIllumination, 0.95);
  EXPECT_EQ(d.sizeConstant, 3.0);
  EXPECT_NEAR(d.distance, 0.00268, 0.0001);
  EXPECT_EQ(d.elongation, 777.0);
  // ComputeBodyPhysical finds the same local instant from the Julian date.
  BodyData e{};
  ComputeBodyPhysical(&e, kBodyMoon, JulianDay(2022, 1, 17) + 23.0 / 24 + std::trunc(DeltaT(2022, 1, 17)) / 86400);
  EXPECT_NEAR(e.illumination, MoonPhase(2022, 1, 17, 23.0, &age), 1e-3);
}

// Saturn's rings: wide open in December 2002 (ring tilt about -26.7 deg:
// 2.6 sin 26.7 - 1.2 sin^2 26.7 = 0.93 mag brighter), edge-on on 2009
// September 4.
TEST_F(BodyDataTest, SaturnRings) {
  struct Case {
    int y, m, d;
    double ringTerm, tol;
  } cases[] = {{2002, 12, 17, -0.93, 0.02}, {2009, 9, 4, 0.0, 0.02}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    BodyData d{};
    GetBodyData(&d, kBodySaturn, c.y, c.m, c.d, 0, 0, 0);
    // The bare magnitude from the same distance and the heliocentric radii
    // (unaffected by light time at this precision).
    const double jd = JulianDay(c.y, c.m, c.d);
    double l, b, r, sl, sb, R;
    BodyHeliocentric(kBodySaturn, jd, &l, &b, &r);
    SunPositionVSOP((jd - 2451545.0) / 36525.0, &sl, &sb, &R);
    double bare = 0, k, el;
    PhaseAndMagnitude(kBodySaturn, d.distance, r, R, &bare, &k, &el);
    EXPECT_NEAR(d.magnitude - bare, c.ringTerm, c.tol);
  }
}

TEST_F(BodyDataTest, EarthAndIdsOutsideTheTable) {
  BodyData d;
  Sentinel(&d);
  GetBodyData(&d, kBodyEarth, 2020, 5, 5, 12, 0, 0);
  EXPECT_EQ(d.distance, 0.0);
  EXPECT_EQ(d.diameter, 0.0);
  EXPECT_EQ(d.magnitude, 777.0);
  EXPECT_FALSE(std::isnan(d.elongation));
  EXPECT_FALSE(std::isnan(d.illumination));
  for (BodyId body : {11, 12, 14, -1}) {
    BodyData e;
    Sentinel(&e);
    GetBodyData(&e, body, 2020, 5, 5, 12, 0, 0);
    ComputeBodyPhysical(&e, body, 2459000.5);
    const double* f = &e.ra;
    for (int k = 0; k < 11; ++k) EXPECT_EQ(f[k], 777.0) << body;
  }
}

// Near the March equinox the Sun's right ascension is just either side of
// 0 h; it always ends in [0, 24), geocentric and topocentric alike.
TEST_F(BodyDataTest, RightAscensionRange) {
  At(0.0f, 0.0f, 0);
  for (int mode : {0, 2}) {
    prefs.correctionMode = mode;
    for (int minute = 0; minute < 60; minute += 3) {
      BodyData d{};
      GetBodyData(&d, kBodySun, 2024, 3, 20, 3, minute, 0);  // equinox 03:06 UT
      EXPECT_GE(d.ra, 0.0);
      EXPECT_LT(d.ra, 24.0);
    }
  }
}

}  // namespace

namespace {

// Ecliptic latitudes on the true ecliptic and equinox of date, and Pluto's
// apparent place. References: the Sun's latitude stays within 1.2" of the
// ecliptic (VSOP87); the Moon's from ERFA's moon98 (erfa 2.0) on the
// ecliptic of date (ecm06), good to a few arc seconds; Pluto's apparent
// geocentric place from PyEphem 4.1.4. 0 h UT, delta T 69 s. With the mean
// obliquity the Sun's latitude came out up to 9" and the Moon's 6" off.
TEST(BodyDataApparent, EclipticLatitudesAndPluto) {
  struct Case {
    int y, m, d;
    double moonLatArcsec, plutoRa, plutoDec;
  };
  const Case cases[] = {
      {2025, 6, 21, 10831.33, 20.4378391, -22.993171},
      {2026, 12, 21, 18300.09, 20.4967905, -23.374956},
      {2024, 3, 15, 12791.74, 20.2991609, -22.637861},
      {2025, 9, 10, 9374.45, 20.3190740, -23.487106},
  };
  Site site;
  Options options;
  options.correctionMode = kCorrectionGeocentric;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y * 10000 + c.m * 100 + c.d);
    Instant instant;
    instant.jdUT = DateTimeToJD(c.y, c.m, c.d, 0, 0, 0, 0);
    instant.deltaT = 69.0;
    BodyData sun{}, moon{}, pluto{};
    GetBodyData(&sun, kBodySun, site, instant, options);
    GetBodyData(&moon, kBodyMoon, site, instant, options);
    GetBodyData(&pluto, kBodyPluto, site, instant, options);
    EXPECT_LT(std::fabs(sun.eclipticLatitude) * 3600.0, 1.5);
    EXPECT_NEAR(moon.eclipticLatitude * 3600.0, c.moonLatArcsec, 4.0);
    const double east = std::remainder(pluto.ra - c.plutoRa, 24.0) * 54000.0 * std::cos(c.plutoDec * kDegToRad);
    // A loose bound; PlutoAgainstPyEphem below holds the precision.
    EXPECT_LT(std::hypot(east, (pluto.dec - c.plutoDec) * 3600.0), 40.0);
  }
}

// Pluto's apparent geocentric place against PyEphem 4.1.4 (its own Pluto
// theory, with its Delta T) every five years 1950-2050, written by
// make_pluto_places.py. The published series drifts from that theory by up
// to 14" towards 2050 (its astrometric places alone do); light time,
// deflection, aberration, precession and nutation add under an arc second.
// The shortened series with the longitude-only precession was up to 85" off.
TEST(BodyDataApparent, PlutoAgainstPyEphem) {
  struct Case {
    double jdUT, deltaT, ra, dec;
  };
  const Case cases[] = {
      {2433282.5, 29.15, 9.5310418, 23.293430}, {2435167.5, 31.12, 10.0887510, 23.014722}, {2437055.5, 33.30, 10.6941957, 21.828059},
      {2438942.5, 36.12, 11.4002208, 19.293279}, {2440830.5, 40.83, 12.2052349, 15.496145}, {2442717.5, 46.29, 13.0587246, 11.030381},
      {2444239.5, 50.54, 13.7540309, 7.393413}, {2446125.5, 54.43, 14.5329366, 3.055684}, {2448012.5, 57.08, 15.2416536, -1.418591},
      {2449899.5, 61.21, 15.9344163, -6.295695}, {2451788.5, 64.01, 16.6768381, -11.271808}, {2453675.5, 64.82, 17.5016518, -15.632928},
      {2455197.5, 66.07, 18.2313307, -18.299537}, {2457082.5, 67.71, 19.0679276, -20.509926}, {2458970.5, 69.96, 19.8060998, -21.981165},
      {2460857.5, 73.36, 20.4242472, -23.062600}, {2462745.5, 78.29, 20.9670986, -23.682463}, {2464632.5, 84.62, 21.5112491, -23.501546},
      {2466154.5, 90.65, 21.9868154, -22.601188}, {2468040.5, 99.16, 22.5827465, -21.049982}, {2469927.5, 108.69, 23.1306731, -19.472275},
  };
  Site site;
  Options options;
  options.correctionMode = kCorrectionGeocentric;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jdUT);
    Instant instant;
    instant.jdUT = c.jdUT;
    instant.deltaT = c.deltaT;
    BodyData pluto{};
    GetBodyData(&pluto, kBodyPluto, site, instant, options);
    const double east = std::remainder(pluto.ra - c.ra, 24.0) * 54000.0 * std::cos(c.dec * kDegToRad);
    const double error = std::hypot(east, (pluto.dec - c.dec) * 3600.0);
    EXPECT_LT(error, c.jdUT < 2451545.0 ? 5.0 : 15.0);
  }
}

}  // namespace

namespace {

// A body outside its theory's range gets no place: GetBodyData refuses it,
// writes nothing and BodyOutsideTheory says why; a day inside the range the
// body is computed. Pluto's series holds 1885-2099, the planets' theory from
// 1694-08-08 to 2296-12-10 (a day kept inside its ends for the light time);
// the Sun and the Moon are always computed.
TEST(BodyDataRange, ABodyOutsideItsTheoryIsRefusedAtTheEdges) {
  struct Case {
    BodyId body;
    double jdTT;  // the first (or last) day computed
    double step;  // towards the outside
    const char* reason;
  } cases[] = {{kBodyPluto, 2409542.5, -1.0, "outside 1885-2099"},  // 1885-01-01
               {kBodyPluto, 2488069.5 - 1e-4, 1.0, "outside 1885-2099"},  // 2099-12-31 24h
               {kBodyMars, 2340001.5, -1.0, "outside 1694-2296"},
               {kBodyNeptune, 2559999.5, 1.0, "outside 1694-2296"},
               {kBodyMercury, 2559999.5, 1.0, "outside 1694-2296"},
               {kBodyMars, 2559999.5, 1.0, "outside 1694-2296"},
               {kBodyUranus, 2559999.5, 1.0, "outside 1694-2296"}};
  Site site;
  Options options;
  for (int mode : {kCorrectionGeocentric, kCorrectionTopocentric}) {
    options.correctionMode = mode;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.body << " at " << std::fixed << c.jdTT << " mode " << mode);
      Instant inside;
      inside.jdUT = c.jdTT;
      BodyData d{};
      EXPECT_TRUE(GetBodyData(&d, c.body, site, inside, options));
      EXPECT_EQ(BodyOutsideTheory(c.body, c.jdTT), nullptr);
      EXPECT_GT(d.distance, 0.1);
      EXPECT_TRUE(d.ra != 0.0 || d.dec != 0.0);
      Instant outside;
      outside.jdUT = c.jdTT + c.step * 2e-3;  // three minutes beyond
      BodyData kept;
      double* f = &kept.ra;
      for (int k = 0; k < 11; ++k) f[k] = 777.0;
      EXPECT_FALSE(GetBodyData(&kept, c.body, site, outside, options));
      EXPECT_FALSE(GetBodyPlace(&kept, c.body, site, outside, options));
      for (int k = 0; k < 11; ++k) EXPECT_EQ(f[k], 777.0) << "field " << k << " written";
      ASSERT_NE(BodyOutsideTheory(c.body, outside.jdUT), nullptr);
      EXPECT_STREQ(BodyOutsideTheory(c.body, outside.jdUT), c.reason);
    }
  }
  // Far outside every theory, the Sun and the Moon still have their places.
  for (BodyId body : {kBodySun, kBodyMoon}) {
    Instant old;
    old.jdUT = 2299160.5;  // 1582-10-15
    BodyData d{};
    EXPECT_TRUE(GetBodyData(&d, body, site, old, options));
    EXPECT_EQ(BodyOutsideTheory(body, old.jdUT), nullptr);
    EXPECT_GT(d.distance, 0.0);
  }
}

}  // namespace
