// The satellites of Saturn: the theory, its sample store and the ecliptic
// precession it uses.
#include "ephem/saturn_moons.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/planets.h"
#include "ephem/helio.h"
#include "ephem/saturn_events.h"
#include "tests/support/angles.h"

namespace {

using testangles::kDegToRad;
constexpr double kStep = 1.1 / 7.0;  // the event list's sampling step

// Samples a span whose middle epoch is jd.
void SampleAround(double jd) { ASSERT_TRUE(SampleSaturnMoons(jd - 3.0 * kStep, kStep, kBodySaturn)); }

struct StoreGuard {
  ~StoreGuard() { FreeSaturnMoonSamples(); }
};

TEST(EclipticPrecession, MeeusVenusBackTo214BC) {
  // Meeus example 21.c: Venus at lambda 149.48194, beta +1.76549 (J2000.0)
  // carried to -214 June 30.0: 118.704, +1.615, printed to 0.001 degree.
  double lon, lat;
  EclipticPrecession(149.48194, 1.76549, 2451545.0, 1643074.5, &lon, &lat);
  EXPECT_NEAR(lon, 118.704, 0.0006);
  EXPECT_NEAR(lat, 1.615, 0.0006);
}

TEST(EclipticPrecession, SameEpochKeepsThePlace) {
  const double lons[] = {0.0, 10.0, -10.0, 359.99, 370.0, 185.0, -725.0};
  for (double lon : lons) {
    double l, b;
    EclipticPrecession(lon, -23.4, 2448972.5, 2448972.5, &l, &b);
    EXPECT_GE(l, 0.0) << lon;
    EXPECT_LT(l, 360.0) << lon;
    double expect = std::fmod(lon, 360.0);
    if (expect < 0.0) expect += 360.0;
    EXPECT_NEAR(l, expect, 1e-9) << lon;
    EXPECT_NEAR(b, -23.4, 1e-12) << lon;
  }
}

TEST(SaturnMoonSamples, EmptyStoreIsHarmless) {
  FreeSaturnMoonSamples();
  FreeSaturnMoonSamples();
  double lon = 1.0, lat = 2.0, dist = 3.0;
  EXPECT_FALSE(SaturnFromSamples(2451545.0, &lon, &lat, &dist));
  EXPECT_EQ(lon, 1.0);
  EXPECT_EQ(lat, 2.0);
  EXPECT_EQ(dist, 3.0);
  double moons[15];
  for (double& v : moons) v = 7.0;
  EXPECT_FALSE(SaturnMoonsTheory(2451545.0, 0.0, 0.0, 1.0, moons));
  for (double v : moons) EXPECT_EQ(v, 7.0);
}

TEST(SaturnMoonSamples, BadArgumentsLeaveTheStoreEmpty) {
  StoreGuard guard;
  const struct {
    double jd0, step;
    BodyId body;
  } cases[] = {
      {NAN, kStep, kBodySaturn},       {2451545.0, INFINITY, kBodySaturn}, {2451545.0, 0.0, kBodySaturn},
      {2451545.0, kStep, kBodyPluto},  // no heliocentric place
      {2451545.0, kStep, 13},
  };
  for (const auto& c : cases) {
    SampleAround(2451545.0);  // a full store first, to see it replaced by an empty one
    EXPECT_FALSE(SampleSaturnMoons(c.jd0, c.step, c.body)) << c.jd0 << " " << c.step << " " << c.body;
    EXPECT_EQ(saturnMoonSamples.epochs, nullptr);
    EXPECT_EQ(saturnMoonSamples.sunZ, nullptr);
  }
  // A store that exists answers only finite dates.
  SampleAround(2451545.0);
  double l = 5.0, b = 5.0, r = 5.0;
  EXPECT_FALSE(SaturnFromSamples(NAN, &l, &b, &r));
  EXPECT_EQ(l, 5.0);
  double moons[15] = {};
  EXPECT_FALSE(SaturnMoonsTheory(2451545.0, NAN, 0.0, 1.0, moons));
}

TEST(SaturnMoonsTheory, MeeusExample46a) {
  StoreGuard guard;
  // Meeus, Astronomical Algorithms (2nd ed.), example 46.a: JDE 2451439.50074.
  // X, Y printed to 0.001 Saturn radius. Tolerance 0.005: our Saturn comes
  // from the mean-element planet theory (arcseconds off VSOP87, a few
  // seconds of light time) and is read from seven interpolated samples;
  // Titan moves 0.0055 radius per minute of time.
  const double jd = 2451439.50074;
  SampleAround(jd);
  const struct {
    int moon;
    double x, y;
  } cases[] = {
      {1, 3.823, 0.318}, {2, 4.027, -1.061}, {3, -5.365, -1.148}, {4, -0.972, -3.136}, {5, 14.568, 4.738},
  };
  for (const auto& c : cases) {
    double ex, ey, ez, sx, sy, sz;
    ASSERT_TRUE(SaturnMoonFromSamples(jd, c.moon, &ex, &ey, &ez, &sx, &sy, &sz));
    EXPECT_NEAR(ex, c.x, 0.005) << "moon " << c.moon;
    EXPECT_NEAR(ey, c.y, 0.005) << "moon " << c.moon;
  }
}

TEST(SaturnMoonsTheory, RingTiltOfMeeusExample45a) {
  StoreGuard guard;
  // Meeus example 45.a, 1992 December 16.0 TD: B = 16.442 degrees. The
  // satellite theory's fixed B1950.0 pole differs from the ring theory's
  // moving pole by a few hundredths of a degree; 0.2 degree allowed.
  const double jd = 2448972.5;
  SampleAround(jd);
  double l0, b0, R0;
  BodyHeliocentric(kBodySun, jd, &l0, &b0, &R0);
  SaturnSight sight;
  ASSERT_TRUE(SaturnLightTime(jd, l0 * kDegToRad, b0 * kDegToRad, R0, &sight));
  EXPECT_NEAR(SaturnRingTilt(sight.lambda0, sight.beta0), 16.442, 0.2);
}

TEST(SaturnMoonsTheory, ViewFromTheSunUsesTheSunToSaturnLightTime) {
  StoreGuard guard;
  const double jd = 2451439.5;
  SampleAround(jd);
  SaturnSight sight;
  ASSERT_TRUE(SaturnLightTime(jd, 1.0, 0.0, 0.0, &sight));
  double l, b, r;
  ASSERT_TRUE(SaturnFromSamples(jd - sight.tau, &l, &b, &r));
  EXPECT_NEAR(sight.delta, r, 1e-3);               // settled to 2e-6 day, i.e. 3.5e-4 AU
  EXPECT_NEAR(sight.tau, 0.0057755183 * r, 2e-6);  // the iteration's own threshold
  EXPECT_NEAR(sight.beta0 / kDegToRad, b, 0.05);   // heliocentric latitude: B1950.0 against date
}

TEST(SaturnMoonSamples, StoreMatchesTheTheoryBetweenEpochs) {
  StoreGuard guard;
  // Seven samples over 1.1 day reproduce the theory between the epochs.
  // Enceladus sweeps 250 degrees of its orbit over the span, where the
  // degree-6 polynomial is off by up to 0.005 radius (0.05 arcsecond):
  // 0.01 allowed.
  const double jd0 = 2459000.5;
  ASSERT_TRUE(SampleSaturnMoons(jd0, kStep, kBodySaturn));
  for (double f = 0.0; f <= 6.0; f += 0.5) {
    const double jd = jd0 + f * kStep;
    // Both views, through the one routine that fills the store.
    double slot[6][5 * kSaturnSampleCount];
    ASSERT_TRUE(SaturnMoonsAt(jd, slot[0], slot[1], slot[2], slot[3], slot[4], slot[5]));
    for (int m = 1; m <= 5; m++) {
      double v[6];
      ASSERT_TRUE(SaturnMoonFromSamples(jd, m, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
      for (int i = 0; i < 6; i++) EXPECT_NEAR(v[i], slot[i][(m - 1) * kSaturnSampleCount], 0.01) << m << " " << i;
    }
  }
}

TEST(SaturnMoonSamples, LongitudeStaysContinuousThroughZero) {
  StoreGuard guard;
  // Find the day Saturn's heliocentric longitude of date passes 360 -> 0.
  auto ofDate = [](double jd) {
    double l, b, r, lon, lat;
    BodyHeliocentric(kBodySaturn, jd, &l, &b, &r);
    EclipticPrecession(l, b, 2451545.0, jd, &lon, &lat);
    return lon;
  };
  double cross = 0.0;
  for (double jd = 2447893.0; jd < 2462503.0 && cross == 0.0; jd += 1.0) {  // 1990 .. 2030
    if (ofDate(jd) > 300.0 && ofDate(jd + 1.0) < 60.0) cross = jd;
  }
  ASSERT_NE(cross, 0.0);
  double after = cross + 1.0;  // narrow the day down so the samples straddle the passage
  while (after - cross > 0.01) {
    const double mid = 0.5 * (cross + after);
    (ofDate(mid) > 180.0 ? cross : after) = mid;
  }
  SampleAround(cross);
  // Saturn's own place over the span, within the polynomial's precision.
  for (double f = -3.0; f <= 3.0; f += 0.25) {
    const double jd = cross + f * kStep;
    double l, b, r;
    ASSERT_TRUE(SaturnFromSamples(jd, &l, &b, &r));
    double diff = std::fmod(l - ofDate(jd), 360.0);
    if (diff > 180.0) diff -= 360.0;
    if (diff < -180.0) diff += 360.0;
    EXPECT_NEAR(diff, 0.0, 1e-8) << f;
  }
}

TEST(SaturnMoonsTheory, SaturnSeenInOneFrameWithTheSun) {
  StoreGuard guard;
  // In 2025 the J2000 planet and the Sun of date are 0.35 degree apart in
  // frame, which would turn Saturn's geocentric direction by about 2
  // arcminutes. An independent sum of J2000 vectors (Saturn at the retarded
  // time minus the Earth-Moon barycentre) carried to B1950.0 must agree
  // within 20 arcseconds (the two Earth theories differ by a few).
  const double jd = 2460800.5;  // 2025 May 16
  SampleAround(jd);
  double l0, b0, R0;
  BodyHeliocentric(kBodySun, jd, &l0, &b0, &R0);
  SaturnSight sight;
  ASSERT_TRUE(SaturnLightTime(jd, l0 * kDegToRad, b0 * kDegToRad, R0, &sight));
  double ls, bs, rs, le, be, re;
  PlanetHeliocentric(jd - sight.tau, 0.0, 5, nullptr, &ls, &bs, &rs);
  PlanetHeliocentric(jd, 0.0, 2, nullptr, &le, &be, &re);
  const double x = rs * std::cos(bs) * std::cos(ls) - re * std::cos(be) * std::cos(le);
  const double y = rs * std::cos(bs) * std::sin(ls) - re * std::cos(be) * std::sin(le);
  const double z = rs * std::sin(bs) - re * std::sin(be);
  double lam, bet;
  EclipticPrecession(std::atan2(y, x) / kDegToRad, std::atan2(z, std::hypot(x, y)) / kDegToRad, 2451545.0,
                     2433282.4235, &lam, &bet);
  EXPECT_NEAR(sight.lambda0 / kDegToRad, lam, 20.0 / 3600.0);
  EXPECT_NEAR(sight.beta0 / kDegToRad, bet, 20.0 / 3600.0);
  EXPECT_NEAR(sight.delta, std::sqrt(x * x + y * y + z * z), 1e-4);
}

TEST(SaturnMoonsTheory, LightTimeThatNeverSettlesGivesNoPosition) {
  StoreGuard guard;
  SampleAround(2451545.0);
  // A planet receding at 1000 AU a day: each pass overshoots the last.
  SaturnMoonSampleStore& s = saturnMoonSamples;
  for (int k = 0; k < kSaturnSampleCount; k++) s.planetDist[k] = 10.0 + 1000.0 * (s.epochs[k] - s.epochs[0]);
  SaturnSight sight = {1.0, 2.0, 3.0, 4.0};
  EXPECT_FALSE(SaturnLightTime(s.epochs[3], 0.0, 0.0, 1.0, &sight));
  EXPECT_EQ(sight.tau, 1.0);
  double moons[15] = {};
  EXPECT_FALSE(SaturnMoonsTheory(s.epochs[3], 0.0, 0.0, 1.0, moons));
  EXPECT_EQ(moons[0], 0.0);
}

}  // namespace
