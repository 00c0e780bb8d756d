#include "satellite/sgp.h"

#include <cmath>
#include <limits>

#include "satellite/deepspace.h"
#include "satellite/fasttrig.h"

using sattrig::AddSmallAngle;
using sattrig::KernelSinCos;
using sattrig::SinCos;
using sattrig::SmallSinCos;
using sattrig::WrapTurns;

namespace {

constexpr double kEarthRadiusKm = 6378.135;  // XKMPER
constexpr double kCK2 = 5.413079e-4;          // J2 / 2
constexpr double kCK4 = 0.62098875e-6;        // -3/8 J4
constexpr double kXJ3 = -2.53881e-6;
constexpr double kA3OVK2 = 0.004690140306468833;  // -XJ3 / CK2
constexpr double kE6A = 1e-6;
constexpr double kTwoThirds = 2.0 / 3.0;
// Periods from here on take the deep-space terms.
constexpr double kDeepSpaceMinutes = 225.0;
constexpr double kTwoPi = 6.283185307179586;
// Drag can take the mean eccentricity a little below zero for a nearly round
// orbit; down to this value it is a rounding of the model and is kept at
// kE6A, below it the elements are no longer valid.
constexpr double kLeastEccentricity = -0.001;
// Below this eccentricity the 1/e and 1/eta terms of SGP4 are dropped so that
// circular orbits stay finite; their contribution there is negligible.
constexpr double kSmallEccentricity = 1e-4;
// Keeps 1 / (1 + cos i) finite for an orbit of exactly 180 degrees.
constexpr double kMinOnePlusCos = 1.5e-12;

double CubeOf(double x) { return x * x * x; }

double OnePlusCos(double cosIncl) {
  double d = 1.0 + cosIncl;
  return std::fabs(d) > kMinOnePlusCos ? d : kMinOnePlusCos;
}

// A refused propagation leaves no place that could pass for one.
SatStatus Refuse(SatStatus status, SatVector* pos, SatVector* vel) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  *pos = SatVector{nan, nan, nan, nan};
  *vel = SatVector{nan, nan, nan, nan};
  return status;
}

// Position = rk * U, velocity = rdot * U + rfdot * V, with the orientation
// vectors U and V built from the argument of latitude, node and inclination
// (given by their sines and cosines).
inline void Orient(double rk, double sinuk, double cosuk, double sinnok, double cosnok,
                   double sinik, double cosik, double rdot, double rfdot, SatVector* pos,
                   SatVector* vel) {
  const double xmx = -sinnok * cosik;
  const double xmy = cosnok * cosik;
  const double ux = xmx * sinuk + cosnok * cosuk;
  const double uy = xmy * sinuk + sinnok * cosuk;
  const double uz = sinik * sinuk;
  const double vx = xmx * cosuk - cosnok * sinuk;
  const double vy = xmy * cosuk - sinnok * sinuk;
  const double vz = sinik * cosuk;
  pos->x = rk * ux;
  pos->y = rk * uy;
  pos->z = rk * uz;
  vel->x = rdot * ux + rfdot * vx;
  vel->y = rdot * uy + rfdot * vy;
  vel->z = rdot * uz + rfdot * vz;
}

}  // namespace

