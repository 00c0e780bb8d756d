// The astronomy services with the site, the instant and the options given as
// values: worked examples, and two observers computed in turn. Nothing of the
// program's state is set or read here.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "astro/altaz.h"
#include "astro/calendar.h"
#include "astro/horizontal.h"
#include "astro/observer.h"
#include "astro/riseset.h"
#include "astro/skybright.h"
#include "ephem/bodydata.h"
#include "ephem/moon_riseset.h"
#include "ephem/moon_short.h"
#include "ephem/sun.h"

namespace {

// An instant given as UT and its Delta T.
Instant At(double jdUT, double deltaT) {
  Instant t;
  t.jdUT = jdUT;
  t.deltaT = deltaT;
  return t;
}

Site SiteAt(double latDeg, double lonWestDeg, int zoneMinutes, double heightM = 0.0) {
  Site s;
  s.latitudeDeg = latDeg;
  s.longitudeWestDeg = lonWestDeg;
  s.zoneMinutes = zoneMinutes;
  s.heightM = heightM;
  return s;
}

// Failures print the quantity in its own unit.
::testing::AssertionResult HoursNear(double got, double want, double tolSeconds) {
  const double err = (got - want) * 3600.0;
  if (std::fabs(err) <= tolSeconds) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << " h is " << err << " s of time from " << want << " h";
}

::testing::AssertionResult DegreesNear(double got, double want, double tolArcsec) {
  const double err = (got - want) * 3600.0;
  if (std::fabs(err) <= tolArcsec) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << " deg is " << err << "\" from " << want << " deg";
}

// Meeus, Astronomical Algorithms, example 13.b: the apparent place of Venus
// seen from Washington on 1987 April 10, 19:21 UT.
TEST(ExplicitForms, HorizontalPlaceMeeus13b) {
  const Site washington = SiteAt(38 + 55 / 60.0 + 17 / 3600.0, 77 + 3 / 60.0 + 56 / 3600.0, 0);
  const Instant t = At(DateTimeToJD(1987, 4, 10, 19, 21, 0, 0), 56.0);
  const double ra = 23 + 9 / 60.0 + 16.641 / 3600, dec = -(6 + 43 / 60.0 + 11.61 / 3600);
  double raOut, decOut, alt, az;
  ASSERT_EQ(ApparentAltAz(ra, dec, &raOut, &decOut, &alt, &az, kCorrectionApparent, washington, t), 0);
  EXPECT_TRUE(DegreesNear(alt, 15.1249, 1.0));
  EXPECT_TRUE(DegreesNear(az, 248.0337, 1.0));
}

// Meeus, example 15.a: Venus at Boston on 1988 March 20, events in UT.
TEST(ExplicitForms, RiseTransitSetMeeus15a) {
  const Site boston = SiteAt(42.3333, 71.0833, 0);
  double rise, transit, set;
  EXPECT_EQ(RiseTransitSet(boston, At(JulianDay(1988, 3, 20), 56.0), 2.712014, 18.04761, 2.782086, 18.44092,
                           2.852136, 18.82742, -0.5667, &rise, &transit, &set),
            1);
  // 12h25m, 19h41m, 2h55m; the mean sidereal time moves them by about 1 s.
  EXPECT_TRUE(HoursNear(rise, 12.4238, 4.0));
  EXPECT_TRUE(HoursNear(transit, 19.6751, 4.0));
  EXPECT_TRUE(HoursNear(set, 2.9111, 4.0));
}

// Meeus, examples 33.a and 25.a: Venus on 1992 December 20 and the Sun on
// 1992 October 13, both at 0h TD, from the Earth's centre.
TEST(ExplicitForms, BodyDataPublishedExamples) {
  const Site anywhere = SiteAt(0.0, 0.0, 0);
  const Options geocentric;
  struct Case {
    const char* what;
    BodyId body;
    int y, m, d;
    double raH, decDeg, raTolSec, decTolArcsec;
  } cases[] = {
      {"Venus", kBodyVenus, 1992, 12, 20, 21 + 4 / 60.0 + 41.454 / 3600, -(18 + 53 / 60.0 + 16.84 / 3600), 0.14, 2.0},
      {"Sun", kBodySun, 1992, 10, 13, 13.225212, -7.783871, 0.01, 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 0h TT with a Delta T of 59 s.
    const Instant t = At(JulianDay(c.y, c.m, c.d) - 59.0 / 86400.0, 59.0);
    BodyData out{};
    GetBodyData(&out, c.body, anywhere, t, geocentric);
    EXPECT_TRUE(HoursNear(out.ra, c.raH, c.raTolSec));
    EXPECT_TRUE(DegreesNear(out.dec, c.decDeg, c.decTolArcsec));
  }
}

// The Sun at the equator at the March equinox of 2024: up near 6 h, down
// near 18 h local time, whatever the zone the site keeps.
TEST(ExplicitForms, SunriseFollowsTheSitesZone) {
  const Options options;
  for (int zone : {0, 60, -300}) {
    SCOPED_TRACE(zone);
    const Site site = SiteAt(0.0, -zone / 4.0, zone);  // the zone's own meridian
    double rise, transit, set;
    ASSERT_EQ(SunRiseSet(site, 2024, 3, 20, options, &rise, &transit, &set, nullptr), 1);
    EXPECT_TRUE(HoursNear(rise, 6.0, 15 * 60.0));
    EXPECT_TRUE(HoursNear(set, 18.0 + 0.1, 15 * 60.0));
    EXPECT_TRUE(HoursNear(transit, 12.1, 10 * 60.0));  // the equation of time: -7.6 min
  }
}

// Two observers far apart at two instants, computed in turn: every service
// gives each combination its own answer, whatever was asked before.
TEST(ExplicitForms, TwoSitesAndTwoInstantsAlternating) {
  Site boston = SiteAt(42.3333, 71.0833, -300, 40);
  boston.temperatureC = -5;
  boston.pressureMbar = 1020;
  Site sydney = SiteAt(-33.87, -151.21, 600, 60);
  sydney.humidityPct = 80;
  sydney.skyCondition = 4;
  Options topo;
  topo.correctionMode = kCorrectionTopocentricRefr;
  topo.observerAge = 5;
  const Site sites[2] = {boston, sydney};
  const Instant instants[2] = {LocalInstant(boston, 2024, 4, 8, 21, 30, 0, topo),
                               LocalInstant(sydney, 2025, 1, 20, 3, 15, 0, topo)};

  using Service = std::function<std::vector<double>(const Site&, const Instant&)>;
  const std::vector<std::pair<std::string, Service>> services = {
      {"ApparentAltAz",
       [&](const Site& s, const Instant& t) {
         double ra, dec, alt, az;
         EXPECT_EQ(ApparentAltAz(5.919529, 7.407064, &ra, &dec, &alt, &az, topo.correctionMode, s, t), 0);
         return std::vector<double>{ra, dec, alt, az};
       }},
      {"HorizonMatrix",
       [](const Site& s, const Instant& t) {
         std::vector<double> m(9);
         HorizonMatrix(s, t, m.data());
         return m;
       }},
      {"GetBodyData Moon",
       [&](const Site& s, const Instant& t) {
         BodyData d{};
         GetBodyData(&d, kBodyMoon, s, t, topo);
         return std::vector<double>{d.ra, d.dec, d.illumination};
       }},
      {"GetBodyData Mars",
       [&](const Site& s, const Instant& t) {
         BodyData d{};
         GetBodyData(&d, kBodyMars, s, t, topo);
         return std::vector<double>{d.ra, d.dec, d.distance};
       }},
      {"ComputeMoonPosition",
       [](const Site& s, const Instant& t) {
         double ra, dec;
         ComputeMoonPosition(s, t, &ra, &dec);
         return std::vector<double>{ra, dec};
       }},
      {"RiseTransitSet",
       [](const Site& s, const Instant& t) {
         double r, tr, st;
         RiseTransitSet(s, t, 5.9, 7.4, 5.9, 7.4, 5.9, 7.4, -0.5667, &r, &tr, &st);
         return std::vector<double>{r, tr, st};
       }},
      {"QuickRiseSet",
       [](const Site& s, const Instant& t) {
         const CivilTime local = LocalCivilTime(s, t);
         double r, tr, st;
         QuickRiseSet(s, local.year, local.month, local.day, -0.5667, 5.9, 7.4, &r, &tr, &st);
         return std::vector<double>{r, tr, st};
       }},
      {"MoonRiseSet",
       [&](const Site& s, const Instant& t) {
         const CivilTime local = LocalCivilTime(s, t);
         double r, tr, st, dec;
         MoonRiseSet(s, local.year, local.month, local.day, topo, &r, &tr, &st, &dec);
         return std::vector<double>{r, tr, st, dec};
       }},
      {"SkyBrightnessLimit",
       [&](const Site& s, const Instant& t) {
         SkyBrightnessRecord rec{};
         SkyBrightnessLimit(&rec, s, t, topo);
         return std::vector<double>{rec.skyBrightness, rec.visualLimit, rec.moonMagnitude, rec.age};
       }},
  };

  for (const auto& [name, service] : services) {
    SCOPED_TRACE(name);
    // Each combination once, then the same again in the reverse order.
    std::vector<double> first[2][2];
    for (int k = 0; k < 4; ++k) first[k / 2][k % 2] = service(sites[k / 2], instants[k % 2]);
    for (int k = 3; k >= 0; --k) EXPECT_EQ(service(sites[k / 2], instants[k % 2]), first[k / 2][k % 2]) << k;
    // Alternating between the two observers gives each its own answer.
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(service(sites[0], instants[0]), first[0][0]);
      EXPECT_EQ(service(sites[1], instants[1]), first[1][1]);
    }
    EXPECT_NE(first[0][0], first[1][1]);
    EXPECT_NE(first[0][0], first[0][1]);
    EXPECT_NE(first[0][0], first[1][0]);
  }
}

}  // namespace
