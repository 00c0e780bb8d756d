/*
 * Finds when a satellite, seen from a site, comes closest to a mirror flare of the Sun or to the
 * disc of the Moon or Sun it may cross. ComputeFlare is the function being minimised: it
 * propagates the SGP4 elements to a Julian date, places the target body through a cache that each
 * search stage clears, and returns the angle in radians, or NaN when there is none.
 * FindClosestApproach sets the observer, then runs minimisation stages with narrower windows and
 * tolerances. These functions share the mode flags, the observer, the target cache and the first
 * propagation refusal, which is reported once per search.
 */
#include "satellite/flare.h"

#include "ephem/bodydata.h"
#include "ephem/shadow.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "astro/calendar.h"
#include "astro/deltat.h"
#include "astro/search.h"
#include "satellite/satgeom.h"
#include "satellite/satpos.h"
#include "satellite/sgp.h"

// Mode 1 compares the Sun with the best panel reflection; any other value compares the satellite's
// own place with the transit body.
int flareMode = 0;
int transitMode = 0;
// 0 selects the Moon, any other value the Sun, both here and in TransitBodyRadiusDeg.
int transitBody = 0;
// Target place in radians; both zero marks the cache as empty, so a target at exactly RA 0, Dec 0
// is placed again on every call.
double flareTargetRa = 0.0;
double flareTargetDec = 0.0;

namespace {

constexpr double kDegToRad = 0.0174532925199433;
constexpr double kRadToDeg = 57.29577951308232;
// The tilt given to MirrorFlareAngle for each of the three panel azimuths.
constexpr double kPanelTiltDeg = -40.0;
constexpr int kBodySun = 0;
constexpr int kBodyMoon = 1;
constexpr int kTopocentricMode = 2;

// The topocentric Sun and Moon from the body data service.
void BodyDataPlace(int body, const Site& site, const Instant& instant, double* raHours, double* decDeg) {
  BodyData data{};
  Options options;
  options.correctionMode = kTopocentricMode;
  // The local 0/1 body codes map onto the service's own Sun and Moon enumerators.
  GetBodyPlace(&data, body == kBodySun ? ::kBodySun : ::kBodyMoon, site, instant, options);
  *raHours = data.ra;
  *decDeg = data.dec;
}

// When this is null, FillTargetCache fails and FindClosestApproach returns 0 at once.
SatBodyPlaceFn bodyPlaceSource = BodyDataPlace;

// The observer the caller set for the searches.
Site flareSite;
Options flareOptions;

// The first reason a position was not available during the current closest
// approach search (kSatOk when every step had one).
SatStatus searchRefusal = kSatOk;

// The result carries its magnitude but is not scaled to unit length.
SatVector Cross(const SatVector& a, const SatVector& b) {
  SatVector c{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0};
  VecLength(&c);
  return c;
}

SatVector Unit(SatVector v) {
  VecLength(&v);
  // A zero vector makes every component non-finite.
  return SatVector{v.x / v.magnitude, v.y / v.magnitude, v.z / v.magnitude, 1.0};
}

SatVector Combine(double ka, const SatVector& a, double kb, const SatVector& b, double kc,
                  const SatVector& c) {
  return SatVector{ka * a.x + kb * b.x + kc * c.x, ka * a.y + kb * b.y + kc * c.y,
                   ka * a.z + kb * b.z + kc * c.z, 0.0};
}

void ClearTargetCache() {
  flareTargetRa = 0.0;
  flareTargetDec = 0.0;
}

// Fills the target cache for the instant; false when no ephemeris can place it.
bool FillTargetCache(double jd) {
  // A stage uses the first place it gets for every later step, until MinimiseStage clears the
  // cache.
  if (flareTargetRa != 0.0 || flareTargetDec != 0.0) return true;
  if (bodyPlaceSource == nullptr) return false;
  // The body is placed at the whole second.
  int year, month, day, hour, minute, second;
  JDToDateCarry(jd, &year, &month, &day, &hour, &minute, &second);
  Instant instant;
  // Only the whole-second fields are rebuilt, so any fraction of a second is dropped.
  instant.jdUT = DateTimeToJD(year, month, day, hour, minute, second, 0);
  instant.deltaT = DeltaT(year, month, day, flareOptions);
  const int body = flareMode == 1 ? kBodySun : (transitBody == 0 ? kBodyMoon : kBodySun);
  double raHours = 0.0, decDeg = 0.0;
  bodyPlaceSource(body, flareSite, instant, &raHours, &decDeg);
  // Hours become radians through degrees: 6 h gives 90 degrees, which is pi/2.
  flareTargetRa = raHours * 15.0 * kDegToRad;
  flareTargetDec = decDeg * kDegToRad;
  return true;
}

// One minimisation stage around mid; returns the angle, the time through t.
double MinimiseStage(double before, double mid, double after, double tol, double* t) {
  ClearTargetCache();
  return FindMinimum(t, before, mid, after, tol, ComputeFlare);
}

}  // namespace

