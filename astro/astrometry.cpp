// Astrometry records, time arguments and Earth orientation.
#include "astro/astrometry.h"

#include <cmath>
#include <cstring>

#include "astro/precnut.h"

SolarBody earthBody = {0, 3, ""};
SolarBody altAzEarthBody = {0, 0, ""};

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kArcsecToRad = 4.84813681109536e-6;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kHourToRad = 0.2617993877991494;

// The one kept nutation of EarthTilt.
double tiltDate = 0.0;
double tiltDPsi = 0.0;
double tiltDEps = 0.0;
bool tiltValid = false;
// The mean obliquity and the equation of the equinoxes of the last date
// asked (the pipelines ask the same date several times a place).
double tiltMeanObl = 0.0;
double tiltEqEquinox = 0.0;
}  // namespace

int earthTiltEvaluations = 0;

AstroSite AstroSiteOf(const Site& s) {
  AstroSite site;
  site.latitude = s.latitudeDeg;
  site.longitude = -s.longitudeWestDeg;  // west positive -> east positive
  site.height = s.heightM;
  const double t = s.temperatureC;
  const double p = s.pressureMbar;
  site.temperature = (t >= -90.0 && t <= 60.0) ? t : 10.0;
  site.pressure = (p >= 0.0 && p <= 1200.0) ? p : 1010.0;
  return site;
}

int InitSolarBody(int type, int number, const char* name, SolarBody* body) {
  body->type = 0;
  body->number = 0;
  std::strcpy(body->name, "  ");
  if (type != 0 && type != 1) return 1;
  body->type = static_cast<int16_t>(type);
  if (type == 0 && (number < 1 || number > 11)) return 2;
  if (type == 1 && number < 1) return 2;
  // Minor planet numbers beyond the record's 16 bits cannot be stored.
  if (number > 32767) return 2;
  body->number = static_cast<int16_t>(number);
  if (name) {
    std::strncpy(body->name, name, sizeof body->name - 1);
    body->name[sizeof body->name - 1] = '\0';
  } else {
    body->name[0] = '\0';
  }
  return 0;
}

void ApparentSiderealTime(double jdHigh, double jdLow, double eqEquinoxSec, double* gstHours) {
  const double tHi = (jdHigh - 2451545.0) / 36525.0;
  const double tLo = jdLow / 36525.0;
  const double T = tHi + tLo;
  const double T2 = T * T;
  const double T3 = T2 * T;
  double st = eqEquinoxSec - 6.2e-6 * T3;
  st += 3155760000.0 * tLo;
  st += 3155760000.0 * tHi;
  st += 8640184.812866 * tLo;
  st += 8640184.812866 * tHi;
  st += 0.093104 * T2;
  st += 67310.54841;
  double h = std::fmod(st / 3600.0, 24.0);
  if (h < 0.0) h += 24.0;
  *gstHours = h;
}

void FundamentalArguments(double T, double args[5]) {
  static const double c[5][4] = {
      {2.3555483935439407, 8328.691422883896, 1.517951635553957e-4, 3.1028075591010306e-7},
      {6.240035939326023, 628.3019560241842, -2.7973749400020225e-6, -5.817764173314431e-8},
      {1.6279019339719611, 8433.466158318453, -6.427174970469119e-5, 5.332950492204896e-8},
      {5.198469513579922, 7771.377146170642, -3.340851076525812e-5, 9.211459941081184e-8},
      {2.1824386243609943, -33.75704593375351, 3.614285992671591e-5, 3.878509448876288e-8},
  };
  for (int i = 0; i < 5; ++i) {
    double x = c[i][0] + T * (c[i][1] + T * (c[i][2] + T * c[i][3]));
    // Whole turns off by floor: as good as fmod for arguments that already
    // carry the rounding of their polynomial, at a fraction of its cost.
    x -= kTwoPi * std::floor(x * (1.0 / kTwoPi));
    if (x < 0.0) x += kTwoPi;
    if (x >= kTwoPi) x -= kTwoPi;
    args[i] = x;
  }
}

