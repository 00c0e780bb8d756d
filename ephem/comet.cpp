// Comet and minor-planet orbits: Kepler's, Barker's and the hyperbolic
// equations, Gauss's method near the parabola, and the geocentric place.
#include "ephem/comet.h"

#include <cmath>

#include "astro/calendar.h"
#include "astro/deltat.h"
#include "astro/horizontal.h"
#include "astro/precnut.h"
#include "astro/sidereal.h"
#include "ephem/shadow.h"
#include "ephem/sun.h"

namespace {

constexpr double kGauss = 0.01720209895;  // Gaussian gravitational constant, rad/day
constexpr double kTolerance = 1e-12;
constexpr int kMaxIterations = 80;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kSqrt2 = 1.4142135623730951;
// Half-width of the band around e = 1 where Gauss's near-parabolic method is used.
constexpr double kNearParabolicBand = 0.02;

bool Finite(double v) { return std::isfinite(v); }

// q > 0, e >= 0 and every element a number.
bool OrbitUsable(const CometOrbit* o) {
  if (!o) return false;
  if (!Finite(o->periTime) || !Finite(o->ecc) || !Finite(o->periDist) || !Finite(o->argPeri) ||
      !Finite(o->node) || !Finite(o->incl))
    return false;
  return o->periDist > 0.0 && o->ecc >= 0.0;
}

// Step small enough relative to the value (absolute below 1).
bool Converged(double step, double value) { return std::fabs(step) <= kTolerance * std::fmax(1.0, std::fabs(value)); }

// Newton's step for s + s^3 / 3 = W from the current s; false when 80 steps
// do not converge.
bool SolveBarker(double W, double* s) {
  double v = *s;
  for (int i = 0; i < kMaxIterations; ++i) {
    const double next = ((2.0 / 3.0) * v * v * v + W) / (v * v + 1.0);
    const double step = next - v;
    v = next;
    if (Converged(step, v)) {
      *s = v;
      return true;
    }
  }
  return false;
}

void Store(float xyz[3], double x, double y) {
  xyz[0] = static_cast<float>(x);
  xyz[1] = static_cast<float>(y);
  xyz[2] = 0.0f;
}

// Gauss's method for orbits near the parabola.
int GaussNearParabolic(const CometOrbit* o, double jd, float xyz[3]) {
  const double e = o->ecc, q = o->periDist;
  const double g = std::sqrt((1.0 + 9.0 * e) / 10.0);
  const double lambda = 5.0 * (1.0 - e) / (1.0 + 9.0 * e);
  double s = 1.0, B = 1.0, A = 0.0, prevA = 1.0;
  bool done = false;
  for (int i = 0; i < kMaxIterations && !done; ++i) {
    const double W = kGauss * (jd - o->periTime) * B * g / (kSqrt2 * q * std::sqrt(q));
    if (!SolveBarker(W, &s)) return 0;
    A = lambda * s * s;
    B = 1.0 - 0.017142857 * A * A - 0.003809524 * A * A * A;
    if (std::fabs(A - prevA) <= kTolerance) done = true;
    prevA = A;
  }
  if (!done) return 0;
  const double D = 1.0 - A + 0.2 * A * A + 0.00571429 * A * A * A;
  const double tau =
      (1.0 + 0.4 * A + 0.21714286 * A * A + 0.12495238 * A * A * A) * std::sqrt(5.0 * (1.0 + e) / (1.0 + 9.0 * e)) * s;
  if (!Finite(D) || !Finite(tau)) return 0;
  Store(xyz, q * D * (1.0 - tau * tau), 2.0 * q * D * tau);
  return 1;
}

// The hyperbolic Kepler equation e sinh H - H = M by Newton's method.
int HyperbolicKepler(const CometOrbit* o, double jd, float xyz[3]) {
  const double e = o->ecc, q = o->periDist;
  const double a = q / (e - 1.0);
  const double M = kGauss * (jd - o->periTime) / (a * std::sqrt(a));
  // Danby's starting value: close for large |M|, above the root for small.
  double H = std::copysign(std::log(2.0 * std::fabs(M) / e + 1.8), M);
  bool done = false;
  for (int i = 0; i < kMaxIterations; ++i) {
    const double f = e * std::sinh(H) - H - M;
    const double fp = e * std::cosh(H) - 1.0;
    const double d = f / fp;
    H -= d;
    if (Converged(d, H)) {
      done = true;
      break;
    }
  }
  if (!done || !Finite(H)) return 0;
  const double x = a * (e - std::cosh(H));
  const double y = a * std::sqrt(e * e - 1.0) * std::sinh(H);
  if (!Finite(x) || !Finite(y)) return 0;
  Store(xyz, x, y);
  return 1;
}

double ClampCos(double c) { return c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c); }