void SetSatBodyPlaceSource(SatBodyPlaceFn source) { bodyPlaceSource = source; }

double TransitBodyRadiusDeg(int body, const Site& site, const Options& options, double jd) {
  int year, month, day, hour, minute, second;
  JDToDateCarry(jd, &year, &month, &day, &hour, &minute, &second);
  Instant instant;
  instant.jdUT = jd;
  instant.deltaT = DeltaT(year, month, day, options);
  // The size is the one seen from the site: the Moon high in the sky is
  // nearer by up to an Earth radius than from the Earth's centre.
  Options geocentric = options;
  geocentric.correctionMode = kCorrectionGeocentric;
  BodyData data{};
  if (!GetBodyData(&data, body == 0 ? ::kBodyMoon : ::kBodySun, site, instant, geocentric)) return 0.0;
  // Julian centuries of TT from J2000, which TopocentricDistance takes.
  const double T = (instant.JdTTWholeSeconds() - 2451545.0) / 36525.0;
  const double seen = TopocentricDistance(T, data.ra * 15.0 * kDegToRad, data.dec * kDegToRad, data.distance,
                                          site.longitudeWestDeg, site.latitudeDeg, site.heightM);
  if (!(seen > 0.0)) return 0.0;
  // The diameter divided by 120 is half of an arcminute value expressed in degrees: 31' gives
  // 0.258 degrees. Scaling the sine by the ratio of the geocentric to the site distance gives the
  // radius as seen from the site.
  const double sinRadius = std::sin(data.diameter / 120.0 * kDegToRad) * data.distance / seen;
  // The clamp keeps asin defined when the site lies nearly inside the body's apparent radius.
  return std::asin(std::min(sinRadius, 1.0)) * kRadToDeg;
}

void SetFlareObserver(const Site& site, const Options& options) {
  flareSite = site;
  flareOptions = options;
}

double ComputeFlare(double jd) {
  SatElements* el = satelliteElements;
  if (el == nullptr) return std::numeric_limits<double>::quiet_NaN();
  const bool placed = FillTargetCache(jd);

  el->posJd = jd;
  // Minutes since the element epoch: half a day after it gives 720.
  el->posStatus = PropagateSGP4((jd - el->epochJd) * 1440.0, &satPosition, &satVelocity, el);
  if (el->posStatus != kSatOk) {
    // Only the first refusal of a search is kept for the report.
    if (searchRefusal == kSatOk) searchRefusal = el->posStatus;
    return std::numeric_limits<double>::quiet_NaN();
  }
  ConvertSatState(&satPosition, &satVelocity);
  // The site height is given in metres and the observer takes kilometres.
  SetObserverFromSite(flareSite, flareSite.heightM / 1000.0);

  double angle;
  if (flareMode == 1) {
    SatLookVector(jd, &satPosition, &satVelocity, &observerGeodetic, &satLookAngles);
    angle = BestMirrorFlareAngle(&satPosition, &satVelocity, &satLookAngles, flareTargetRa,
                                 flareTargetDec);
  } else {
    SatRaDec(jd, &satPosition, &satVelocity, &observerGeodetic, &satLookAngles);
    angle = AngularDistance(satLookAngles.x, satLookAngles.y, flareTargetRa, flareTargetDec);
  }
  // Without a target place the angle is computed but NaN is returned, so the minimiser never sees
  // a value for it.
  return placed ? angle : std::numeric_limits<double>::quiet_NaN();
}

