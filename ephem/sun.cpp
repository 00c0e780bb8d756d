// The Sun: truncated VSOP87 Earth series, apparent Sun, Newcomb's low-precision
// Sun, sunrise and sunset.
#include "ephem/sun.h"

#include <algorithm>
#include <cmath>

#include "astro/calendar.h"
#include "astro/deltat.h"
#include "astro/precnut.h"
#include "astro/riseset.h"
#include "ephem/bodies.h"
#include "ephem/vsop_earth.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;
// The constant of aberration, 20.4898 arcseconds, in degrees.
constexpr double kAberrationDeg = 0.005691611111111111;

// The series are summed from the cosines and sines of C tau, one pair per
// distinct frequency C. Most frequencies are the exact sum of two smaller
// ones (12566.15 = 2 x 6283.08 and so on): their pair comes by angle
// addition, and only the rest go through cos and sin. Each term keeps
// A cos B and A sin B, so that A cos(B + C tau) = Ac cos C tau - As sin C tau.
constexpr int kVsopSeriesCount = 13;
constexpr int kMaxTerms = 256;
// Two frequencies whose sum differs from a third by at most this much (rad
// per millennium: the rounding of the table's 11 decimals) give that third;
// over a millennium the argument moves by less than 1e-10 rad.
constexpr double kSumTolerance = 1e-10;

struct VsopPlan {
  bool usable = false;  // false if the tables outgrow the plan (then every term gets its own cosine)
  int freqCount = 0;
  double freq[kMaxTerms];
  int from[kMaxTerms][2];  // two smaller slots summing to this one; -1 when direct
  int first[kVsopSeriesCount + 1];  // first plan term of each series
  int slot[kMaxTerms];
  double ac[kMaxTerms], as[kMaxTerms];
};

const VsopPlan& Plan() {
  static const VsopPlan plan = [] {
    VsopPlan p;
    int total = 0;
    for (int series = 0; series < kVsopSeriesCount; ++series) total += kVsopEarth[series].count;
    if (total > kMaxTerms) return p;
    // Frequency 0 (the constants) is slot 0: cosine 1, sine 0.
    p.freq[0] = 0.0;
    p.from[0][0] = p.from[0][1] = -1;
    p.freqCount = 1;
    int n = 0;
    for (int series = 0; series < kVsopSeriesCount; ++series) {
      p.first[series] = n;
      for (int k = 0; k < kVsopEarth[series].count; ++k, ++n) {
        const VsopTerm& t = kVsopEarth[series].terms[k];
        int slot = 0;
        while (slot < p.freqCount && p.freq[slot] != t.c) ++slot;
        if (slot == p.freqCount) p.freq[p.freqCount++] = t.c;
        p.slot[n] = slot;
        p.ac[n] = t.a * std::cos(t.b);
        p.as[n] = t.a * std::sin(t.b);
      }
    }
    p.first[kVsopSeriesCount] = n;
    // Sort the frequencies (slot 0 stays first: every C is positive), then
    // find for each one two smaller ones that sum to it.
    int order[kMaxTerms];
    for (int i = 0; i < p.freqCount; ++i) order[i] = i;
    std::sort(order + 1, order + p.freqCount, [&p](int x, int y) { return p.freq[x] < p.freq[y]; });
    int rank[kMaxTerms];
    double sorted[kMaxTerms];
    for (int i = 0; i < p.freqCount; ++i) {
      rank[order[i]] = i;
      sorted[i] = p.freq[order[i]];
    }
    for (int i = 0; i < n; ++i) p.slot[i] = rank[p.slot[i]];
    for (int i = 0; i < p.freqCount; ++i) {
      p.freq[i] = sorted[i];
      p.from[i][0] = p.from[i][1] = -1;
      for (int x = 1; x < i && p.from[i][0] < 0; ++x)
        for (int y = x; y < i; ++y)
          if (std::fabs(p.freq[x] + p.freq[y] - p.freq[i]) <= kSumTolerance) {
            p.from[i][0] = x;
            p.from[i][1] = y;
            break;
          }
    }
    p.usable = true;
    return p;
  }();
  return plan;
}