constexpr double kJ2000 = 2451545.0;
// The mean obliquity of J2000.0, 23 26' 21.448": the ecliptic of the elements.
constexpr double kEpsJ2000 = 0.4090928042221351;
const double kCosEpsJ2000 = std::cos(kEpsJ2000);
const double kSinEpsJ2000 = std::sin(kEpsJ2000);

// The Earth's heliocentric place by the precise solar theory (the Sun of
// date reversed), turned to the equator of date and precessed to J2000.0.
void EarthHeliocentricJ2000(double jdTT, double out[3]) {
  const double T = (jdTT - kJ2000) / 36525.0;
  double lon = 0.0, lat = 0.0, R = 0.0;
  SunPositionVSOP(T, &lon, &lat, &R);
  const double L = lon + kPi, B = -lat;
  const double eps = MeanObliquity(T) * kDegToRad;
  const double xe = R * std::cos(B) * std::cos(L), ye = R * std::cos(B) * std::sin(L), ze = R * std::sin(B);
  const double ofDate[3] = {xe, ye * std::cos(eps) - ze * std::sin(eps), ye * std::sin(eps) + ze * std::cos(eps)};
  Precession(jdTT, ofDate, kJ2000, out);
}

}  // namespace

void CometOrbitFromRecord(const CometRecord* rec, CometOrbit* orbit) {
  if (!rec || !orbit) return;
  double periTime = rec->workPerihelionJD;
  const double day = rec->perihelionDay;
  if (rec->perihelionMonth >= 1 && rec->perihelionMonth <= 12 && Finite(day) && day >= 0.0 && day < 33.0) {
    const double whole = std::floor(day);
    const double jd = JulianDay(rec->perihelionYear, rec->perihelionMonth, static_cast<int>(whole)) + (day - whole);
    if (std::fabs(jd - periTime) < 1.0) periTime = jd;
  }
  orbit->periTime = periTime;
  orbit->ecc = rec->workE;
  orbit->periDist = rec->workQ;
  orbit->argPeri = rec->workPeri;
  orbit->node = rec->workNode;
  orbit->incl = rec->workIncl;
}

void PerihelionFromElements(double epochJD, double a, double meanAnomalyDeg, double e, double* q, double* T) {
  if (T) *T = epochJD - (meanAnomalyDeg / 360.0) * 365.2568984 * a * std::sqrt(a);
  if (q) *q = (1.0 - e) * a;
}

int KeplerElliptic(const CometOrbit* o, double jd, float xyz[3]) {
  if (!xyz || !OrbitUsable(o) || o->ecc >= 1.0 || !Finite(jd)) return 0;
  const double e = o->ecc, q = o->periDist;
  const double a = q / (1.0 - e);
  const double M = kGauss * (jd - o->periTime) / (a * std::sqrt(a));
  double E = M + e * std::sin(M);
  bool done = false;
  if (e < 0.6) {
    for (int i = 0; i < kMaxIterations; ++i) {
      const double next = M + e * std::sin(E);
      const double step = next - E;
      E = next;
      if (Converged(step, E)) {
        done = true;
        break;
      }
    }
  } else {
    for (int i = 0; i < kMaxIterations; ++i) {
      const double f = M + e * std::sin(E) - E;
      const double fp = 1.0 - e * std::cos(E);
      if (std::fabs(f) < kTolerance || std::fabs(fp) < kTolerance) {
        done = true;
        break;
      }
      const double d = f / fp;
      E += d;
      if (Converged(d, E)) {
        done = true;
        break;
      }
    }
  }
  if (!done) return 0;
  const double e2 = static_cast<float>(e * e);
  Store(xyz, a * (std::cos(E) - e), a * std::sqrt(1.0 - e2) * std::sin(E));
  return 1;
}

