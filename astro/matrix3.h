// 3x3 matrices of doubles: nine values row-major (m00 m01 m02 m10 ... m22),
// vectors of three doubles (x, y, z). The precession-nutation reduction and
// the two-star alignment build their rotations with these.
#pragma once

// det m, expanded along the first row.
double Determinant3(const double* m);

// a = adj m (the transposed matrix of cofactors).
void Adjugate3(double* a, const double* m);

// inv = m^-1. Returns 1 when done. A determinant below 1e-20 in magnitude (or
// one that is not a finite number) returns 0, leaving the adjugate of m in
// inv; the caller says "Null derterminant, cannot compute inverse matrix".
int InvertMatrix3(const double* m, double* inv);

// w = m v.
void MatVecMul3(const double* m, const double* v, double* w);

// c = a b.
void MatMul3(const double* a, const double* b, double* c);
