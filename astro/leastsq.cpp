// Householder least squares and the polynomial fit on it.

#include "astro/leastsq.h"

#include <cmath>
#include <cstdlib>

int BackSubstitute(const double* R, double* x, int n) {
  double big = 0.0;
  for (int i = 0; i < n; i++) big = std::fmax(big, std::fabs(R[i * n + i]));
  const double threshold = big * 1e-16;
  for (int i = n - 1; i >= 0; i--) {
    double s = 0.0;
    for (int j = i + 1; j < n; j++) s += R[i * n + j] * x[j];
    x[i] -= s;
    const double pivot = std::fabs(R[i * n + i]);
    // A zero pivot is singular even when every pivot is zero.
    if (pivot < threshold || pivot == 0.0) return -1;
    x[i] /= R[i * n + i];
  }
  return 0;
}

double SolveLeastSquares(double* A, double* b, int m, int n, int* status) {
  if (m < n) return -1.0;
  double* w = static_cast<double*>(std::calloc(m > 0 ? static_cast<std::size_t>(m) : 1, sizeof(double)));
  if (w == nullptr) {
    *status = -1;
    return -1.0;
  }
  for (int k = 0; k < n; k++) {
    const int r = m - k;
    if (r <= 1) continue;
    double sigma = 0.0;
    for (int i = 0; i < r; i++) {
      w[i] = A[(k + i) * n + k];
      sigma += w[i] * w[i];
    }
    if (!(sigma > 0.0)) continue;
    double alpha = std::sqrt(sigma);
    if (A[k * n + k] < 0.0) alpha = -alpha;
    const double beta = 1.0 / (A[k * n + k] * alpha + sigma);
    w[0] += alpha;
    if (n - k > 1) {
      for (int j = k + 1; j < n; j++) {
        double s = 0.0;
        for (int i = 0; i < r; i++) s += w[i] * A[(k + i) * n + j];
        for (int i = 0; i < r; i++) A[(k + i) * n + j] -= s * beta * w[i];
      }
    }
    A[k * n + k] = -alpha;
    double s = 0.0;
    for (int i = 0; i < r; i++) s += w[i] * b[k + i];
    for (int i = 0; i < r; i++) b[k + i] -= s * beta * w[i];
  }
  *status = BackSubstitute(A, b, n);
  double residual = 0.0;
  for (int i = n; i < m; i++) residual += b[i] * b[i];
  std::free(w);
  return residual;
}

int PolyFit(const double* x, const double* y, double* coef, int count, int terms) {
  if (terms > count || terms < 1) return 0;
  double* A = static_cast<double*>(std::calloc(static_cast<std::size_t>(count) * terms, sizeof(double)));
  if (A == nullptr) return 0;
  double* b = static_cast<double*>(std::calloc(static_cast<std::size_t>(count), sizeof(double)));
  if (b == nullptr) {
    std::free(A);
    return 0;
  }
  for (int i = 0; i < count; i++) {
    A[i * terms] = 1.0;
    for (int j = 1; j < terms; j++) A[i * terms + j] = A[i * terms + j - 1] * x[i];
    b[i] = y[i];
  }
  int status = -1;
  SolveLeastSquares(A, b, count, terms, &status);
  if (status == 0) {
    for (int j = 0; j < terms; j++) coef[j] = b[j];
  }
  std::free(A);
  std::free(b);
  return status == 0 ? 1 : 0;
}
