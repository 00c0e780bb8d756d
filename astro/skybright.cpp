// Sky brightness and naked-eye limiting magnitude.
#include "astro/skybright.h"

#include <cmath>

#include "astro/altaz.h"
#include "astro/calendar.h"
#include "astro/sidereal.h"

namespace {
constexpr double kHourToRad = 0.2617993877991829;
constexpr double kDegToRad = 0.017453292519943302;
constexpr double kRadToDeg = 57.2957795130823;
// Separations below this (degrees) are taken at this value in the scattering
// laws, which have the separation in a denominator.
constexpr double kMinSeparationDeg = 1e-3;

// Rounds to hundredths by adding a half and truncating: 2.468 gives 247.3, so 2.47.
double Round2(double x) { return std::trunc(x * 100.0 + 0.5) * 0.01; }

double Pow10(double x) { return std::pow(10.0, x); }

// Scattering function, rho in degrees.
double Scattering(double rho) {
  const double c = std::cos(rho * kDegToRad);
  // The pow(rho, -2) term grows without bound as rho nears 0, hence kMinSeparationDeg.
  return Pow10(5.36) * (1.06 + c * c) + Pow10(6.15 - rho / 40.0) + 6.2e7 * std::pow(rho, -2.0);
}

// z in radians; the exponential term keeps the value finite at the horizon, where cos z = 0 gives
// 1 / 0.025 = 40.
double Airmass(double z) { return 1.0 / (std::cos(z) + 0.025 * std::exp(-11.0 * std::cos(z))); }

// 1.0857362486075433 is 2.5 / ln 10, so this is 27.78151 - 2.5 log10(3.8022813688212924 b): a
// brighter b gives a smaller value.
double NlToMagArcsec2(double b) { return 27.78151 - 1.0857362486075433 * std::log(3.8022813688212924 * b); }
}  // namespace

double AngularSeparation(double ra1Hours, double dec1Deg, double ra2Hours, double dec2Deg) {
  const double a1 = ra1Hours * kHourToRad, d1 = dec1Deg * kDegToRad;
  const double a2 = ra2Hours * kHourToRad, d2 = dec2Deg * kDegToRad;
  // Cosine of the separation as the dot product of the two unit vectors; the result is in radians.
  double c = std::cos(d2) * std::sin(a2) * std::cos(d1) * std::sin(a1) +
             std::cos(d2) * std::cos(a2) * std::cos(d1) * std::cos(a1) + std::sin(d2) * std::sin(d1);
  if (c > 1.0) c = 1.0;  // rounding beyond the domain of arccos
  if (c < -1.0) c = -1.0;
  double d = std::acos(c);
  // Below 1e-5 rad acos loses precision, so a flat-sky formula takes over, except within about
  // 0.001 rad of a pole.
  if (d < 1e-5 && std::fabs(d1) < 1.5697963267948951 && std::fabs(d2) < 1.5697963267948951) {
    // The right ascension difference is taken across 0 h the short way, so two
    // places on either side of 0 h come out close, not a full turn apart.
    const double dd = d2 - d1;
    const double da = std::remainder(a2 - a1, 6.283185307179586) * std::cos((d1 + d2) / 2.0);
    d = std::sqrt(dd * dd + da * da);
  }
  return d;
}

// The mean anomaly g and mean longitude L grow linearly from J2000.0, lam adds two sine terms in
// g, and the right ascension comes from Atan2Pos with x = cos lam and y = cos eps sin lam.
void LowPrecisionRaDec(double jd, double* raHours, double* decDeg) {
  const double n = jd - 2451545.0;
  const double g = (357.528 + 0.9856003 * n) * kDegToRad;
  const double L = 280.46 + 0.9856474 * n;
  const double lam = (L + 1.915 * std::sin(g) + 0.02 * std::sin(2.0 * g)) * kDegToRad;
  const double eps = (23.439 - 4e-7 * n) * kDegToRad;
  *raHours = Atan2Pos(std::cos(lam), std::cos(eps) * std::sin(lam)) * 3.819718634205;
  *decDeg = std::asin(std::sin(eps) * std::sin(lam)) * kRadToDeg;
}

