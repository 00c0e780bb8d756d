// Apparent and topocentric places.
#include "astro/apparent.h"

#include <cmath>

#include "astro/precnut.h"
#include "astro/statevec.h"

int earthVectorEvaluations = 0;

namespace {
constexpr double kC = 173.14463348;                   // speed of light, AU/day
constexpr double kInvC = 0.005775518304559583;        // day per AU
constexpr double kAuMetres = 1.4959787e11;
constexpr double kC2 = 89875517869092496.0;           // m^2/s^2
constexpr double kTwoGM = 2.65424876e20;              // m^3/s^2
constexpr double kArcsecPerRad = 206264.80624709636;
constexpr double kKmsToAuDay = 0.0005775483300664642;
constexpr double kJ2000 = 2451545.0;
// The light-time iteration converges in a few rounds; this bound only guards
// against values that are not numbers.
constexpr int kLightTimeRounds = 20;

bool esKept = false;
double esDate = 0.0;
int esBody = 0;
double esTdb = 0.0;
double esPb[3], esVb[3], esPh[3], esVh[3];

double Length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void Copy(const double in[3], double out[3]) {
  out[0] = in[0];
  out[1] = in[1];
  out[2] = in[2];
}

// Precession from J2000.0 to TDB, nutation to true of date, RA and Dec.
void ToTrueOfDate(double tdb, const double v[3], double* ra, double* dec) {
  double p[3], n[3];
  Precession(kJ2000, v, tdb, p);
  NutateVector(tdb, 0, p, n);
  VectorToRADec(n, ra, dec);
}

// The observer's offset from the Earth's centre (J2000.0 frame), position
// and velocity.
void ObserverOffset(double jdTT, double tdb, double deltaTSec, const AstroSite* site, double pos[3], double vel[3]) {
  const double ut1 = jdTT - deltaTSec / 86400.0;
  double mobl, tobl, ee, dpsi, deps, gast;
  EarthTilt(tdb, &mobl, &tobl, &ee, &dpsi, &deps);
  ApparentSiderealTime(ut1, 0.0, ee, &gast);
  double p[3], v[3], pm[3], vm[3];
  ObserverStateVector(site, gast, p, v);
  NutateVector(tdb, 1, p, pm);
  NutateVector(tdb, 1, v, vm);
  Precession(tdb, pm, kJ2000, pos);
  Precession(tdb, vm, kJ2000, vel);
}

// The body's heliocentric distance from its barycentric position at TDB.
double HelioLength(double tdb, const double bodyBary[3]) {
  double sunPos[3], sunVel[3];
  if (PlanetStateVector(tdb, 10, 0, sunPos, sunVel) != 0) return Length(bodyBary);
  const double h[3] = {bodyBary[0] - sunPos[0], bodyBary[1] - sunPos[1], bodyBary[2] - sunPos[2]};
  return Length(h);
}

// Light-time iteration for a body seen from an observer at obsBary. On
// success geo holds the geocentric vector and tau the light time.
int LightTimeLoop(double tdb, const SolarBody* body, const double obsBary[3], double geo[3], double* tau) {
  double t = tdb - *tau;
  for (int round = 0; round < kLightTimeRounds; ++round) {
    const double tPrev = t;
    double pos[3], vel[3];
    int r = BodyStateVector(tPrev, body, 0, pos, vel);
    if (r) return r;
    GeocentricVector(pos, obsBary, geo, tau);
    t = tdb - *tau;
    if (std::fabs(t - tPrev) <= 1e-8) break;
  }
  return 0;
}

// Deflection, aberration and the reduction to true of date of a planet's
// geocentric vector; the zero vector (the body is the observer's own Earth)
// gives 0 h, 0 degrees.
void FinishPlanet(double tdb, const double geo[3], const double obsHelio[3], const double obsVel[3], double tau,
                  double* ra, double* dec, double* finalLength) {
  if (Length(geo) == 0.0) {
    *ra = 0.0;
    *dec = 0.0;
    if (finalLength) *finalLength = 0.0;
    return;
  }
  double d[3], a[3], p[3], n[3];
  LightDeflection(geo, obsHelio, d);
  ApplyAberration(d, obsVel, tau, a);
  Precession(kJ2000, a, tdb, p);
  NutateVector(tdb, 0, p, n);
  if (finalLength) *finalLength = Length(n);
  VectorToRADec(n, ra, dec);
}
}  // namespace

