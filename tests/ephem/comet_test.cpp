// Comet and minor-planet orbits: the solvers against exact solutions, the
// published worked examples, the geometry of the geocentric place and the
// refusal of elements that describe no orbit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "state/globals.h"
#include "astro/calendar.h"
#include "astro/precnut.h"
#include "ephem/comet.h"

namespace {

using testangles::kPi;
using testangles::kDeg;
constexpr double kK = 0.01720209895;

CometOrbit Orbit(double periTime, double e, double q, double argPeri = 0, double node = 0, double incl = 0) {
  CometOrbit o;
  o.periTime = periTime;
  o.ecc = e;
  o.periDist = q;
  o.argPeri = argPeri;
  o.node = node;
  o.incl = incl;
  return o;
}

// Exact orbit-plane point for a chosen anomaly and the time it belongs to,
// from the closed forms (no iteration): ellipse by the eccentric anomaly,
// parabola by tan(v/2), hyperbola by the hyperbolic anomaly.
struct Exact {
  double dt, x, y;
};

Exact ExactPoint(double e, double q, double anomaly) {
  if (e < 1.0) {
    const double a = q / (1.0 - e), E = anomaly;
    const double M = E - e * std::sin(E);
    return {M * a * std::sqrt(a) / kK, a * (std::cos(E) - e), a * std::sqrt(1.0 - e * e) * std::sin(E)};
  }
  if (e == 1.0) {
    const double s = anomaly;  // tan(v/2)
    const double W = s + s * s * s / 3.0;
    return {W * std::sqrt(2.0) * q * std::sqrt(q) / kK, q * (1.0 - s * s), 2.0 * q * s};
  }
  const double a = q / (e - 1.0), H = anomaly;
  const double M = e * std::sinh(H) - H;
  return {M * a * std::sqrt(a) / kK, a * (e - std::cosh(H)), a * std::sqrt(e * e - 1.0) * std::sinh(H)};
}

TEST(CometSolver, MatchesExactOrbitsOnEveryBranch) {
  struct Case {
    double e, q, anomaly, tol;  // tol in AU
    const char* what;
  };
  // float outputs: about 1e-7 relative. The near-parabolic method is cut
  // after A^3, so its ellipse and hyperbola cases get a looser bound.
  const Case cases[] = {
      {0.3, 1.2, 0.0, 1e-6, "perihelion, plain iteration"},
      {0.3, 1.2, 2.5, 1e-6, "plain iteration"},
      {0.3, 1.2, -1.0, 1e-6, "before perihelion, plain iteration"},
      {0.6, 0.9, 4.0, 1e-6, "Newton"},
      {0.97, 0.5, -2.8, 1e-5, "Newton, high e"},
      {0.97, 0.5, 0.05, 1e-6, "Newton, near perihelion"},
      {1.0, 1.5, 0.0, 1e-6, "parabola at perihelion"},
      {1.0, 1.5, -2.0, 1e-5, "parabola before perihelion"},
      {1.0, 0.3, 5.0, 1e-5, "parabola far out"},
      {0.99, 1.0, 0.4, 1e-5, "near-parabolic ellipse"},
      {0.99, 1.0, -0.7, 1e-4, "near-parabolic ellipse before perihelion"},
      {1.01, 1.0, 0.5, 1e-5, "near-parabolic hyperbola"},
      {1.2, 1.5, 0.0, 1e-6, "hyperbola at perihelion"},
      {1.2, 1.5, 1.7, 1e-5, "hyperbola"},
      {3.36, 2.0, -2.2, 1e-4, "strong hyperbola before perihelion"},
  };
  const double T = 2451000.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Exact ex = ExactPoint(c.e, c.q, c.anomaly);
    const CometOrbit o = Orbit(T, c.e, c.q);
    float xyz[3] = {9, 9, 9};
    ASSERT_EQ(KeplerSolve(&o, T + ex.dt, xyz), 1);
    const double scale = std::fmax(1.0, std::hypot(ex.x, ex.y));
    EXPECT_NEAR(xyz[0], ex.x, c.tol * scale);
    EXPECT_NEAR(xyz[1], ex.y, c.tol * scale);
    EXPECT_EQ(xyz[2], 0.0f);
    if (ex.dt < 0) {
      EXPECT_LT(xyz[1], 0.0f);
    }
  }
}

