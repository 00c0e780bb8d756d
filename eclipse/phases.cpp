// Moon phases and eclipses by lunation (Meeus, chapters 49 and 54).
#include "eclipse/phases.h"

#include <cmath>

#include "astro/calendar.h"
#include "astro/deltat.h"

namespace {

constexpr double kDegToRad = 0.017453292519943295;

// Degrees reduced into [0, 360), in radians.
double ReducedRadians(double degrees) {
  double r = std::fmod(degrees, 360.0);
  if (r < 0.0) r += 360.0;
  return r * kDegToRad;
}

// Half duration in days of the phase whose limit in the fundamental plane is
// h; NaN when the Moon never comes that close to the axis.
double HalfDuration(double h, double gamma, double n) { return std::sqrt(h * h - gamma * gamma) / n / 24.0; }

}  // namespace

double MoonPhaseEclipse(double phase, int wantEclipse, EclipseType* type, double* eclipseTime, int* lunation,
                        bool deriveLunation, int day, int month, int year, int hour, int minute,
                        LunarEclipseData* data) {
  const int index = static_cast<int>(4.0 * phase);
  if (index < 0 || index > 3 || !(phase >= 0.0)) return 0.0;

  int k = lunation ? *lunation : 0;
  if (deriveLunation || !lunation) {
    const double y = DateToYearFraction(year, month, day, hour, minute, 0);
    const double t = (y - 2000.0) * 12.3685 + 0.5;
    k = static_cast<int>(t);
    if (k < 0) k -= 1;
    if (lunation) *lunation = k;
  }

  const double K = k + phase;
  const double T = K / 1236.85;
  const double T2 = T * T, T3 = T2 * T, T4 = T3 * T;

  const double jde0 =
      2451550.09766 + 29.530588861 * K + 0.00015437 * T2 - 0.000000150 * T3 + 0.00000000073 * T4;

  const double M = ReducedRadians(2.5534 + 29.10535670 * K - 0.0000014 * T2 - 0.00000011 * T3);
  const double Mp =
      ReducedRadians(201.5643 + 385.81693528 * K + 0.0107582 * T2 + 0.00001238 * T3 - 0.000000058 * T4);
  const double F =
      ReducedRadians(160.7108 + 390.67050284 * K - 0.0016118 * T2 - 0.00000227 * T3 + 0.00000001 * T4);
  const double Om = ReducedRadians(124.7746 - 1.56375588 * K + 0.0020672 * T2 + 0.00000215 * T3);
  const double E = 1.0 - 0.002516 * T - 0.0000074 * T2;
  const double E2 = E * E;

  double terms = 0.0;
  if (index == 0 || index == 2) {
    if (index == 0) {
      terms = -0.40720 * std::sin(Mp) + 0.17241 * E * std::sin(M) + 0.01608 * std::sin(2 * Mp) +
              0.01039 * std::sin(2 * F) + 0.00739 * E * std::sin(Mp - M) - 0.00514 * E * std::sin(Mp + M) +
              0.00208 * E2 * std::sin(2 * M);
    } else {
      terms = -0.40614 * std::sin(Mp) + 0.17302 * E * std::sin(M) + 0.01614 * std::sin(2 * Mp) +
              0.01043 * std::sin(2 * F) + 0.00734 * E * std::sin(Mp - M) - 0.00515 * E * std::sin(Mp + M) +
              0.00209 * E2 * std::sin(2 * M);
    }
    terms += -0.00111 * std::sin(Mp - 2 * F) - 0.00057 * std::sin(Mp + 2 * F) +
             0.00056 * E * std::sin(2 * Mp + M) - 0.00042 * std::sin(3 * Mp) + 0.00042 * E * std::sin(M + 2 * F) +
             0.00038 * E * std::sin(M - 2 * F) - 0.00024 * E * std::sin(2 * Mp - M) - 0.00017 * std::sin(Om) -
             0.00007 * std::sin(Mp + 2 * M) + 0.00004 * std::sin(2 * Mp - 2 * F) + 0.00004 * std::sin(3 * M) +
             0.00003 * std::sin(Mp + M - 2 * F) + 0.00003 * std::sin(2 * Mp + 2 * F) -
             0.00003 * std::sin(Mp + M + 2 * F) + 0.00003 * std::sin(Mp - M + 2 * F) -
             0.00002 * std::sin(Mp - M - 2 * F) - 0.00002 * std::sin(3 * Mp + M) + 0.00002 * std::sin(4 * Mp);
  } else {
    terms = -0.62801 * std::sin(Mp) + 0.17172 * E * std::sin(M) - 0.01183 * E * std::sin(Mp + M) +
            0.00862 * std::sin(2 * Mp) + 0.00804 * std::sin(2 * F) + 0.00454 * E * std::sin(Mp - M) +
            0.00204 * E2 * std::sin(2 * M) - 0.00180 * std::sin(Mp - 2 * F) - 0.00070 * std::sin(Mp + 2 * F) -
            0.00040 * std::sin(3 * Mp) - 0.00034 * E * std::sin(2 * Mp - M) + 0.00032 * E * std::sin(M + 2 * F) +
            0.00032 * E * std::sin(M - 2 * F) - 0.00028 * E2 * std::sin(Mp + 2 * M) +
            0.00027 * E * std::sin(2 * Mp + M) - 0.00017 * std::sin(Om) - 0.00005 * std::sin(Mp - M - 2 * F) +
            0.00004 * std::sin(2 * Mp + 2 * F) - 0.00004 * std::sin(Mp + M + 2 * F) +
            0.00004 * std::sin(Mp - 2 * M) + 0.00003 * std::sin(Mp + M - 2 * F) + 0.00003 * std::sin(3 * M) +
            0.00002 * std::sin(2 * Mp - 2 * F) + 0.00002 * std::sin(Mp - M + 2 * F) -
            0.00002 * std::sin(3 * Mp + M);
    const double W = 0.00306 - 0.00038 * E * std::cos(M) + 0.00026 * std::cos(Mp) - 0.00002 * std::cos(Mp - M) +
                     0.00002 * std::cos(Mp + M) + 0.00002 * std::cos(2 * F);
    terms += (index == 1) ? W : -W;
  }

  // Planetary arguments (degrees) and their coefficients.
  const double A1 = (299.77 + 0.107408 * K - 0.009173 * T2) * kDegToRad;
  const double additional =
      0.000325 * std::sin(A1) + 0.000165 * std::sin((251.88 + 0.016321 * K) * kDegToRad) +
      0.000164 * std::sin((251.83 + 26.651886 * K) * kDegToRad) +
      0.000126 * std::sin((349.42 + 36.412478 * K) * kDegToRad) +
      0.000110 * std::sin((84.66 + 18.206239 * K) * kDegToRad) +
      0.000062 * std::sin((141.74 + 53.303771 * K) * kDegToRad) +
      0.000060 * std::sin((207.14 + 2.453732 * K) * kDegToRad) +
      0.000056 * std::sin((154.84 + 7.306860 * K) * kDegToRad) +
      0.000047 * std::sin((34.52 + 27.261239 * K) * kDegToRad) +
      0.000042 * std::sin((207.19 + 0.121824 * K) * kDegToRad) +
      0.000040 * std::sin((291.34 + 1.844379 * K) * kDegToRad) +
      0.000037 * std::sin((161.72 + 24.198154 * K) * kDegToRad) +
      0.000035 * std::sin((239.56 + 25.513099 * K) * kDegToRad) +
      0.000023 * std::sin((331.55 + 3.592518 * K) * kDegToRad);

  const double deltaTDays = DeltaT(year, month, day) / 86400.0;
  const double jd = jde0 + terms + additional - deltaTDays;

  if (type) {
    *type = kEclipseNone;
    if (eclipseTime) *eclipseTime = -1.0;
  }
  if (!wantEclipse || (index & 1)) return jd;
  if (!type || !eclipseTime) return 0.0;
  if (std::fabs(std::sin(F)) > 0.36) return jd;

  const double F1 = F - 0.02665 * kDegToRad * std::sin(Om);
  const double P = 0.2070 * E * std::sin(M) + 0.0024 * E * std::sin(2 * M) - 0.0392 * std::sin(Mp) +
                   0.0116 * std::sin(2 * Mp) - 0.0073 * E * std::sin(Mp + M) + 0.0067 * E * std::sin(Mp - M) +
                   0.0118 * std::sin(2 * F1);
  const double Q = 5.2207 - 0.0048 * E * std::cos(M) + 0.0020 * E * std::cos(2 * M) - 0.3299 * std::cos(Mp) -
                   0.0060 * E * std::cos(Mp + M) + 0.0041 * E * std::cos(Mp - M);
  const double W1 = std::fabs(std::cos(F1));
  const double gamma = (P * std::cos(F1) + Q * std::sin(F1)) * (1.0 - 0.0048 * W1);
  const double u = 0.0059 + 0.0046 * E * std::cos(M) - 0.0182 * std::cos(Mp) + 0.0004 * std::cos(2 * Mp) -
                   0.0005 * std::cos(M + Mp);
  const double absGamma = std::fabs(gamma);

  EclipseType found = kEclipseNone;
  if (phase == 0.5) {
    // An eclipse only where the Moon's limb enters the penumbra: a positive
    // penumbral magnitude, the condition under which its contacts exist.
    if (1.5573 + u - absGamma <= 0.0) return jd;
    // The type follows the umbral magnitude the eclipse pages show: none of
    // the Moon in the umbra, penumbral.
    const double umbral = (1.0128 - u - absGamma) / 0.5450;
    if (umbral < 0.0) {
      found = kEclipsePenumbral;
    } else {
      const double h = 0.4678 - u;
      found = (h * h - gamma * gamma > 0.0) ? kEclipseTotal : kEclipsePartial;
    }
  } else {
    // Meeus, chapter 54: the axis meets the Earth when |gamma| < 0.9972;
    // beyond it the umbra or antumbra still touches the polar regions while
    // |gamma| < 0.9972 + |u| (a non-central total or annular eclipse).
    if (absGamma > 1.5433 + u) return jd;
    if (absGamma > 0.9972) {
      if (absGamma < 0.9972 + std::fabs(u))
        found = u < 0.0 ? kEclipseTotal : kEclipseAnnular;
      else
        found = kEclipsePartial;
    } else if (u < 0.0) {
      found = kEclipseTotal;
    } else if (u > 0.0047) {
      found = kEclipseAnnular;
    } else {
      found = (u < 0.00464 * std::sqrt(1.0 - gamma * gamma)) ? kEclipseHybrid : kEclipseAnnular;
    }
  }

  const bool newMoon = index == 0;
  const double c1 = newMoon ? -0.4075 : -0.4065;
  const double c2 = newMoon ? 0.1721 : 0.1727;
  const double greatest = jde0 + c1 * std::sin(Mp) + c2 * E * std::sin(M) + 0.0161 * std::sin(2 * Mp) -
                          0.0097 * std::sin(2 * F1) + 0.0073 * E * std::sin(Mp - M) - 0.0050 * E * std::sin(Mp + M) -
                          0.0023 * std::sin(Mp - 2 * F1) + 0.0021 * E * std::sin(2 * M) +
                          0.0012 * std::sin(Mp + 2 * F1) + 0.0006 * E * std::sin(2 * Mp + M) -
                          0.0004 * std::sin(3 * Mp) - 0.0003 * E * std::sin(M + 2 * F1) + 0.0003 * std::sin(A1) -
                          0.0002 * E * std::sin(M - 2 * F1) - 0.0002 * E * std::sin(2 * Mp - M) -
                          0.0002 * std::sin(Om) - deltaTDays;
  *type = found;
  *eclipseTime = greatest;

  if (data) {
    const double n = 0.5458 + 0.0400 * std::cos(Mp);
    const double penumbral = HalfDuration(1.5573 + u, gamma, n);
    const double partial = HalfDuration(1.0128 - u, gamma, n);
    const double total = HalfDuration(0.4678 - u, gamma, n);
    data->p1 = greatest - penumbral;
    data->u1 = greatest - partial;
    data->u2 = greatest - total;
    data->greatest = greatest;
    data->u3 = greatest + total;
    data->u4 = greatest + partial;
    data->p4 = greatest + penumbral;
    data->umbralMagnitude = (1.0128 - u - absGamma) / 0.5450;
    data->penumbralMagnitude = (1.5573 + u - absGamma) / 0.5450;
    data->penumbraRadius = 1.2848 + u;
    data->umbraRadius = 0.7403 - u;
    data->gamma = gamma;
    data->u = u;
  }
  return jd;
}