// cos and sin of C tau for every frequency of the plan.
struct VsopAngles {
  double tau;
  double c[kMaxTerms], s[kMaxTerms];
};

void FillAngles(double tau, VsopAngles* g) {
  const VsopPlan& p = Plan();
  g->tau = tau;
  g->c[0] = 1.0;
  g->s[0] = 0.0;
  for (int i = 1; i < p.freqCount; ++i) {
    const int x = p.from[i][0], y = p.from[i][1];
    if (x < 0) {
      const double arg = p.freq[i] * tau;
      g->c[i] = std::cos(arg);
      g->s[i] = std::sin(arg);
    } else {
      g->c[i] = g->c[x] * g->c[y] - g->s[x] * g->s[y];
      g->s[i] = g->s[x] * g->c[y] + g->c[x] * g->s[y];
    }
  }
}

double VsopSum(int series, const VsopAngles& g) {
  const VsopPlan& p = Plan();
  double sum = 0.0;
  if (!p.usable) {
    const VsopSeries& s = kVsopEarth[series];
    for (int k = 0; k < s.count; ++k) sum += s.terms[k].a * std::cos(s.terms[k].b + s.terms[k].c * g.tau);
    return sum;
  }
  for (int k = p.first[series]; k < p.first[series + 1]; ++k) {
    const int slot = p.slot[k];
    sum += p.ac[k] * g.c[slot] - p.as[k] * g.s[slot];
  }
  return sum;
}

double EarthLongitude(double tau, const VsopAngles& g) {
  // The two large series first, reduced to one turn (units of 1e-8 rad)
  // before the small terms are added.
  double x = VsopSum(kVsopL0, g) + VsopSum(kVsopL0 + 1, g) * tau;
  const double turn = 2.0 * kPi * 1e8;
  x -= turn * std::floor(x / turn);
  const double tau2 = tau * tau;
  double l = x + VsopSum(kVsopL0 + 2, g) * tau2 + VsopSum(kVsopL0 + 3, g) * tau2 * tau +
             VsopSum(kVsopL0 + 4, g) * tau2 * tau2 + VsopSum(kVsopL0 + 5, g) * tau2 * tau2 * tau;
  return std::fmod(l * 1e-8 * kRadToDeg, 360.0);
}

}  // namespace

double EarthLongitudeVSOP(double T) {
  const double tau = T / 10.0;
  VsopAngles g;
  FillAngles(tau, &g);
  return EarthLongitude(tau, g);
}

void SunPositionVSOP(double T, double* lon, double* lat, double* dist) {
  const double tau = T / 10.0;
  VsopAngles g;
  FillAngles(tau, &g);
  const double theta = EarthLongitude(tau, g) + 180.0;
  const double b = (VsopSum(kVsopB0, g) + VsopSum(kVsopB0 + 1, g) * tau) * 1e-8 * kRadToDeg;
  double r = 0.0;
  double p = 1.0;
  for (int n = 0; n < 5; ++n) {
    r += VsopSum(kVsopR0 + n, g) * p;
    p *= tau;
  }
  r *= 1e-8;
  // Conversion to the FK5 system.
  const double lp = (theta - 1.397 * T - 0.00031 * T * T) * kDegToRad;
  *lon = (theta - 0.09033 / 3600.0) * kDegToRad;
  *lat = (0.03916 / 3600.0 * (std::cos(lp) - std::sin(lp)) - b) * kDegToRad;
  *dist = r;
}

