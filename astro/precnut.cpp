// Precession and nutation.
#include "astro/precnut.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "astro/astrometry.h"
#include "astro/astrotables.h"
#include "astro/matrix3.h"

int nutationEvaluations = 0;

namespace {
constexpr double kArcsecToRad = 4.84813681109536e-6;
constexpr double kDegToRad = 0.0174532925199433;
constexpr double kHourToRad = 0.26179938779914946;

// ---- nutation series --------------------------------------------------------
//
// The 106 term arguments are built by angle addition from five base angles
// (l, l', 2F, D, Omega, each with one cosine and one sine) and their doubles
// 2l, 3l, 2l', 2D, 2 Omega. Multipliers are kept in units of these base
// angles, so F counts in steps of 2F (every term has an even F multiplier).
//
// The plan is worked out once, when the tables are first created: each term
// argument is the sum or difference of two arguments already built; when no
// such pair exists, one base angle is added to the nearest built argument
// (an intermediate slot) until the term can be reached. Only the five base
// angles ever go through cos and sin.

constexpr int kBaseCount = 10;
constexpr int kMaxSlots = 256;

struct PlanStep {
  int16_t dest, a, b;
  int8_t sign;  // +1: dest = a + b, -1: dest = a - b
};

struct NutationPlan {
  bool ready = false;
  bool usable = false;  // false if the plan did not fit (then every term gets its own sin and cos)
  int slotCount = 0;
  int stepCount = 0;
  int mult[kMaxSlots][5];
  PlanStep steps[kMaxSlots];
  int termSlot[kNutationTermCount];
};

NutationPlan plan;

double* nutCos = nullptr;  // the work tables: cos and sin of the 106 arguments
double* nutSin = nullptr;
bool nutKept = false;
double nutT = 0.0, nutDPsi = 0.0, nutDEps = 0.0;

void TermUnits(const NutationTerm& t, int u[5]) {
  u[0] = t.nl;
  u[1] = t.nlp;
  u[2] = t.nf / 2;
  u[3] = t.nd;
  u[4] = t.nom;
}

int FindSlot(const int u[5]) {
  for (int s = 0; s < plan.slotCount; ++s) {
    if (std::memcmp(plan.mult[s], u, sizeof(int) * 5) == 0) return s;
  }
  return -1;
}

int AddSlot(const int u[5], int a, int b, int sign) {
  if (plan.slotCount >= kMaxSlots) return -1;
  int s = plan.slotCount++;
  std::memcpy(plan.mult[s], u, sizeof(int) * 5);
  plan.steps[plan.stepCount++] = PlanStep{static_cast<int16_t>(s), static_cast<int16_t>(a),
                                          static_cast<int16_t>(b), static_cast<int8_t>(sign)};
  return s;
}

// Looks for two built slots whose sum or difference is u.
bool TryPair(const int u[5]) {
  for (int a = 0; a < plan.slotCount; ++a) {
    for (int b = 0; b < plan.slotCount; ++b) {
      bool sum = true, diff = true;
      for (int k = 0; k < 5; ++k) {
        if (plan.mult[a][k] + plan.mult[b][k] != u[k]) sum = false;
        if (plan.mult[a][k] - plan.mult[b][k] != u[k]) diff = false;
      }
      if (sum && a <= b) return AddSlot(u, a, b, 1) >= 0;
      if (diff) return AddSlot(u, a, b, -1) >= 0;
    }
  }
  return false;
}

int Distance(const int* a, const int* b) {
  int d = 0;
  for (int k = 0; k < 5; ++k) d += std::abs(a[k] - b[k]);
  return d;
}

void BuildPlan() {
  plan.slotCount = 0;
  plan.stepCount = 0;
  static const int base[kBaseCount][5] = {
      {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1},
      {2, 0, 0, 0, 0}, {3, 0, 0, 0, 0}, {0, 2, 0, 0, 0}, {0, 0, 0, 2, 0}, {0, 0, 0, 0, 2}};
  for (int i = 0; i < kBaseCount; ++i) std::memcpy(plan.mult[plan.slotCount++], base[i], sizeof(int) * 5);

  bool done[kNutationTermCount] = {};
  int left = kNutationTermCount;
  while (left > 0 && plan.slotCount < kMaxSlots) {
    bool progress = false;
    for (int k = 0; k < kNutationTermCount; ++k) {
      if (done[k]) continue;
      int u[5];
      TermUnits(kNutationTerms[k], u);
      if (FindSlot(u) >= 0 || TryPair(u)) {
        done[k] = true;
        --left;
        progress = true;
      }
    }
    if (progress) continue;
    // Step one base angle from the nearest built argument toward the first
    // term still missing; the distance shrinks by one each time.
    for (int k = 0; k < kNutationTermCount; ++k) {
      if (done[k]) continue;
      int u[5];
      TermUnits(kNutationTerms[k], u);
      int best = 0;
      for (int s = 1; s < plan.slotCount; ++s) {
        if (Distance(plan.mult[s], u) < Distance(plan.mult[best], u)) best = s;
      }
      int v[5];
      std::memcpy(v, plan.mult[best], sizeof v);
      int axis = 0;
      while (v[axis] == u[axis]) ++axis;
      int sign = u[axis] > v[axis] ? 1 : -1;
      v[axis] += sign;
      AddSlot(v, best, axis, sign);
      break;
    }
  }
  plan.usable = true;
  for (int k = 0; k < kNutationTermCount; ++k) {
    int u[5];
    TermUnits(kNutationTerms[k], u);
    plan.termSlot[k] = FindSlot(u);
    if (plan.termSlot[k] < 0) plan.usable = false;
  }
  plan.ready = true;
}

// cos and sin of every term argument for the fundamental arguments given.
void EvaluateArguments(const double args[5], double* c, double* s) {
  static double sc[kMaxSlots], ss[kMaxSlots];
  const double base[5] = {args[0], args[1], 2.0 * args[2], args[3], args[4]};
  for (int i = 0; i < 5; ++i) {
    sc[i] = std::cos(base[i]);
    ss[i] = std::sin(base[i]);
  }
  // 2l, 3l, 2l', 2D, 2 Omega by the double-angle and addition formulas.
  auto twice = [](int from, int to) {
    sc[to] = sc[from] * sc[from] - ss[from] * ss[from];
    ss[to] = 2.0 * ss[from] * sc[from];
  };
  twice(0, 5);
  sc[6] = sc[5] * sc[0] - ss[5] * ss[0];
  ss[6] = ss[5] * sc[0] + sc[5] * ss[0];
  twice(1, 7);
  twice(3, 8);
  twice(4, 9);
  for (int i = 0; i < plan.stepCount; ++i) {
    const PlanStep& st = plan.steps[i];
    const double ca = sc[st.a], sa = ss[st.a], cb = sc[st.b], sb = ss[st.b];
    if (st.sign > 0) {
      sc[st.dest] = ca * cb - sa * sb;
      ss[st.dest] = sa * cb + ca * sb;
    } else {
      sc[st.dest] = ca * cb + sa * sb;
      ss[st.dest] = sa * cb - ca * sb;
    }
  }
  for (int k = 0; k < kNutationTermCount; ++k) {
    c[k] = sc[plan.termSlot[k]];
    s[k] = ss[plan.termSlot[k]];
  }
}

// Summation of the series over the prepared cosines and sines.
void SumSeries(double T, const double* c, const double* s, double* dPsi, double* dEps) {
  // A zero amplitude adds a zero product, which leaves a sum as it is.
  double psiT = 0.0, psi = 0.0, epsT = 0.0, eps = 0.0;
  for (int k = 0; k < kNutationTermCount; ++k) {
    const NutationTerm& t = kNutationTerms[k];
    psiT += t.psiSinT * s[k];
    psi += t.psiSin * s[k];
    epsT += t.epsCosT * c[k];
    eps += t.epsCos * c[k];
  }
  *dPsi = (psiT * T + psi) * 0.0001;
  *dEps = (epsT * T + eps) * 0.0001;
}

// ---- precession ------------------------------------------------------------

void PrecessionAngles(double T0, double t, double* zeta, double* z, double* theta) {
  const double w = 2306.2181 + 1.39656 * T0 - 0.000139 * T0 * T0;
  const double t2 = t * t, t3 = t2 * t;
  *zeta = (w * t + (0.30188 - 0.000344 * T0) * t2 + 0.017998 * t3) * kArcsecToRad;
  *z = (w * t + (1.09468 + 0.000066 * T0) * t2 + 0.018203 * t3) * kArcsecToRad;
  *theta = ((2004.3109 - 0.85330 * T0 - 0.000217 * T0 * T0) * t + (-0.42665 - 0.000217 * T0) * t2 -
            0.041833 * t3) *
           kArcsecToRad;
}

struct NutationAngles {
  double cp, sp, cm, sm, ct, st;
};

// The cosines and sines for the last tilt asked: a place asks the same one
// several times.
bool anglesKept = false;
double anglesFor[3];
NutationAngles anglesKeptValue;

NutationAngles TiltAngles(double jd) {
  double mobl, tobl, ee, dpsi, deps;
  EarthTilt(jd, &mobl, &tobl, &ee, &dpsi, &deps);
  if (anglesKept && anglesFor[0] == dpsi && anglesFor[1] == mobl && anglesFor[2] == tobl) return anglesKeptValue;
  const double p = dpsi * kArcsecToRad;
  const double m = mobl * 0.017453292519943295;
  const double t = tobl * 0.017453292519943295;
  anglesKeptValue = NutationAngles{std::cos(p), std::sin(p), std::cos(m), std::sin(m), std::cos(t), std::sin(t)};
  anglesFor[0] = dpsi;
  anglesFor[1] = mobl;
  anglesFor[2] = tobl;
  anglesKept = true;
  return anglesKeptValue;
}

bool pnKept = false;
double pnDate = 0.0;
double pnMatrix[9];
}  // namespace

