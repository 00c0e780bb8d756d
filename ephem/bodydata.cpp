// The body data service.
#include "ephem/bodydata.h"

#include <cmath>
#include <cstdint>

#include "astro/apparent.h"
#include "astro/calendar.h"
#include "astro/deltat.h"
#include "astro/horizontal.h"
#include "astro/precnut.h"
#include "astro/sidereal.h"
#include "ephem/moon_apparent.h"
#include "ephem/moon_phase.h"
#include "ephem/physical.h"
#include "ephem/planets1900.h"
#include "ephem/shadow.h"
#include "ephem/sun.h"

AstroSite bodyDataSite;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

// True obliquity of date (radians) as the apparent Sun and Moon take it.
double TrueObliquityOfDate(double T) {
  double dPsi = 0.0, dEps = 0.0;
  NutationSeries(T, &dPsi, &dEps);
  const double T2 = T * T;
  return (84381.448 - 46.815 * T - 0.00059 * T2 + 0.001813 * T2 * T + dEps) / 3600.0 * kDegToRad;
}

// SolarBody planet number by body id (0: not served by the pipelines).
int PlanetNumber(BodyId body) {
  switch (body) {
    case kBodyMercury: return 1;
    case kBodyVenus: return 2;
    case kBodyMars:
    case kBodyJupiter:
    case kBodySaturn:
    case kBodyUranus:
    case kBodyNeptune: return body;
    case kBodyEarth: return 3;
    default: return 0;
  }
}

// UT of a Julian date of TT (delta T in whole seconds, as GetBodyData adds
// it).
double UniversalTimeOf(double jdTT, const Options& options) {
  int y, m, d, h, mi, s;
  JDToDate(jdTT, &y, &m, &d, &h, &mi, &s);
  return jdTT - std::trunc(DeltaT(y, m, d, options)) / 86400.0;
}

// Hours in [0, 24) of an angle in radians: the topocentric shift can carry a
// place on either side of 0 h across it.
double HoursOf(double radians) {
  const double h = radians * (12.0 / kPi);
  const double r = h - 24.0 * std::floor(h * (1.0 / 24.0));
  return r >= 24.0 ? r - 24.0 : r;
}

// In the refracted correction modes, the place of date (ra hours, dec
// degrees) lifted by the refraction at the site, as the catalogue objects'
// places are: where the body is seen. jdTT and jdUT: the instant the place
// is for.
void RefractPlace(BodyData* out, double jdTT, double jdUT, const Site& site, const Options& options) {
  if (options.correctionMode != kCorrectionGeocentricRefr && options.correctionMode != kCorrectionTopocentricRefr)
    return;
  Instant instant;
  instant.jdUT = jdUT;
  instant.deltaT = (jdTT - jdUT) * 86400.0;
  RefractedPlace(site, instant, &out->ra, &out->dec);
}

// The place alone (ra in hours, dec in degrees, distance) of the Sun, the
// Moon or the Earth's shadow; false for another body.
bool BodyPlace(BodyData* out, BodyId body, double jd, double jdUT, const Site& site, const Options& options) {
  const double T = (jd - 2451545.0) / 36525.0;
  switch (body) {
    case kBodySun: SunApparentPlace(out, T); break;
    case kBodyMoon: MoonApparentRaDec(out, T); break;
    case kBodyEarthShadow: EarthShadowPlace(out, T); break;
    default: return false;
  }
  if (options.correctionMode >= 2)
    TopocentricCorrection(T, &out->ra, &out->dec, nullptr, nullptr, out->distance, site.longitudeWestDeg,
                          site.latitudeDeg, site.heightM);
  out->ra = HoursOf(out->ra);
  out->dec *= kRadToDeg;
  RefractPlace(out, jd, jdUT, site, options);
  return true;
}