SatStatus PropagateSGP(double t, SatVector* position, SatVector* velocity,
                       const SatElements* el) {
  const double xno = el->meanMotion;
  const double cosio = el->cosIncl, sinio = el->sinIncl;
  const double xke = el->xke;
  if (!(xno > 0.0)) return Refuse(kSatNoMeanMotion, position, velocity);
  if (el->deepSpace) return Refuse(kSatDeepSpace, position, velocity);

  // Secular gravity and drag.
  const double n = xno + (2.0 * el->ndot2 + 3.0 * el->nddot6 * t) * t;
  if (!(n > 0.0)) return Refuse(kSatNoMeanMotion, position, velocity);
  const double a = el->ao * std::pow(xno / n, kTwoThirds);
  double e = a > el->qo ? 1.0 - el->qo / a : kE6A;
  if (!(e < 1.0)) return Refuse(kSatBadEccentricity, position, velocity);
  if (e < kE6A) e = kE6A;
  const double p = a * (1.0 - e * e);
  const double xnodes = el->raan + el->nodeRate * t;
  const double omgas = el->argPerigee + el->perigeeRate * t;
  const double xls =
      el->xlo + (xno + el->perigeeRate + el->nodeRate + (el->ndot2 + el->nddot6 * t) * t) * t;

  // Long-period periodics.
  const double c4 = kXJ3 / (4.0 * kCK2);
  const double c5 = 0.5 * c4 * sinio * (3.0 + 5.0 * cosio) / OnePlusCos(cosio);
  const double c6 = c4 * sinio;
  const double axnsl = e * std::cos(omgas);
  const double aynsl = e * std::sin(omgas) - c6 / p;
  const double xl = Mod2Pi(xls - c5 / p * axnsl);

  // Kepler's equation.
  const double u = Mod2Pi(xl - xnodes);
  double eo1 = u;
  double sineo1 = std::sin(eo1), coseo1 = std::cos(eo1);
  for (int i = 0; i < 10; ++i) {
    double tem5 = (u - aynsl * coseo1 + axnsl * sineo1 - eo1) /
                  (1.0 - axnsl * coseo1 - aynsl * sineo1);
    eo1 += tem5;
    sineo1 = std::sin(eo1);
    coseo1 = std::cos(eo1);
    if (std::fabs(tem5) <= kE6A) break;
  }

  // Short-period preliminaries.
  const double ecose = axnsl * coseo1 + aynsl * sineo1;
  const double esine = axnsl * sineo1 - aynsl * coseo1;
  const double el2 = axnsl * axnsl + aynsl * aynsl;
  const double pl = a * (1.0 - el2);
  if (!(pl >= 0.0)) return Refuse(kSatNegativeSemiLatus, position, velocity);
  const double pl2 = pl * pl;
  const double r = a * (1.0 - ecose);
  const double rdot = xke * std::sqrt(a) / r * esine;
  const double rvdot = xke * std::sqrt(pl) / r;
  const double temp = esine / (1.0 + std::sqrt(1.0 - el2));
  const double sinu = a / r * (sineo1 - aynsl - axnsl * temp);
  const double cosu = a / r * (coseo1 - axnsl + aynsl * temp);
  const double su = std::atan2(sinu, cosu);

  // Short periodics.
  const double d1o = kCK2 / 2.0 * sinio * sinio;
  const double d2o = kCK2 / 4.0 * (7.0 * cosio * cosio - 1.0);
  const double d3o = 1.5 * kCK2 * cosio;
  const double d4o = d3o * sinio;
  const double sin2u = (cosu + cosu) * sinu;
  const double cos2u = 1.0 - 2.0 * sinu * sinu;
  const double rk = r + d1o / pl * cos2u;
  const double uk = su - d2o / pl2 * sin2u;
  const double xnodek = xnodes + d3o * sin2u / pl2;
  const double xinck = el->inclination + d4o / pl2 * cos2u;
  if (!(rk >= 1.0)) return Refuse(kSatDecayed, position, velocity);

  Orient(rk, std::sin(uk), std::cos(uk), std::sin(xnodek), std::cos(xnodek), std::sin(xinck),
         std::cos(xinck), rdot, rvdot, position, velocity);
  return kSatOk;
}

