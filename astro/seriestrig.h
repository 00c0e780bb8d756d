// The sine and cosine of one series argument, together, for the sums of the
// solar and planetary series: the argument is reduced by quarter turns
// (pi/2 in three parts, exact for arguments below about 1.6e6 radians) and
// both functions come from the minimax polynomials on [-pi/4, pi/4]. The
// result is within a few units in the last place of the library's (tested),
// without a library call per term.
#pragma once

#include <cmath>

inline void SeriesSinCos(double x, double* sinOut, double* cosOut) {
  constexpr double kTwoOverPi = 6.36619772367581382433e-01;
  constexpr double kPiOver2Hi = 1.57079632673412561417e+00;   // first 33 bits of pi/2
  constexpr double kPiOver2Mid = 6.07710050630396597660e-11;  // next 33 bits
  constexpr double kPiOver2Lo = 2.02226624879595063154e-21;   // the rest
  constexpr double kRound = 6755399441055744.0;               // 1.5 x 2^52: adding it rounds to a whole number
  const double shifted = x * kTwoOverPi + kRound;
  const double q = shifted - kRound;
  const double r = ((x - q * kPiOver2Hi) - q * kPiOver2Mid) - q * kPiOver2Lo;
  const double z = r * r;
  const double sinR =
      r + r * z *
              (-1.66666666666666324348e-01 +
               z * (8.33333333332248946124e-03 +
                    z * (-1.98412698298579493134e-04 +
                         z * (2.75573137070700676789e-06 + z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)))));
  const double cosR =
      1.0 - 0.5 * z +
      z * z *
          (4.16666666666666019037e-02 +
           z * (-1.38888888888741095749e-03 +
                z * (2.48015872894767294178e-05 +
                     z * (-2.75573143513906633035e-07 + z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
  // The quadrant: 0 (s, c), 1 (c, -s), 2 (-s, -c), 3 (-c, s).
  const long long quadrant = static_cast<long long>(q) & 3;
  const bool swap = (quadrant & 1) != 0;
  const double s = swap ? cosR : sinR;
  const double c = swap ? sinR : cosR;
  *sinOut = (quadrant & 2) ? -s : s;
  *cosOut = (quadrant == 1 || quadrant == 2) ? -c : c;
}
