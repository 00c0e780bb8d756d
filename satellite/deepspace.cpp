#include "satellite/deepspace.h"

#include <cmath>

#include "satellite/fasttrig.h"
#include "satellite/satgeom.h"

namespace {

using sattrig::SinCos;
using sattrig::WrapTurns;

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

// The Sun's and the Moon's apparent orbits: mean motions (radians per
// minute), eccentricities and the strength of their pull (C1 of the theory).
constexpr double kSunRate = 1.19459e-5;
constexpr double kMoonRate = 1.5835218e-4;
constexpr double kSunEcc = 0.01675;
constexpr double kMoonEcc = 0.05490;
constexpr double kSunPull = 2.9864797e-6;
constexpr double kMoonPull = 4.7968065e-7;
// The ecliptic's inclination and the Sun's perigee as the theory takes them.
constexpr double kSinEcliptic = 0.39785416;
constexpr double kCosEcliptic = 0.91744867;
constexpr double kCosSunPerigee = 0.1945905;
constexpr double kSinSunPerigee = -0.98088458;
// The Earth's rotation, radians per minute.
constexpr double kEarthRate = 4.37526908801129966e-3;
// Within this of an equatorial orbit the node rate of the Sun and the Moon
// is taken as zero (it divides by sin i).
constexpr double kNearEquatorial = 5.2359877e-2;

// Tesseral harmonic coefficients and phases.
constexpr double kQ22 = 1.7891679e-6;
constexpr double kQ31 = 2.1460748e-6;
constexpr double kQ33 = 2.2123015e-7;
constexpr double kRoot22 = 1.7891679e-6;
constexpr double kRoot32 = 3.7393792e-7;
constexpr double kRoot44 = 7.3636953e-9;
constexpr double kRoot52 = 1.1428639e-7;
constexpr double kRoot54 = 2.1765803e-9;
constexpr double kFasx2 = 0.13130908;
constexpr double kFasx4 = 2.8843198;
constexpr double kFasx6 = 0.37448087;
constexpr double kG22 = 5.7686396;
constexpr double kG32 = 0.95240898;
constexpr double kG44 = 1.8014998;
constexpr double kG52 = 1.0508330;
constexpr double kG54 = 4.4108898;

constexpr double kStep = 720.0;                      // integrator step, minutes
constexpr double kHalfStepSquared = 0.5 * kStep * kStep;

// Where the Sun (or the Moon) stands against the orbit: the direction
// cosines of its orbit's perigee, inclination and node.
struct BodyGeometry {
  double cosg, sing, cosi, sini, cosh, sinh;
};

// The satellite's side: its mean elements at the epoch.
struct OrbitGeometry {
  double cosi, sini, cosw, sinw, e, esq, betasq, beta, invN;
};

// The coefficients of one body's disturbing function in the satellite's
// elements (the Z and S quantities of the theory).
struct BodyCoefficients {
  double z1, z2, z3, z11, z12, z13, z21, z22, z23, z31, z32, z33;
  double s1, s2, s3, s4, s5, s6, s7;
};

BodyCoefficients Coefficients(const BodyGeometry& b, const OrbitGeometry& o, double pull) {
  const double a1 = b.cosg * b.cosh + b.sing * b.cosi * b.sinh;
  const double a3 = -b.sing * b.cosh + b.cosg * b.cosi * b.sinh;
  const double a7 = -b.cosg * b.sinh + b.sing * b.cosi * b.cosh;
  const double a8 = b.sing * b.sini;
  const double a9 = b.sing * b.sinh + b.cosg * b.cosi * b.cosh;
  const double a10 = b.cosg * b.sini;
  const double a2 = o.cosi * a7 + o.sini * a8;
  const double a4 = o.cosi * a9 + o.sini * a10;
  const double a5 = -o.sini * a7 + o.cosi * a8;
  const double a6 = -o.sini * a9 + o.cosi * a10;

  const double x1 = a1 * o.cosw + a2 * o.sinw;
  const double x2 = a3 * o.cosw + a4 * o.sinw;
  const double x3 = -a1 * o.sinw + a2 * o.cosw;
  const double x4 = -a3 * o.sinw + a4 * o.cosw;
  const double x5 = a5 * o.sinw;
  const double x6 = a6 * o.sinw;
  const double x7 = a5 * o.cosw;
  const double x8 = a6 * o.cosw;

  BodyCoefficients c{};
  c.z31 = 12.0 * x1 * x1 - 3.0 * x3 * x3;
  c.z32 = 24.0 * x1 * x2 - 6.0 * x3 * x4;
  c.z33 = 12.0 * x2 * x2 - 3.0 * x4 * x4;
  const double esq = o.esq;
  const double z1 = 3.0 * (a1 * a1 + a2 * a2) + c.z31 * esq;
  const double z2 = 6.0 * (a1 * a3 + a2 * a4) + c.z32 * esq;
  const double z3 = 3.0 * (a3 * a3 + a4 * a4) + c.z33 * esq;
  c.z11 = -6.0 * a1 * a5 + esq * (-24.0 * x1 * x7 - 6.0 * x3 * x5);
  c.z12 = -6.0 * (a1 * a6 + a3 * a5) + esq * (-24.0 * (x2 * x7 + x1 * x8) - 6.0 * (x3 * x6 + x4 * x5));
  c.z13 = -6.0 * a3 * a6 + esq * (-24.0 * x2 * x8 - 6.0 * x4 * x6);
  c.z21 = 6.0 * a2 * a5 + esq * (24.0 * x1 * x5 - 6.0 * x3 * x7);
  c.z22 = 6.0 * (a4 * a5 + a2 * a6) + esq * (24.0 * (x2 * x5 + x1 * x6) - 6.0 * (x4 * x7 + x3 * x8));
  c.z23 = 6.0 * a4 * a6 + esq * (24.0 * x2 * x6 - 6.0 * x4 * x8);
  c.z1 = 2.0 * z1 + o.betasq * c.z31;
  c.z2 = 2.0 * z2 + o.betasq * c.z32;
  c.z3 = 2.0 * z3 + o.betasq * c.z33;

  c.s3 = pull * o.invN;
  c.s2 = -0.5 * c.s3 / o.beta;
  c.s4 = c.s3 * o.beta;
  c.s1 = -15.0 * o.e * c.s4;
  c.s5 = x1 * x3 + x2 * x4;
  c.s6 = x2 * x3 + x1 * x4;
  c.s7 = x2 * x4 - x1 * x3;
  return c;
}

// The long-period coefficients of one body.
void SetPeriodicTerms(const BodyCoefficients& c, double esq, LunarSolarTerms* p) {
  p->e2 = 2.0 * c.s1 * c.s6;
  p->e3 = 2.0 * c.s1 * c.s7;
  p->i2 = 2.0 * c.s2 * c.z12;
  p->i3 = 2.0 * c.s2 * (c.z13 - c.z11);
  p->l2 = -2.0 * c.s3 * c.z2;
  p->l3 = -2.0 * c.s3 * (c.z3 - c.z1);
  p->l4 = -2.0 * c.s3 * (-21.0 - 9.0 * esq) * p->eccentricity;
  p->gh2 = 2.0 * c.s4 * c.z32;
  p->gh3 = 2.0 * c.s4 * (c.z33 - c.z31);
  p->gh4 = -18.0 * c.s4 * p->eccentricity;
  p->h2 = -2.0 * c.s2 * c.z22;
  p->h3 = -2.0 * c.s2 * (c.z23 - c.z21);
}

// Adds one body's secular rates.
void AddSecularRates(const BodyCoefficients& c, const OrbitGeometry& o, double rate,
                     bool nearEquatorial, DeepSpaceTerms* d) {
  d->dedt += c.s1 * rate * c.s5;
  d->didt += c.s2 * rate * (c.z11 + c.z13);
  d->dmdt += -rate * c.s3 * (c.z1 + c.z3 - 14.0 - 6.0 * o.esq);
  const double dgh = c.s4 * rate * (c.z31 + c.z33 - 6.0);
  double dh = nearEquatorial ? 0.0 : -rate * c.s2 * (c.z21 + c.z23);
  if (o.sini != 0.0) dh /= o.sini;
  d->domdt += dgh - o.cosi * dh;
  d->dnodt += dh;
}

void InitHalfDayResonance(const DeepSpaceStart& s, const OrbitGeometry& o, double aonv,
                          DeepSpaceTerms* d) {
  const double e = s.eccentricity;
  const double esq = e * e;
  const double ecube = e * esq;
  const double g201 = -0.306 - (e - 0.64) * 0.440;
  double g211, g310, g322, g410, g422, g520, g521, g532, g533;
  if (e <= 0.65) {
    g211 = 3.616 - 13.2470 * e + 16.2900 * esq;
    g310 = -19.302 + 117.3900 * e - 228.4190 * esq + 156.5910 * ecube;
    g322 = -18.9068 + 109.7927 * e - 214.6334 * esq + 146.5816 * ecube;
    g410 = -41.122 + 242.6940 * e - 471.0940 * esq + 313.9530 * ecube;
    g422 = -146.407 + 841.8800 * e - 1629.014 * esq + 1083.4350 * ecube;
    g520 = -532.114 + 3017.977 * e - 5740.032 * esq + 3708.2760 * ecube;
  } else {
    g211 = -72.099 + 331.819 * e - 508.738 * esq + 266.724 * ecube;
    g310 = -346.844 + 1582.851 * e - 2415.925 * esq + 1246.113 * ecube;
    g322 = -342.585 + 1554.908 * e - 2366.899 * esq + 1215.972 * ecube;
    g410 = -1052.797 + 4758.686 * e - 7193.992 * esq + 3651.957 * ecube;
    g422 = -3581.690 + 16178.110 * e - 24462.770 * esq + 12422.520 * ecube;
    g520 = e > 0.715 ? -5149.66 + 29936.92 * e - 54087.36 * esq + 31324.56 * ecube
                     : 1464.74 - 4664.75 * e + 3763.64 * esq;
  }
  if (e < 0.7) {
    g533 = -919.22770 + 4988.6100 * e - 9064.7700 * esq + 5542.21 * ecube;
    g521 = -822.71072 + 4568.6173 * e - 8491.4146 * esq + 5337.524 * ecube;
    g532 = -853.66600 + 4690.2500 * e - 8624.7700 * esq + 5341.4 * ecube;
  } else {
    g533 = -37995.780 + 161616.52 * e - 229838.20 * esq + 109377.94 * ecube;
    g521 = -51752.104 + 218913.95 * e - 309468.16 * esq + 146349.42 * ecube;
    g532 = -40023.880 + 170470.89 * e - 242699.48 * esq + 115605.82 * ecube;
  }

  const double cosi = o.cosi, sini = o.sini;
  const double cosisq = cosi * cosi;
  const double sini2 = sini * sini;
  const double f220 = 0.75 * (1.0 + 2.0 * cosi + cosisq);
  const double f221 = 1.5 * sini2;
  const double f321 = 1.875 * sini * (1.0 - 2.0 * cosi - 3.0 * cosisq);
  const double f322 = -1.875 * sini * (1.0 + 2.0 * cosi - 3.0 * cosisq);
  const double f441 = 35.0 * sini2 * f220;
  const double f442 = 39.3750 * sini2 * sini2;
  const double f522 = 9.84375 * sini *
                      (sini2 * (1.0 - 2.0 * cosi - 5.0 * cosisq) +
                       0.33333333 * (-2.0 + 4.0 * cosi + 6.0 * cosisq));
  const double f523 = sini * (4.92187512 * sini2 * (-2.0 - 4.0 * cosi + 10.0 * cosisq) +
                              6.56250012 * (1.0 + 2.0 * cosi - 3.0 * cosisq));
  const double f542 =
      29.53125 * sini * (2.0 - 8.0 * cosi + cosisq * (-12.0 + 8.0 * cosi + 10.0 * cosisq));
  const double f543 =
      29.53125 * sini * (-2.0 - 8.0 * cosi + cosisq * (12.0 + 8.0 * cosi - 10.0 * cosisq));

  const double n = s.meanMotion;
  double t1 = 3.0 * n * n * aonv * aonv;
  double t = t1 * kRoot22;
  d->d2201 = t * f220 * g201;
  d->d2211 = t * f221 * g211;
  t1 *= aonv;
  t = t1 * kRoot32;
  d->d3210 = t * f321 * g310;
  d->d3222 = t * f322 * g322;
  t1 *= aonv;
  t = 2.0 * t1 * kRoot44;
  d->d4410 = t * f441 * g410;
  d->d4422 = t * f442 * g422;
  t1 *= aonv;
  t = t1 * kRoot52;
  d->d5220 = t * f522 * g520;
  d->d5232 = t * f523 * g532;
  t = 2.0 * t1 * kRoot54;
  d->d5421 = t * f542 * g521;
  d->d5433 = t * f543 * g533;

  const double theta = d->gst0;
  d->xlamo = std::fmod(s.meanAnomaly + 2.0 * s.node - 2.0 * theta, kTwoPi);
  d->xfact = s.meanAnomalyRate + d->dmdt + 2.0 * (s.nodeRate + d->dnodt - kEarthRate) - n;
}

void InitDayResonance(const DeepSpaceStart& s, const OrbitGeometry& o, double aonv,
                      DeepSpaceTerms* d) {
  const double esq = o.esq;
  const double g200 = 1.0 + esq * (-2.5 + 0.8125 * esq);
  const double g310 = 1.0 + 2.0 * esq;
  const double g300 = 1.0 + esq * (-6.0 + 6.60937 * esq);
  const double onePlusCos = 1.0 + o.cosi;
  const double f220 = 0.75 * onePlusCos * onePlusCos;
  const double f311 = 0.9375 * o.sini * o.sini * (1.0 + 3.0 * o.cosi) - 0.75 * onePlusCos;
  const double f330 = 1.875 * onePlusCos * onePlusCos * onePlusCos;
  const double n = s.meanMotion;
  const double base = 3.0 * n * n * aonv * aonv;
  d->del2 = 2.0 * base * f220 * g200 * kQ22;
  d->del3 = 3.0 * base * f330 * g300 * kQ33 * aonv;
  d->del1 = base * f311 * g310 * kQ31 * aonv;
  d->xlamo = std::fmod(s.meanAnomaly + s.node + s.argPerigee - d->gst0, kTwoPi);
  d->xfact = s.meanAnomalyRate + s.argPerigeeRate + s.nodeRate - kEarthRate + d->dmdt +
             d->domdt + d->dnodt - n;
}

// sin and cos of (a - b) from those of a and b.
inline void Less(double sa, double ca, double sb, double cb, double* s, double* c) {
  *s = sa * cb - ca * sb;
  *c = ca * cb + sa * sb;
}

// The rate of the resonant mean motion and its derivative at the
// integrator's place. Every angle of the sums is a whole combination of the
// resonant longitude, the argument of perigee and a fixed phase, so one sine
// and cosine of each is turned into all of them by the sum formulas.
void ResonanceRates(const DeepSpaceTerms& d, double* xndt, double* xnddt) {
  const double xli = d.xli;
  double sl, cl;
  SinCos(xli, &sl, &cl);
  const double sl2 = 2.0 * sl * cl, cl2 = cl * cl - sl * sl;  // 2 xli
  if (d.resonance == kDayResonance) {
    const double sl3 = sl2 * cl + cl2 * sl, cl3 = cl2 * cl - sl2 * sl;  // 3 xli
    double sa, ca, sb, cb, sc, cc;
    Less(sl, cl, d.phase[0], d.phase[1], &sa, &ca);     // xli - fasx2
    Less(sl2, cl2, d.phase[2], d.phase[3], &sb, &cb);   // 2 (xli - fasx4)
    Less(sl3, cl3, d.phase[4], d.phase[5], &sc, &cc);   // 3 (xli - fasx6)
    *xndt = d.del1 * sa + d.del2 * sb + d.del3 * sc;
    *xnddt = d.del1 * ca + 2.0 * d.del2 * cb + 3.0 * d.del3 * cc;
  } else {
    double sw, cw;
    SinCos(d.argPerigee0 + d.argPerigeeRate * d.atime, &sw, &cw);
    const double sw2 = 2.0 * sw * cw, cw2 = cw * cw - sw * sw;
    // w2 + xli, w + xli, -w + xli, w2 + 2 xli, w + 2 xli, -w + 2 xli.
    const double s_w2l = sw2 * cl + cw2 * sl, c_w2l = cw2 * cl - sw2 * sl;
    const double s_wl = sw * cl + cw * sl, c_wl = cw * cl - sw * sl;
    const double s_ml = sl * cw - cl * sw, c_ml = cl * cw + sl * sw;
    const double s_w2l2 = sw2 * cl2 + cw2 * sl2, c_w2l2 = cw2 * cl2 - sw2 * sl2;
    const double s_wl2 = sw * cl2 + cw * sl2, c_wl2 = cw * cl2 - sw * sl2;
    const double s_ml2 = sl2 * cw - cl2 * sw, c_ml2 = cl2 * cw + sl2 * sw;
    const double* g = d.phase;  // sin and cos of G22, G32, G44, G52, G54
    double s1, c1, s2, c2, s3, c3, s4, c4, s5, c5, s6, c6, s7, c7, s8, c8, s9, c9, s10, c10;
    Less(s_w2l, c_w2l, g[0], g[1], &s1, &c1);
    Less(sl, cl, g[0], g[1], &s2, &c2);
    Less(s_wl, c_wl, g[2], g[3], &s3, &c3);
    Less(s_ml, c_ml, g[2], g[3], &s4, &c4);
    Less(s_w2l2, c_w2l2, g[4], g[5], &s5, &c5);
    Less(sl2, cl2, g[4], g[5], &s6, &c6);
    Less(s_wl, c_wl, g[6], g[7], &s7, &c7);
    Less(s_ml, c_ml, g[6], g[7], &s8, &c8);
    Less(s_wl2, c_wl2, g[8], g[9], &s9, &c9);
    Less(s_ml2, c_ml2, g[8], g[9], &s10, &c10);
    *xndt = d.d2201 * s1 + d.d2211 * s2 + d.d3210 * s3 + d.d3222 * s4 + d.d4410 * s5 + d.d4422 * s6 +
            d.d5220 * s7 + d.d5232 * s8 + d.d5421 * s9 + d.d5433 * s10;
    *xnddt = d.d2201 * c1 + d.d2211 * c2 + d.d3210 * c3 + d.d3222 * c4 + d.d5220 * c7 + d.d5232 * c8 +
             2.0 * (d.d4410 * c5 + d.d4422 * c6 + d.d5421 * c9 + d.d5433 * c10);
  }
  *xnddt *= d.xni + d.xfact;
}

// One body's long-period terms at t, added to the five sums.
void AddPeriodics(const LunarSolarTerms& p, double t, double* pe, double* pinc, double* pl,
                  double* pgh, double* ph) {
  const double zm = p.meanAnomaly0 + p.rate * t;
  double sinzm, coszm;
  SinCos(zm, &sinzm, &coszm);
  // zf = zm + a small angle (0.11 at most).
  double sind, cosd;
  sattrig::KernelSinCos(2.0 * p.eccentricity * sinzm, &sind, &cosd);
  const double sinzf = sinzm * cosd + coszm * sind;
  const double coszf = coszm * cosd - sinzm * sind;
  const double f2 = 0.5 * sinzf * sinzf - 0.25;
  const double f3 = -0.5 * sinzf * coszf;
  *pe += p.e2 * f2 + p.e3 * f3;
  *pinc += p.i2 * f2 + p.i3 * f3;
  *pl += p.l2 * f2 + p.l3 * f3 + p.l4 * sinzf;
  *pgh += p.gh2 * f2 + p.gh3 * f3 + p.gh4 * sinzf;
  *ph += p.h2 * f2 + p.h3 * f3;
}

}  // namespace