namespace {

double Sgp4Xke() {
  static const double xke = std::sqrt(1434962880.0 / Cube(kEarthRadiusKm));
  return xke;
}

// The SGP4 constants of one element set. They depend only on the mean
// elements, so the last set's constants are kept and reused while the same
// elements are propagated again (the searches call thousands of times per
// satellite); the results are the same as recomputing them.
struct Sgp4Constants {
  double xno, eo, xincl, omegao, xmo, bstar;  // the elements they were made from
  double xnodeo, epochJd;                     // for the deep-space terms
  SatStatus status;  // kSatOk, or why no time of this set can be propagated
  bool isimp;
  bool deep;  // period of 225 minutes or more: the Sun, the Moon and resonance
  DeepSpaceTerms deepTerms;
  double xke;
  double xnodp;
  double aodp;
  double eta;
  double c1;
  double bstarC4;  // BSTAR * C4
  double bstarC5;  // BSTAR * C5
  double xmdot;
  double omgdot;
  double xnodot;
  double omgcof;
  double xmcof;
  double xnodcf;
  double t2cof;
  double xlcof;
  double aycof;
  double delmo;
  double sinmo;
  double x7thm1;
  double d2;
  double d3;
  double d4;
  double t3cof;
  double t4cof;
  double t5cof;
  double cosio;
  double sinio;
  double x3thm1;
  double x1mth2;
};

void InitSgp4(const SatElements* el, Sgp4Constants* k) {
  const double xno = el->meanMotion;
  const double eo = el->eccentricity;
  const double xincl = el->inclination;
  const double omegao = el->argPerigee;
  const double xmo = el->meanAnomaly;
  const double bstar = el->bstar;
  const double xke = Sgp4Xke();
  const double qoms2t = Sqr(Sqr((120.0 - 78.0) / kEarthRadiusKm));
  const double s = 1.0 + 78.0 / kEarthRadiusKm;

  *k = Sgp4Constants{};
  k->xno = xno;
  k->eo = eo;
  k->xincl = xincl;
  k->omegao = omegao;
  k->xmo = xmo;
  k->bstar = bstar;
  k->xnodeo = el->raan;
  k->epochJd = el->epochJd;
  k->status = kSatOk;
  if (!(xno > 0.0)) {
    k->status = kSatNoMeanMotion;
    return;
  }
  if (!(eo >= 0.0 && eo < 1.0)) {
    k->status = kSatBadEccentricity;
    return;
  }

  // Original mean motion and semi-major axis.
  const double a1 = std::cbrt(Sqr(xke / xno));
  const double cosio = std::cos(xincl);
  const double theta2 = cosio * cosio;
  const double x3thm1 = 3.0 * theta2 - 1.0;
  const double eosq = eo * eo;
  const double betao2 = 1.0 - eosq;
  const double betao = std::sqrt(betao2);
  const double del1 = 1.5 * kCK2 * x3thm1 / (a1 * a1 * betao * betao2);
  const double ao = a1 * (1.0 - del1 * (0.5 * kTwoThirds + del1 * (1.0 + 134.0 / 81.0 * del1)));
  const double delo = 1.5 * kCK2 * x3thm1 / (ao * ao * betao * betao2);
  const double xnodp = xno / (1.0 + delo);
  const double aodp = std::cbrt(Sqr(xke / xnodp));
  if (!(xnodp > 0.0)) {
    k->status = kSatNoMeanMotion;
    return;
  }
  const bool deep = kTwoPi / xnodp >= kDeepSpaceMinutes;

  // Perigee below 220 km, and every deep-space orbit: truncated drag terms.
  const bool isimp = deep || aodp * (1.0 - eo) < 220.0 / kEarthRadiusKm + 1.0;

  // Perigee below 156 km: altered S and QOMS2T.
  double s4 = s;
  double qoms24 = qoms2t;
  const double perige = (aodp * (1.0 - eo) - 1.0) * kEarthRadiusKm;
  if (perige < 156.0) {
    s4 = perige > 98.0 ? perige - 78.0 : 20.0;
    qoms24 = Sqr(Sqr((120.0 - s4) / kEarthRadiusKm));
    s4 = s4 / kEarthRadiusKm + 1.0;
  }

  const double pinvsq = 1.0 / (aodp * aodp * betao2 * betao2);
  const double tsi = 1.0 / (aodp - s4);
  const double eta = aodp * eo * tsi;
  const double etasq = eta * eta;
  const double eeta = eo * eta;
  const double psisq = std::fabs(1.0 - etasq);
  const double coef = qoms24 * Sqr(Sqr(tsi));
  const double coef1 = coef / (psisq * psisq * psisq * std::sqrt(psisq));
  const double c2 = coef1 * xnodp *
                    (aodp * (1.0 + 1.5 * etasq + eeta * (4.0 + etasq)) +
                     0.75 * kCK2 * tsi / psisq * x3thm1 * (8.0 + 3.0 * etasq * (8.0 + etasq)));
  const double c1 = bstar * c2;
  const double sinio = std::sin(xincl);
  const bool roundOrbit = eo < kSmallEccentricity;
  const double c3 = roundOrbit ? 0.0 : coef * tsi * kA3OVK2 * xnodp * sinio / eo;
  const double x1mth2 = 1.0 - theta2;
  const double c4 =
      2.0 * xnodp * coef1 * aodp * betao2 *
      (eta * (2.0 + 0.5 * etasq) + eo * (0.5 + 2.0 * etasq) -
       2.0 * kCK2 * tsi / (aodp * psisq) *
           (-3.0 * x3thm1 * (1.0 - 2.0 * eeta + etasq * (1.5 - 0.5 * eeta)) +
            0.75 * x1mth2 * (2.0 * etasq - eeta * (1.0 + etasq)) * std::cos(2.0 * omegao)));
  const double c5 = 2.0 * coef1 * aodp * betao2 * (1.0 + 2.75 * (etasq + eeta) + eeta * etasq);
  const double theta4 = theta2 * theta2;
  const double temp1 = 3.0 * kCK2 * pinvsq * xnodp;
  const double temp2 = temp1 * kCK2 * pinvsq;
  const double temp3 = 1.25 * kCK4 * pinvsq * pinvsq * xnodp;
  const double xmdot = xnodp + 0.5 * temp1 * betao * x3thm1 +
                       0.0625 * temp2 * betao * (13.0 - 78.0 * theta2 + 137.0 * theta4);
  const double x1m5th = 1.0 - 5.0 * theta2;
  const double omgdot = -0.5 * temp1 * x1m5th +
                        0.0625 * temp2 * (7.0 - 114.0 * theta2 + 395.0 * theta4) +
                        temp3 * (3.0 - 36.0 * theta2 + 49.0 * theta4);
  const double xhdot1 = -temp1 * cosio;
  const double xnodot =
      xhdot1 + (0.5 * temp2 * (4.0 - 19.0 * theta2) + 2.0 * temp3 * (3.0 - 7.0 * theta2)) * cosio;
  const double omgcof = bstar * c3 * std::cos(omegao);
  const double xmcof = roundOrbit ? 0.0 : -kTwoThirds * coef * bstar / eeta;
  const double xnodcf = 3.5 * betao2 * xhdot1 * c1;
  const double t2cof = 1.5 * c1;
  const double xlcof = 0.125 * kA3OVK2 * sinio * (3.0 + 5.0 * cosio) / OnePlusCos(cosio);
  const double aycof = 0.25 * kA3OVK2 * sinio;
  const double delmo = CubeOf(1.0 + eta * std::cos(xmo));
  const double sinmo = std::sin(xmo);
  const double x7thm1 = 7.0 * theta2 - 1.0;
  double d2 = 0.0, d3 = 0.0, d4 = 0.0, t3cof = 0.0, t4cof = 0.0, t5cof = 0.0;
  if (!isimp) {
    const double c1sq = c1 * c1;
    d2 = 4.0 * aodp * tsi * c1sq;
    const double temp = d2 * tsi * c1 / 3.0;
    d3 = (17.0 * aodp + s4) * temp;
    d4 = 0.5 * temp * aodp * tsi * (221.0 * aodp + 31.0 * s4) * c1;
    t3cof = d2 + 2.0 * c1sq;
    t4cof = 0.25 * (3.0 * d3 + c1 * (12.0 * d2 + 10.0 * c1sq));
    t5cof = 0.2 * (3.0 * d4 + 12.0 * c1 * d3 + 6.0 * d2 * d2 + 15.0 * c1sq * (2.0 * d2 + c1sq));
  }

  k->isimp = isimp;
  k->deep = deep;
  k->xke = xke;
  k->xnodp = xnodp;
  k->aodp = aodp;
  k->eta = eta;
  k->c1 = c1;
  k->bstarC4 = bstar * c4;
  k->bstarC5 = bstar * c5;
  k->xmdot = xmdot;
  k->omgdot = omgdot;
  k->xnodot = xnodot;
  k->omgcof = omgcof;
  k->xmcof = xmcof;
  k->xnodcf = xnodcf;
  k->t2cof = t2cof;
  k->xlcof = xlcof;
  k->aycof = aycof;
  k->delmo = delmo;
  k->sinmo = sinmo;
  k->x7thm1 = x7thm1;
  k->d2 = d2;
  k->d3 = d3;
  k->d4 = d4;
  k->t3cof = t3cof;
  k->t4cof = t4cof;
  k->t5cof = t5cof;
  k->cosio = cosio;
  k->sinio = sinio;
  k->x3thm1 = x3thm1;
  k->x1mth2 = x1mth2;
  if (deep) {
    const DeepSpaceStart start{el->epochJd, eo,    xincl, el->raan, omegao, xmo,
                               xnodp,       xke,   xmdot, omgdot,   xnodot};
    InitDeepSpace(start, &k->deepTerms);
  }
}

Sgp4Constants& Sgp4ConstantsFor(const SatElements* el) {
  thread_local Sgp4Constants last{};
  thread_local bool valid = false;
  if (!valid || last.xno != el->meanMotion || last.eo != el->eccentricity ||
      last.xincl != el->inclination || last.omegao != el->argPerigee ||
      last.xmo != el->meanAnomaly || last.bstar != el->bstar ||
      (last.deep && (last.xnodeo != el->raan || last.epochJd != el->epochJd))) {
    InitSgp4(el, &last);
    valid = true;
  }
  return last;
}

// SGP4 with the deep-space terms: the Sun's and the Moon's secular terms and
// resonance change the mean elements, their long-period terms the osculating
// ones, and the short-period terms then use the perturbed inclination.
SatStatus PropagateDeepSpace(double t, SatVector* position, SatVector* velocity,
                             const SatElements* el, Sgp4Constants& k) {
  const double xke = k.xke;
  const double tsq = t * t;
  DeepMeanElements m{};
  m.meanAnomaly = k.xmo + k.xmdot * t;
  m.argPerigee = k.omegao + k.omgdot * t;
  m.node = el->raan + k.xnodot * t + k.xnodcf * tsq;
  m.eccentricity = k.eo;
  m.inclination = k.xincl;
  DeepSpaceSecular(&k.deepTerms, t, &m);
  if (!(m.meanMotion > 0.0)) return Refuse(kSatNoMeanMotion, position, velocity);

  const double tempa = 1.0 - k.c1 * t;
  // Without resonance the mean motion stays that of the epoch, whose
  // semi-major axis is known.
  double a0 = k.aodp;
  if (m.meanMotion != k.xnodp) {
    // The resonance moves it a little: aodp times the cube root of q =
    // (xnodp / n)^2, by its series in q - 1 and one Newton step (exact to
    // rounding for |q - 1| < 0.01), else by the library.
    const double q = Sqr(k.xnodp / m.meanMotion), dq = q - 1.0;
    if (std::fabs(dq) < 0.01) {
      double x = 1.0 + dq * (1.0 / 3.0 + dq * (-1.0 / 9.0 + dq * (5.0 / 81.0)));
      x -= (x * x * x - q) / (3.0 * x * x);
      a0 = k.aodp * x;
    } else {
      a0 = std::cbrt(Sqr(xke / m.meanMotion));
    }
  }
  const double a = a0 * tempa * tempa;
  const double sqrta = std::sqrt(a);
  const double xn = xke / (a * sqrta);
  double e = m.eccentricity - k.bstarC4 * t;
  if (!(e < 1.0) || e < kLeastEccentricity)
    return Refuse(kSatBadEccentricity, position, velocity);
  if (e < kE6A) e = kE6A;
  double node = WrapTurns(m.node);
  double argp = WrapTurns(m.argPerigee);
  const double xlm = WrapTurns(m.meanAnomaly + k.xnodp * k.t2cof * tsq + argp + node);
  double mean = WrapTurns(xlm - argp - node);

  double incl = m.inclination;
  double sinip, cosip;
  DeepSpacePeriodics(k.deepTerms, t, &e, &incl, &node, &argp, &mean, &sinip, &cosip);
  if (incl < 0.0) {
    incl = -incl;
    sinip = -sinip;
    node += 3.141592653589793;
    argp -= 3.141592653589793;
  }
  if (!(e >= 0.0 && e <= 1.0)) return Refuse(kSatBadEccentricity, position, velocity);

  // Long-period terms of the zonal harmonics at the perturbed inclination.
  const double aycof = 0.25 * kA3OVK2 * sinip;
  const double xlcof = 0.125 * kA3OVK2 * sinip * (3.0 + 5.0 * cosip) / OnePlusCos(cosip);
  double sinargp, cosargp;
  SinCos(argp, &sinargp, &cosargp);
  const double axn = e * cosargp;
  const double temp = 1.0 / (a * (1.0 - e * e));
  const double ayn = e * sinargp + temp * aycof;
  const double xl = mean + argp + node + temp * xlcof * axn;

  // Kepler's equation for the eccentric longitude by Newton's steps, kept
  // below 0.95 radians so that a very eccentric orbit cannot send them
  // astray; it stops after a step below 1e-12, or the 10th. The sine and
  // cosine of the iterate are carried along, each step turning them (by
  // the short series for the small last steps). The state below is taken at
  // the last point where the equation was evaluated.
  const double u = WrapTurns(xl - node);
  double eo1 = u, sineo1, coseo1;
  SinCos(u, &sineo1, &coseo1);
  double evalSin = sineo1, evalCos = coseo1;
  bool converged = false;
  for (int i = 0; i < 10 && !converged; ++i) {
    evalSin = sineo1;
    evalCos = coseo1;
    double step = (u - ayn * coseo1 + axn * sineo1 - eo1) / (1.0 - coseo1 * axn - sineo1 * ayn);
    if (std::fabs(step) >= 0.95) step = step > 0.0 ? 0.95 : -0.95;
    eo1 += step;
    converged = std::fabs(step) < 1e-12;
    if (!converged) AddSmallAngle(sineo1, coseo1, step, &sineo1, &coseo1);
  }
  sineo1 = evalSin;
  coseo1 = evalCos;

  // Short-period preliminaries.
  const double ecose = axn * coseo1 + ayn * sineo1;
  const double esine = axn * sineo1 - ayn * coseo1;
  const double el2 = axn * axn + ayn * ayn;
  const double pl = a * (1.0 - el2);
  if (!(pl >= 0.0)) return Refuse(kSatNegativeSemiLatus, position, velocity);
  const double r = a * (1.0 - ecose);
  const double rinv = 1.0 / r;
  const double rdot = xke * sqrta * esine * rinv;
  const double betal = std::sqrt(1.0 - el2);
  const double rfdot = xke * sqrta * betal * rinv;  // sqrt(pl) = sqrt(a) * betal
  const double rtemp = esine / (1.0 + betal);
  double sinu = a * rinv * (sineo1 - ayn - axn * rtemp);
  double cosu = a * rinv * (coseo1 - axn + ayn * rtemp);
  if (!converged) {
    // Away from the solution they are no longer of unit length.
    const double norm = 1.0 / std::sqrt(sinu * sinu + cosu * cosu);
    sinu *= norm;
    cosu *= norm;
  }
  const double sin2u = 2.0 * sinu * cosu;
  const double cos2u = 1.0 - 2.0 * sinu * sinu;
  const double ptemp1 = kCK2 / pl;
  const double ptemp2 = ptemp1 / pl;
  const double cosisq = cosip * cosip;
  const double x3thm1 = 3.0 * cosisq - 1.0;
  const double x1mth2 = 1.0 - cosisq;
  const double x7thm1 = 7.0 * cosisq - 1.0;

  // Short periodics: uk = u + du, xnodek = node + dnode and xinck = incl + di
  // with small corrections, their sines and cosines turned from those of u
  // (of unit length up to rounding), of the node and of the inclination.
  const double rk = r * (1.0 - 1.5 * ptemp2 * betal * x3thm1) + 0.5 * ptemp1 * x1mth2 * cos2u;
  if (!(rk >= 1.0)) return Refuse(kSatDecayed, position, velocity);
  const double du = -0.25 * ptemp2 * x7thm1 * sin2u;
  const double dnode = 1.5 * ptemp2 * cosip * sin2u;
  const double di = 1.5 * ptemp2 * cosip * sinip * cos2u;
  const double rdotk = rdot - xn * ptemp1 * x1mth2 * sin2u;
  const double rfdotk = rfdot + xn * ptemp1 * (x1mth2 * cos2u + 1.5 * x3thm1);
  double sinnode, cosnode, sinuk, cosuk, sinnok, cosnok, sinik, cosik;
  SinCos(node, &sinnode, &cosnode);
  AddSmallAngle(sinu, cosu, du, &sinuk, &cosuk);
  AddSmallAngle(sinnode, cosnode, dnode, &sinnok, &cosnok);
  AddSmallAngle(sinip, cosip, di, &sinik, &cosik);
  Orient(rk, sinuk, cosuk, sinnok, cosnok, sinik, cosik, rdotk, rfdotk, position, velocity);
  return kSatOk;
}

}  // namespace