int NutationSeries(double T, double* dPsiArcsec, double* dEpsArcsec) {
  if (nutKept && T == nutT) {
    *dPsiArcsec = nutDPsi;
    *dEpsArcsec = nutDEps;
    return 0;
  }
  double args[5];
  FundamentalArguments(T, args);
  if (!plan.ready) BuildPlan();
  if (!nutCos || !nutSin) {
    std::free(nutCos);
    std::free(nutSin);
    nutCos = static_cast<double*>(std::calloc(kNutationTermCount, sizeof(double)));
    nutSin = static_cast<double*>(std::calloc(kNutationTermCount, sizeof(double)));
  }
  if (nutCos && nutSin && plan.usable) {
    EvaluateArguments(args, nutCos, nutSin);
    SumSeries(T, nutCos, nutSin, &nutDPsi, &nutDEps);
  } else {
    // Without the work tables (or a plan) every argument gets its own cosine
    // and sine.
    double c[kNutationTermCount], s[kNutationTermCount];
    for (int k = 0; k < kNutationTermCount; ++k) {
      const NutationTerm& t = kNutationTerms[k];
      double a = t.nl * args[0] + t.nlp * args[1] + t.nf * args[2] + t.nd * args[3] + t.nom * args[4];
      c[k] = std::cos(a);
      s[k] = std::sin(a);
    }
    SumSeries(T, c, s, &nutDPsi, &nutDEps);
  }
  ++nutationEvaluations;
  nutKept = true;
  nutT = T;
  *dPsiArcsec = nutDPsi;
  *dEpsArcsec = nutDEps;
  return 0;
}