int KeplerParabolic(const CometOrbit* o, double jd, float xyz[3]) {
  if (!xyz || !OrbitUsable(o) || !Finite(jd)) return 0;
  const double q = o->periDist;
  const double W = kGauss * (jd - o->periTime) / (kSqrt2 * q * std::sqrt(q));
  double s = W;
  if (!SolveBarker(W, &s)) return 0;
  Store(xyz, q * (1.0 - s * s), 2.0 * q * s);
  return 1;
}

int KeplerHyperbolic(const CometOrbit* o, double jd, float xyz[3]) {
  if (!xyz || !OrbitUsable(o) || !Finite(jd)) return 0;
  if (o->ecc > 1.0 + kNearParabolicBand) return HyperbolicKepler(o, jd, xyz);
  return GaussNearParabolic(o, jd, xyz);
}

int KeplerSolve(const CometOrbit* o, double jd, float xyz[3]) {
  if (!OrbitUsable(o)) return 0;
  if (o->ecc < 0.98) return KeplerElliptic(o, jd, xyz);
  if (std::fabs(o->ecc - 1.0) < 1e-12) return KeplerParabolic(o, jd, xyz);
  return KeplerHyperbolic(o, jd, xyz);
}

int KeplerSolve(const CometRecord* rec, double jd, float xyz[3]) {
  if (!rec) return 0;
  CometOrbit orbit;
  CometOrbitFromRecord(rec, &orbit);
  return KeplerSolve(&orbit, jd, xyz);
}