void LowPrecisionRaDecDist(double jd, double lstHours, double latDeg, double* raHours, double* decDeg,
                           double* distEarthRadii) {
  const double T = (jd - 2451545.0) * 2.7378507871321012e-5;
  auto s = [](double deg) { return std::sin(deg * kDegToRad); };
  auto c = [](double deg) { return std::cos(deg * kDegToRad); };
  const double lam = (218.32 + 481267.883 * T + 6.29 * s(134.9 + 477198.85 * T) - 1.27 * s(259.2 - 413335.38 * T) +
                      0.21 * s(269.9 + 954397.7 * T) + 0.66 * s(235.7 + 890534.23 * T) -
                      0.19 * s(357.5 + 35999.05 * T) - 0.11 * s(186.6 + 966404.05 * T)) *
                     kDegToRad;
  const double bet = (5.13 * s(93.3 + 483202.03 * T) + 0.28 * s(228.2 + 960400.87 * T) -
                      0.28 * s(318.3 + 6003.18 * T) - 0.17 * s(217.6 - 407332.2 * T)) *
                     kDegToRad;
  const double par = 0.9508 + 0.0518 * c(134.9 + 477198.85 * T) + 0.0095 * c(259.2 - 413335.38 * T) +
                     0.0078 * c(235.7 + 890534.23 * T) + 0.0028 * c(269.9 + 954397.7 * T);
  // par is in degrees; r = 1 / sin(par) is the distance in Earth radii, about 60.3 for the
  // constant 0.9508 alone.
  const double r = 1.0 / s(par);
  const double th = lstHours * kHourToRad;
  const double ph = latDeg * kDegToRad;
  // Subtracting the site's unit vector, from latitude ph and sidereal angle th, turns the
  // geocentric place into one seen from the site.
  const double x = r * std::cos(bet) * std::cos(lam) - std::cos(ph) * std::cos(th);
  const double y = r * (0.9175 * std::cos(bet) * std::sin(lam) - 0.3978 * std::sin(bet)) - std::cos(ph) * std::sin(th);
  const double z = r * (0.3978 * std::cos(bet) * std::sin(lam) + 0.9175 * std::sin(bet)) - std::sin(ph);
  const double dist = std::sqrt(x * x + y * y + z * z);
  *distEarthRadii = dist;
  *raHours = Atan2Pos(x / dist, y / dist) * 3.819718634205;
  *decDeg = std::asin(z / dist) * kRadToDeg;
}

int SkyConditionValue(int siteCondition) {
  static const int kValues[5] = {14, 19, 22, 24, 29};
  int c = siteCondition;
  // Out-of-range conditions take the end rows.
  if (c < 0) c = 0;
  if (c > 4) c = 4;
  return kValues[c];
}

