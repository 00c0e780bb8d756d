// The Moon by the long lunar series.
#include "ephem/moon_elp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ephem/moon_elp_tables.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kArcsecToRad = kDegToRad / 3600.0;
constexpr double kKmPerAU = 149597870.0;
constexpr double kDistanceConstantKm = 385000.528987;

// Terms beyond the main problem: multipliers of D, l', l, F, zeta, Venus,
// Earth, Mars, Jupiter, the amplitude (arcsec) and the phase (degrees).
struct ExtraTerm {
  signed char d, lp, l, f, zeta, ve, ea, ma, ju;
  double a;
  double phaseDeg;
};

constexpr ExtraTerm kLongitudeExtra[] = {
    // terms in zeta
    {0, 0, 0, -1, 1, 0, 0, 0, 0, 7.06304, 0.00094},
    {0, 0, 1, -1, 1, 0, 0, 0, 0, 0.49331, 0.00127},
    {0, 0, -1, -1, 1, 0, 0, 0, 0, 0.49141, 0.00127},
    {0, 0, 0, 1, 1, 0, 0, 0, 0, 0.36061, 0.00071},
    {2, 0, 0, -1, 1, 0, 0, 0, 0, 0.09642, 0.00090},
    {-2, 0, 0, -1, 1, 0, 0, 0, 0, 0.06569, 0.00100},
    {2, 0, -1, -1, 1, 0, 0, 0, 0, 0.06456, 0.00042},
    {0, 0, -1, 1, 1, 0, 0, 0, 0, 0.05036, 0.00051},
    {-2, 0, 1, -1, 1, 0, 0, 0, 0, 0.04962, 0.00029},
    {-2, 0, 0, 1, 1, 0, 0, 0, 0, 0.04746, 0.00076},
    {0, 0, 1, 1, 1, 0, 0, 0, 0, 0.03838, 0.00070},
    {0, 0, 0, -2, 2, 0, 0, 0, 0, 0.03638, 180.0},
    {0, 0, 2, -1, 1, 0, 0, 0, 0, 0.03402, 0.00126},
    {0, 0, -2, -1, 1, 0, 0, 0, 0, 0.03279, 0.00128},
    {0, 0, 0, -3, 1, 0, 0, 0, 0, 0.01492, 180.00086},
    {2, 0, 1, -1, 1, 0, 0, 0, 0, 0.01234, 0.00102},
    // planetary terms
    {0, 0, -1, 0, 0, 18, -16, 0, 0, 14.2488, 26.54261},
    {2, 0, -1, 0, 0, 0, 2, 0, -2, 1.1431, 180.11977},
    {0, 0, 0, 0, 0, 0, 4, -8, 3, 0.9011, 285.98707},
    {0, 0, 0, 0, 0, 1, -1, 0, 0, 0.8216, 180.00988},
    {0, 0, -2, 0, 0, 18, -16, 0, 0, 0.7881, 26.54324},
    {0, 0, 0, 0, 0, 18, -16, 0, 0, 0.7393, 26.54560},
    {2, 0, -1, 0, 0, 3, -3, 0, 0, 0.6437, 179.98144},
    {0, 0, 0, 0, 0, 0, 1, 0, -1, 0.6388, 1.22890},
    {0, 0, -1, 0, 0, 10, -3, 0, 0, 0.5634, 333.30551},
    {2, 0, -1, 0, 0, 0, 2, 0, -3, 0.4453, 10.07001},
    {0, 0, 0, 0, 0, 2, -3, 0, 0, 0.3436, 269.95393},
    {0, 0, 0, 0, 0, 0, 1, -2, 0, 0.3246, 318.13776},
    {0, 0, 0, 0, 0, 2, -2, 0, 0, 0.3016, 0.20448},
};

