// Horizontal coordinates with refraction.
#include "astro/horizontal.h"

#include <cmath>

#include "astro/precnut.h"
#include "astro/sidereal.h"

namespace {
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
// Refraction changes slowly with zenith distance, so the fixed point is
// reached in a handful of rounds; the bound only guards odd inputs.
constexpr int kRefractionRounds = 50;

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
}  // namespace

void TerrestrialToCelestial(double jdTT, double siderealHours, double xPole, double yPole, const double in[3],
                            double out[3]) {
  double tdb = 0.0;
  if (jdTT != 0.0) {
    double jdtt, diff;
    TdbTtDifference(jdTT, &jdtt, &diff);
    tdb = jdTT + diff / 86400.0;
  }
  double v1[3], v2[3];
  if (xPole == 0.0 && yPole == 0.0) {
    v1[0] = in[0];
    v1[1] = in[1];
    v1[2] = in[2];
  } else {
    ApplyPolarMotion(xPole, yPole, in, v1);
  }
  if (siderealHours == 0.0) {
    v2[0] = v1[0];
    v2[1] = v1[1];
    v2[2] = v1[2];
  } else {
    RotateBySiderealTime(siderealHours, v1, v2);
  }
  if (jdTT != 0.0) {
    double v3[3];
    NutateVector(tdb, 1, v2, v3);
    Precession(tdb, v3, 2451545.0, out);
  } else {
    out[0] = v2[0];
    out[1] = v2[1];
    out[2] = v2[2];
  }
}

double Refraction(const AstroSite* site, int option, double zenithDistDeg) {
  if (option == 0) return 0.0;
  if (!(zenithDistDeg >= 0.1 && zenithDistDeg <= 91.0)) return 0.0;
  double T, P;
  if (option == 2 && site->temperature >= -90.0 && site->temperature <= 60.0 && site->pressure >= 0.0 &&
      site->pressure <= 1200.0) {
    T = site->temperature;
    P = site->pressure;
  } else {
    T = 10.0;
    P = 1010.0 * std::exp(-site->height / 9100.0);
  }
  const double h = 90.0 - zenithDistDeg;
  const double r = 0.016667 / std::tan((h + 7.31 / (h + 4.4)) * kDegToRad);
  return (0.28 * P / (T + 273.0)) * r;
}

void EquatorialToHorizontal(double jdTT, double deltaTSec, double xPole, double yPole, const AstroSite* site,
                            double raHours, double decDeg, int option, double* zenithDeg, double* azimuthDeg,
                            double* raOut, double* decOut) {
  const double ut1 = jdTT - deltaTSec / 86400.0;
  double jdtt, diff;
  TdbTtDifference(jdTT, &jdtt, &diff);
  const double tdb = jdTT + diff / 86400.0;
  double mobl, tobl, ee, dpsi, deps, gast;
  EarthTilt(tdb, &mobl, &tobl, &ee, &dpsi, &deps);
  ApparentSiderealTime(ut1, 0.0, ee, &gast);
  *raOut = raHours;
  *decOut = decDeg;

  const double phi = site->latitude * kDegToRad, lam = site->longitude * kDegToRad;
  const double sp = std::sin(phi), cp = std::cos(phi), sl = std::sin(lam), cl = std::cos(lam);
  const double uze[3] = {cp * cl, cp * sl, sp};
  const double une[3] = {-sp * cl, -sp * sl, cp};
  const double uwe[3] = {sl, -cl, 0.0};
  double uz[3], un[3], uw[3];
  TerrestrialToCelestial(0.0, gast, xPole, yPole, uze, uz);
  TerrestrialToCelestial(0.0, gast, xPole, yPole, une, un);
  TerrestrialToCelestial(0.0, gast, xPole, yPole, uwe, uw);

  const double a = raHours * 15.0 * kDegToRad, d = decDeg * kDegToRad;
  const double p[3] = {std::cos(d) * std::cos(a), std::cos(d) * std::sin(a), std::sin(d)};
  const double pz = Dot(p, uz), pn = Dot(p, un), pw = Dot(p, uw);
  const double proj = std::sqrt(pn * pn + pw * pw);
  double az = 0.0;  // the zenith and the nadir have no azimuth; 0 is reported
  if (proj > 0.0) az = -std::atan2(pw, pn) * kRadToDeg;
  if (az < 0.0) az += 360.0;
  if (az >= 360.0) az -= 360.0;
  const double zd0 = std::atan2(proj, pz) * kRadToDeg;
  double zd = zd0;
  if (option != 0) {
    double refr = 0.0;
    for (int round = 0; round < kRefractionRounds; ++round) {
      const double zd1 = zd;
      refr = Refraction(site, option, zd1);
      zd = zd0 - refr;
      if (std::fabs(zd - zd1) <= 5e-5) break;
    }
    if (refr > 0.0 && zd > 0.01) {
      const double k = std::sin(zd0 * kDegToRad) / std::sin(zd * kDegToRad);
      const double L = std::sqrt(1.0 + k * k - 2.0 * k * std::cos(refr * kDegToRad));
      double pr[3];
      for (int i = 0; i < 3; ++i) pr[i] = (L * uz[i] + p[i]) / k;
      const double prxy = std::sqrt(pr[0] * pr[0] + pr[1] * pr[1]);
      if (prxy > 0.0) {
        double ra = std::atan2(pr[1], pr[0]) * 3.819718634205488;
        if (ra < 0.0) ra += 24.0;
        if (ra >= 24.0) ra -= 24.0;
        *raOut = ra;
      }
      *decOut = std::atan2(pr[2], prxy) * kRadToDeg;
    }
  }
  *zenithDeg = zd;
  *azimuthDeg = az;
}

void RefractedPlace(const Site& site, const Instant& instant, double* raHours, double* decDeg) {
  const AstroSite air = AstroSiteOf(site);
  double zenith = 0.0, azimuth = 0.0;
  EquatorialToHorizontal(instant.JdTT(), instant.deltaT, 0.0, 0.0, &air, *raHours, *decDeg, 2, &zenith, &azimuth,
                         raHours, decDeg);
}

void HorizonMatrix(const Site& site, const Instant& instant, double m[9]) {
  const double lst = LocalSiderealTimeJD(instant.jdUT, site.longitudeWestDeg);
  double ah = 12.0 - lst;
  if (ah < 0.0) ah += 24.0;
  const double a = ah * 0.26179938779914946;
  const double phi = site.latitudeDeg * 0.0174532925199433;
  const double sa = std::sin(a), ca = std::cos(a), sp = std::sin(phi), cp = std::cos(phi);
  m[0] = ca;
  m[1] = sa;
  m[2] = 0.0;
  m[3] = -sa * sp;
  m[4] = ca * sp;
  m[5] = cp;
  m[6] = sa * cp;
  m[7] = -ca * cp;
  m[8] = sp;
}