void TdbTtDifference(double jd, double* jdTT, double* tdbMinusTtSec) {
  const double d = jd - 2451545.0;
  const double M = std::fmod((357.51716 + 0.985599987 * d) * 3600.0, 1296000.0) * kArcsecToRad;
  const double L = std::fmod((280.46435 + 0.9856091 * d) * 3600.0, 1296000.0) * kArcsecToRad;
  const double LJ = std::fmod((34.40438 + 0.083086762 * d) * 3600.0, 1296000.0) * kArcsecToRad;
  const double E = M + 0.01671022 * std::sin(M) + 0.00013961572622420002 * std::sin(2.0 * M);
  const double diff = 0.001658 * std::sin(E) + 2.073e-5 * std::sin(L - LJ);
  *tdbMinusTtSec = diff;
  *jdTT = jd - diff / 86400.0;
}

void EarthTilt(double jdTDB, double* meanOblDeg, double* trueOblDeg, double* eqEquinoxSec,
               double* dPsiArcsec, double* dEpsArcsec) {
  const double T = (jdTDB - 2451545.0) / 36525.0;
  if (tiltValid && jdTDB == tiltDate) {
    *meanOblDeg = tiltMeanObl / 3600.0;
    *trueOblDeg = (tiltMeanObl + tiltDEps) / 3600.0;
    *eqEquinoxSec = tiltEqEquinox;
    *dPsiArcsec = tiltDPsi;
    *dEpsArcsec = tiltDEps;
    return;
  }
  if (!tiltValid || std::fabs(jdTDB - tiltDate) > 1e-6) {
    NutationSeries(T, &tiltDPsi, &tiltDEps);
    tiltValid = true;
    ++earthTiltEvaluations;
  }
  tiltDate = jdTDB;
  const double eps0 = 84381.448 - 46.815 * T - 0.00059 * T * T + 0.001813 * T * T * T;
  double args[5];
  FundamentalArguments(T, args);
  const double om = args[4];
  const double ee =
      (tiltDPsi * std::cos(eps0 / 3600.0 * kDegToRad) + 0.00264 * std::sin(om) + 0.000063 * std::sin(2.0 * om)) /
      15.0;
  tiltMeanObl = eps0;
  tiltEqEquinox = ee;
  *meanOblDeg = eps0 / 3600.0;
  *trueOblDeg = (eps0 + tiltDEps) / 3600.0;
  *eqEquinoxSec = ee;
  *dPsiArcsec = tiltDPsi;
  *dEpsArcsec = tiltDEps;
}

void RotateBySiderealTime(double angleHours, const double in[3], double out[3]) {
  const double a = angleHours * kHourToRad;
  const double c = std::cos(a), s = std::sin(a);
  out[0] = in[0] * c - in[1] * s;
  out[1] = in[0] * s + in[1] * c;
  out[2] = in[2];
}

void ApplyPolarMotion(double xArcsec, double yArcsec, const double in[3], double out[3]) {
  const double xp = xArcsec * kArcsecToRad;
  const double yp = yArcsec * kArcsecToRad;
  out[0] = in[0] - xp * in[2];
  out[1] = in[1] + yp * in[2];
  out[2] = in[2] + xp * in[0] - yp * in[1];
}

void ObserverStateVector(const AstroSite* site, double siderealHours, double pos[3], double vel[3]) {
  const double f2 = 0.99664719 * 0.99664719;
  const double phi = site->latitude * kDegToRad;
  const double sinphi = std::sin(phi), cosphi = std::cos(phi);
  const double C = 1.0 / std::sqrt(cosphi * cosphi + f2 * sinphi * sinphi);
  const double S = f2 * C;
  const double h = site->height * 0.001;
  const double rc = 6378.14 * C + h;
  const double rs = 6378.14 * S + h;
  const double theta = (siderealHours * 15.0 + site->longitude) * kDegToRad;
  const double x = rc * cosphi * std::cos(theta);
  const double y = rc * cosphi * std::sin(theta);
  const double z = rs * sinphi;
  const double omega = 7.292115e-5;
  pos[0] = x * 6.684587153547039e-9;
  pos[1] = y * 6.684587153547039e-9;
  pos[2] = z * 6.684587153547039e-9;
  vel[0] = -omega * y * 0.0005775483300664642;
  vel[1] = omega * x * 0.0005775483300664642;
  vel[2] = 0.0;
}
