// Moon phases and eclipse prediction by lunation.
#include "eclipse/phases.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/deltat.h"

namespace {

// Tests the lunation-based routine MoonPhaseEclipse: phase times against Meeus' worked examples,
// eclipse type and circumstances for known eclipses, rejected arguments, lunation derivation from
// a date, and the delta T it applies. Decide wraps one call that asks for eclipse output and
// gathers the returned phase time, the type, the greatest-eclipse time and the lunar eclipse data.
// Each check treats the returned times as UT, so adding the date's delta T in days gives the
// dynamical times Meeus prints. The lunation number goes in by pointer: with the derive flag false
// it is used as given, with it true it is overwritten from the date.
class PhasesTest : public ::testing::Test {};

struct Eclipse {
  double phase;
  EclipseType type;
  double jd;
  LunarEclipseData data;
};

// The flag 1 asks for the eclipse outputs; the lunation is taken by value, so any change the call
// makes to it stays local.
Eclipse Decide(int lunation, double phase, int year, int month, int day) {
  Eclipse e{};
  e.phase = MoonPhaseEclipse(phase, 1, &e.type, &e.jd, &lunation, false, day, month, year, 0, 0, &e.data);
  return e;
}

// Meeus prints the phase times to 1e-5 day; the series reproduce them exactly.
TEST_F(PhasesTest, PhaseTimesMatchMeeusExamples) {
  int k = -283;  // new moon of 1977 February 18 (Example 49.a)
  const double newMoon = MoonPhaseEclipse(kPhaseNew, 0, nullptr, nullptr, &k, false, 18, 2, 1977, 0, 0, nullptr);
  // Delta T in seconds over 86400 is the UT-to-dynamical-time offset in days, which must be added
  // before comparing with the printed value.
  EXPECT_NEAR(newMoon + DeltaT(1977, 2, 18) / 86400.0, 2443192.65118, 1e-5);

  k = 544;  // last quarter of 2044 January (Example 49.b)
  const double quarter =
      MoonPhaseEclipse(kPhaseLastQuarter, 0, nullptr, nullptr, &k, false, 21, 1, 2044, 0, 0, nullptr);
  EXPECT_NEAR(quarter + DeltaT(2044, 1, 21) / 86400.0, 2467636.49186, 1e-5);
}

// Meeus Examples 54.a and 54.b print gamma, u and the magnitudes to 1e-4 and
// 1e-3, and the greatest eclipse to 1e-4 day.
TEST_F(PhasesTest, MeeusEclipseExamples) {
  const Eclipse solar = Decide(-82, kPhaseNew, 1993, 5, 21);
  EXPECT_EQ(solar.type, kEclipsePartial);
  EXPECT_NEAR(solar.data.gamma, 1.1348, 1e-4);
  EXPECT_NEAR(solar.data.u, 0.0097, 1e-4);
  EXPECT_NEAR(solar.jd + DeltaT(1993, 5, 21) / 86400.0, 2449129.0979, 1e-4);

  const Eclipse lunar = Decide(-329, kPhaseFull, 1973, 6, 15);
  EXPECT_EQ(lunar.type, kEclipsePenumbral);
  EXPECT_NEAR(lunar.data.gamma, -1.3249, 1e-4);
  EXPECT_NEAR(lunar.data.penumbralMagnitude, 0.462, 1e-3);
  EXPECT_NEAR(lunar.jd + DeltaT(1973, 6, 15) / 86400.0, 2441849.3687, 1e-4);
}

TEST_F(PhasesTest, EclipsesOf2024And2025) {
  struct Case {
    int lunation;
    double phase;
    EclipseType type;
  };
  const Case cases[] = {
      {299, kPhaseFull, kEclipsePenumbral}, {300, kPhaseNew, kEclipseTotal},  {305, kPhaseFull, kEclipsePartial},
      {306, kPhaseNew, kEclipseAnnular},    {312, kPhaseNew, kEclipsePartial}, {317, kPhaseFull, kEclipseTotal},
      {301, kPhaseNew, kEclipseNone},       {301, kPhaseFull, kEclipseNone},
  };
  for (const Case& c : cases) {
    const Eclipse e = Decide(c.lunation, c.phase, 2024, 1, 1);
    EXPECT_EQ(e.type, c.type) << "lunation " << c.lunation << " phase " << c.phase;
    // A phase without an eclipse reports -1 as its greatest-eclipse time rather than leaving the
    // output untouched.
    if (c.type == kEclipseNone) {
      EXPECT_EQ(e.jd, -1.0);
    }
  }

  const Eclipse penumbral = Decide(299, kPhaseFull, 2024, 1, 1);
  EXPECT_NEAR(penumbral.data.penumbralMagnitude, 0.95, 0.005);
  EXPECT_NEAR(penumbral.data.umbralMagnitude, -0.14, 0.005);
  // A penumbral eclipse never touches the umbra, so all four umbral contacts are NaN, while p1 and
  // p4 bracket the greatest eclipse.
  EXPECT_TRUE(std::isnan(penumbral.data.u1) && std::isnan(penumbral.data.u2));
  EXPECT_TRUE(std::isnan(penumbral.data.u3) && std::isnan(penumbral.data.u4));
  EXPECT_LT(penumbral.data.p1, penumbral.jd);
  EXPECT_GT(penumbral.data.p4, penumbral.jd);
  EXPECT_EQ(penumbral.data.greatest, penumbral.jd);

  const Eclipse partial = Decide(305, kPhaseFull, 2024, 1, 1);
  // A partial eclipse has umbral contacts u1 and u4 but no totality, so u2 and u3 are NaN.
  EXPECT_TRUE(std::isnan(partial.data.u2) && std::isnan(partial.data.u3));
  EXPECT_LT(partial.data.u1, partial.jd);
  EXPECT_GT(partial.data.u4, partial.jd);

  const Eclipse total = Decide(300, kPhaseNew, 2024, 1, 1);
  EXPECT_NEAR(total.data.gamma, 0.344, 0.002);
  EXPECT_NEAR(total.data.u, -0.010, 0.001);
  // Greatest eclipse 2024 April 8 18h17m UT (NASA); the series are good to a
  // few minutes.
  EXPECT_NEAR(total.jd, 2460409.262, 5.0 / 1440.0);
}

TEST_F(PhasesTest, QuartersAndMisuse) {
  int k = 300;
  EclipseType type = 0;
  double when = 0;
  // A quarter can carry no eclipse even when one is asked for: the time still comes back, with
  // type none and -1.
  const double q = MoonPhaseEclipse(kPhaseFirstQuarter, 1, &type, &when, &k, false, 1, 1, 2024, 0, 0, nullptr);
  EXPECT_GT(q, 2460400.0);
  EXPECT_EQ(type, kEclipseNone);
  EXPECT_EQ(when, -1.0);

  // Phases other than the named ones, here 1.0 and -0.25, return 0.0; together with the missing
  // type output below, none of these calls changes k.
  EXPECT_EQ(MoonPhaseEclipse(1.0, 0, nullptr, nullptr, &k, false, 1, 1, 2024, 0, 0, nullptr), 0.0);
  EXPECT_EQ(MoonPhaseEclipse(-0.25, 0, nullptr, nullptr, &k, false, 1, 1, 2024, 0, 0, nullptr), 0.0);
  // An eclipse asked without a type output.
  EXPECT_EQ(MoonPhaseEclipse(kPhaseNew, 1, nullptr, nullptr, &k, false, 1, 1, 2024, 0, 0, nullptr), 0.0);
  EXPECT_EQ(k, 300);
}

TEST_F(PhasesTest, LunationZeroAndDerivation) {
  // Lunation 0 is an ordinary lunation: the new moon of 2000 January 6.
  int k = 0;
  // Day 6, month 1, year 2024 with the derive flag false still gives the 2000 new moon: the
  // lunation number, not the date, picks the phase.
  const double jan2000 = MoonPhaseEclipse(kPhaseNew, 0, nullptr, nullptr, &k, false, 1, 6, 2024, 0, 0, nullptr);
  EXPECT_NEAR(jan2000, 2451550.26, 0.01);
  EXPECT_EQ(k, 0);

  struct Case {
    int year, month, day, lunation;
  };
  // The preset 12345 shows that each call overwrites k, e.g. 2024 January 1 becomes lunation 297
  // and 1999 June 1 becomes -7.
  const Case cases[] = {{2024, 1, 1, 297}, {2000, 1, 6, 0}, {1999, 6, 1, -7}, {1999, 11, 1, -2}};
  for (const Case& c : cases) {
    k = 12345;
    MoonPhaseEclipse(kPhaseNew, 0, nullptr, nullptr, &k, true, c.day, c.month, c.year, 0, 0, nullptr);
    EXPECT_EQ(k, c.lunation) << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST_F(PhasesTest, DeltaTOfTheCallersDate) {
  int k = 300;
  const double a = MoonPhaseEclipse(kPhaseNew, 0, nullptr, nullptr, &k, false, 1, 1, 1900, 0, 0, nullptr);
  const double b = MoonPhaseEclipse(kPhaseNew, 0, nullptr, nullptr, &k, false, 1, 1, 2024, 0, 0, nullptr);
  // The same lunation on two dates differs only by the change in delta T, converted to days.
  EXPECT_NEAR(a - b, (DeltaT(2024, 1, 1) - DeltaT(1900, 1, 1)) / 86400.0, 1e-9);
}

}  // namespace