// jd: TT; jdUT: the same instant in UT, for the Moon's phase.
void BodyPhysical(BodyData* out, BodyId body, double jd, double jdUT, const Site& site, const Options& options) {
  const double T = (jd - 2451545.0) / 36525.0;
  const double T0 = (jd - 2415020.0) / 36525.0;
  LowPrecisionSun sun;
  ComputeLowPrecisionSun(T0, &sun);
  const double eps0 = sun.obliquity;
  // The obliquity the place is referred to: the Sun and the Moon come on the
  // true equator of date (their own nutation), Pluto gets it below.
  double trueObliquity = eps0;

  switch (body) {
    case kBodySun:
      trueObliquity = TrueObliquityOfDate(T);
      SunApparentPlace(out, T);
      out->diameter = ApparentDiameter(kBodySun, out->distance);
      out->magnitude = kSunChartMagnitude;
      out->sizeConstant = 3.0;
      break;
    case kBodyMoon: {
      trueObliquity = TrueObliquityOfDate(T);
      MoonApparentPlace(out, T, sun.trueLongitude);
      out->sizeConstant = 3.0;
      int age = 0;
      out->illumination = MoonPhase(jdUT, &age);
      break;
    }
    case kBodyEarthShadow:
      EarthShadowPlace(out, T);
      break;
    case kBodyPluto: {
      // The apparent place as the planets have it: Pluto where it was when
      // the light left it, seen from the Earth's heliocentric place, with
      // the light's deflection, the annual aberration, the precession and
      // the nutation.
      trueObliquity = TrueObliquityOfDate(T);
      double tdb = jd, eb[3], ev[3], eh[3], ehv[3];
      if (EarthStateVectors(jd, &earthBody, &tdb, eb, ev, eh, ehv) != 0) {
        // Outside the Earth's ephemeris: the low-precision Sun, no aberration.
        const double l = sun.trueLongitude + kPi;
        const double ofDate[3] = {sun.radius * std::cos(l), sun.radius * std::sin(l) * std::cos(eps0),
                                  sun.radius * std::sin(l) * std::sin(eps0)};
        Precession(jd, ofDate, 2451545.0, eh);
        ev[0] = ev[1] = ev[2] = 0.0;
      }
      // The series' J2000.0 ecliptic turned into the J2000.0 equator.
      constexpr double kEps2000 = 23.4392911 * kDegToRad;
      const double ce = std::cos(kEps2000), se = std::sin(kEps2000);
      double l = 0.0, b = 0.0, r = 0.0, geo[3] = {0.0, 0.0, 0.0}, tau = 0.0;
      for (int pass = 0; pass < 3; ++pass) {
        PlutoHeliocentric((tdb - tau - 2451545.0) / 36525.0, &l, &b, &r);
        const double x = r * std::cos(b) * std::cos(l), y = r * std::cos(b) * std::sin(l), z = r * std::sin(b);
        geo[0] = x - eh[0];
        geo[1] = y * ce - z * se - eh[1];
        geo[2] = y * se + z * ce - eh[2];
        tau = std::sqrt(geo[0] * geo[0] + geo[1] * geo[1] + geo[2] * geo[2]) * 0.0057755183;
      }
      const double delta = tau / 0.0057755183;
      const double R = std::sqrt(eh[0] * eh[0] + eh[1] * eh[1] + eh[2] * eh[2]);
      double deflected[3], aberrated[3], mean[3], apparent[3], raHours = 0.0, decDeg = 0.0;
      LightDeflection(geo, eh, deflected);
      ApplyAberration(deflected, ev, tau, aberrated);
      Precession(2451545.0, aberrated, tdb, mean);
      NutateVector(tdb, 0, mean, apparent);
      VectorToRADec(apparent, &raHours, &decDeg);
      out->ra = raHours * 15.0 * kDegToRad;
      out->dec = decDeg * kDegToRad;
      out->distance = delta;
      PhaseAndMagnitude(kBodyPluto, delta, r, R, &out->magnitude, &out->illumination, &out->elongation);
      out->diameter = ApparentDiameter(kBodyPluto, delta);
      out->sizeConstant = 0.1;
      break;
    }
    default:
      return;
  }

  if (options.correctionMode >= 2)
    TopocentricCorrection(T, &out->ra, &out->dec, nullptr, nullptr, out->distance, site.longitudeWestDeg,
                          site.latitudeDeg, site.heightM);

  const double alpha = out->ra;
  const double delta = out->dec;
  const double e = trueObliquity;
  double lambda =
      std::atan2(std::sin(e) * std::tan(delta) + std::cos(e) * std::sin(alpha), std::cos(alpha)) * kRadToDeg;
  if (lambda < 0.0) lambda += 360.0;
  out->eclipticLongitude = lambda;
  out->eclipticLatitude =
      std::asin(std::cos(e) * std::sin(delta) - std::sin(alpha) * std::sin(e) * std::cos(delta)) * kRadToDeg;

  out->ra = HoursOf(out->ra);
  out->dec *= kRadToDeg;
  RefractPlace(out, jd, jdUT, site, options);
}