void FreeNutationTables() {
  std::free(nutCos);
  std::free(nutSin);
  nutCos = nullptr;
  nutSin = nullptr;
}

namespace {
// Cosines and sines of the three precession angles zeta, z, theta.
struct PrecessionTrig {
  double czt, szt, cz, sz, cth, sth;
};

void Rotate(const PrecessionTrig& g, const double in[3], double out[3]) {
  const double czt = g.czt, szt = g.szt, cz = g.cz, sz = g.sz, cth = g.cth, sth = g.sth;
  const double xx = czt * cth * cz - szt * sz;
  const double yx = -szt * cth * cz - czt * sz;
  const double zx = -sth * cz;
  const double xy = czt * cth * sz + szt * cz;
  const double yy = -szt * cth * sz + czt * cz;
  const double zy = -sth * sz;
  const double xz = czt * sth;
  const double yz = -szt * sth;
  const double zz = cth;
  out[0] = xx * in[0] + yx * in[1] + zx * in[2];
  out[1] = xy * in[0] + yy * in[1] + zy * in[2];
  out[2] = xz * in[0] + yz * in[1] + zz * in[2];
}

// cos and sin of a + d from those of a, for |d| below 1e-6 rad (the terms
// left out are below 1e-25).
void AddSmall(double c, double s, double d, double* cOut, double* sOut) {
  const double cd = 1.0 - 0.5 * d * d, sd = d * (1.0 - d * d / 6.0);
  *cOut = c * cd - s * sd;
  *sOut = s * cd + c * sd;
}
}  // namespace

void Precession(double jd1, const double in[3], double jd2, double out[3]) {
  const double T0 = (jd1 - 2451545.0) / 36525.0;
  const double t = (jd2 - jd1) / 36525.0;
  double zeta, z, theta;
  PrecessionAngles(T0, t, &zeta, &z, &theta);
  const PrecessionTrig g{std::cos(zeta), std::sin(zeta), std::cos(z), std::sin(z), std::cos(theta), std::sin(theta)};
  Rotate(g, in, out);
}