// The case that made us solve true hyperbolas exactly: q = 2 AU, e = 3.36,
// 600 days after perihelion (Gauss's series alone is off by degrees here).
TEST(CometSolver, StrongHyperbolaFarFromPerihelion) {
  const double e = 3.36, q = 2.0;
  const double a = q / (e - 1.0);
  const double M = kK * 600.0 / (a * std::sqrt(a));
  // Exact H by bisection in the test: e sinh H - H is increasing.
  double lo = 0, hi = 20;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (e * std::sinh(mid) - mid < M ? lo : hi) = mid;
  }
  const double H = 0.5 * (lo + hi);
  const double v = 2.0 * std::atan(std::sqrt((e + 1.0) / (e - 1.0)) * std::tanh(H / 2.0));
  const double r = a * (e * std::cosh(H) - 1.0);
  const CometOrbit o = Orbit(2460000.5, e, q);
  float xyz[3];
  ASSERT_EQ(KeplerHyperbolic(&o, o.periTime + 600.0, xyz), 1);
  EXPECT_NEAR(std::atan2(xyz[1], xyz[0]), v, 1e-6);  // float precision
  EXPECT_NEAR(std::hypot(xyz[0], xyz[1]), r, 1e-6 * r);
}

// Parabolic motion: q = 1.487469 AU, T = 1998 April 14.4358, on 1998
// August 5.0: v = 66.78862 deg, r = 2.133911 AU (published to 5 and 6
// decimals; our float xyz hold about 7 digits).
TEST(CometSolver, ParabolicWorkedExample) {
  const double T = JulianDay(1998, 4, 14) + 0.4358;
  const CometOrbit o = Orbit(T, 1.0, 1.487469);
  float xyz[3];
  ASSERT_EQ(KeplerParabolic(&o, JulianDay(1998, 8, 5), xyz), 1);
  EXPECT_NEAR(std::atan2(xyz[1], xyz[0]) / kDeg, 66.78862, 1e-5);
  EXPECT_NEAR(std::hypot(xyz[0], xyz[1]), 2.133911, 2e-6);
}

TEST(CometSolver, UnphysicalElementsGiveNoPosition) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const CometOrbit bad[] = {
      Orbit(2451545.0, 0.5, 0.0),  Orbit(2451545.0, 1.0, 0.0), Orbit(2451545.0, 1.5, -1.0),
      Orbit(2451545.0, -0.1, 1.0), Orbit(nan, 0.5, 1.0),       Orbit(2451545.0, nan, 1.0),
      Orbit(2451545.0, 0.5, nan),  Orbit(2451545.0, 0.5, 1.0, nan),
  };
  for (const CometOrbit& o : bad) {
    float xyz[3] = {7, 7, 7};
    EXPECT_EQ(KeplerSolve(&o, 2451600.0, xyz), 0);
    EXPECT_EQ(KeplerElliptic(&o, 2451600.0, xyz), 0);
    EXPECT_EQ(KeplerParabolic(&o, 2451600.0, xyz), 0);
    EXPECT_EQ(KeplerHyperbolic(&o, 2451600.0, xyz), 0);
    EXPECT_EQ(xyz[0], 7.0f);
    EXPECT_EQ(xyz[1], 7.0f);
    float out[6] = {5, 5, 5, 5, 5, 5};
    EXPECT_EQ(ComputeCometPosition(&o, 2451600.0, 2000, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5]), 0);
    for (float f : out) EXPECT_EQ(f, 0.0f);
  }
}

