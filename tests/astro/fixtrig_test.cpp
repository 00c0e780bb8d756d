#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "astro/fixtrig.h"

namespace {

constexpr double kQ = 16777216.0;

// FixSinCos and FixCos: 25 CORDIC steps leave a residual angle of a few units,
// and each of the truncating shifts can lose one more; 20 Q24 units (1.2e-6)
// covers both.
constexpr double kSinCosTol = 20.0;

TEST(FixSinCos, ExactValuesAtTheQuadrants) {
  struct Case {
    FixAngle angle;
    int32_t cos, sin;
  } cases[] = {
      {0, 16777218, 2},
      {26353589, -2, 16777218},
      {-26353589, 2, -16777218},
      {79060767, 2, -16777218},
      {105414356, 16777218, 2},  // a full turn folds back to 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    int32_t co = 0, si = 0;
    FixSinCos(c.angle, &co, &si);
    EXPECT_EQ(co, c.cos);
    EXPECT_EQ(si, c.sin);
    EXPECT_EQ(FixCos(c.angle), c.cos);
  }
}

TEST(FixSinCos, MatchesDoublePrecisionOverManyTurns) {
  for (int64_t a = INT32_MIN; a <= INT32_MAX; a += 999983) {
    int32_t co, si;
    FixSinCos(static_cast<FixAngle>(a), &co, &si);
    // The program's turn is 105414356 units, a unit short of 2 pi x 2^24, so
    // the expected value is taken after the same reduction.
    int64_t red = a % kFixFullTurn;
    if (red < 0) red += kFixFullTurn;
    const double r = static_cast<double>(red) / kQ;
    ASSERT_NEAR(co, std::cos(r) * kQ, kSinCosTol) << a;
    ASSERT_NEAR(si, std::sin(r) * kQ, kSinCosTol) << a;
    // FixCos folds the same way for every angle, a turn or more and negative.
    ASSERT_EQ(FixCos(static_cast<FixAngle>(a)), co) << a;
  }
}

// A CORDIC rotation rewrites cordicX; a cache hit does not.
bool ServedFromCache(FixAngle angle) {
  CordicRotate(12345, 0, 0);
  const int32_t marker = cordicX;
  int32_t co, si;
  FixSinCos(angle, &co, &si);
  return cordicX == marker;
}

TEST(FixSinCos, DirectMappedCache) {
  FreeSinCosCache();
  // A fresh cache holds no angle: neither 0 (entry 0's key is -1) nor k (key 0).
  EXPECT_FALSE(ServedFromCache(0));
  EXPECT_FALSE(ServedFromCache(5));
  int32_t co, si;
  FixSinCos(5, &co, &si);
  EXPECT_NEAR(co, kQ, kSinCosTol);
  EXPECT_NEAR(si, 5, kSinCosTol);

  const FixAngle a = 12345678;
  int32_t c1, s1, c2, s2;
  FixSinCos(a, &c1, &s1);
  EXPECT_TRUE(ServedFromCache(a));
  FixSinCos(a, &c2, &s2);
  EXPECT_EQ(c1, c2);
  EXPECT_EQ(s1, s2);
  // The same angle a turn away reduces to the same key.
  EXPECT_TRUE(ServedFromCache(a + kFixFullTurn));
  // 44000 units away shares the entry and evicts it.
  EXPECT_FALSE(ServedFromCache(a + 44000));
  EXPECT_FALSE(ServedFromCache(a));

  // With the cache switched off the values are the same, only computed.
  sinCosCacheOn = 0;
  EXPECT_FALSE(ServedFromCache(a));
  FixSinCos(a, &c2, &s2);
  sinCosCacheOn = 1;
  EXPECT_EQ(c1, c2);
  EXPECT_EQ(s1, s2);

  FreeSinCosCache();
  FreeSinCosCache();  // twice is harmless
  FixSinCos(a, &c2, &s2);
  EXPECT_EQ(c1, c2);
  EXPECT_EQ(s1, s2);
}

TEST(FixAtan2, EdgeVectorsAndAccuracy) {
  EXPECT_EQ(FixAtan2(0, 0), 0);
  // CORDIC angle resolution is 1 unit per step past step 24; 8 units covers
  // the residual and the truncated shifts.
  struct Case {
    int32_t y, x;
  } cases[] = {
      {0, -1},  // tiny vectors are scaled up before vectoring
      {-1, 0},          {1, 0},         {0, 1},         {0, -16777216},  {-16777216, 0},
      {16777216, -16777216},            {-3, -4},
      {INT32_MAX, INT32_MAX},  // large vectors must not overflow
      {INT32_MIN, 1000}, {5, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << ", " << c.x);
    const FixAngle r = FixAtan2(c.y, c.x);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, kFixFullTurn);
    double angle = std::atan2(static_cast<double>(c.y), static_cast<double>(c.x));
    if (angle < 0) angle += 2 * M_PI;
    double diff = r - angle * kQ;
    if (diff > kFixPi) diff -= kFixFullTurn;  // 0 and a full turn are the same angle
    EXPECT_NEAR(diff, 0.0, 8.0);
  }
  for (double t = 0.0005; t < 2 * M_PI; t += 0.01) {
    const int32_t y = static_cast<int32_t>(std::sin(t) * kQ), x = static_cast<int32_t>(std::cos(t) * kQ);
    double expect = std::atan2(static_cast<double>(y), static_cast<double>(x));
    if (expect < 0) expect += 2 * M_PI;
    ASSERT_NEAR(FixAtan2(y, x), expect * kQ, 8.0) << t;
  }
}

