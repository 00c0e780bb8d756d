// Pointing model for the External alignment method.

#include "scope/pointmodel.h"

#include <cmath>
#include <cstdlib>

#include "state/alert.h"
#include "state/prefs.h"
#include "scope/align.h"

namespace {
constexpr double kDegToRad = 0.0174532925199433;
constexpr double kRadToDeg = 57.29577951308232;
}  // namespace

double pointingModelCoef[kPointingModelSlots] = {};
int pointingModelTerms = 7;

// ---- partial-derivative rows -------------------------------------------------

void PointingModelRowEq1(double a1, double a2, double readA1, double /*readA2*/, double* row, double* residual) {
  const double a = a1 * kDegToRad;
  const double b = a2 * kDegToRad;
  const double tb = std::tan(b);
  row[0] = 1.0;
  row[1] = 0.0;
  row[2] = 1.0 / std::cos(b);
  row[3] = tb;
  if (pointingModelTerms > 4) {
    row[4] = -tb * std::cos(a);
    row[5] = tb * std::sin(a);
    row[6] = 0.0;
  }
  *residual = (readA1 - a1) * kDegToRad;
}

void PointingModelRowEq2(double a1, double a2, double /*readA1*/, double readA2, double* row, double* residual) {
  const double a = a1 * kDegToRad;
  row[0] = 0.0;
  row[1] = 1.0;
  row[2] = 0.0;
  row[3] = 0.0;
  if (pointingModelTerms > 4) {
    row[4] = std::sin(a);
    row[5] = std::cos(a);
    row[6] = 0.0;
  }
  *residual = (readA2 - a2) * kDegToRad;
}

void PointingModelRowAltAz1(double a1, double a2, double readA1, double /*readA2*/, double* row,
                            double* residual) {
  const double a = a1 * kDegToRad;
  const double b = a2 * kDegToRad;
  const double tb = std::tan(b);
  row[0] = 1.0;
  row[1] = 0.0;
  row[2] = 1.0 / std::sin(b);
  row[3] = tb;
  if (pointingModelTerms > 4) {
    row[4] = 0.0;
    row[5] = tb * std::sin(a);
    row[6] = -tb * std::cos(a);
  }
  *residual = (readA1 - a1) * kDegToRad;
}

void PointingModelRowAltAz2(double a1, double a2, double /*readA1*/, double readA2, double* row,
                            double* residual) {
  const double a = a1 * kDegToRad;
  const double b = a2 * kDegToRad;
  row[0] = 0.0;
  row[1] = 1.0;
  row[2] = 0.0;
  row[3] = 0.0;
  if (pointingModelTerms > 4) {
    row[4] = std::cos(b);
    row[5] = std::cos(a);
    row[6] = std::sin(a);
  }
  *residual = (readA2 - a2) * kDegToRad;
}

namespace {
// Both rows of one position for the current mount.
void BuildRows(double a1, double a2, double readA1, double readA2, double* row1, double* res1, double* row2,
               double* res2) {
  if (prefs.mountType == 0) {
    PointingModelRowEq1(a1, a2, readA1, readA2, row1, res1);
    PointingModelRowEq2(a1, a2, readA1, readA2, row2, res2);
  } else {
    PointingModelRowAltAz1(a1, a2, readA1, readA2, row1, res1);
    PointingModelRowAltAz2(a1, a2, readA1, readA2, row2, res2);
  }
}
}  // namespace

// ---- model -----------------------------------------------------------------------

int ApplyPointingModel(double* a1, double* a2) {
  if (pointingModelTerms > kPointingModelSlots) {
    ShowAlert("Too much errors parameters", "");
    return -1;
  }
  double row1[kPointingModelSlots] = {};
  double row2[kPointingModelSlots] = {};
  double res1 = 0, res2 = 0;
  BuildRows(*a1, *a2, 0.0, 0.0, row1, &res1, row2, &res2);
  for (int k = 0; k < pointingModelTerms; k++) {
    *a1 += row1[k] * pointingModelCoef[k] * kRadToDeg;
    *a2 += row2[k] * pointingModelCoef[k] * kRadToDeg;
  }
  return 0;
}

void ClearPointingModel() {
  for (double& c : pointingModelCoef) c = 0.0;
}

int FitPointingModel(AlignStar* stars, int n) {
  if (n < 1 || stars == nullptr) return 0;
  ClearPointingModel();
  int status = -1;
  if (n <= 2) {
    double s1 = 0, s2 = 0;
    for (int i = 0; i < n; i++) {
      s1 += (stars[i].readAxis1 - stars[i].axis1) * kDegToRad;
      s2 += (stars[i].readAxis2 - stars[i].axis2) * kDegToRad;
    }
    pointingModelCoef[0] = s1 / n;
    pointingModelCoef[1] = s2 / n;
    status = 0;
  } else {
    pointingModelTerms = n == 3 ? 4 : 7;
    // The seventh term has zero rows on an equatorial mount; solving for it
    // would make every fit singular, so it is left at zero there.
    const int terms = (pointingModelTerms == 7 && prefs.mountType == 0) ? 6 : pointingModelTerms;
    const int rows = 2 * n + 2;
    double* matrix = static_cast<double*>(std::calloc(static_cast<std::size_t>(terms) * rows, sizeof(double)));
    double* rhs = static_cast<double*>(std::calloc(static_cast<std::size_t>(rows), sizeof(double)));
    if (matrix == nullptr || rhs == nullptr) {
      std::free(matrix);
      std::free(rhs);
      ShowAlert("Not enough memory for the pointing model", "");
      return -1;
    }
    ShowWaitCursor(1);
    for (int i = 0; i < n; i++) {
      ShowWaitCursor(1);
      double row1[kPointingModelSlots] = {};
      double row2[kPointingModelSlots] = {};
      BuildRows(stars[i].axis1, stars[i].axis2, stars[i].readAxis1, stars[i].readAxis2, row1, &rhs[2 * i], row2,
                &rhs[2 * i + 1]);
      for (int k = 0; k < terms; k++) {
        matrix[(2 * i) * terms + k] = row1[k];
        matrix[(2 * i + 1) * terms + k] = row2[k];
      }
    }
    SolveLeastSquares(matrix, rhs, 2 * n, terms, &status);
    if (status == 0) {
      for (int k = 0; k < terms; k++) pointingModelCoef[k] = rhs[k];
    }
    std::free(matrix);
    std::free(rhs);
  }
  if (status == 0) {
    for (int i = 0; i < n; i++) {
      ShowWaitCursor(1);
      double a1 = stars[i].axis1;
      double a2 = stars[i].axis2;
      ApplyPointingModel(&a1, &a2);
      stars[i].modelAxis1 = stars[i].corrAxis1 = a1;
      stars[i].modelAxis2 = stars[i].corrAxis2 = a2;
    }
  }
  HideWaitCursor(0);
  return status;
}

double AlignmentRms(const AlignStar* stars, int n) {
  if (n < 1 || stars == nullptr) return 0.0;
  double s = 0.0;
  for (int i = 0; i < n; i++) {
    const double d1 = stars[i].readAxis1 - stars[i].modelAxis1;
    const double d2 = stars[i].readAxis2 - stars[i].modelAxis2;
    s += d1 * d1 + d2 * d2;
  }
  return std::sqrt(s) / n;
}