int EarthStateVectors(double jdTT, const SolarBody* earth, double* jdTDB, double posBary[3], double velBary[3],
                      double posHelio[3], double velHelio[3]) {
  if (!esKept || esBody != earth->number || std::fabs(jdTT - esDate) > 1e-6) {
    double jdtt, diff;
    TdbTtDifference(jdTT, &jdtt, &diff);
    const double tdb = jdTT + diff * 1.1574074074074073e-5;
    // The heliocentric Earth once; its barycentric state adds the Sun's
    // offset from the barycentre (the Sun's own barycentric state).
    double pb[3], vb[3], ph[3], vh[3], sb[3], sv[3];
    int r = PlanetStateVector(tdb, earth->number, 1, ph, vh);
    if (r == 0) r = PlanetStateVector(tdb, 10, 0, sb, sv);
    if (r) {
      esKept = false;
      return r;
    }
    for (int i = 0; i < 3; ++i) {
      pb[i] = ph[i] + sb[i];
      vb[i] = vh[i] + sv[i];
    }
    Copy(pb, esPb);
    Copy(vb, esVb);
    Copy(ph, esPh);
    Copy(vh, esVh);
    esTdb = tdb;
    esDate = jdTT;
    esBody = earth->number;
    esKept = true;
    ++earthVectorEvaluations;
  }
  *jdTDB = esTdb;
  Copy(esPb, posBary);
  Copy(esVb, velBary);
  Copy(esPh, posHelio);
  Copy(esVh, velHelio);
  return 0;
}

void StarVectors(const StarEntry* star, double pos[3], double vel[3]) {
  double p = star->parallax;
  if (p <= 0.0) p = 1e-7;
  const double dist = kArcsecPerRad / p;
  const double a = star->ra * 15.0 * 0.017453292519943295;
  const double d = star->dec * 0.017453292519943295;
  const double ca = std::cos(a), sa = std::sin(a), cd = std::cos(d), sd = std::sin(d);
  pos[0] = dist * cd * ca;
  pos[1] = dist * cd * sa;
  pos[2] = dist * sd;
  const double k = p * 36525.0;
  const double pmr = star->pmRA * 15.0 * cd / k;
  const double pmd = star->pmDec / k;
  const double rv = star->radialVelocity * kKmsToAuDay;
  vel[0] = -pmr * sa - pmd * sd * ca + rv * cd * ca;
  vel[1] = pmr * ca - pmd * sd * sa + rv * cd * sa;
  vel[2] = pmd * cd + rv * sd;
}

void ApplyProperMotion(double jd1, const double pos[3], const double vel[3], double jd2, double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = pos[i] + vel[i] * (jd2 - jd1);
}

void GeocentricVector(const double pos[3], const double observerBary[3], double out[3], double* lightTimeDays) {
  for (int i = 0; i < 3; ++i) out[i] = pos[i] - observerBary[i];
  *lightTimeDays = Length(out) * kInvC;
}

void LightDeflection(const double pos[3], const double observerHelio[3], double out[3]) {
  const double P = Length(pos);
  const double E = Length(observerHelio);
  if (P == 0.0 || E == 0.0) {
    Copy(pos, out);
    return;
  }
  double u[3], e[3];
  for (int i = 0; i < 3; ++i) {
    u[i] = pos[i] / P;
    e[i] = observerHelio[i] / E;
  }
  const double cosd = -(u[0] * e[0] + u[1] * e[1] + u[2] * e[2]);
  if (std::fabs(cosd) > 0.9999999999) {
    Copy(pos, out);
    return;
  }
  const double sind = std::sqrt(1.0 - cosd * cosd);
  const double b = E * sind;
  const double Q = std::sqrt(P * P + E * E - 2.0 * P * E * cosd);
  const double x1 = E * cosd / b;
  const double x0 = (E * cosd - P) / b;
  const double angle =
      kTwoGM / (b * kAuMetres * kC2) * (x1 / std::sqrt(1.0 + x1 * x1) - x0 / std::sqrt(1.0 + x0 * x0));
  const double f = angle / (1.0 + E / Q) / sind * P;
  for (int i = 0; i < 3; ++i) out[i] = pos[i] + f * (u[i] * cosd + e[i]);
}

void ApplyAberration(const double pos[3], const double observerVelBary[3], double lightTimeDays, double out[3]) {
  double P, tau = lightTimeDays;
  if (tau == 0.0) {
    P = Length(pos);
    tau = P * kInvC;
  } else {
    P = tau * kC;
  }
  const double V = Length(observerVelBary);
  if (P == 0.0 || V == 0.0) {  // nothing to aberrate, or no motion
    Copy(pos, out);
    return;
  }
  const double beta = V * kInvC;
  const double g = std::sqrt(1.0 - beta * beta);
  const double dot = pos[0] * observerVelBary[0] + pos[1] * observerVelBary[1] + pos[2] * observerVelBary[2];
  const double p = dot / (V * P) * beta;
  const double q = (1.0 + p / (1.0 + g)) * tau;
  const double r = 1.0 + p;
  for (int i = 0; i < 3; ++i) out[i] = (g * pos[i] + q * observerVelBary[i]) / r;
}

int VectorToRADec(const double pos[3], double* raHours, double* decDeg) {
  const double xy = std::sqrt(pos[0] * pos[0] + pos[1] * pos[1]);
  if (xy != 0.0) {
    double ra = std::atan2(pos[1], pos[0]) * 3.819718634205488;
    if (ra < 0.0) ra += 24.0;
    *raHours = ra;
    *decDeg = std::atan2(pos[2], xy) * 57.29577951308232;
    return 0;
  }
  *raHours = 0.0;
  if (pos[2] == 0.0) {
    *decDeg = 0.0;
    return 1;
  }
  *decDeg = pos[2] > 0.0 ? 90.0 : -90.0;
  return 2;
}

