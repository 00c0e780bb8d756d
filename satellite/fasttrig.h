// Sines and cosines for the propagators' inner loops: short polynomial
// kernels on a reduced angle, and the turning of a known sine and cosine by a
// small angle, both to within an ulp or two of the library's.
#pragma once

#include <cmath>

namespace sattrig {

// Sine and cosine of an angle within [-pi/4, pi/4] by the two short
// polynomials of the classic kernels, to within an ulp or two.
[[gnu::always_inline]] inline void KernelSinCos(double r, double* s, double* c) {
  const double z = r * r;
  *s = r + z * r *
               (-1.66666666666666324348e-01 +
                z * (8.33333333332248946124e-03 +
                     z * (-1.98412698298579493134e-04 +
                          z * (2.75573137070700676789e-06 +
                               z * (-2.50507602534068634195e-08 +
                                    z * 1.58969099521155010221e-10)))));
  const double hz = 0.5 * z;
  const double w = 1.0 - hz;
  *c = w + (((1.0 - w) - hz) +
            z * z *
                (4.16666666666666019037e-02 +
                 z * (-1.38888888888741095749e-03 +
                      z * (2.48015872894767294178e-05 +
                           z * (-2.75573143513906633035e-07 +
                                z * (2.08757232129817482790e-09 +
                                     z * -1.13596475577881948265e-11))))));
}

// Sine and cosine together. The angle is brought into [-pi/4, pi/4] by whole
// quarter turns (pi/2 taken in three parts of 33 bits, so that the reduction
// is exact up to a million turns); angles beyond that go to the library.
[[gnu::always_inline]] inline void SinCos(double x, double* s, double* c) {
  constexpr double kTwoOverPi = 0.63661977236758134308;
  constexpr double kPio2Part1 = 1.57079632673412561417e+00;
  constexpr double kPio2Part2 = 6.07710050630396597660e-11;
  constexpr double kPio2Part3 = 2.02226624879595063154e-21;
  constexpr double kRoundingShift = 6755399441055744.0;  // 1.5 * 2^52
  if (!(std::fabs(x) < 1e6)) {
    *s = std::sin(x);
    *c = std::cos(x);
    return;
  }
  const double k = (x * kTwoOverPi + kRoundingShift) - kRoundingShift;  // nearest integer
  double sinr, cosr;
  KernelSinCos(((x - k * kPio2Part1) - k * kPio2Part2) - k * kPio2Part3, &sinr, &cosr);
  const int quadrant = static_cast<int>(static_cast<long long>(k) & 3);
  const double a = (quadrant & 1) ? cosr : sinr;
  const double b = (quadrant & 1) ? sinr : cosr;
  *s = (quadrant & 2) ? -a : a;
  *c = ((quadrant + 1) & 2) ? -b : b;
}

// The same for the rare large angles of the places below that expect small
// ones, kept out of their code.
[[gnu::noinline]] inline void SinCosOutOfLine(double x, double* s, double* c) { SinCos(x, s, c); }

// Sine and cosine of an angle that is usually small, by its series where
// that is exact to double precision (|x| < 0.05: the first omitted terms are
// below 1e-17), else as any angle. The terms are summed in pairs to keep the
// chain of dependent operations short.
[[gnu::always_inline]] inline void SmallSinCos(double x, double* s, double* c) {
  if (std::fabs(x) < 0.05) {
    const double x2 = x * x;
    const double x4 = x2 * x2;
    *s = x * ((1.0 - x2 * (1.0 / 6.0)) + x4 * ((1.0 / 120.0) - x2 * (1.0 / 5040.0)));
    *c = (1.0 - x2 * 0.5) + x4 * (((1.0 / 24.0) - x2 * (1.0 / 720.0)) + x4 * (1.0 / 40320.0));
  } else {
    SinCosOutOfLine(x, s, c);
  }
}

// sin and cos of (a + d) from those of a and a usually small d.
[[gnu::always_inline]] inline void AddSmallAngle(double sinA, double cosA, double d,
                                                 double* sinOut, double* cosOut) {
  double sd, cd;
  SmallSinCos(d, &sd, &cd);
  *sinOut = sinA * cd + cosA * sd;
  *cosOut = cosA * cd - sinA * sd;
}

// x less whole turns, keeping its sign (std::fmod(x, 2 pi) up to a rounding
// of x, without the library's exact division).
[[gnu::always_inline]] inline double WrapTurns(double x) {
  constexpr double kTwoPi = 6.283185307179586;
  return x - kTwoPi * std::trunc(x * (1.0 / kTwoPi));
}

}  // namespace sattrig
