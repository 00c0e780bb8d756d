// Planet state vectors: dispatch, the Earth from the solar series, the
// planets from the planet theory and the Sun's offset from the barycentre.
#include "astro/statevec.h"

#include <cmath>

#include "astro/astrotables.h"
#include "astro/planets.h"
#include "astro/precnut.h"
#include "astro/seriestrig.h"

int barycentreEvaluations = 0;

namespace {
constexpr double kTwoPi = 6.283185307179586;

struct GiantPlanet {
  double massRatio, a, L0, n;
};
const GiantPlanet kGiants[4] = {
    {1047.349, 5.203363, 0.60047, 0.001450138},       // Jupiter
    {3497.898, 9.53707, 0.871693, 0.0005841727},      // Saturn
    {22903.0, 19.191264, 5.466933, 0.0002047497},     // Uranus
    {19412.2, 30.068963, 5.32116, 0.0001043891},      // Neptune
};

bool svReady = false;
double svSinEps = 0.0, svCosEps = 0.0, svTotalMass = 0.0;
double baryDate = 0.0;
double baryPos[3], baryVel[3];

// The Earth is differenced over 0.1 day either side of the date for its
// velocity. The solar series' arguments at the three instants differ by the
// fixed steps nu h, so the outer two come from the middle one by angle
// addition with the cosine and sine of each step, worked out once.
constexpr double kVelocityStepDays = 0.1;
constexpr double kDaysToU = 2.737850787132101e-7;  // units of 10000 Julian years per day

struct SolarSteps {
  double c[kSolarTermCount], s[kSolarTermCount];
};

const SolarSteps& Steps() {
  static const SolarSteps steps = [] {
    SolarSteps t;
    for (int k = 0; k < kSolarTermCount; ++k) {
      const double d = kSolarSeries[k][3] * kVelocityStepDays * kDaysToU;
      t.c[k] = std::cos(d);
      t.s[k] = std::sin(d);
    }
    return t;
  }();
  return steps;
}

// Geocentric Sun on the mean equator of date (mean obliquity), from the
// series' longitude (sl) and radius (sr) sums at U.
void SunFromSums(double U, double sl, double sr, double out[3]) {
  double lon = std::fmod(62833.196168 * U + 1e-7 * sl + 4.9353929, kTwoPi);
  if (lon < 0.0) lon += kTwoPi;
  const double dist = 1.0001026 + 1e-7 * sr;
  const double t = 100.0 * U;
  const double eps = (0.001813 * t * t * t - 0.00059 * t * t - 46.815 * t + 84381.448) * 4.84813681109536e-6;
  const double sinLon = std::sin(lon);
  out[0] = dist * std::cos(lon);
  out[1] = dist * std::cos(eps) * sinLon;
  out[2] = dist * std::sin(eps) * sinLon;
}

// The heliocentric Earth, mean equator and equinox of J2000.0, at jd - h, jd
// and jd + h (h = kVelocityStepDays).
void EarthHelioPositions(double jd, double before[3], double mid[3], double after[3]) {
  const double dates[3] = {jd - kVelocityStepDays, jd, jd + kVelocityStepDays};
  const double U = (jd - 2451545.0) * kDaysToU;
  const SolarSteps& step = Steps();
  double sl = 0.0, sr = 0.0, slBefore = 0.0, srBefore = 0.0, slAfter = 0.0, srAfter = 0.0;
  for (int k = 0; k < kSolarTermCount; ++k) {
    const double arg = kSolarSeries[k][2] + kSolarSeries[k][3] * U;
    double s, c;
    SeriesSinCos(arg, &s, &c);
    const double l = kSolarSeries[k][0], r = kSolarSeries[k][1];
    const double sc = s * step.c[k], cs = c * step.s[k], cc = c * step.c[k], ss = s * step.s[k];
    sl += l * s;
    sr += r * c;
    slBefore += l * (sc - cs);
    srBefore += r * (cc + ss);
    slAfter += l * (sc + cs);
    srAfter += r * (cc - ss);
  }
  double sun[3][3], p[3][3];
  SunFromSums((dates[0] - 2451545.0) * kDaysToU, slBefore, srBefore, sun[0]);
  SunFromSums(U, sl, sr, sun[1]);
  SunFromSums((dates[2] - 2451545.0) * kDaysToU, slAfter, srAfter, sun[2]);
  PrecessionOfThree(dates, sun, 2451545.0, p);
  for (int i = 0; i < 3; ++i) {
    before[i] = -p[0][i];
    mid[i] = -p[1][i];
    after[i] = -p[2][i];
  }
}
}  // namespace

void RADecToVector(double raHours, double decDeg, double distAU, double out[3]) {
  const double a = raHours * 0.2617993877991494;
  const double d = decDeg * 0.017453292519943295;
  out[0] = distAU * std::cos(d) * std::cos(a);
  out[1] = distAU * std::cos(d) * std::sin(a);
  out[2] = distAU * std::sin(d);
}