void PrecessionOfThree(const double jd1[3], const double in[3][3], double jd2, double out[3][3]) {
  double zeta[3], z[3], theta[3];
  for (int i = 0; i < 3; ++i)
    PrecessionAngles((jd1[i] - 2451545.0) / 36525.0, (jd2 - jd1[i]) / 36525.0, &zeta[i], &z[i], &theta[i]);
  PrecessionTrig g[3];
  g[1] = {std::cos(zeta[1]), std::sin(zeta[1]), std::cos(z[1]), std::sin(z[1]), std::cos(theta[1]),
          std::sin(theta[1])};
  for (int i = 0; i < 3; i += 2) {
    AddSmall(g[1].czt, g[1].szt, zeta[i] - zeta[1], &g[i].czt, &g[i].szt);
    AddSmall(g[1].cz, g[1].sz, z[i] - z[1], &g[i].cz, &g[i].sz);
    AddSmall(g[1].cth, g[1].sth, theta[i] - theta[1], &g[i].cth, &g[i].sth);
  }
  for (int i = 0; i < 3; ++i) Rotate(g[i], in[i], out[i]);
}

int NutateVector(double jdTDB, int direction, const double in[3], double out[3]) {
  const NutationAngles n = TiltAngles(jdTDB);
  const double xx = n.cp, yx = -n.sp * n.cm, zx = -n.sp * n.sm;
  const double xy = n.sp * n.ct, yy = n.cp * n.cm * n.ct + n.sm * n.st, zy = n.cp * n.sm * n.ct - n.cm * n.st;
  const double xz = n.sp * n.st, yz = n.cp * n.cm * n.st - n.sm * n.ct, zz = n.cp * n.sm * n.st + n.cm * n.ct;
  if (direction == 0) {
    out[0] = xx * in[0] + yx * in[1] + zx * in[2];
    out[1] = xy * in[0] + yy * in[1] + zy * in[2];
    out[2] = xz * in[0] + yz * in[1] + zz * in[2];
  } else {
    out[0] = xx * in[0] + xy * in[1] + xz * in[2];
    out[1] = yx * in[0] + yy * in[1] + yz * in[2];
    out[2] = zx * in[0] + zy * in[1] + zz * in[2];
  }
  return 0;
}

void PrecessionMatrix(double jd, double m[9]) {
  const double T0 = (jd - 2451545.0) / 36525.0;
  double zeta, z, theta;
  PrecessionAngles(T0, -T0, &zeta, &z, &theta);
  const double cz0 = std::cos(zeta), sz0 = std::sin(zeta);
  const double cz = std::cos(z), sz = std::sin(z);
  const double cth = std::cos(theta), sth = std::sin(theta);
  m[0] = cz * cz0 - sz * cth * sz0;
  m[1] = -cz * cth * sz0 - sz * cz0;
  m[2] = -sth * sz0;
  m[3] = sz * cth * cz0 + cz * sz0;
  m[4] = cz * cth * cz0 - sz * sz0;
  m[5] = sth * cz0;
  m[6] = -sz * sth;
  m[7] = -cz * sth;
  m[8] = cth;
}

void NutationMatrix(double jd, double m[9]) {
  const NutationAngles n = TiltAngles(jd);
  m[0] = n.cp * n.ct * n.cm + n.st * n.sm;
  m[1] = -n.sp * n.cm;
  m[2] = n.cp * n.st * n.cm - n.ct * n.sm;
  m[3] = n.sp * n.ct;
  m[4] = n.cp;
  m[5] = n.sp * n.st;
  m[6] = n.cp * n.ct * n.sm - n.st * n.cm;
  m[7] = -n.sp * n.sm;
  m[8] = n.cp * n.st * n.sm + n.ct * n.cm;
}

void PrecessionNutationMatrix(double jd, double m[9]) {
  double p[9], n[9], nt[9];
  PrecessionMatrix(jd, p);
  NutationMatrix(jd, n);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) nt[3 * i + j] = n[3 * j + i];
  MatMul3(nt, p, m);
}

void PrecessNutateRADec(double jd, double* raHours, double* decDeg) {
  const double a = *raHours * kHourToRad;
  const double d = *decDeg * kDegToRad;
  const double v[3] = {std::cos(d) * std::sin(a), std::cos(d) * std::cos(a), std::sin(d)};
  if (!pnKept || jd != pnDate) {
    PrecessionNutationMatrix(jd, pnMatrix);
    pnDate = jd;
    pnKept = true;
  }
  double out[3];
  MatVecMul3(pnMatrix, v, out);
  double z = out[2];
  if (z > 1.0) z = 1.0;
  if (z < -1.0) z = -1.0;
  *decDeg = std::asin(z) * 57.29577951308232;
  double ra = std::atan2(out[0], out[1]) * 3.819718634205488;
  while (ra >= 24.0) ra -= 24.0;  // 24 itself is 0 h
  while (ra < 0.0) ra += 24.0;
  *raHours = ra;
}