double MirrorFlareAngle(const SatVector* position, const SatVector* velocity,
                        const SatVector* look, double sunRa, double sunDec, double tilt,
                        double azimuth) {
  // An orthonormal frame of along-track, orbit-normal and third axes, from which the tilted and
  // turned panel axes m1 to m3 are built.
  const SatVector along = Unit(*velocity);
  const SatVector normal = Unit(Cross(*position, *velocity));
  const SatVector up = Unit(Cross(along, normal));

  const double t = tilt * kDegToRad, phi = azimuth * kDegToRad;
  const double ct = std::cos(t), st = std::sin(t), cp = std::cos(phi), sp = std::sin(phi);
  const SatVector m1 = Combine(ct * cp, along, -ct * sp, normal, st, up);
  const SatVector m2 = Combine(sp, along, cp, normal, 0.0, up);
  const SatVector m3 = Combine(-st * cp, along, st * sp, normal, ct, up);

  const double l1 = VecDot(m1, *look), l2 = VecDot(m2, *look), l3 = VecDot(m3, *look);
  // Negating the look component along m1 reflects the line of sight in a panel whose normal is m1;
  // the reflected ray's RA and Dec are then compared with the Sun's.
  SatVector r = Combine(-l1, m1, l2, m2, l3, m3);
  VecLength(&r);
  const double raR = std::atan2(r.y, r.x);
  const double decR = std::asin(r.z / r.magnitude);
  return AngularDistance(sunRa, sunDec, raR, decR);
}

double BestMirrorFlareAngle(const SatVector* position, const SatVector* velocity,
                            const SatVector* look, double sunRa, double sunDec) {
  // Three panels 120 degrees apart; the smallest of the three angles counts.
  static const double kAzimuths[] = {0.0, 120.0, -120.0};
  double best = 0.0;
  for (int i = 0; i < 3; ++i) {
    double a = MirrorFlareAngle(position, velocity, look, sunRa, sunDec, kPanelTiltDeg,
                                kAzimuths[i]);
    if (i == 0 || a < best) best = a;
  }
  return best;
}

int FindClosestApproach(const Site& site, const Options& options, double jd, double* timeOut, double* angleOut) {
  SetFlareObserver(site, options);
  if (bodyPlaceSource == nullptr || satelliteElements == nullptr) return 0;
  constexpr double kMinute = 1.0 / 1440.0;
  searchRefusal = kSatOk;
  // A satellite without a position somewhere in the search has no event: it
  // is skipped and said once.
  auto refused = [&]() {
    if (searchRefusal == kSatOk) return false;
    ReportSatelliteNotAvailable(currentSatellite, searchRefusal);
    return true;
  };

  double t = jd;
  // The coarse stage searches from 2 minutes before to 15 minutes after the start.
  double angle = MinimiseStage(jd - 2.0 * kMinute, jd, jd + 15.0 * kMinute,
                               1.1574074074074075e-10, &t);
  if (timeOut) *timeOut = t;
  if (angleOut) *angleOut = angle * kRadToDeg;
  if (refused()) return 0;
  // The negated test also ends the search on NaN, as well as on a best angle above 10 degrees.
  if (!(angle * kRadToDeg <= 10.0)) return 0;

  double t2 = t;
  // Refines within a minute on each side of the coarse minimum, with a finer tolerance; transits
  // are refined again within ten seconds.
  angle = MinimiseStage(t - kMinute, t, t + kMinute, 3.472222222222222e-12, &t2);
  t = t2;
  if (transitMode) {
    constexpr double kTenSeconds = 10.0 / 86400.0;
    angle = MinimiseStage(t - kTenSeconds, t, t + kTenSeconds, 1.1574074074074073e-13, &t2);
    t = t2;
  }
  if (refused()) {
    if (timeOut) *timeOut = t;
    if (angleOut) *angleOut = angle * kRadToDeg;
    return 0;
  }
  const double degrees = angle * kRadToDeg;
  if (timeOut) *timeOut = t;
  if (angleOut) *angleOut = degrees;
  // An event counts within 1 degree for a transit and within 1.5 degrees for a flare.
  return degrees <= (transitMode ? 1.0 : 1.5) ? 1 : 0;
}