// Brightening of Saturn by its rings for the ecliptic place (degrees) at a
// Julian date of local civil time (the rings turn slowly enough that neither
// the zone offset nor delta T matters).
double SaturnRingMagnitude(double lambdaDeg, double betaDeg, double jdLocal) {
  const double d = jdLocal - 2451543.5;  // days from 2000 January 0, 0 h
  const double ir = 28.06 * kDegToRad;
  const double nr = (169.51 + 0.0000382 * d) * kDegToRad;
  const double lambda = lambdaDeg * kDegToRad;
  const double beta = betaDeg * kDegToRad;
  const double B = std::asin(std::sin(beta) * std::cos(ir) - std::cos(beta) * std::sin(ir) * std::sin(lambda - nr));
  const double sB = std::sin(B);
  return -2.6 * std::fabs(sB) + 1.2 * sB * sB;
}

}  // namespace

void ComputeBodyPhysical(BodyData* out, BodyId body, double jdTT, const Site& site, const Options& options) {
  BodyPhysical(out, body, jdTT, UniversalTimeOf(jdTT, options), site, options);
}

const char* BodyOutsideTheory(BodyId body, double jdTT) {
  // Pluto's series: 1885-01-01 to 2100-01-01.
  if (body == kBodyPluto) return jdTT >= 2409542.5 && jdTT < 2488069.5 ? nullptr : "outside 1885-2099";
  // The planets' theory: 1694-08-08 to 2296-12-10, less a day for the light
  // time the places are taken back by.
  if (PlanetNumber(body) != 0 && body != kBodyEarth)
    return jdTT >= 2340001.5 && jdTT <= 2559999.5 ? nullptr : "outside 1694-2296";
  return nullptr;
}

bool GetBodyPlace(BodyData* out, BodyId body, const Site& site, const Instant& instant, const Options& options) {
  bodyDataSite = AstroSiteOf(site);
  if (BodyPlace(out, body, instant.JdTTWholeSeconds(), instant.jdUT, site, options)) return true;
  return GetBodyData(out, body, site, instant, options);
}

bool GetBodyData(BodyData* out, BodyId body, const Site& site, const Instant& instant, const Options& options) {
  const double deltaT = std::trunc(instant.deltaT);
  const double jd = instant.JdTTWholeSeconds();
  const double T = (jd - 2451545.0) / 36525.0;
  bodyDataSite = AstroSiteOf(site);
  if (BodyOutsideTheory(body, jd) != nullptr) return false;

  if (body == kBodySun || body == kBodyMoon || body == kBodyPluto || body == kBodyEarthShadow) {
    BodyPhysical(out, body, jd, instant.jdUT, site, options);
    return true;
  }
  const int number = PlanetNumber(body);
  if (number == 0) return true;
  SolarBody planet{};
  planet.type = 0;
  planet.number = static_cast<int16_t>(number);

  double ra = 0.0, dec = 0.0, dist = 0.0, rSun = 0.0, rEarthSun = 0.0;
  const int refused =
      options.correctionMode >= 2
          ? TopocentricPlacePlanet(jd, &planet, &earthBody, deltaT, &bodyDataSite, &ra, &dec, &dist, &rSun,
                                   &rEarthSun)
          : ApparentPlacePlanet(jd, &planet, &earthBody, &ra, &dec, &dist, &rSun, &rEarthSun);
  if (refused != 0 && body != kBodyEarth) return false;
  out->ra = ra;
  out->dec = dec;
  out->distance = dist;

  const double eps = MeanObliquity(T) * kDegToRad;
  const double alpha = ra * 15.0 * kDegToRad;
  const double delta = dec * kDegToRad;
  double lambda =
      std::atan2(std::sin(alpha) * std::cos(eps) + std::tan(delta) * std::sin(eps), std::cos(alpha)) * kRadToDeg;
  if (lambda < 0.0) lambda += 360.0;
  const double beta =
      std::asin(std::sin(delta) * std::cos(eps) - std::cos(delta) * std::sin(eps) * std::sin(alpha)) * kRadToDeg;
  out->eclipticLongitude = lambda;
  out->eclipticLatitude = beta;

  out->diameter = ApparentDiameter(body, dist);
  PhaseAndMagnitude(body, dist, rSun, rEarthSun, &out->magnitude, &out->illumination, &out->elongation);
  if (body == kBodySaturn)
    out->magnitude += SaturnRingMagnitude(lambda, beta, instant.jdUT + site.zoneMinutes / 1440.0);
  RefractPlace(out, jd, instant.jdUT, site, options);
  return true;
}