void InitDeepSpace(const DeepSpaceStart& s, DeepSpaceTerms* d) {
  *d = DeepSpaceTerms{};
  OrbitGeometry o{};
  o.cosi = std::cos(s.inclination);
  o.sini = std::sin(s.inclination);
  o.cosw = std::cos(s.argPerigee);
  o.sinw = std::sin(s.argPerigee);
  o.e = s.eccentricity;
  o.esq = o.e * o.e;
  o.betasq = 1.0 - o.esq;
  o.beta = std::sqrt(o.betasq);
  o.invN = 1.0 / s.meanMotion;

  // The Moon's orbit at the epoch: its node on the ecliptic regresses, which
  // turns its inclination to the equator and its perigee's place.
  const double day = s.epochJd - 2433281.5 + 18261.5;  // days from 1900 January 0.5
  const double moonNode = std::fmod(4.5236020 - 9.2422029e-4 * day, kTwoPi);
  const double stem = std::sin(moonNode), ctem = std::cos(moonNode);
  const double cosil = 0.91375164 - 0.03568096 * ctem;
  const double sinil = std::sqrt(1.0 - cosil * cosil);
  const double sinhl = 0.089683511 * stem / sinil;
  const double coshl = std::sqrt(1.0 - sinhl * sinhl);
  const double gam = 5.8351514 + 0.0019443680 * day;
  const double zx = std::atan2(kSinEcliptic * stem / sinil, coshl * ctem + kCosEcliptic * sinhl * stem);
  const double moonPerigee = gam + zx - moonNode;

  const double cosnode = std::cos(s.node), sinnode = std::sin(s.node);
  const BodyGeometry sunGeometry{kCosSunPerigee, kSinSunPerigee, kCosEcliptic, kSinEcliptic,
                                 cosnode, sinnode};
  const BodyGeometry moonGeometry{std::cos(moonPerigee),
                                  std::sin(moonPerigee),
                                  cosil,
                                  sinil,
                                  coshl * cosnode + sinhl * sinnode,
                                  sinnode * coshl - cosnode * sinhl};
  const BodyCoefficients sun = Coefficients(sunGeometry, o, kSunPull);
  const BodyCoefficients moon = Coefficients(moonGeometry, o, kMoonPull);

  d->sun.meanAnomaly0 = std::fmod(6.2565837 + 0.017201977 * day, kTwoPi);
  d->sun.rate = kSunRate;
  d->sun.eccentricity = kSunEcc;
  d->moon.meanAnomaly0 = std::fmod(4.7199672 + 0.22997150 * day - gam, kTwoPi);
  d->moon.rate = kMoonRate;
  d->moon.eccentricity = kMoonEcc;
  SetPeriodicTerms(sun, o.esq, &d->sun);
  SetPeriodicTerms(moon, o.esq, &d->moon);

  const bool nearEquatorial =
      s.inclination < kNearEquatorial || s.inclination > kPi - kNearEquatorial;
  AddSecularRates(sun, o, kSunRate, nearEquatorial, d);
  AddSecularRates(moon, o, kMoonRate, nearEquatorial, d);

  // Resonance: a period of 20 to 30 hours, or of about 12 hours with an
  // eccentric orbit (the Molniya kind).
  const double n = s.meanMotion;
  d->resonance = kNoResonance;
  if (n > 0.0034906585 && n < 0.0052359877)
    d->resonance = kDayResonance;
  else if (n >= 8.26e-3 && n <= 9.24e-3 && s.eccentricity >= 0.5)
    d->resonance = kHalfDayResonance;
  d->gst0 = GmstFromJd(s.epochJd);
  d->meanMotion0 = n;
  d->argPerigee0 = s.argPerigee;
  d->argPerigeeRate = s.argPerigeeRate;
  if (d->resonance != kNoResonance) {
    const double aonv = std::cbrt((n / s.xke) * (n / s.xke));
    if (d->resonance == kHalfDayResonance)
      InitHalfDayResonance(s, o, aonv, d);
    else
      InitDayResonance(s, o, aonv, d);
  }
  // The fixed phases of the resonance terms, as sines and cosines.
  if (d->resonance == kDayResonance) {
    const double phases[3] = {kFasx2, 2.0 * kFasx4, 3.0 * kFasx6};
    for (int i = 0; i < 3; ++i) {
      d->phase[2 * i] = std::sin(phases[i]);
      d->phase[2 * i + 1] = std::cos(phases[i]);
    }
  } else if (d->resonance == kHalfDayResonance) {
    const double phases[5] = {kG22, kG32, kG44, kG52, kG54};
    for (int i = 0; i < 5; ++i) {
      d->phase[2 * i] = std::sin(phases[i]);
      d->phase[2 * i + 1] = std::cos(phases[i]);
    }
  }
  d->atime = 0.0;
  d->xli = d->xlamo;
  d->xni = n;
}