constexpr ExtraTerm kLatitudeExtra[] = {
    // terms in zeta
    {0, 0, 0, 0, 1, 0, 0, 0, 0, 8.045, 180.0},
    {0, 0, -1, 0, 1, 0, 0, 0, 0, 0.456, 0.0},
    {0, 0, 1, 0, 1, 0, 0, 0, 0, 0.416, 180.0},
    {0, 0, 0, -2, 1, 0, 0, 0, 0, 0.326, 0.0},
    // planetary terms
    {1, 0, 0, 0, 0, 0, 1, 0, 0, 1.375, 275.13},
    {0, 0, -1, 1, 0, 18, -16, 0, 0, 0.63, 26.54},
    {0, 0, -1, -1, 0, 18, -16, 0, 0, 0.63, 26.54},
    {1, 0, 0, 0, 0, 0, 1, 0, 0, 0.14, 291.98},
    {1, 0, -1, 0, 0, 0, 1, 0, 0, 0.078, 95.13},
    {0, 0, -2, -1, 0, 18, -16, 0, 0, 0.07, 26.54},
    {0, 0, 0, 1, 0, 18, -16, 0, 0, 0.067, 26.54},
    {2, 0, 0, -1, 0, 5, -6, 0, 0, 0.067, 272.30},
};

// The one latitude term taken from T directly rather than from F:
// 0.063 * pi/180 arcsec * sin(483202 deg T + 183.3 deg), entered with a
// negative sign.
constexpr double kLatitudeTAmplitude = -0.0011020707028792996;
constexpr double kLatitudeTRate = 8433.46585222164;
constexpr double kLatitudeTPhase = 3.1991885189056064;

// The nine arguments in the order of the ExtraTerm multipliers.
enum Argument { kD, kLp, kL, kF, kZeta, kVe, kEa, kMa, kJu, kArgumentCount };

// Cosine and sine of one angle; products add the angles.
struct Rot {
  double c, s;
};

inline Rot Mul(const Rot& a, const Rot& b) { return {a.c * b.c - a.s * b.s, a.s * b.c + a.c * b.s}; }

// Multiples k * angle for k = 0..n (n >= 1), by angle addition from one
// cosine and sine.
void FillMultiples(double angle, int n, Rot* out) {
  out[0] = {1.0, 0.0};
  out[1] = {std::cos(angle), std::sin(angle)};
  for (int k = 2; k <= n; ++k) out[k] = Mul(out[k - 1], out[1]);
}

// k * angle for a signed k from the table of multiples 0..|k|.
inline Rot Multiple(const Rot* m, int k) { return k >= 0 ? m[k] : Rot{m[-k].c, -m[-k].s}; }

constexpr int kLongitudeExtraCount = sizeof(kLongitudeExtra) / sizeof(kLongitudeExtra[0]);
constexpr int kLatitudeExtraCount = sizeof(kLatitudeExtra) / sizeof(kLatitudeExtra[0]);
constexpr int kExtraCount = kLongitudeExtraCount + kLatitudeExtraCount;

constexpr int Magnitude(int k) { return k < 0 ? -k : k; }

constexpr int MaxMultiple(const ExtraTerm* terms, int count, int max) {
  for (int i = 0; i < count; ++i) {
    const ExtraTerm& t = terms[i];
    for (int k : {t.d, t.lp, t.l, t.f, t.zeta, t.ve, t.ea, t.ma, t.ju})
      if (Magnitude(k) > max) max = Magnitude(k);
  }
  return max;
}

// Highest multiple any argument is taken to (18 for Venus).
constexpr int kMaxMultiple =
    MaxMultiple(kLatitudeExtra, kLatitudeExtraCount,
                MaxMultiple(kLongitudeExtra, kLongitudeExtraCount,
                            std::max({kMoonMaxD, kMoonMaxLp, kMoonMaxL, kMoonMaxF})));

// Worked out once: the cosine and sine of each further term's phase and the
// highest multiple of each argument the further terms use.
struct ExtraPlan {
  Rot phase[kExtraCount];
  int need[kArgumentCount];
};