SatStatus PropagateSGP4(double t, SatVector* position, SatVector* velocity,
                        const SatElements* el) {
  Sgp4Constants& k = Sgp4ConstantsFor(el);
  if (k.status != kSatOk) return Refuse(k.status, position, velocity);
  if (k.deep) return PropagateDeepSpace(t, position, velocity, el, k);
  const double xke = k.xke;

  // Secular gravity and drag. The sines and cosines of the three secular
  // angles are taken side by side; the drag terms then turn them by small
  // angles.
  const double xmdf = k.xmo + k.xmdot * t;
  const double omgadf = k.omegao + k.omgdot * t;
  const double xnoddf = el->raan + k.xnodot * t;
  const double tsq = t * t;
  const double xnode = xnoddf + k.xnodcf * tsq;
  double sinmdf, cosmdf, sinomgdf, cosomgdf, sinnode, cosnode;
  SinCos(xmdf, &sinmdf, &cosmdf);
  SinCos(omgadf, &sinomgdf, &cosomgdf);
  SinCos(xnode, &sinnode, &cosnode);
  double sinmp = sinmdf, sinom = sinomgdf, cosom = cosomgdf;
  double tempa = 1.0 - k.c1 * t;
  double tempe = k.bstarC4 * t;
  double templ = k.t2cof * tsq;
  if (!k.isimp) {
    const double delomg = k.omgcof * t;
    const double delm = k.xmcof * (CubeOf(1.0 + k.eta * cosmdf) - k.delmo);
    const double temp = delomg + delm;  // XMP = XMDF + TEMP, OMEGA = OMGADF - TEMP
    double sint, cost;
    SmallSinCos(temp, &sint, &cost);
    sinmp = sinmdf * cost + cosmdf * sint;
    sinom = sinomgdf * cost - cosomgdf * sint;
    cosom = cosomgdf * cost + sinomgdf * sint;
    const double tcube = tsq * t;
    const double tfour = t * tcube;
    tempa = tempa - k.d2 * tsq - k.d3 * tcube - k.d4 * tfour;
    tempe = tempe + k.bstarC5 * (sinmp - k.sinmo);
    templ = templ + k.t3cof * tcube + tfour * (k.t4cof + t * k.t5cof);
  }
  const double a = k.aodp * tempa * tempa;
  double e = k.eo - tempe;
  if (!(e < 1.0) || e < kLeastEccentricity)
    return Refuse(kSatBadEccentricity, position, velocity);
  if (e < kE6A) e = kE6A;
  const double sqrta = std::sqrt(a);
  const double xn = xke / (a * sqrta);

  // Long-period periodics.
  const double axn = e * cosom;
  const double temp = 1.0 / (a * (1.0 - e * e));
  const double xll = temp * k.xlcof * axn;
  const double aynl = temp * k.aycof;
  const double ayn = e * sinom + aynl;

  // The parts of the short-period terms that do not depend on the solution
  // of Kepler's equation.
  const double elsq = axn * axn + ayn * ayn;
  const double omelsq = 1.0 - elsq;
  const double pl = a * omelsq;
  if (!(pl >= 0.0)) return Refuse(kSatNegativeSemiLatus, position, velocity);
  const double betal = std::sqrt(omelsq);
  const double onePlusBetalInv = 1.0 / (1.0 + betal);
  const double plinv = 1.0 / pl;

  // Kepler's equation for the eccentric longitude E from the node:
  // E - AXN sin E + AYN cos E = U, where U = XLT - XNODE is V + REST with
  // V = XMP + OMEGA = XMDF + OMGADF and REST = XNODP * TEMPL + XLL. Only the
  // sine and cosine of E are needed, so E is carried as its offset from V and
  // they are had by turning those of V. The iteration starts from the
  // second-order series in the eccentricity (its terms taken at V and carried
  // to U to first order in REST) and takes Halley's steps, which reach a step
  // of 1e-6 in one or two for near-earth orbits; it stops there, or after the
  // 10th step.
  const double sinv = sinmdf * cosomgdf + cosmdf * sinomgdf;
  const double cosv = cosmdf * cosomgdf - sinmdf * sinomgdf;
  const double rest = k.xnodp * templ + xll;
  const double gv = axn * sinv - ayn * cosv;  // AXN sin - AYN cos, at V
  const double hv = axn * cosv + ayn * sinv;  // AXN cos + AYN sin, at V
  const double gu = gv + rest * hv;
  double offset = rest + gu * (1.0 + hv - rest * gv);  // E - V
  double sinoff, cosoff;
  if (std::fabs(offset) <= 0.78)  // the kernel's range, pi/4; near-earth offsets are far less
    KernelSinCos(offset, &sinoff, &cosoff);
  else
    SinCos(offset, &sinoff, &cosoff);
  double sinepw = sinv * cosoff + cosv * sinoff;
  double cosepw = cosv * cosoff - sinv * sinoff;
  // R / A = 1 - AXN cos E - AYN sin E is the slope of the equation. After
  // the last step it and its inverse follow from the slope before it by
  // their series in that step (exact to rounding for steps up to 1e-6).
  double rOverA = 0.0, aOverR = 0.0;
  bool converged = false;
  for (int i = 0; i < 10; ++i) {
    const double f = (offset - rest) - axn * sinepw + ayn * cosepw;
    const double fp = 1.0 - axn * cosepw - ayn * sinepw;
    const double fpp = axn * sinepw - ayn * cosepw;
    const double fpinv = 1.0 / fp;
    const double step = -2.0 * f * fp / (2.0 * fp * fp - f * fpp);
    offset += step;
    AddSmallAngle(sinepw, cosepw, step, &sinepw, &cosepw);
    if (std::fabs(step) <= kE6A) {
      // The slope moves by FPP * step + (1 - FP) * step^2 / 2.
      const double x = fpp * step;
      const double y = 0.5 * (1.0 - fp) * step * step;
      rOverA = fp + (x + y);
      aOverR = fpinv * ((1.0 - (x + y) * fpinv) + x * x * fpinv * fpinv);
      converged = true;
      break;
    }
  }

  // Short-period preliminaries.
  const double esine = axn * sinepw - ayn * cosepw;
  if (!converged) {
    rOverA = 1.0 - (axn * cosepw + ayn * sinepw);
    aOverR = 1.0 / rOverA;
  }
  const double r = a * rOverA;
  const double rinv = aOverR / a;
  const double rdot = xke * sqrta * esine * rinv;
  const double rfdot = xke * sqrta * betal * rinv;  // sqrt(pl) = sqrt(a) * betal
  const double rtemp2 = aOverR;
  const double rtemp3 = esine * onePlusBetalInv;
  // cos u and sin u of unit length (up to rounding) whatever the iterate.
  const double cosu = rtemp2 * (cosepw - axn + ayn * rtemp3);
  const double sinu = rtemp2 * (sinepw - ayn - axn * rtemp3);
  const double sin2u = 2.0 * sinu * cosu;
  const double cos2u = 2.0 * cosu * cosu - 1.0;
  const double ptemp1 = kCK2 * plinv;
  const double ptemp2 = ptemp1 * plinv;

  // Short periodics.
  const double rk =
      r * (1.0 - 1.5 * ptemp2 * betal * k.x3thm1) + 0.5 * ptemp1 * k.x1mth2 * cos2u;
  if (!(rk >= 1.0)) return Refuse(kSatDecayed, position, velocity);
  const double rdotk = rdot - xn * ptemp1 * k.x1mth2 * sin2u;
  const double rfdotk = rfdot + xn * ptemp1 * (k.x1mth2 * cos2u + 1.5 * k.x3thm1);
  // uk = u + du, xnodek = xnode + dnode and xinck = xincl + di with small
  // corrections: their sines and cosines follow from those of u, of the node
  // and of the inclination.
  const double du = -0.25 * ptemp2 * k.x7thm1 * sin2u;
  const double dnode = 1.5 * ptemp2 * k.cosio * sin2u;
  const double di = 1.5 * ptemp2 * k.cosio * k.sinio * cos2u;
  double sinuk, cosuk, sinnok, cosnok, sinik, cosik;
  AddSmallAngle(sinu, cosu, du, &sinuk, &cosuk);
  AddSmallAngle(sinnode, cosnode, dnode, &sinnok, &cosnok);
  AddSmallAngle(k.sinio, k.cosio, di, &sinik, &cosik);

  Orient(rk, sinuk, cosuk, sinnok, cosnok, sinik, cosik, rdotk, rfdotk, position, velocity);
  return kSatOk;
}

void ConvertSatState(SatVector* position, SatVector* velocity) {
  position->x *= kEarthRadiusKm;
  position->y *= kEarthRadiusKm;
  position->z *= kEarthRadiusKm;
  velocity->x *= 106.30225;
  velocity->y *= 106.30225;
  velocity->z *= 106.30225;
  VecLength(position);
  VecLength(velocity);
}
