// The linear pointing model used with the External alignment method. It fits
// on the least-squares solver of astro/leastsq.h.
//
// The model works on the first and second axis angles in degrees as the
// N-star set stores them; coefficients and residuals are radians.
#pragma once

#include <cstdint>

#include "astro/leastsq.h"  // the solver the model fits with

struct AlignStar;

constexpr int kPointingModelSlots = 8;
extern double pointingModelCoef[kPointingModelSlots];  // radians
extern int pointingModelTerms;                          // 7 at start; 4 or 7 after a fit of 3+ stars

// Partial-derivative rows (8 slots; entries 4..6 only when more than 4 terms
// are in use). The first-axis rows set *residual = (readA1 - a1) in radians,
// the second-axis rows (readA2 - a2).
void PointingModelRowEq1(double a1, double a2, double readA1, double readA2, double* row, double* residual);
void PointingModelRowEq2(double a1, double a2, double readA1, double readA2, double* row, double* residual);
void PointingModelRowAltAz1(double a1, double a2, double readA1, double readA2, double* row, double* residual);
void PointingModelRowAltAz2(double a1, double a2, double readA1, double readA2, double* row, double* residual);

// Corrects a position (degrees) in place. 0 done, -1 refused ("Too much errors
// parameters" when more than 8 terms are in use).
int ApplyPointingModel(double* a1, double* a2);

// Fits the model from the N-star set and stores the corrected predictions in
// the stars (modelAxis and corrAxis). Returns the solver status (0 success,
// -1 singular), 0 when nothing was fitted (n < 1).
int FitPointingModel(AlignStar* stars, int n);

// sqrt(sum of squared read-minus-model differences) / n, degrees; 0 for n < 1.
double AlignmentRms(const AlignStar* stars, int n);

void ClearPointingModel();
