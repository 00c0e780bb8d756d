// Planets by mean elements with perturbations (Simon et al. 1994).
#include "astro/planets.h"

#include <array>
#include <cmath>
#include <utility>

#include "astro/planettables.h"
#include "astro/seriestrig.h"
#include "astro/sidereal.h"

namespace {
constexpr double kGauss = 0.01720209895;             // Gaussian gravitational constant
constexpr double kArcsecToRad = 4.84813681109536e-6;
constexpr double kSinEps = 0.3977771559319137;       // J2000.0 obliquity
constexpr double kCosEps = 0.9174820620691818;
constexpr double kTwoPi = 6.283185307179586;

// Angle of a [8][3] row in radians: 3600 c0 + c1 t + c2 t^2 arcseconds.
double ElementAngle(const double row[3], double t) {
  // row[0] is in degrees, so 3600 turns it into arcseconds before the rate terms in arcseconds per
  // millennium are added.
  return (3600.0 * row[0] + (row[1] + row[2] * t) * t) * kArcsecToRad;
}

// The periodic terms' arguments are whole multiples of mu. Per planet, the
// distinct multiples are kept in ascending order; each one's cosine and sine
// comes by angle addition from two smaller multiples summing to it where
// there are such, else from cos and sin. Slot 0 is the multiple 0.
constexpr int kTermsA = 9, kTermsL = 10;
// Zero plus every multiplier of both sets, the case where none repeat.
constexpr int kMaxSlots = kTermsA + kTermsL + 1;

struct MultiplePlan {
  int count;
  double k[kMaxSlots];
  int from[kMaxSlots][2];  // two smaller slots summing to this one; -1 when direct
  int slotA[kTermsA], slotL[kTermsL];
};

// Returns count when k is absent; BuildPlan only looks up multiples it has already inserted.
int SlotOf(MultiplePlan* p, double k) {
  int i = 0;
  while (i < p->count && p->k[i] != k) ++i;
  return i;
}

MultiplePlan BuildPlan(int planet) {
  MultiplePlan p{};
  double all[kMaxSlots];
  int n = 0;
  all[n++] = 0.0;
  for (int i = 0; i < kTermsA; ++i) all[n++] = kPlanetKp[planet][i];
  for (int i = 0; i < kTermsL; ++i) all[n++] = kPlanetKq[planet][i];
  // Ascending, duplicates once (every multiple is whole and not negative).
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && all[j - 1] > all[j]; --j) std::swap(all[j - 1], all[j]);
  // Sorted input makes duplicates adjacent, so comparing with the last kept slot removes each
  // repeat.
  for (int i = 0; i < n; ++i)
    if (p.count == 0 || all[i] != p.k[p.count - 1]) p.k[p.count++] = all[i];
  for (int i = 0; i < p.count; ++i) {
    p.from[i][0] = p.from[i][1] = -1;
    // Sources start at slot 1 and stay below i, so zero is never a source and both sources are
    // filled first; for multiples 0, 1, 2, 3 this gives 2 = 1 + 1 and 3 = 1 + 2.
    for (int x = 1; x < i && p.from[i][0] < 0; ++x)
      for (int y = x; y < i; ++y)
        if (p.k[x] + p.k[y] == p.k[i]) {
          p.from[i][0] = x;
          p.from[i][1] = y;
          break;
        }
  }
  for (int i = 0; i < kTermsA; ++i) p.slotA[i] = SlotOf(&p, kPlanetKp[planet][i]);
  for (int i = 0; i < kTermsL; ++i) p.slotL[i] = SlotOf(&p, kPlanetKq[planet][i]);
  return p;
}

const MultiplePlan& Plan(int planet) {
  // Built once, on the first call, as a function-local static; later calls return the kept plans.
  static const auto plans = [] {
    std::array<MultiplePlan, 8> all;
    for (int p = 0; p < 8; ++p) all[p] = BuildPlan(p);
    return all;
  }();
  return plans[planet];
}
}  // namespace