TEST(FixAsin, SeriesSlowPathAndSymmetry) {
  EXPECT_NEAR(FixAsin(16777216), 26353589, 1.0);  // asin(1) = pi/2, truncated
  EXPECT_EQ(FixAsin(0), 0);
  for (int32_t x = 0; x <= 16777216; x += 65537) {
    SCOPED_TRACE(x);
    EXPECT_EQ(FixAsin(-x), -FixAsin(x));
    const double v = x / kQ;
    if (x <= 14529495) {
      // The series stops at x^9 (its error reaches 0.01 rad near 60 degrees);
      // against the same truncated series the five Q24 products lose a few units.
      const double series = v + v * v * v / 6 + 3 * std::pow(v, 5) / 40 + 5 * std::pow(v, 7) / 112 +
                            35 * std::pow(v, 9) / 1152;
      EXPECT_NEAR(FixAsin(x), series * kQ, 8.0);
    } else {
      // Hyperbolic and circular CORDIC: about 10 units of error, 16 allowed.
      EXPECT_NEAR(FixAsin(x), std::asin(v) * kQ, 16.0);
    }
  }
  // The CORDIC path over the whole range, including the double-precision end.
  for (int32_t x = -16777216; x <= 16777216; x += 99991) {
    ASSERT_NEAR(FixAsinSlow(x), std::asin(x / kQ) * kQ, 16.0) << x;
  }
  // Values beyond 1 are taken as 1 rather than giving an undefined angle.
  EXPECT_EQ(FixAsin(16777216 + 5000), FixAsin(16777216));
  EXPECT_EQ(FixAsin(INT32_MIN), -FixAsin(16777216));
  EXPECT_EQ(FixAsinSlow(INT32_MAX), FixAsinSlow(16777216));
}

// The step-by-step CORDIC as first written, with a branch on the sign of y
// at every step: the reference the branch-free steps must match bit for bit.
namespace reference {
constexpr int32_t kVectorAngles[25] = {13176794, 7778716, 4110059, 2086330, 1047213, 524117, 262122,
                                       131069,   65535,   32767,   16383,   8192,    4096,   2048,
                                       1024,     512,     256,     128,     64,      32,     16,
                                       8,        4,       2,       1};
constexpr int32_t kHyperbolicAngles[24] = {9215827, 4285115, 2108178, 1049944, 524458, 262165,
                                           131074,  65536,   32768,   16384,   8192,   4096,
                                           2048,    1024,    512,     256,     128,    64,
                                           32,      16,      8,       4,       2,      1};
int32_t Cut32(int64_t v) { return static_cast<int32_t>(v); }

void Vector(int32_t& x, int32_t& y, int32_t& z) {
  for (int i = 0; i < 25; i++) {
    const int32_t dx = y >> i, dy = x >> i;
    if (y > 0) {
      x = Cut32(static_cast<int64_t>(x) + dx);
      y = Cut32(static_cast<int64_t>(y) - dy);
      z = Cut32(static_cast<int64_t>(z) + kVectorAngles[i]);
    } else {
      x = Cut32(static_cast<int64_t>(x) - dx);
      y = Cut32(static_cast<int64_t>(y) + dy);
      z = Cut32(static_cast<int64_t>(z) - kVectorAngles[i]);
    }
  }
}

void Hyperbolic(int32_t& x, int32_t& y, int32_t& z) {
  for (int i = 1; i <= 24; i++) {
    const int passes = (i == 4 || i == 13) ? 2 : 1;
    for (int p = 0; p < passes; p++) {
      const int32_t dx = y >> i, dy = x >> i;
      if (y > 0) {
        x = Cut32(static_cast<int64_t>(x) - dx);
        y = Cut32(static_cast<int64_t>(y) - dy);
        z = Cut32(static_cast<int64_t>(z) + kHyperbolicAngles[i - 1]);
      } else {
        x = Cut32(static_cast<int64_t>(x) + dx);
        y = Cut32(static_cast<int64_t>(y) + dy);
        z = Cut32(static_cast<int64_t>(z) - kHyperbolicAngles[i - 1]);
      }
    }
  }
}

FixAngle AsinSlow(int32_t x) {
  const int64_t a = std::llabs(static_cast<int64_t>(x));
  const int32_t ax = a > 16777216 ? 16777216 : static_cast<int32_t>(a);
  FixAngle r;
  if (ax >= 16441672) {
    r = static_cast<FixAngle>(std::asin(ax * fixToRad) * radToFix);
  } else {
    const int32_t x2 = static_cast<int32_t>((static_cast<int64_t>(ax) * ax) >> 24);
    int32_t hx = 16777216 - x2 + 6115511, hy = 16777216 - x2 - 6115511, hz = 0;
    Hyperbolic(hx, hy, hz);
    int32_t vy = ax, vz = 0;
    Vector(hx, vy, vz);
    r = vz;
  }
  return x < 0 ? -r : r;
}
}  // namespace reference