namespace {

// The place of a star seen from an observer at barycentric position ob,
// barycentric velocity obv and heliocentric position oh, true of date.
void StarPlaceFrom(double tdb, const StarEntry* star, const double ob[3], const double obv[3], const double oh[3],
                   double* raHours, double* decDeg) {
  double pos[3], vel[3], pm[3], geo[3], tau, d[3], a[3];
  StarVectors(star, pos, vel);
  ApplyProperMotion(kJ2000, pos, vel, tdb, pm);
  GeocentricVector(pm, ob, geo, &tau);
  LightDeflection(geo, oh, d);
  ApplyAberration(d, obv, tau, a);
  ToTrueOfDate(tdb, a, raHours, decDeg);
}

// The Earth's barycentric position and velocity and heliocentric position
// moved to the observer at site.
void ObserverState(double jdTT, double tdb, double deltaTSec, const AstroSite* site, const double eb[3],
                   const double ev[3], const double eh[3], double ob[3], double obv[3], double oh[3]) {
  double op[3], ov[3];
  ObserverOffset(jdTT, tdb, deltaTSec, site, op, ov);
  for (int i = 0; i < 3; ++i) {
    ob[i] = eb[i] + op[i];
    obv[i] = ev[i] + ov[i];
    oh[i] = eh[i] + op[i];
  }
}

}  // namespace

int ApparentPlaceStar(double jdTT, const SolarBody* earth, const StarEntry* star, double* raHours, double* decDeg) {
  double tdb, eb[3], ev[3], eh[3], ehv[3];
  int r = EarthStateVectors(jdTT, earth, &tdb, eb, ev, eh, ehv);
  if (r) {
    *raHours = *decDeg = 0.0;
    return r;
  }
  StarPlaceFrom(tdb, star, eb, ev, eh, raHours, decDeg);
  return 0;
}

int ApparentPlacePlanet(double jdTT, const SolarBody* body, const SolarBody* earth, double* raHours, double* decDeg,
                        double* distAU, double* rSun, double* rEarthSun) {
  double tdb, eb[3], ev[3], eh[3], ehv[3];
  int r = EarthStateVectors(jdTT, earth, &tdb, eb, ev, eh, ehv);
  if (r) {
    *raHours = *decDeg = 0.0;
    return r + 10;
  }
  double pos[3], vel[3];
  r = BodyStateVector(tdb, body, 0, pos, vel);
  if (r) {
    *raHours = *decDeg = *distAU = *rSun = *rEarthSun = 0.0;
    return r;
  }
  *rSun = HelioLength(tdb, pos);
  *rEarthSun = Length(eh);
  double geo[3], tau;
  GeocentricVector(pos, eb, geo, &tau);
  r = LightTimeLoop(tdb, body, eb, geo, &tau);
  if (r) {
    *raHours = *decDeg = *distAU = 0.0;
    return r;
  }
  FinishPlanet(tdb, geo, eh, ev, tau, raHours, decDeg, distAU);
  return 0;
}

int TopocentricPlaceStar(double jdTT, const SolarBody* earth, double deltaTSec, const StarEntry* star,
                         const AstroSite* site, double* raHours, double* decDeg) {
  double tdb, eb[3], ev[3], eh[3], ehv[3];
  int r = EarthStateVectors(jdTT, earth, &tdb, eb, ev, eh, ehv);
  if (r) {
    *raHours = *decDeg = 0.0;
    return r;
  }
  double ob[3], obv[3], oh[3];
  ObserverState(jdTT, tdb, deltaTSec, site, eb, ev, eh, ob, obv, oh);
  StarPlaceFrom(tdb, star, ob, obv, oh, raHours, decDeg);
  return 0;
}

int TopocentricPlacePlanet(double jdTT, const SolarBody* body, const SolarBody* earth, double deltaTSec,
                           const AstroSite* site, double* raHours, double* decDeg, double* distAU, double* rSun,
                           double* rEarthSun) {
  double tdb, eb[3], ev[3], eh[3], ehv[3];
  int r = EarthStateVectors(jdTT, earth, &tdb, eb, ev, eh, ehv);
  if (r) {
    *raHours = *decDeg = *distAU = 0.0;
    return r + 10;
  }
  double ob[3], obv[3], oh[3];
  ObserverState(jdTT, tdb, deltaTSec, site, eb, ev, eh, ob, obv, oh);
  double pos[3], vel[3];
  r = BodyStateVector(tdb, body, 0, pos, vel);
  if (r) {
    *raHours = *decDeg = *distAU = *rSun = *rEarthSun = 0.0;
    return r;
  }
  *rSun = HelioLength(tdb, pos);
  *rEarthSun = Length(oh);
  double geo[3], tau;
  GeocentricVector(pos, ob, geo, &tau);
  *distAU = tau * kC;
  r = LightTimeLoop(tdb, body, ob, geo, &tau);
  if (r) {
    *raHours = *decDeg = *distAU = 0.0;
    return r;
  }
  FinishPlanet(tdb, geo, oh, obv, tau, raHours, decDeg, nullptr);
  return 0;
}
