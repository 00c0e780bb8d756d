// Householder least squares and PolyFit, a least-squares polynomial fit on the
// same solver. The telescope's pointing model and the eclipse elements both
// fit on it.
#pragma once

// Least squares of the m x n row-major system A x = b by Householder
// reflections; A and b are overwritten, the solution is in b[0..n-1].
// *status = 0 solved, -1 singular. Returns the squared residual norm, or -1.0
// at once (status untouched) when m < n.
double SolveLeastSquares(double* A, double* b, int m, int n, int* status);

// Solves the upper-triangular n x n system R x = x in place. 0, or -1 when a
// pivot is below 1e-16 times the largest one.
int BackSubstitute(const double* R, double* x, int n);

// Fits y = coef[0] + coef[1] x + ... + coef[terms-1] x^(terms-1) to count
// points. 1 when fitted, 0 otherwise (coef unchanged).
int PolyFit(const double* x, const double* y, double* coef, int count, int terms);