// Every input of the arcsine's range gives the reference's integer result
// (the arcsine is odd, so the negative half is its mirror; a sample of it and
// of the values beyond 1 checks the folding).
TEST(FixAsinSlow, EqualsTheStepByStepCordicForEveryInput) {
  int mismatches = 0;
  for (int32_t x = 0; x <= 16777216 && mismatches < 5; ++x) {
    const FixAngle got = FixAsinSlow(x), want = reference::AsinSlow(x);
    if (got != want) {
      ++mismatches;
      ADD_FAILURE() << "FixAsinSlow(" << x << ") = " << got << ", the step-by-step CORDIC gives " << want;
    }
  }
  for (int32_t x = -16777216 - 4096; x < 0; x += 997) ASSERT_EQ(FixAsinSlow(x), reference::AsinSlow(x)) << x;
  for (int32_t x : {INT32_MIN, INT32_MIN + 1, -16777217, 16777217, INT32_MAX})
    EXPECT_EQ(FixAsinSlow(x), reference::AsinSlow(x)) << x;
}

// The vectoring and hyperbolic steps keep every output word of the reference
// for inputs over the whole 32-bit range, including ones that wrap.
TEST(CordicSteps, BranchFreeStepsEqualTheReference) {
  uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int32_t>(seed);
  };
  for (int n = 0; n < 200000; ++n) {
    int32_t x = next(), y = next(), z = next();
    if (n % 2) {  // half the cases in the range the chart uses
      x = (x >> 3) & 0x1FFFFFFF;
      y >>= 3;
    }
    int32_t rx = x, ry = y, rz = z;
    reference::Vector(rx, ry, rz);
    EXPECT_EQ(CordicVector(x, y, z), rx);
    ASSERT_TRUE(cordicX == rx && cordicY == ry && cordicZ == rz) << x << " " << y << " " << z;
    int32_t hx = x, hy = y, hz = z;
    reference::Hyperbolic(hx, hy, hz);
    CordicHyperbolic(x, y, z);
    ASSERT_TRUE(cordicX == hx && cordicY == hy && cordicZ == hz) << x << " " << y << " " << z;
  }
}

TEST(CordicHyperbolic, LengthAndAngle) {
  CordicHyperbolic(16777216, 8388608, 100);
  // 26 steps: about 10 units from gain and truncation; 32 allowed.
  EXPECT_NEAR(cordicX, 0.8281593609602 * std::sqrt(0.75) * kQ, 32.0);
  EXPECT_NEAR(cordicZ, 100 + std::atanh(0.5) * kQ, 32.0);
  EXPECT_NEAR(cordicY, 0, 8.0);
}

TEST(FixTan, DivisionPolynomialAndRightAngle) {
  // tan(pi/4) = 1: sine and cosine each carry ~15 units, the quotient twice that.
  EXPECT_NEAR(FixTan(kFixPi / 4), kQ, 32.0);
  EXPECT_NEAR(FixTan(-kFixPi / 4 + kFixFullTurn), -kQ, 32.0);
  // At 1.2 rad the errors of sine and cosine are amplified by 1 / cos^2 (7.6).
  EXPECT_NEAR(FixTan(static_cast<FixAngle>(1.2 * kQ)), std::tan(1.2) * kQ, 200.0);
  // At a right angle the quotient does not fit 32 bits: held at the limit with
  // the sign of sine / cosine (the CORDIC cosine there is -2).
  EXPECT_EQ(FixTan(kFixHalfPi), INT32_MIN);
  EXPECT_EQ(FixTan(kFixHalfPi - 20), INT32_MAX);
  EXPECT_EQ(FixTan(kFixThreeHalfPi + 20), INT32_MIN);

  // The polynomial up to 0.8 rad: truncation and Q24 rounding stay below 5 units.
  for (double t = -0.8; t <= 0.8; t += 0.01) {
    const int32_t x = static_cast<int32_t>(t * kQ);
    ASSERT_NEAR(FixTanPoly(x), std::tan(x / kQ) * kQ, 6.0) << t;
  }
}