void SunRADecSeries(double jd, double* raHours, double* decDeg, double* distAU) {
  const double U = (jd - 2451545.0) * 2.737850787132101e-7;
  double sl = 0.0, sr = 0.0;
  for (int k = 0; k < kSolarTermCount; ++k) {
    const double arg = kSolarSeries[k][2] + kSolarSeries[k][3] * U;
    sl += kSolarSeries[k][0] * std::sin(arg);
    sr += kSolarSeries[k][1] * std::cos(arg);
  }
  double lon = std::fmod(62833.196168 * U + 1e-7 * sl + 4.9353929, kTwoPi);
  if (lon < 0.0) lon += kTwoPi;
  *distAU = 1.0001026 + 1e-7 * sr;
  const double t = 100.0 * U;
  const double eps = (0.001813 * t * t * t - 0.00059 * t * t - 46.815 * t + 84381.448) * 4.84813681109536e-6;
  double ra = std::atan2(std::cos(eps) * std::sin(lon), std::cos(lon)) * 57.29577951308232;
  ra = std::fmod(ra, 360.0);
  if (ra < 0.0) ra += 360.0;
  *raHours = ra / 15.0;
  *decDeg = std::asin(std::sin(eps) * std::sin(lon)) * 57.29577951308232;
}

int PlanetStateVector(double jdTDB, int body, int origin, double pos[3], double vel[3]) {
  if (!svReady) {
    svSinEps = std::sin(0.40909280420293637);
    svCosEps = std::cos(0.40909280420293637);
    svTotalMass = 1.0;
    for (const GiantPlanet& g : kGiants) svTotalMass += 1.0 / g.massRatio;
    baryDate = 1.0;
    svReady = true;
  }
  if (jdTDB < 2340000.5 || jdTDB > 2560000.5) return 1;

  double p[3], v[3];
  if (body == 10) {
    p[0] = p[1] = p[2] = 0.0;
    v[0] = v[1] = v[2] = 0.0;
  } else if (body == 3) {
    double before[3], after[3];
    EarthHelioPositions(jdTDB, before, p, after);
    for (int i = 0; i < 3; ++i) v[i] = (after[i] - before[i]) * 5.0;
  } else if (body >= 1 && body <= 8) {
    double pv[6];
    PlanetHeliocentric(jdTDB, 0.0, body - 1, pv, nullptr, nullptr, nullptr);
    for (int i = 0; i < 3; ++i) {
      p[i] = pv[i];
      v[i] = pv[i + 3];
    }
  } else {
    return 2;  // 9, 11 and other numbers have no ephemeris here
  }

  if (origin == 0) {
    if (std::fabs(jdTDB - baryDate) >= 1e-6) {
      for (int i = 0; i < 3; ++i) baryPos[i] = baryVel[i] = 0.0;
      for (const GiantPlanet& g : kGiants) {
        const double L = std::fmod(g.L0 + g.n * (jdTDB - 2451545.0), kTwoPi);
        const double f = 1.0 / (g.massRatio * svTotalMass);
        const double cl = std::cos(L), sl = std::sin(L);
        baryPos[0] += f * g.a * cl;
        baryPos[1] += f * g.a * sl * svCosEps;
        baryPos[2] += f * g.a * sl * svSinEps;
        baryVel[0] -= f * g.a * g.n * sl;
        baryVel[1] += f * g.a * g.n * cl * svCosEps;
        baryVel[2] += f * g.a * g.n * cl * svSinEps;
      }
      baryDate = jdTDB;
      ++barycentreEvaluations;
    }
    for (int i = 0; i < 3; ++i) {
      p[i] -= baryPos[i];
      v[i] -= baryVel[i];
    }
  }
  for (int i = 0; i < 3; ++i) {
    pos[i] = p[i];
    vel[i] = v[i];
  }
  return 0;
}

void MinorPlanetStateVector(int number, const char* name, double jdTDB, int* error, double pv[6]) {
  for (int i = 0; i < 6; ++i) pv[i] = 0.0;
  *error = 9;
}

int BodyStateVector(double jdTDB, const SolarBody* body, int origin, double pos[3], double vel[3]) {
  if (origin != 0 && origin != 1) return 1;
  if (body->type == 0) {
    int r = PlanetStateVector(jdTDB, body->number, origin, pos, vel);
    return r ? r + 10 : 0;
  }
  if (body->type == 1) {
    int error = 0;
    double pv[6];
    MinorPlanetStateVector(body->number, body->name, jdTDB, &error, pv);
    if (error) return error + 20;
    double sp[3] = {0, 0, 0}, sv[3] = {0, 0, 0};
    if (origin == 0) {
      int r = PlanetStateVector(jdTDB, 10, 0, sp, sv);
      if (r) return r + 10;
    }
    for (int i = 0; i < 3; ++i) {
      pos[i] = pv[i] + sp[i];
      vel[i] = pv[i + 3] + sv[i];
    }
    return 0;
  }
  return 2;
}
