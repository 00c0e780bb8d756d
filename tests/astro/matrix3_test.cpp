#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "astro/matrix3.h"
#include "platform/hooks.h"

namespace {

class Matrix3Test : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetBoxEcho(false);
    platform::ClearRecordedBoxes();
  }
};

void ExpectIdentity(const double* m, double tol) {
  for (int i = 0; i < 9; i++) EXPECT_NEAR(m[i], (i % 4 == 0) ? 1.0 : 0.0, tol) << "entry " << i;
}

// Rotation about z by a, then about x by b: a proper rotation with no zero entries.
void MakeRotation(double a, double b, double* r) {
  const double rz[9] = {std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1};
  const double rx[9] = {1, 0, 0, 0, std::cos(b), -std::sin(b), 0, std::sin(b), std::cos(b)};
  MatMul3(rx, rz, r);
}

TEST_F(Matrix3Test, DeterminantAdjugateAndInverseOfAGeneralMatrix) {
  const double m[9] = {4, 7, 2, 3, 6, 1, 2, 5, 3};
  EXPECT_DOUBLE_EQ(Determinant3(m), 9.0);
  double adj[9];
  Adjugate3(adj, m);
  // adj m . m = det m . I, exactly for these small integers.
  double p[9];
  MatMul3(adj, m, p);
  for (int i = 0; i < 9; i++) EXPECT_DOUBLE_EQ(p[i], (i % 4 == 0) ? 9.0 : 0.0);

  double inv[9];
  ASSERT_EQ(InvertMatrix3(m, inv), 1);
  const double expected[9] = {13, -11, -5, -7, 8, 2, 3, -6, 3};
  for (int i = 0; i < 9; i++) EXPECT_NEAR(inv[i], expected[i] / 9.0, 1e-15);
  MatMul3(m, inv, p);
  ExpectIdentity(p, 1e-14);
  EXPECT_TRUE(platform::RecordedBoxes().empty());
}

TEST_F(Matrix3Test, IdentityInvertsToItself) {
  const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double inv[9];
  EXPECT_EQ(InvertMatrix3(id, inv), 1);
  for (int i = 0; i < 9; i++) EXPECT_EQ(inv[i], id[i]);
}

TEST_F(Matrix3Test, RotationInverseIsItsTranspose) {
  double r[9], inv[9], rt[9], p[9];
  MakeRotation(0.7, -1.9, r);
  ASSERT_EQ(InvertMatrix3(r, inv), 1);
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) rt[3 * i + j] = r[3 * j + i];
  for (int i = 0; i < 9; i++) EXPECT_NEAR(inv[i], rt[i], 1e-15);
  MatMul3(r, rt, p);
  ExpectIdentity(p, 1e-15);
}

TEST_F(Matrix3Test, SingularLimit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    double m[9];
    int result;
  } cases[] = {
      {"two equal rows", {1, 2, 3, 1, 2, 3, 0, 1, 5}, 0},
      {"det 1e-21", {1e-7, 0, 0, 0, 1e-7, 0, 0, 0, 1e-7}, 0},
      // The limit is the single-precision 1e-20, a hair below the double 1e-20.
      {"det exactly 1e-20", {1e-20, 0, 0, 0, 1, 0, 0, 0, 1}, 1},
      {"det 1e-19", {1e-19, 0, 0, 0, 1, 0, 0, 0, 1}, 1},
      {"NaN entry", {1, 0, 0, 0, nan, 0, 0, 0, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ClearRecordedBoxes();
    double inv[9], adj[9];
    Adjugate3(adj, c.m);
    EXPECT_EQ(InvertMatrix3(c.m, inv), c.result);
    EXPECT_TRUE(platform::RecordedBoxes().empty());  // the caller says "Null determinant, ..."
    if (c.result == 0) {
      // The output is left holding the adjugate.
      for (int i = 0; i < 9; i++) {
        if (std::isnan(adj[i])) {
          EXPECT_TRUE(std::isnan(inv[i]));
        } else {
          EXPECT_EQ(inv[i], adj[i]);
        }
      }
    } else {
      const double d = Determinant3(c.m);
      for (int i = 0; i < 9; i++) EXPECT_DOUBLE_EQ(inv[i], adj[i] / d);
    }
  }
  // det 1e-19: the entry belonging to the tiny pivot is of order 1e19.
  double inv[9];
  const double m[9] = {1e-19, 0, 0, 0, 1, 0, 0, 0, 1};
  InvertMatrix3(m, inv);
  EXPECT_NEAR(inv[0], 1e19, 1e4);
}

TEST_F(Matrix3Test, ProductsAndSharedOutputs) {
  double r[9];
  MakeRotation(M_PI / 2, 0, r);  // 90 degrees about z
  const double v[3] = {1, 2, 3};
  double w[3];
  MatVecMul3(r, v, w);
  EXPECT_NEAR(w[0], -2, 1e-15);
  EXPECT_NEAR(w[1], 1, 1e-15);
  EXPECT_NEAR(w[2], 3, 1e-15);

  // An output that is also an input still gets the product of the old values.
  double same[3] = {1, 2, 3};
  MatVecMul3(r, same, same);
  for (int i = 0; i < 3; i++) EXPECT_EQ(same[i], w[i]);

  const double a[9] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
  const double b[9] = {2, 0, 1, 1, 3, 0, 0, 1, 4};
  const double ab[9] = {4, 9, 13, 13, 21, 28, 22, 34, 47};
  double c[9];
  MatMul3(a, b, c);
  for (int i = 0; i < 9; i++) EXPECT_EQ(c[i], ab[i]);
  double a2[9];
  for (int i = 0; i < 9; i++) a2[i] = a[i];
  MatMul3(a2, b, a2);
  for (int i = 0; i < 9; i++) EXPECT_EQ(a2[i], ab[i]);
  double m[9];
  for (int i = 0; i < 9; i++) m[i] = a[i];
  Adjugate3(m, m);
  double adj[9];
  Adjugate3(adj, a);
  for (int i = 0; i < 9; i++) EXPECT_EQ(m[i], adj[i]);
}

}  // namespace