void SunApparentPlace(BodyData* out, double T) {
  double dPsi = 0.0, dEps = 0.0;
  NutationSeries(T, &dPsi, &dEps);
  const double T2 = T * T;
  const double eps = (84381.448 - 46.815 * T - 0.00059 * T2 + 0.001813 * T2 * T + dEps) / 3600.0 * kDegToRad;
  double lon0 = 0.0, beta = 0.0, r = 1.0;
  SunPositionVSOP(T, &lon0, &beta, &r);
  const double lambda = lon0 + (dPsi / 3600.0 - kAberrationDeg / r) * kDegToRad;
  double ra = std::atan2(std::cos(eps) * std::sin(lambda) - std::sin(eps) * std::tan(beta), std::cos(lambda));
  if (ra < 0.0) ra += 2.0 * kPi;
  out->ra = ra;
  out->dec = std::asin(std::sin(beta) * std::cos(eps) + std::cos(beta) * std::sin(eps) * std::sin(lambda));
  out->distance = r;
  out->placeIllumination = 1.0;
  out->magnitude = kSunChartMagnitude;
}

void ComputeLowPrecisionSun(double T0, LowPrecisionSun* sun) {
  const double T2 = T0 * T0;
  const double T3 = T2 * T0;
  // Remainders with 360 that keep the sign, by truncation (std::fmod costs
  // several times as much); the obliquity needs none.
  auto reduced = [](double degrees) { return degrees - 360.0 * std::trunc(degrees * (1.0 / 360.0)); };
  const double eps = (23.452294 - 0.0130125 * T0 - 0.00000164 * T2 + 0.000000503 * T3) * kDegToRad;
  const double L = reduced(279.69668 + 36000.76892 * T0 + 0.0003025 * T2) * kDegToRad;
  const double M = reduced(358.47583 + 35999.04975 * T0 - 0.00015 * T2 - 0.0000033 * T3) * kDegToRad;
  const double e = 0.01675104 - 0.0000418 * T0 - 0.000000126 * T2;
  // Kepler's equation by Newton's method; with e below 0.02 it converges in
  // two or three steps. The bound only guards against a NaN argument.
  double E = M;
  for (int step = 0; step < 100; ++step) {
    const double dE = (e * std::sin(E) + M - E) / (1.0 - e * std::cos(E));
    E += dE;
    if (!(std::fabs(dE) > 1e-9)) break;
  }
  const double v = 2.0 * std::atan(std::sqrt((1.0 + e) / (1.0 - e)) * std::tan(E / 2.0));
  sun->obliquity = eps;
  sun->trueLongitude = v + L - M;
  sun->radius = 1.0000002 * (1.0 - e * std::cos(E));
}

void ComputeSunPosition(const Instant& instant, double* raHours, double* decDeg) {
  const double jd = instant.JdTTWholeSeconds();
  LowPrecisionSun sun;
  ComputeLowPrecisionSun((jd - 2415020.0) / 36525.0, &sun);
  const double lambda = sun.trueLongitude;
  double ra = std::atan2(std::sin(lambda) * std::cos(sun.obliquity), std::cos(lambda)) * 12.0 / kPi;
  if (ra < 0.0) ra += 24.0;
  if (ra >= 24.0) ra -= 24.0;
  *raHours = ra;
  *decDeg = std::asin(std::sin(lambda) * std::sin(sun.obliquity)) * kRadToDeg;
}

int SunRiseSet(const Site& site, int year, int month, int day, const Options& options, double* rise,
               double* transit, double* set, double* duskEnd) {
  double ra[3], dec[3];
  for (int k = 0; k < 3; ++k)
    ComputeSunPosition(LocalInstant(site, year, month, day - 1 + k, 0, 0, 0, options), &ra[k], &dec[k]);
  const Instant midnight = LocalInstant(site, year, month, day, 0, 0, 0, options);
  if (duskEnd != nullptr)
    RiseTransitSet(site, midnight, ra[0], dec[0], ra[1], dec[1], ra[2], dec[2], -18.0, rise, transit, duskEnd);
  return RiseTransitSet(site, midnight, ra[0], dec[0], ra[1], dec[1], ra[2], dec[2], -0.833333, rise, transit, set);
}