// Comet Encke, 1990 October 6.0: a = 2.2091404 AU, e = 0.8502196,
// T = 1990 October 28.54502, i = 11.94524, node 334.75006, peri 186.23352
// (J2000.0). Published: alpha = 158.558965 deg, delta = +19.158495 deg
// (J2000.0, light time included), elongation 40.51 deg.
// Our place is geometric, uses the low-accuracy Sun of date and a
// longitude-only precession to 1990; the published place is carried to the
// mean equinox of the date for the comparison. Light time (~0.012 deg), the
// low-accuracy Sun (~0.01 deg) and the 1990.0 vs date mismatch (~0.013 deg
// at most) allow 0.02 deg; the elongation is published to 0.01 deg.
TEST(CometPosition, EnckeWorkedExample) {
  const double e = 0.8502196, a = 2.2091404;
  CometRecord rec;
  rec.kind = kKindComet;
  rec.perihelionYear = 1990;
  rec.perihelionMonth = 10;
  rec.perihelionDay = 28.54502f;
  rec.workPerihelionJD = static_cast<float>(JulianDay(1990, 10, 28) + 0.54502);
  rec.workE = static_cast<float>(e);
  rec.workQ = static_cast<float>(a * (1.0 - e));
  rec.workPeri = 186.23352f;
  rec.workNode = 334.75006f;
  rec.workIncl = 11.94524f;

  CometOrbit orbit;
  CometOrbitFromRecord(&rec, &orbit);
  // The perihelion time is rebuilt in double precision from the date.
  EXPECT_NEAR(orbit.periTime, 2448193.04502, 2e-6);

  const double jd = JulianDay(1990, 10, 6);
  float ra, dec, delta, r, elong, phase;
  ASSERT_EQ(ComputeCometPosition(&rec, jd, 1990, &ra, &dec, &delta, &r, &elong, &phase), 1);

  const double a0 = 158.558965 * kDeg, d0 = 19.158495 * kDeg;
  const double v2000[3] = {std::cos(d0) * std::cos(a0), std::cos(d0) * std::sin(a0), std::sin(d0)};
  double vDate[3];
  Precession(2451545.0, v2000, jd, vDate);
  const double raRef = std::atan2(vDate[1], vDate[0]) / kDeg;
  const double decRef = std::asin(vDate[2]) / kDeg;
  EXPECT_NEAR(ra * 15.0 * std::cos(d0), raRef * std::cos(d0), 0.02);
  EXPECT_NEAR(dec, decRef, 0.02);
  EXPECT_NEAR(elong / kDeg, 40.51, 0.02);
  // Published distance 0.82428 AU; light time and the Sun move it by ~1e-4.
  EXPECT_NEAR(delta, 0.82428, 5e-4);
  EXPECT_GT(r, 0.0f);
}

TEST(CometPosition, RecordFallsBackToWorkTimeWhenDateDisagrees) {
  CometRecord rec;
  rec.perihelionYear = 2001;  // not the date of the work area
  rec.perihelionMonth = 3;
  rec.perihelionDay = 1.5f;
  rec.workPerihelionJD = 2451545.0f;
  rec.workE = 0.5f;
  rec.workQ = 1.0f;
  CometOrbit orbit;
  CometOrbitFromRecord(&rec, &orbit);
  EXPECT_EQ(orbit.periTime, 2451545.0);
  EXPECT_EQ(orbit.ecc, 0.5);
  // The record overload of the solver agrees with the orbit one.
  float a[3], b[3];
  ASSERT_EQ(KeplerSolve(&rec, 2451600.0, a), 1);
  ASSERT_EQ(KeplerSolve(&orbit, 2451600.0, b), 1);
  EXPECT_EQ(a[0], b[0]);
  EXPECT_EQ(a[1], b[1]);
}

// A body on a circle in the ecliptic, at perihelion at jd, placed opposite
// the Sun (longitude of the Sun at J2000.0 noon is 280.46 deg) or behind it.
TEST(CometPosition, OppositionAndConjunctionGeometry) {
  const double jd = 2451545.0;
  float ra, dec, delta, r, elong, phase;
  const CometOrbit opposite = Orbit(jd, 0.0, 2.0, 100.46);
  ASSERT_EQ(ComputeCometPosition(&opposite, jd, 2000, &ra, &dec, &delta, &r, &elong, &phase), 1);
  EXPECT_NEAR(elong, kPi, 0.01);
  EXPECT_NEAR(phase, 0.0, 0.01);
  EXPECT_NEAR(delta, 1.0167, 0.01);  // 2 AU minus the Earth's 0.983 AU in January
  EXPECT_NEAR(r, 2.0, 1e-5);
  const CometOrbit behind = Orbit(jd, 0.0, 2.0, 280.46);
  ASSERT_EQ(ComputeCometPosition(&behind, jd, 2000, &ra, &dec, &delta, &r, &elong, &phase), 1);
  EXPECT_NEAR(elong, 0.0, 0.01);
  EXPECT_NEAR(phase, 0.0, 0.01);
  EXPECT_NEAR(delta, 2.983, 0.01);
  EXPECT_GE(ra, 0.0f);
  EXPECT_LT(ra, 24.0f);
}