void DeepSpaceSecular(DeepSpaceTerms* d, double t, DeepMeanElements* m) {
  m->eccentricity += d->dedt * t;
  m->inclination += d->didt * t;
  m->argPerigee += d->domdt * t;
  m->node += d->dnodt * t;
  m->meanAnomaly += d->dmdt * t;
  m->meanMotion = d->meanMotion0;
  if (d->resonance == kNoResonance) return;

  // Restart from the epoch unless the integrator already lies between the
  // epoch and t.
  if (d->atime == 0.0 || t * d->atime <= 0.0 || std::fabs(t) < std::fabs(d->atime)) {
    d->atime = 0.0;
    d->xni = d->meanMotion0;
    d->xli = d->xlamo;
  }
  const double step = t > 0.0 ? kStep : -kStep;
  double xndt = 0.0, xnddt = 0.0, xldot = 0.0;
  for (;;) {
    if (!d->ratesKnown || d->ratesAtime != d->atime || d->ratesXli != d->xli || d->ratesXni != d->xni) {
      ResonanceRates(*d, &d->xndt, &d->xnddt);
      d->ratesAtime = d->atime;
      d->ratesXli = d->xli;
      d->ratesXni = d->xni;
      d->ratesKnown = true;
    }
    xndt = d->xndt;
    xnddt = d->xnddt;
    xldot = d->xni + d->xfact;
    if (std::fabs(t - d->atime) < kStep) break;
    d->xli += xldot * step + xndt * kHalfStepSquared;
    d->xni += xndt * step + xnddt * kHalfStepSquared;
    d->atime += step;
  }
  const double ft = t - d->atime;
  const double n = d->xni + xndt * ft + xnddt * ft * ft * 0.5;
  const double xl = d->xli + xldot * ft + xndt * ft * ft * 0.5;
  const double theta = WrapTurns(d->gst0 + t * kEarthRate);
  if (d->resonance == kDayResonance)
    m->meanAnomaly = xl - m->node - m->argPerigee + theta;
  else
    m->meanAnomaly = xl - 2.0 * m->node + 2.0 * theta;
  m->meanMotion = n;
}

