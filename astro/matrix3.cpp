#include "astro/matrix3.h"

#include <cmath>


namespace {
// The singular limit is the single-precision 1e-20 widened to double.
const double kMinDeterminant = static_cast<double>(1e-20f);
}  // namespace

double Determinant3(const double* m) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[6] * m[5]) +
         m[2] * (m[3] * m[7] - m[6] * m[4]);
}

// Every routine below forms its result in local storage first, so an output
// that shares storage with an input still gets the right values.

void Adjugate3(double* a, const double* m) {
  double r[9];
  r[0] = m[8] * m[4] - m[7] * m[5];
  r[1] = -(m[8] * m[1] - m[7] * m[2]);
  r[2] = m[5] * m[1] - m[4] * m[2];
  r[3] = -(m[8] * m[3] - m[6] * m[5]);
  r[4] = m[8] * m[0] - m[6] * m[2];
  r[5] = -(m[5] * m[0] - m[3] * m[2]);
  r[6] = m[7] * m[3] - m[6] * m[4];
  r[7] = -(m[7] * m[0] - m[6] * m[1]);
  r[8] = m[4] * m[0] - m[3] * m[1];
  for (int i = 0; i < 9; i++) a[i] = r[i];
}

int InvertMatrix3(const double* m, double* inv) {
  const double d = Determinant3(m);
  Adjugate3(inv, m);
  // A NaN or infinite determinant would turn the inverse into NaNs or zeros;
  // it is as unusable as a null one.
  if (!std::isfinite(d) || std::fabs(d) < kMinDeterminant) return 0;
  const double r = 1.0 / d;
  for (int i = 0; i < 9; i++) inv[i] *= r;
  return 1;
}

void MatVecMul3(const double* m, const double* v, double* w) {
  const double x = v[0], y = v[1], z = v[2];
  double r[3];
  for (int i = 0; i < 3; i++) {
    r[i] = m[3 * i] * x;
    r[i] += m[3 * i + 1] * y;
    r[i] += m[3 * i + 2] * z;
  }
  w[0] = r[0];
  w[1] = r[1];
  w[2] = r[2];
}

void MatMul3(const double* a, const double* b, double* c) {
  double r[9];
  for (int i = 0; i < 3; i++) {
    for (int j = 0; j < 3; j++) {
      double s = a[3 * i] * b[j];
      s += a[3 * i + 1] * b[3 + j];
      s += a[3 * i + 2] * b[6 + j];
      r[3 * i + j] = s;
    }
  }
  for (int i = 0; i < 9; i++) c[i] = r[i];
}