// The equinox carries the whole geocentric place by the precession the
// planets use: the year of the date gives the mean equinox of the date, any
// other year the Julian epoch of that year, 2000 the J2000.0 place.
TEST(CometPosition, EquinoxCarriesTheGeocentricPlace) {
  const CometOrbit o = Orbit(2455300.0, 0.1, 1.5, 30.0, 40.0, 25.0);
  const double jd = 2455400.0;  // 2010 July 27
  struct Place {
    float ra, dec, delta;
  };
  auto place = [&](int year) {
    Place p{};
    float r, elong, phase;
    EXPECT_EQ(ComputeCometPosition(&o, jd, year, &p.ra, &p.dec, &p.delta, &r, &elong, &phase), 1) << year;
    return p;
  };
  const Place j2000 = place(2000);
  const double a = j2000.ra * 15.0 * kDeg, d = j2000.dec * kDeg;
  const double v2000[3] = {std::cos(d) * std::cos(a), std::cos(d) * std::sin(a), std::sin(d)};
  struct Case {
    int year;
    double jdEquinox;
  };
  const Case cases[] = {{2010, jd}, {2015, 2451545.0 + 15 * 365.25}, {1990, 2451545.0 - 10 * 365.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    double v[3];
    Precession(2451545.0, v2000, c.jdEquinox, v);
    const Place p = place(c.year);
    const double raWant = std::atan2(v[1], v[0]) / kDeg;
    const double decWant = std::asin(v[2]) / kDeg;
    // 0.1" on the sky; the float outputs resolve about 0.05".
    EXPECT_NEAR(std::remainder(p.ra * 15.0 - raWant, 360.0) * std::cos(d), 0.0, 0.1 / 3600);
    EXPECT_NEAR(p.dec, decWant, 0.1 / 3600);
    EXPECT_EQ(p.delta, j2000.delta);
  }
}

TEST(CometElements, PerihelionFromElements) {
  double q = 0, T = 0;
  PerihelionFromElements(2460000.5, 2.5, 0.0, 0.2, &q, &T);
  EXPECT_DOUBLE_EQ(T, 2460000.5);
  EXPECT_DOUBLE_EQ(q, 2.0);
  PerihelionFromElements(2460000.5, 2.5, 180.0, 0.2, &q, &T);
  const double period = 365.2568984 * std::pow(2.5, 1.5);
  EXPECT_NEAR(T, 2460000.5 - period / 2.0, 1e-9);
  // An orbit built this way is at its aphelion at the epoch.
  const CometOrbit o = Orbit(T, 0.2, q);
  float xyz[3];
  ASSERT_EQ(KeplerSolve(&o, 2460000.5, xyz), 1);
  EXPECT_NEAR(xyz[0], -2.5 * 1.2, 1e-5);
  EXPECT_NEAR(xyz[1], 0.0, 1e-4);
}

}  // namespace

namespace {

struct ReferencePlace {
  double periTime, e, q, argPeri, node, incl, jd;
  int equinoxYear;
  double ra, dec, delta, r, elongation, phase;
};

// An independent two-body computation (data/comet_reference.py: exact
// equations, the SOFA Earth and precession) for elliptic, parabolic,
// near-parabolic and hyperbolic orbits at several dates, in J2000.0 and of
// the date.
const ReferencePlace kReferencePlaces[] = {
#include "data/comet_reference.inc"
#include "tests/support/angles.h"
};

TEST(CometPosition, WithinAnArcsecondOfAnIndependentTwoBodyPlace) {
  for (const ReferencePlace& p : kReferencePlaces) {
    SCOPED_TRACE(testing::Message() << "e " << p.e << " jd " << p.jd << " equinox " << p.equinoxYear);
    const CometOrbit o = Orbit(p.periTime, p.e, p.q, p.argPeri, p.node, p.incl);
    float ra, dec, delta, r, elong, phase;
    ASSERT_EQ(ComputeCometPosition(&o, p.jd, p.equinoxYear, &ra, &dec, &delta, &r, &elong, &phase), 1);
    const double dRa = std::remainder(ra - p.ra, 24.0) * 15.0 * 3600.0 * std::cos(p.dec * kDeg);
    const double dDec = (dec - p.dec) * 3600.0;
    EXPECT_LT(std::hypot(dRa, dDec), 1.0) << dRa << "\" " << dDec << "\"";
    EXPECT_NEAR(delta, p.delta, 2e-6 * p.delta);
    EXPECT_NEAR(r, p.r, 2e-6 * p.r);
    EXPECT_NEAR(elong, p.elongation, 1e-5);
    EXPECT_NEAR(phase, p.phase, 1e-5);
  }
}

}  // namespace
