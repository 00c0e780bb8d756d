// Sun and Moon sample caches: nodes give the samples back, interpolation
// follows the series between them (also across the series' 2 pi jumps), an
// empty cache leaves the outputs alone.
#include <gtest/gtest.h>

#include <cmath>

#include "ephem/moon_elp.h"
#include "ephem/samplecache.h"
#include "ephem/sun.h"
#include "tests/support/angles.h"

namespace {

using testangles::kTwoPi;
// The step the eclipse computations use for a 3 h eclipse.
constexpr double kCacheStep = (3.0 + 0.25) * 0.2 / 24.0 / 36525.0;

using SeriesFn = void (*)(double, double*, double*, double*);
using FillFn = void (*)(double, double, double);
using LookupFn = void (*)(double, double*, double*, double*);

struct Body {
  const char* name;
  SeriesFn series;
  FillFn fill;
  LookupFn lookup;
  void (*release)();
};

const Body kBodies[] = {
    {"Sun", SunPositionVSOP, FillSunCache, SunFromCache, FreeSunCache},
    {"Moon", MoonPositionELP, FillMoonCache, MoonFromCache, FreeMoonCache},
};

double TurnDiff(double a, double b) { return std::remainder(a - b, kTwoPi); }

// Time of the series' whole-turn jump near T (searched in hour steps, then halved).
double FindJump(SeriesFn series, double T, double span) {
  double lat, dist, prev;
  series(T, &prev, &lat, &dist);
  const double hour = 1.0 / 24.0 / 36525.0;
  for (double t = T + hour; t < T + span; t += hour) {
    double lon;
    series(t, &lon, &lat, &dist);
    if (std::fabs(lon - prev) > 3.0) {
      double lo = t - hour, hi = t;
      for (int i = 0; i < 40; ++i) {
        const double mid = 0.5 * (lo + hi);
        double l0, lm;
        series(lo, &l0, &lat, &dist);
        series(mid, &lm, &lat, &dist);
        (std::fabs(lm - l0) > 3.0 ? hi : lo) = mid;
      }
      return 0.5 * (lo + hi);
    }
    prev = lon;
  }
  return NAN;
}

class SampleCacheTest : public ::testing::Test {
 protected:
  void TearDown() override {
    FreeSunCache();
    FreeMoonCache();
  }
};

TEST_F(SampleCacheTest, NodesReturnSamplesAndMidpointsFollowTheSeries) {
  const double T0 = 0.1763;  // 2017 August
  for (const Body& b : kBodies) {
    SCOPED_TRACE(b.name);
    b.fill(T0, kCacheStep, 0.0);
    for (double k : {0.0, 2.0, 4.0}) {
      double lon, lat, dist, L, B, R;
      b.lookup(T0 + k * kCacheStep, &lon, &lat, &dist);
      b.series(T0 + k * kCacheStep, &L, &B, &R);
      EXPECT_NEAR(lon, L, 1e-12);
      EXPECT_NEAR(lat, B, 1e-12);
      EXPECT_NEAR(dist, R, 1e-15);
    }
    // Between the nodes: a degree-4 fit over 2.6 h is far better than the
    // series' own milli-arcsecond truncation (5e-9 rad).
    for (double k : {0.5, 1.5, 3.5}) {
      double lon, lat, dist, L, B, R;
      b.lookup(T0 + k * kCacheStep, &lon, &lat, &dist);
      b.series(T0 + k * kCacheStep, &L, &B, &R);
      EXPECT_NEAR(lon, L, 5e-9);
      EXPECT_NEAR(lat, B, 5e-9);
      EXPECT_NEAR(dist, R, 1e-11);
    }
  }
}

TEST_F(SampleCacheTest, OffsetIsAddedAndJumpsAreUnwrapped) {
  const struct {
    const Body& body;
    double from, span;
  } cases[] = {
      {kBodies[0], 0.2372, 0.002},  // Sun: the September equinox of 2023
      {kBodies[1], 0.2372, 0.001},  // Moon: its next whole turn of mean longitude
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.name);
    const double Tj = FindJump(c.body.series, c.from, c.span);
    ASSERT_FALSE(std::isnan(Tj));
    const double offset = -8.0e-5;
    const double T0 = Tj - 1.7 * kCacheStep;  // the jump lies between the second and third sample
    c.body.fill(T0, kCacheStep, offset);
    for (double k : {0.0, 0.5, 1.5, 2.5, 3.5, 4.0}) {
      double lon, lat, dist, L, B, R;
      c.body.lookup(T0 + k * kCacheStep, &lon, &lat, &dist);
      c.body.series(T0 + k * kCacheStep, &L, &B, &R);
      EXPECT_NEAR(TurnDiff(lon, L + offset), 0.0, 5e-9) << k;
    }
  }
}

TEST_F(SampleCacheTest, EmptyFreedAndRefilledCaches) {
  for (const Body& b : kBodies) {
    SCOPED_TRACE(b.name);
    double lon = 1.5, lat = 2.5, dist = 3.5;
    b.lookup(0.1, &lon, &lat, &dist);  // never filled
    EXPECT_EQ(lon, 1.5);
    EXPECT_EQ(lat, 2.5);
    EXPECT_EQ(dist, 3.5);
    b.fill(0.1, kCacheStep, 0.0);
    b.fill(0.2, kCacheStep, 0.0);  // the first set is released (the sanitizer build checks)
    double L, B, R;
    b.series(0.2, &L, &B, &R);
    b.lookup(0.2, &lon, &lat, &dist);
    EXPECT_NEAR(lon, L, 1e-12);
    b.release();
    b.release();  // freeing twice is harmless
    lon = 4.5;
    b.lookup(0.2, &lon, &lat, &dist);
    EXPECT_EQ(lon, 4.5);
  }
  EXPECT_EQ(sunCache.abscissae, nullptr);
  EXPECT_EQ(moonCache.distance, nullptr);
}

}  // namespace
