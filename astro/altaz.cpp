// Horizontal coordinates and the apparent place service.
#include "astro/altaz.h"

#include <cmath>
#include <cstring>

#include "astro/apparent.h"
#include "astro/horizontal.h"
#include "astro/precnut.h"
#include "astro/sidereal.h"

AstroSite altAzSite = {48.3, 2.3, 147.0, 10.0, 1010.0};
StarEntry altAzStar = {"FK5", "", 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};

void SinCos(double angle, double* sinOut, double* cosOut) {
  *sinOut = std::sin(angle);
  *cosOut = std::cos(angle);
}

// With H = LST − RA, sin(alt) = cos H · cos d · cos φ + sin d · sin φ. The factor
// 0.2617993877991829 turns hours into radians (15° per hour). For example, with H = 0 and dec
// equal to latitude, s is 1 and the result is 90°.
double AltitudeFromEQ(double lstHours, double raHours, double decDeg, double latDeg) {
  const double H = NormalizeHours(lstHours - raHours);
  double sphi, cphi;
  SinCos(latDeg * 0.0174532925199433, &sphi, &cphi);
  const double d = decDeg * 0.0174532925199433;
  double s = std::cos(H * 0.2617993877991829) * std::cos(d) * cphi + std::sin(d) * sphi;
  if (s > 1.0) s = 1.0;  // rounding at the zenith would make asin fail
  if (s < -1.0) s = -1.0;
  return std::asin(s) * 57.29577951308232;
}

double AzimuthFromEQ(double lstHours, double raHours, double decDeg, double latDeg) {
  const double H = NormalizeHours(lstHours - raHours) * 0.2617993877991829;
  double sphi, cphi;
  SinCos(latDeg * 0.0174532925199433, &sphi, &cphi);
  const double d = decDeg * 0.0174532925199433;
  // Azimuth counts from north through east. With H = 0 and dec above latitude, the numerator is 0
  // and the denominator is sin(d−φ) > 0, which gives 0°. A positive (western) H gives a negative
  // angle, which the next line moves to 180°–360°.
  double A = std::atan2(-std::sin(H) * std::cos(d), std::sin(d) * cphi - std::cos(H) * std::cos(d) * sphi);
  if (A < 0.0) A += 6.283185307179586;
  return A * 57.29577951308232;
}

int ApparentAltAz(double raHours, double decDeg, double* raOut, double* decOut, double* altOut, double* azOut,
                  int mode, const Site& site, const Instant& instant) {
  // The shared site is overwritten on every call.
  altAzSite = AstroSiteOf(site);
  const double deltaT = instant.deltaT;
  // ΔT is in seconds, so dividing by 86400 converts it to days.
  const double jdTT = instant.jdUT + deltaT / 86400.0;
  double ra = raHours, dec = decDeg;
  // Modes 2 and above compute a topocentric place, modes 0–1 only precess and nutate, and negative
  // modes use the input coordinates unchanged.
  if (mode >= 2) {
    int r = InitSolarBody(0, 3, "Earth", &altAzEarthBody);
    if (r) return r;
    altAzStar.ra = raHours;
    altAzStar.dec = decDeg;
    r = TopocentricPlaceStar(jdTT, &altAzEarthBody, deltaT, &altAzStar, &altAzSite, raOut, decOut);
    if (r) return r;
    ra = *raOut;
    dec = *decOut;
  } else if (mode >= 0) {
    *raOut = raHours;
    *decOut = decDeg;
    PrecessNutateRADec(jdTT, raOut, decOut);
    ra = *raOut;
    dec = *decOut;
  }
  // Refraction option 2 applies only in modes 1 and 3.
  const int refraction = (mode == 1 || mode == 3) ? 2 : 0;
  // The first output is turned into altitude by the next line as 90 minus it, so a returned 30
  // becomes 60.
  EquatorialToHorizontal(jdTT, deltaT, 0.0, 0.0, &altAzSite, ra, dec, refraction, altOut, azOut, raOut, decOut);
  *altOut = 90.0 - *altOut;
  return 0;
}