int ComputeCometPosition(const CometOrbit* o, double jd, int equinoxYear, float* raHours, float* decDeg,
                         float* geoDist, float* helioDist, float* elongation, float* phaseAngle) {
  // The instant in dynamical time, the time of the elements and of the
  // planets.
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  double jdTT = jd;
  if (jd > 0.0 && jd < 1e8) {  // calendar dates only (a date that is not a number has no orbit point)
    JDToDate(jd, &year, &month, &day, &hour, &minute, &second);
    jdTT = jd + DeltaT(year, month, day) / 86400.0;
  }
  float xyz[3] = {0.0f, 0.0f, 0.0f};
  const int solved = KeplerSolve(o, jdTT, xyz);
  if (!solved) {
    // No position: zeros rather than numbers made from an undefined orbit point.
    if (raHours) *raHours = 0.0f;
    if (decDeg) *decDeg = 0.0f;
    if (geoDist) *geoDist = 0.0f;
    if (helioDist) *helioDist = 0.0f;
    if (elongation) *elongation = 0.0f;
    if (phaseAngle) *phaseAngle = 0.0f;
    return 0;
  }

  // The Earth, heliocentric, mean equator and equinox of J2000.0.
  double earth[3];
  EarthHeliocentricJ2000(jdTT, earth);

  // The comet, heliocentric, ecliptic and then equator of J2000.0.
  const float x = xyz[0], y = xyz[1];
  const double v = std::atan2(static_cast<double>(y), static_cast<double>(x));
  const float r = std::sqrt(x * x + y * y);
  const double u = o->argPeri * kDegToRad + v;
  const double node = o->node * kDegToRad, incl = o->incl * kDegToRad;
  const double xh = r * (std::cos(u) * std::cos(node) - std::cos(incl) * std::sin(u) * std::sin(node));
  const double yh = r * (std::cos(incl) * std::sin(u) * std::cos(node) + std::cos(u) * std::sin(node));
  const double zh = r * std::sin(incl) * std::sin(u);
  const double comet[3] = {xh, yh * kCosEpsJ2000 - zh * kSinEpsJ2000, yh * kSinEpsJ2000 + zh * kCosEpsJ2000};

  // Geocentric, carried from J2000.0 to the equinox asked for.
  const double geo[3] = {comet[0] - earth[0], comet[1] - earth[1], comet[2] - earth[2]};
  double place[3] = {geo[0], geo[1], geo[2]};
  if (equinoxYear != 2000) {
    const double jdEquinox = equinoxYear == year ? jdTT : kJ2000 + (equinoxYear - 2000) * 365.25;
    Precession(kJ2000, geo, jdEquinox, place);
  }
  const double xe = place[0], ye = place[1], ze = place[2];

  float ra = static_cast<float>(std::atan2(ye, xe) * 12.0 / kPi);
  if (ra < 0.0f) ra += 24.0f;
  if (ra >= 24.0f) ra -= 24.0f;
  const float dec = static_cast<float>(std::atan2(ze, std::sqrt(xe * xe + ye * ye)) * 180.0 / kPi);
  const float delta = static_cast<float>(std::sqrt(xe * xe + ye * ye + ze * ze));
  const float rh = static_cast<float>(std::sqrt(xh * xh + yh * yh + zh * zh));

  const double R2 = earth[0] * earth[0] + earth[1] * earth[1] + earth[2] * earth[2], Rs = std::sqrt(R2);
  const double d2 = static_cast<double>(delta) * delta, r2 = static_cast<double>(rh) * rh;
  double elong = 0.0, phase = 0.0;
  if (delta > 0.0f && rh > 0.0f) {
    elong = std::acos(ClampCos((d2 + R2 - r2) / (2.0 * delta * Rs)));
    phase = std::acos(ClampCos((r2 + d2 - R2) / (2.0 * rh * delta)));
  }
  if (raHours) *raHours = ra;
  if (decDeg) *decDeg = dec;
  if (geoDist) *geoDist = delta;
  if (helioDist) *helioDist = rh;
  if (elongation) *elongation = static_cast<float>(elong);
  if (phaseAngle) *phaseAngle = static_cast<float>(phase);
  return solved;
}

int ComputeCometPosition(CometRecord* rec, double jd, int equinoxYear, float* raHours, float* decDeg,
                         float* geoDist, float* helioDist, float* elongation, float* phaseAngle) {
  CometOrbit orbit;
  CometOrbitFromRecord(rec, &orbit);
  return ComputeCometPosition(rec ? &orbit : nullptr, jd, equinoxYear, raHours, decDeg, geoDist, helioDist,
                              elongation, phaseAngle);
}

int CometSeenPlace(const CometOrbit* orbit, const Site& site, const Instant& instant, double* raHours,
                   double* decDeg) {
  constexpr double kLightDaysPerAU = 0.0057755183;
  float ra = 0.0f, dec = 0.0f, delta = 0.0f;
  double tau = 0.0;
  for (int pass = 0; pass < 3; ++pass) {
    if (!ComputeCometPosition(orbit, instant.jdUT - tau, 2000, &ra, &dec, &delta, nullptr, nullptr, nullptr))
      return 0;
    tau = delta * kLightDaysPerAU;
  }
  const double jdTT = instant.JdTT();
  double r = ra, d = dec;
  PrecessNutateRADec(jdTT, &r, &d);
  double raRad = r * 15.0 * kDegToRad, decRad = d * kDegToRad;
  TopocentricCorrection((jdTT - kJ2000) / 36525.0, &raRad, &decRad, nullptr, nullptr, delta, site.longitudeWestDeg,
                        site.latitudeDeg, site.heightM);
  r = std::fmod(raRad / (15.0 * kDegToRad) + 48.0, 24.0);
  d = decRad / kDegToRad;
  RefractedPlace(site, instant, &r, &d);
  *raHours = r;
  *decDeg = d;
  return 1;
}