void DeepSpacePeriodics(const DeepSpaceTerms& d, double t, double* ep, double* inclp,
                        double* nodep, double* argpp, double* mp, double* sinIncl, double* cosIncl) {
  double pe = 0.0, pinc = 0.0, pl = 0.0, pgh = 0.0, ph = 0.0;
  AddPeriodics(d.sun, t, &pe, &pinc, &pl, &pgh, &ph);
  AddPeriodics(d.moon, t, &pe, &pinc, &pl, &pgh, &ph);
  *inclp += pinc;
  *ep += pe;
  double sinip, cosip;
  SinCos(*inclp, &sinip, &cosip);
  if (sinIncl) *sinIncl = sinip;
  if (cosIncl) *cosIncl = cosip;
  if (*inclp >= 0.2) {
    ph /= sinip;
    *argpp += pgh - cosip * ph;
    *nodep += ph;
    *mp += pl;
    return;
  }
  // Near the equator the node is taken from the perturbed pole direction
  // (sin i sin node, sin i cos node), and the longitude is kept whole.
  double sinop, cosop;
  SinCos(*nodep, &sinop, &cosop);
  const double alfdp = sinip * sinop + (ph * cosop + pinc * cosip * sinop);
  const double betdp = sinip * cosop + (-ph * sinop + pinc * cosip * cosop);
  // The node enters the longitude's correction itself (not only through its
  // sine and cosine), so it is taken within one turn of zero, keeping its
  // sign as the published results do.
  const double node = WrapTurns(*nodep);
  const double xls = *mp + *argpp + cosip * node + (pl + pgh - pinc * node * sinip);
  double newNode = std::atan2(alfdp, betdp);
  if (std::fabs(node - newNode) > kPi) newNode += newNode < node ? kTwoPi : -kTwoPi;
  *nodep = newNode;
  *mp += pl;
  *argpp = xls - *mp - cosip * newNode;
}