const ExtraPlan& Plan() {
  static const ExtraPlan plan = [] {
    ExtraPlan p{};
    for (int i = 0; i < kExtraCount; ++i) {
      const ExtraTerm& t = i < kLongitudeExtraCount ? kLongitudeExtra[i] : kLatitudeExtra[i - kLongitudeExtraCount];
      p.phase[i] = {std::cos(t.phaseDeg * kDegToRad), std::sin(t.phaseDeg * kDegToRad)};
      const int m[kArgumentCount] = {t.d, t.lp, t.l, t.f, t.zeta, t.ve, t.ea, t.ma, t.ju};
      for (int a = 0; a < kArgumentCount; ++a)
        if (Magnitude(m[a]) > p.need[a]) p.need[a] = Magnitude(m[a]);
    }
    return p;
  }();
  return plan;
}

// Degrees to a remainder with 360 that keeps the sign, then radians. Taken by
// truncation: std::fmod costs several times as much.
double Reduced(double degrees) { return (degrees - 360.0 * std::trunc(degrees * (1.0 / 360.0))) * kDegToRad; }

// The main problem's arguments d D + l' l' come from one table over D 0..8
// and l' -4..4, those of l l + f F from one over l -6..6 and F -5..5: a term
// is then one product of two table entries.
constexpr int kLpSpan = 2 * kMoonMaxLp + 1;
constexpr int kFSpan = 2 * kMoonMaxF + 1;

struct MainTables {
  // Cosines and sines apart, so that a term reads four plain doubles.
  double dlpC[(kMoonMaxD + 1) * kLpSpan], dlpS[(kMoonMaxD + 1) * kLpSpan];
  double lfC[(2 * kMoonMaxL + 1) * kFSpan], lfS[(2 * kMoonMaxL + 1) * kFSpan];
};

void FillMainTables(const Rot* d, const Rot* lp, const Rot* l, const Rot* f, MainTables* t) {
  for (int i = 0; i <= kMoonMaxD; ++i)
    for (int j = -kMoonMaxLp; j <= kMoonMaxLp; ++j) {
      const Rot r = Mul(d[i], Multiple(lp, j));
      t->dlpC[i * kLpSpan + j + kMoonMaxLp] = r.c;
      t->dlpS[i * kLpSpan + j + kMoonMaxLp] = r.s;
    }
  for (int i = -kMoonMaxL; i <= kMoonMaxL; ++i)
    for (int j = -kMoonMaxF; j <= kMoonMaxF; ++j) {
      const Rot r = Mul(Multiple(l, i), Multiple(f, j));
      t->lfC[(i + kMoonMaxL) * kFSpan + j + kMoonMaxF] = r.c;
      t->lfS[(i + kMoonMaxL) * kFSpan + j + kMoonMaxF] = r.s;
    }
}

// A main-problem table as the sum reads it: per term the places of its two
// table entries and its amplitude, worked out once.
struct MainPlan {
  int count = 0;
  std::vector<uint16_t> p, q;
  std::vector<double> a;
  explicit MainPlan(const MoonMainTerm* terms, int n) : count(n), p(n), q(n), a(n) {
    for (int i = 0; i < n; ++i) {
      const MoonMainTerm& t = terms[i];
      p[i] = static_cast<uint16_t>(t.d * kLpSpan + t.lp + kMoonMaxLp);
      q[i] = static_cast<uint16_t>((t.l + kMoonMaxL) * kFSpan + t.f + kMoonMaxF);
      a[i] = t.a;
    }
  }
};

// The sum runs in four interleaved parts, so that one addition need not wait
// for the one before.
template <bool kCosine>
double SumMain(const MainPlan& plan, const MainTables& tables) {
  double part[4] = {0.0, 0.0, 0.0, 0.0};
  const uint16_t* p = plan.p.data();
  const uint16_t* q = plan.q.data();
  const double* a = plan.a.data();
  for (int i = 0; i < plan.count; ++i) {
    const double pc = tables.dlpC[p[i]], ps = tables.dlpS[p[i]];
    const double qc = tables.lfC[q[i]], qs = tables.lfS[q[i]];
    part[i & 3] += a[i] * (kCosine ? pc * qc - ps * qs : ps * qc + pc * qs);
  }
  return (part[0] + part[1]) + (part[2] + part[3]);
}