void PlanetHeliocentric(double dateA, double dateB, int index, double* pv, double* longitude,
                        double* latitude, double* radius) {
  // A negative index becomes a large unsigned value and fails the same test.
  if (static_cast<unsigned>(index) > 7u) return;
  const int p = index;
  // t counts Julian millennia from J2000.0; the epoch comes off dateA before dateB is added.
  const double t = ((dateA - 2451545.0) + dateB) / 365250.0;

  double a = kPlanetA[p][0] + (kPlanetA[p][1] + kPlanetA[p][2] * t) * t;
  double L = ElementAngle(kPlanetDlm[p], t);
  const double e = kPlanetE[p][0] + (kPlanetE[p][1] + kPlanetE[p][2] * t) * t;
  const double peri = AngleRangePi(ElementAngle(kPlanetPi[p], t));
  const double incl = ElementAngle(kPlanetDinc[p], t);
  const double node = AngleRangePi(ElementAngle(kPlanetOmega[p], t));

  const double mu = 0.3595362 * t;
  const MultiplePlan& plan = Plan(p);
  double c[kMaxSlots], s[kMaxSlots];
  c[0] = 1.0;
  s[0] = 0.0;
  // Ascending slot order guarantees that the two sources of a combined slot already hold their
  // cosine and sine.
  for (int i = 1; i < plan.count; ++i) {
    const int x = plan.from[i][0], y = plan.from[i][1];
    if (x < 0) {
      SeriesSinCos(plan.k[i] * mu, &s[i], &c[i]);
    } else {
      c[i] = c[x] * c[y] - s[x] * s[y];
      s[i] = s[x] * c[y] + c[x] * s[y];
    }
  }
  // Eight plain periodic terms per set; the remaining terms below are also multiplied by t.
  for (int k = 0; k < 8; ++k) {
    const int ia = plan.slotA[k], il = plan.slotL[k];
    a += (kPlanetCa[p][k] * c[ia] + kPlanetSa[p][k] * s[ia]) * 1e-7;
    L += (kPlanetCl[p][k] * c[il] + kPlanetSl[p][k] * s[il]) * 1e-7;
  }
  {
    const int ia = plan.slotA[8];
    a += t * (kPlanetCa[p][8] * c[ia] + kPlanetSa[p][8] * s[ia]) * 1e-7;
  }
  for (int k = 8; k < 10; ++k) {
    const int il = plan.slotL[k];
    L += t * (kPlanetCl[p][k] * c[il] + kPlanetSl[p][k] * s[il]) * 1e-7;
  }
  L = std::fmod(L, kTwoPi);

  // Kepler's equation by Newton steps, at most 10.
  const double M = L - peri;
  double sinE, cosE;
  SeriesSinCos(M, &sinE, &cosE);
  // Starting from E = M + e sin M, each Newton step solves E - e sin E = M; it stops once a step
  // is at most 1e-12 rad.
  double E = M + e * sinE;
  for (int k = 0; k < 10; ++k) {
    SeriesSinCos(E, &sinE, &cosE);
    double dE = (M - E + e * sinE) / (1.0 - e * cosE);
    E += dE;
    if (std::fabs(dE) <= 1e-12) break;
  }
  // Refreshed because the loop's last sine and cosine belong to E before its final step.
  SeriesSinCos(E, &sinE, &cosE);
  double sinHalfE, cosHalfE;
  SeriesSinCos(E / 2.0, &sinHalfE, &cosHalfE);

  // The half-angle relation tan(nu/2) = sqrt((1+e)/(1-e)) tan(E/2), written with atan2 so nu keeps
  // its quadrant.
  const double nu = 2.0 * std::atan2(std::sqrt((1.0 + e) / (1.0 - e)) * sinHalfE, cosHalfE);
  const double r = a * (1.0 - e * cosE);
  // kPlanetAmas holds Sun mass over planet mass, so 1 + 1/kPlanetAmas adds the planet's mass to
  // the Sun's in the mean motion.
  const double v = kGauss * std::sqrt((1.0 + 1.0 / kPlanetAmas[p]) / (a * a * a));

  // L - M is the perihelion longitude, so u is true anomaly plus argument of perihelion: the angle
  // from the node along the orbit.
  const double u = nu + L - M - node;
  if (longitude) *longitude = std::atan2(std::sin(u) * std::cos(incl), std::cos(u)) + node;
  if (latitude) *latitude = std::asin(std::sin(incl) * std::sin(u));
  if (radius) *radius = r;

  if (pv) {
    double s, c, sinNode, cosNode, S, C, sinPeri, cosPeri;
    SeriesSinCos(incl / 2.0, &s, &c);
    SeriesSinCos(node, &sinNode, &cosNode);
    SeriesSinCos(nu + peri, &S, &C);
    SeriesSinCos(peri, &sinPeri, &cosPeri);
    const double P = s * sinNode, Q = s * cosNode;
    const double m = 2.0 * (P * C - Q * S);
    const double f = a / std::sqrt(1.0 - e * e);
    const double Ms = (e * sinPeri + S) * f;
    const double Mc = (e * cosPeri + C) * f;
    const double x = r * (C - m * P), y = r * (S + m * Q), z = -r * m * c;
    const double xd = v * ((2.0 * P * P - 1.0) * Ms + 2.0 * P * Q * Mc);
    const double yd = v * ((1.0 - 2.0 * Q * Q) * Mc - 2.0 * P * Q * Ms);
    const double zd = 2.0 * v * c * (P * Ms + Q * Mc);
    pv[0] = x;
    // Rotation about x by the J2000.0 obliquity turns the ecliptic vector into the equatorial one;
    // x is unchanged.
    pv[1] = y * kCosEps - z * kSinEps;
    pv[2] = y * kSinEps + z * kCosEps;
    pv[3] = xd;
    pv[4] = yd * kCosEps - zd * kSinEps;
    pv[5] = yd * kSinEps + zd * kCosEps;
  }
}