void SkyBrightnessLimit(SkyBrightnessRecord* rec, const Site& site, const Instant& instant, const Options& options) {
  // 1. The record's inputs.
  rec->objectAltitude = 89.0;
  rec->objectAzimuth = 180.0;
  double rh = site.humidityPct;
  if (rh < 0.0) rh = 0.0;
  if (rh > 99.0) rh = 99.0;  // 100 % would make the aerosol term unbounded
  double temp = site.temperatureC;
  if (temp < -90.0) temp = -90.0;
  if (temp > 60.0) temp = 60.0;
  rec->humidity = rh;
  rec->temperature = temp;
  rec->latitude = site.latitudeDeg;
  rec->longitude = site.longitudeWestDeg;
  rec->zoneHours = site.zoneMinutes / 60;
  rec->height = site.heightM;
  // observerVision 8 gives acuity 1.0; -2 gives 0, which is caught below.
  rec->acuity = (options.observerVision + 2) * 0.1;
  const CivilTime local = LocalCivilTime(site, instant);
  rec->year = local.year;
  rec->month = local.month;
  rec->day = local.day;
  rec->hour = local.hour;
  rec->minute = local.minute;
  rec->second = 0;
  // observerAge 0 is 15 years, each further step 10 more.
  rec->age = 15.0 + 10.0 * options.observerAge;
  rec->experience = 5.0 * options.observerExperience;
  const double acuity = rec->acuity > 0.0 ? rec->acuity : 0.1;  // a broken vision row would divide by zero

  // 2. Time.
  const double jd = instant.jdUT;
  const double lst = LocalSiderealTimeJD(jd, rec->longitude);

  // 3. Sun and Moon.
  double raS, decS, raM, decM, rMoon;
  LowPrecisionRaDec(jd, &raS, &decS);
  const double hS = AltitudeFromEQ(lst, raS, decS, rec->latitude);
  const double aS = AzimuthFromEQ(lst, raS, decS, rec->latitude);
  LowPrecisionRaDecDist(jd, lst, rec->latitude, &raM, &decM, &rMoon);
  const double hM = AltitudeFromEQ(lst, raM, decM, rec->latitude);
  const double aM = AzimuthFromEQ(lst, raM, decM, rec->latitude);

  // 4. Geometry.
  const double E = AngularSeparation(raM, decM, raS, decS);
  rec->moonFraction = (1.0 - std::cos(E)) / 2.0;
  // 2 f - 1 equals -cos E, so PA = 180 - E in degrees: a full Moon at E = 180 has PA 0; the clamps
  // keep acos within its domain despite rounding.
  double pc = 2.0 * rec->moonFraction - 1.0;
  if (pc > 1.0) pc = 1.0;
  if (pc < -1.0) pc = -1.0;
  const double PA = std::acos(pc) * kRadToDeg;
  // Horizon coordinates go through the same formula, azimuth / 15 as the hour argument and
  // altitude as the second: the separation from altitude 90 is the zenith distance, and from (180,
  // 89) the distance to the target.
  const double ZM = AngularSeparation(0.0, 90.0, aM / 15.0, hM);
  const double ZS = AngularSeparation(0.0, 90.0, aS / 15.0, hS);
  const double RM = AngularSeparation(180.0 / 15.0, 89.0, aM / 15.0, hM);
  const double RS = AngularSeparation(180.0 / 15.0, 89.0, aS / 15.0, hS);
  // Radians scaled by 1800 / pi and rounded, giving tenths of a degree.
  rec->moonObjectDistance = std::trunc(RM * 572.957795130823 + 0.5) * 0.1;
  rec->sunObjectDistance = std::trunc(RS * 572.957795130823 + 0.5) * 0.1;

  // 5. Extinction.
  const double Z = (90.0 - rec->objectAltitude) * kDegToRad;
  const double H = rec->height;
  const double phi = rec->latitude * kDegToRad;
  const double alphaS = raS * kHourToRad;
  // KR and KW fall off with height on an 8200 m scale, KA on a 1500 m one.
  const double KR = 0.1066 * std::exp(-H / 8200.0);
  // log(rh / 100) is negative, so the bracket grows as rh nears 100: rh = 50 gives a factor near
  // 1.66, rh = 99 near 105, and rh = 0 exactly 1.
  const double KA = 0.12 * (1.0 + 0.33 * std::sin(alphaS)) * std::pow(1.0 - 0.32 / std::log(rh / 100.0), 4.0 / 3.0) *
                    std::exp(-H / 1500.0);
  const double KO = (3.0 + 0.4 * (phi * std::cos(alphaS) - std::cos(3.0 * phi))) * 0.010333333333333333;
  const double KW = 0.02914 * (rh / 100.0) * std::exp(temp / 15.0) * std::exp(-H / 8200.0);
  const double K = KW + KO + KA + KR;
  rec->extinctionCoefficient = Round2(K);
  // Each term's uncertainty is taken as 0.4 of it plus 0.01, added in quadrature.
  const double sK = std::sqrt((0.4 * KW + 0.01) * (0.4 * KW + 0.01) + (0.4 * KO + 0.01) * (0.4 * KO + 0.01) +
                              (0.4 * KA + 0.01) * (0.4 * KA + 0.01) + (0.4 * KR + 0.01) * (0.4 * KR + 0.01));
  const double cz = std::cos(Z);
  // Separate airmass forms for the terms; at Z = 1 degree all are close to 1.
  const double XG = 1.0 / (cz + 0.0286 * std::exp(-10.5 * cz));
  const double XA = 1.0 / (cz + 0.0123 * std::exp(-24.5 * cz));
  const double so = 0.9968740231322287 * std::sin(Z);
  const double XO = 1.0 / std::sqrt(1.0 - so * so);
  rec->objectExtinction = Round2((KW + KR) * XG + KA * XA + KO * XO);

  // 6. Airmasses for the brightness.
  const double X = Airmass(Z);
  // A body below the horizon gets 40, the value Airmass reaches at the horizon.
  const double XM = ZM > 1.570796326794895 ? 40.0 : Airmass(ZM);
  const double XS = ZS > 1.570796326794895 ? 40.0 : Airmass(ZS);

  // 7. Scattering.
  const double RMdeg = std::fmax(RM * kRadToDeg, kMinSeparationDeg);
  const double RSdeg = std::fmax(RS * kRadToDeg, kMinSeparationDeg);
  const double FM = Scattering(RMdeg);
  const double FS = Scattering(RSdeg);

  // 8. The Moon.
  const double MM = -12.73 + 0.026 * std::fabs(PA) + 4e-9 * std::pow(PA, 4.0);
  // OP is 1.35 at PA 0 and reaches its floor of 1 at PA 7.
  double OP = 1.35 - 0.05 * std::fabs(PA);
  if (OP < 1.0) OP = 1.0;
  const double rr = rMoon * 0.016592002654720425;
  const double L0 = Pow10(-0.4 * (MM + 16.57)) * OP / (rr * rr);
  const double C3 = Pow10(-0.4 * K * XM);
  const double L = C3 * L0;
  // 50 marks a Moon below the horizon.
  rec->moonMagnitude = hM > 0.0 ? Round2(-2.5 * std::log10(L) - 16.57) : 50.0;

  // 9. Moonlight.
  const double airGlow = 1.0 - Pow10(-0.4 * K * X);
  double BG = 0.0, BM;
  // Within 5 degrees of the target the Moon's light uses the near-field forms BG and BM instead of
  // the scattering law; a PA of 1 or less keeps the general form, so BM never divides by a PA near
  // zero.
  if (RMdeg <= 5.0 && PA > 1.0) {
    const double rmRad = RMdeg * kDegToRad;
    BG = 6.25e7 * (C3 - Pow10(-0.8 * K * XM)) / (rmRad * rmRad) * L0 + 4.63e7 / (rmRad * rmRad) * L;
    BM = 5.67e10 * L / PA;
  } else {
    BM = airGlow * L * FM;
  }

  // 10. Night sky.
  const double BN = 200.0 * (1.0 + 0.3 * std::cos(0.5711986642890527 * (local.year - 1992))) * (0.4 + 0.6 * X) *
                    Pow10(-0.4 * K * X);

  // 11. Twilight and day.
  const double BT = Pow10(8.45 + 0.4 * hS) * std::fmax(1.0, Pow10(RSdeg * kDegToRad * 0.6366197723675812 - 1.1)) * airGlow;
  const double C4 = Pow10(-0.4 * K * XS);
  const double BD = 11700.0 * FS * C4 * airGlow;
  rec->sunMagnitude = hS > 0.0 ? Round2(-2.5 * std::log10(11700.0 * C4) - 16.57) : 50.0;

  // 12. Total.
  const double B = std::fmin(BT, BD) + BG + BN + BM;
  rec->skyBrightness = Round2(NlToMagArcsec2(B));
  rec->skyBrightnessNl = B > 1000.0 ? B : Round2(B);
  if (hM >= 0.0) {
    rec->moonSkyBrightness = Round2(NlToMagArcsec2(BM));
    rec->moonSkyBrightnessNl = BM > 1000.0 ? BM : Round2(BM);
  } else {
    // -512 marks a Moon below the horizon.
    rec->moonSkyBrightness = -512.0;
    rec->moonSkyBrightnessNl = -512.0;
  }

  // 13. Day or night vision.
  double C1, C2, FE, sFE, FC1, sFC1, FC2, sFC2, R;
  // At 1479 or more the day-vision constants are used; below it the night ones, with FC1 and FC2
  // below 1 and nonzero uncertainties.
  if (B >= 1479.0) {
    C1 = Pow10(-8.35);
    C2 = Pow10(-5.9);
    FE = Pow10(0.4 * K * X);
    sFE = 0.92 * FE * X * sK;
    FC1 = FC2 = 1.0;
    sFC1 = sFC2 = 0.0;
    R = 42.0 * Pow10(8.28 * std::pow(B, -0.29)) / acuity;
  } else {
    C1 = Pow10(-9.8);
    C2 = Pow10(-1.9);
    FE = Pow10(0.48 * K * X);
    sFE = 1.105 * FE * X * sK;
    FC1 = Pow10(-0.3);
    sFC1 = 0.23 * FC1;
    FC2 = Pow10(-0.26);
    sFC2 = 0.046 * FC2;
    R = std::fmin(380.0 * Pow10(0.3 * std::pow(B, -0.29)), 900.0) / acuity;
  }

  // 14. Age.
  const double ageRatio = 7.0 * std::exp(-0.5 * 0.25 * 0.25) / (7.0 * std::exp(-0.5 * (rec->age / 100.0) * (rec->age / 100.0)));
  const double FA = ageRatio * ageRatio;
  const double sFA = 0.001 * FA * rec->age;

  // 15. Seeing and acuity.
  const double seeing = std::sqrt(2.25 * 2.888 * X) / R;
  const double FSN = (1.0 + 0.03 * seeing * seeing) / (acuity * acuity);
  const double sFSN = 0.2 * FSN / acuity;

  // 16. Threshold.
  const double BL = B / (FA * FC2);
  const double root = std::sqrt(C2 * BL);
  const double TH = C1 * (1.0 + root) * (1.0 + root);
  const double I = FSN * FA * FC1 * FE * TH;
  // Experience 6 adds nothing; each observerExperience step is 5, so it shifts m by 0.8.
  const double m = -16.57 - 2.5 * std::log10(I) + 0.16 * (rec->experience - 6.0);
  // Condition values 29, 24 and 14 give penalties of about 6e-6, 0.19 and 7.95 magnitudes.
  const double penalty = std::pow(std::log10(31.0 - SkyConditionValue(site.skyCondition)), 10.0);
  rec->visualLimit = Round2(m) - penalty;

  // 17. Uncertainty.
  const double rBL = std::sqrt((sFC2 / FC2) * (sFC2 / FC2) + (sFA / FA) * (sFA / FA) + 0.04);
  // sTH is dTH/dBL = C1 C2 (1 + 1/root) times the absolute error BL * rBL of the background.
  const double sTH = (1.0 + 1.0 / root) * BL * rBL * C2 * C1;
  const double rI = std::sqrt((sFC1 / FC1) * (sFC1 / FC1) + (sFSN / FSN) * (sFSN / FSN) + (sFA / FA) * (sFA / FA) +
                              (sFE / FE) * (sFE / FE) + (sTH / TH) * (sTH / TH));
  const double sm = 2.5 * rI / std::log(10.0);
  // A fixed 0.16 is added in quadrature.
  rec->visualLimitError = Round2(std::fabs(std::sqrt(0.16 * 0.16 + sm * sm)));
}