void ExpectMatrixNear(const int32_t* m, const double* expect, double tol) {
  for (int i = 0; i < 9; i++) EXPECT_NEAR(m[i], expect[i] * kQ, tol) << "entry " << i;
}

TEST(FixMatrix, ProductsWithIdentityAndRotations) {
  const int32_t id[9] = {kQ24One, 0, 0, 0, kQ24One, 0, 0, 0, kQ24One};
  int32_t v[3] = {123456789, -16777216, 7};
  FixMatVec(id, v);
  EXPECT_EQ(v[0], 123456789);
  EXPECT_EQ(v[1], -16777216);
  EXPECT_EQ(v[2], 7);

  // Quarter turn about z: (x, y, z) -> (-y, x, z), and its square is a half turn.
  const int32_t rz[9] = {0, -kQ24One, 0, kQ24One, 0, 0, 0, 0, kQ24One};
  int32_t w[3] = {kQ24One, kQ24One / 2, -3 * kQ24One};
  FixMatVec(rz, w);
  EXPECT_EQ(w[0], -kQ24One / 2);
  EXPECT_EQ(w[1], kQ24One);
  EXPECT_EQ(w[2], -3 * kQ24One);
  int32_t r2[9];
  FixMatMul(rz, rz, r2);
  const double half[9] = {-1, 0, 0, 0, -1, 0, 0, 0, 1};
  ExpectMatrixNear(r2, half, 0.0);
  FixMatMul(id, rz, r2);
  for (int i = 0; i < 9; i++) EXPECT_EQ(r2[i], rz[i]);
}

TEST(FixMatrix, RotationMatrixIsOrthonormal) {
  int32_t m[9];
  FixRotationMatrix(m, 0, 0, 0);
  // Sines and cosines of 0 are 2 and 16777218, so the identity is off by a few units.
  const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ExpectMatrixNear(m, id, 8.0);

  const FixAngle angles[][3] = {{1000000, 20000000, -5000000},
                                {70000000, 3000000, 45000000},
                                {-26353589, 52707178, 12345678}};
  for (const auto& a : angles) {
    FixRotationMatrix(m, a[0], a[1], a[2]);
    // Rows: unit length and mutually perpendicular, to Q24 rounding of products
    // of values that carry ~15 units each (64 units, 4e-6).
    for (int i = 0; i < 3; i++) {
      for (int j = i; j < 3; j++) {
        double dot = 0;
        for (int k = 0; k < 3; k++) dot += static_cast<double>(m[3 * i + k]) * m[3 * j + k] / kQ;
        EXPECT_NEAR(dot, i == j ? kQ : 0.0, 64.0) << i << "," << j;
      }
    }
  }
}

TEST(FixMatrix, OrbitPlaneAxes) {
  // Argument of perihelion, node and inclination of a typical orbit.
  const double w = 1.2, node = 2.5, inc = 0.4;
  int32_t m[9];
  FixRotationMatrix2(m, static_cast<FixAngle>(w * kQ), static_cast<FixAngle>(node * kQ),
                     static_cast<FixAngle>(inc * kQ));
  const double cw = std::cos(w), sw = std::sin(w), cn = std::cos(node), sn = std::sin(node),
               ci = std::cos(inc), si = std::sin(inc);
  // P and Q: the directions of perihelion and 90 degrees further in the orbit.
  const double expect[9] = {cw * cn - sn * sw * ci, -(sn * cw * ci + cn * sw), 0,
                            cn * ci * sw + sn * cw, cn * cw * ci - sw * sn,    0,
                            sw * si,                cw * si,                  0};
  ExpectMatrixNear(m, expect, 64.0);
  EXPECT_EQ(m[2], 0);
  EXPECT_EQ(m[5], 0);
  EXPECT_EQ(m[8], 0);
}

TEST(FixConstants, ConversionFactors) {
  EXPECT_DOUBLE_EQ(degToFix, kQ * M_PI / 180);
  EXPECT_DOUBLE_EQ(hourToFix, kQ * M_PI / 12);
  EXPECT_EQ(radToFix * fixToRad, 1.0);
}

}  // namespace
