// The Earth of the astrometry pipelines against the solar series evaluated
// at each of its three instants with a sine and cosine per term, as it was
// before the outer instants came from the middle one by angle addition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "astro/precnut.h"
#include "astro/statevec.h"

namespace {

constexpr double kArcsecPerRad = 206264.80624709636;
constexpr double kC = 173.14463348;  // AU/day

// Heliocentric Earth, J2000.0, from the geocentric Sun of the series.
void EarthDirect(double jd, double out[3]) {
  double ra, dec, dist, v[3], p[3];
  SunRADecSeries(jd, &ra, &dec, &dist);
  RADecToVector(ra, dec, dist, v);
  Precession(jd, v, 2451545.0, p);
  for (int i = 0; i < 3; ++i) out[i] = -p[i];
}

TEST(SeriesByMultiples, EarthMatchesTheDirectSolarSeries) {
  // Position within 1e-6 arc second seen from 1 AU; velocity within what
  // moves the aberration by 1e-6 arc second.
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> date(2378496.5, 2524593.5);  // 1800 .. 2200
  double worstPos = 0.0, worstVel = 0.0;
  for (int n = 0; n < 10000; ++n) {
    const double jd = date(rng);
    double p[3], v[3], before[3], mid[3], after[3];
    ASSERT_EQ(PlanetStateVector(jd, 3, 1, p, v), 0);
    EarthDirect(jd - 0.1, before);
    EarthDirect(jd, mid);
    EarthDirect(jd + 0.1, after);
    for (int i = 0; i < 3; ++i) {
      worstPos = std::max(worstPos, std::fabs(p[i] - mid[i]));
      worstVel = std::max(worstVel, std::fabs(v[i] - (after[i] - before[i]) * 5.0));
    }
  }
  EXPECT_LT(worstPos * kArcsecPerRad, 1e-6);
  EXPECT_LT(worstVel / kC * kArcsecPerRad, 1e-6);
}

}  // namespace
