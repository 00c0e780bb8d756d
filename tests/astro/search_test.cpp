// Minimum and root searches and the closest approach.
#include "astro/search.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/hooks.h"

namespace {

int calls = 0;
double Parabola(double x) {
  ++calls;
  return (x - 2.0) * (x - 2.0);
}
double Sqrt2(double x) {
  ++calls;
  return x * x - 2.0;
}
double RootAtOne(double x) { return x - 1.0; }
double Flat(double) { return 1.0; }

TEST(FindMinimum, ParabolaAndReversedBracket) {
  double x = 0;
  double f = FindMinimum(&x, 0.0, 1.0, 5.0, 1e-8, Parabola);
  EXPECT_NEAR(x, 2.0, 1e-7);
  EXPECT_NEAR(f, 0.0, 1e-13);
  double y = 0;
  FindMinimum(&y, 5.0, 1.0, 0.0, 1e-8, Parabola);
  EXPECT_NEAR(y, 2.0, 1e-7);
  // A function without a minimum in the bracket stops after 100 rounds.
  calls = 0;
  double z = 0;
  FindMinimum(&z, 0.0, 1.0, 5.0, 0.0, Flat);
  EXPECT_GE(z, 0.0);
  EXPECT_LE(z, 5.0);
}

TEST(FindMinimum, NullOutputIsAnError) {
  calls = 0;
  int status = 7;
  EXPECT_EQ(FindMinimum(nullptr, 0.0, 1.0, 5.0, 1e-8, Parabola, &status), 0.0);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(calls, 0);
  double x = 0.0;
  FindMinimum(&x, 0.0, 1.0, 5.0, 1e-8, Parabola, &status);
  EXPECT_EQ(status, 0);
}

TEST(FindRoot, Sqrt2AndExactEnds) {
  EXPECT_NEAR(FindRoot(Sqrt2, 0.0, 2.0, 1e-10), std::sqrt(2.0), 1e-10);
  EXPECT_EQ(FindRoot(RootAtOne, 0.0, 1.0, 1e-10), 1.0);  // f(x2) = 0: x2 at once
  EXPECT_EQ(FindRoot(RootAtOne, 1.0, 3.0, 1e-10), 1.0);  // f(x1) = 0: x1 in the first round
}

TEST(Separation, OffsetsAndClosestApproach) {
  double u, v;
  SeparationOffsets(1.0, 0.2, 1.0, 0.2 + M_PI / 180, &u, &v);
  EXPECT_NEAR(u, 0.0, 1e-12);
  EXPECT_NEAR(v, 206264.8062 * std::sin(M_PI / 180), 1e-6);

  // Body 2 passes body 1 uniformly, closest at the middle sample.
  const double a = 100.0 / 206264.8062, b = 30.0 / 206264.8062;
  const double t[3] = {2450000.0, 2450001.0, 2450002.0};
  const double ra1[3] = {1.0, 1.0, 1.0}, dec1[3] = {0.0, 0.0, 0.0};
  const double ra2[3] = {1.0 - a, 1.0, 1.0 + a}, dec2[3] = {b, b, b};
  double sep, tMin;
  EXPECT_EQ(MinimumSeparation(t, ra1, dec1, ra2, dec2, &sep, &tMin), tMin);
  EXPECT_NEAR(tMin, t[1], 1e-9);
  EXPECT_NEAR(sep, 30.0, 1e-6);

  // No relative motion at all: the search stays at the middle sample.
  const double ra3[3] = {1.0, 1.0, 1.0};
  MinimumSeparation(t, ra1, dec1, ra3, dec2, &sep, &tMin);
  EXPECT_EQ(tMin, t[1]);
  EXPECT_NEAR(sep, 30.0, 1e-6);
}

}  // namespace