// Sum of a sin(argument + phase) over further terms; first: the index of
// the first term in the plan's phases.
double SumExtra(const ExtraTerm* terms, int count, int first, const Rot (*mult)[kMaxMultiple + 1]) {
  const ExtraPlan& plan = Plan();
  double sum = 0.0;
  for (int i = 0; i < count; ++i) {
    const ExtraTerm& t = terms[i];
    const int m[kArgumentCount] = {t.d, t.lp, t.l, t.f, t.zeta, t.ve, t.ea, t.ma, t.ju};
    Rot r = plan.phase[first + i];
    for (int a = 0; a < kArgumentCount; ++a)
      if (m[a] != 0) r = Mul(r, Multiple(mult[a], m[a]));
    sum += t.a * r.s;
  }
  return sum;
}

}  // namespace

void MoonPositionELP(double T, double* longitude, double* latitude, double* distance) {
  const double T2 = T * T;
  const double T3 = T2 * T;
  const double T4 = T3 * T;

  double g[kArgumentCount];
  g[kVe] = (181.979801 + 58517.815676 * T) * kDegToRad;
  g[kEa] = (100.46645 + 35999.372854 * T) * kDegToRad;
  g[kMa] = (355.433275 + 19140.299331 * T) * kDegToRad;
  g[kJu] = (34.351484 + 3034.905675 * T) * kDegToRad;

  const double w1 = Reduced(218.3164591 + 481267.88134236 * T - 0.0013268 * T2 + T3 / 538841.0 - T4 / 65194000.0);
  g[kLp] = Reduced(357.5291092 + 35999.0502909 * T - 0.0001536 * T2 + T3 / 24490000.0);
  g[kF] = Reduced(93.2720993 + 483202.0175273 * T - 0.0034029 * T2 - T3 / 3526000.0 + T4 / 863310000.0);
  g[kL] = Reduced(134.9634114 + 477198.8676313 * T + 0.008997 * T2 + T3 / 69699.0 - T4 / 14712000.0);
  g[kD] = Reduced(297.8502042 + 445267.1115168 * T - 0.00163 * T2 + T3 / 545868.0 - T4 / 113065000.0);
  // General precession in longitude, 5029.0966" per century, in radians.
  g[kZeta] = w1 + 0.024381748353014515 * T;

  // Multiples of every argument, as far as the main problem (D, l', l, F)
  // and the further terms need them.
  const ExtraPlan& plan = Plan();
  const int mainNeed[kArgumentCount] = {kMoonMaxD, kMoonMaxLp, kMoonMaxL, kMoonMaxF, 0, 0, 0, 0, 0};
  Rot mult[kArgumentCount][kMaxMultiple + 1];
  for (int a = 0; a < kArgumentCount; ++a) {
    const int n = plan.need[a] > mainNeed[a] ? plan.need[a] : mainNeed[a];
    FillMultiples(g[a], n > 0 ? n : 1, mult[a]);
  }
  MainTables tables;
  FillMainTables(mult[kD], mult[kLp], mult[kL], mult[kF], &tables);

  static const MainPlan longitudePlan(kMoonLongitudeMain, kMoonLongitudeMainCount);
  static const MainPlan latitudePlan(kMoonLatitudeMain, kMoonLatitudeMainCount);
  static const MainPlan distancePlan(kMoonDistanceMain, kMoonDistanceMainCount);
  double sumL = SumMain<false>(longitudePlan, tables) +
                SumExtra(kLongitudeExtra, kLongitudeExtraCount, 0, mult);
  double sumB = SumMain<false>(latitudePlan, tables) +
                SumExtra(kLatitudeExtra, kLatitudeExtraCount, kLongitudeExtraCount, mult) +
                kLatitudeTAmplitude * std::sin(kLatitudeTRate * T + kLatitudeTPhase);
  double sumR = SumMain<true>(distancePlan, tables);

  *longitude = w1 + sumL * kArcsecToRad;
  *latitude = sumB * kArcsecToRad;
  *distance = (kDistanceConstantKm + sumR) * (1.0 / kKmPerAU);
}
