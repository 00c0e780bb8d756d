/*
 * Propagates the current element block with SGP4 and hands the results around through module
 * globals. Propagate writes satPosition, satVelocity, posJd and posStatus. The geometry routines
 * then fill satGroundPoint, observerGeodetic and satLookAngles, and the Fill helpers copy those
 * into the block in degrees. A failed propagation writes NaN into the fields that call would fill.
 * Reports of an unavailable position are keyed by satellite name and status in saidReports until
 * ForgetSatelliteReports clears them.
 */
#include "satellite/satpos.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "catalog/records.h"
#include "satellite/services.h"
#include "satellite/sgp.h"

SatVector satPosition;
SatVector satVelocity;
SatGeodetic satGroundPoint;
SatGeodetic observerGeodetic;
SatVector satLookAngles;
SatelliteRecord* currentSatellite = nullptr;
SatElements* satelliteElements = nullptr;

namespace {

constexpr double kRadToDeg = 57.29577951308232;
constexpr double kLocDegToRad = 0.0174532925199433;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The satellites and reasons said since the last ForgetSatelliteReports.
std::vector<std::string> saidReports;
// Past 256 keys, a new key is still said but not stored, so it can be said again on a later call.
constexpr size_t kMaxSaidReports = 256;

void FillLookFields(SatElements* el) {
  el->elevDeg = satLookAngles.y * kRadToDeg;
  el->azDeg = std::fmod(satLookAngles.x * kRadToDeg + 360.0, 360.0);
  el->rangeKm = satLookAngles.z;
  el->rangeRateKms = satLookAngles.magnitude;
}

void ClearLookFields(SatElements* el) {
  el->elevDeg = el->azDeg = el->rangeKm = el->rangeRateKms = kNaN;
}

void FillGroundFields(SatElements* el) {
  el->latDeg = satGroundPoint.latitude * kRadToDeg;
  el->lonDeg = satGroundPoint.longitude * kRadToDeg;
  el->altKm = satGroundPoint.altitude;
}

void ClearGroundFields(SatElements* el) { el->latDeg = el->lonDeg = el->altKm = kNaN; }

// The propagated state in km and km/s, or the reason there is none.
SatStatus Propagate(double jd, SatElements* el) {
  // Minutes since the element epoch. Half a day after the epoch gives 720.
  const double tsince = (jd - el->epochJd) * 1440.0;
  // posJd is set before propagating, so even on failure posStatus belongs to the last instant
  // tried.
  el->posJd = jd;
  el->posStatus = PropagateSGP4(tsince, &satPosition, &satVelocity, el);
  if (el->posStatus == kSatOk) ConvertSatState(&satPosition, &satVelocity);
  return el->posStatus;
}

// The record's name without its trailing blanks, read within its slot.
std::string SatelliteName(const SatelliteRecord* satellite) {
  if (satellite == nullptr) return "Satellite";
  const char* name = satellite->nameLine;
  // Bounded by the slot, since the name need not end inside it. A name that is all blanks falls
  // back to "Satellite".
  size_t n = strnlen(name, sizeof satellite->nameLine);
  while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\r' || name[n - 1] == '\n')) --n;
  return n > 0 ? std::string(name, n) : std::string("Satellite");
}

}  // namespace

void SetObserverFromSite(const Site& site, double altitudeKm) {
  observerGeodetic.latitude = site.latitudeDeg * kLocDegToRad;
  // The site's longitude is west positive, but the observer's must be east positive, hence the
  // minus sign.
  observerGeodetic.longitude = -site.longitudeWestDeg * kLocDegToRad;
  observerGeodetic.altitude = altitudeKm;
}

void ReportSatelliteNotAvailable(const SatelliteRecord* satellite, SatStatus status) {
  if (status == kSatOk) return;
  const std::string name = SatelliteName(satellite);
  // The newline keeps the name and status apart, so "Sat1" with status 2 and "Sat" with status 12
  // do not collide.
  const std::string key = name + '\n' + std::to_string(static_cast<int>(status));
  for (const std::string& said : saidReports)
    if (said == key) return;
  if (saidReports.size() < kMaxSaidReports) saidReports.push_back(key);
  if (satelliteServices.sayNotAvailable) satelliteServices.sayNotAvailable(name.c_str(), SatStatusText(status));
}

void ForgetSatelliteReports() { saidReports.clear(); }

SatStatus ComputeSatellitePosition(const Site& site, const Instant& instant, SatElements* el) {
  const double jd = instant.jdUT;
  // The block is rebuilt from the record on every call. Without a record, el is propagated as it
  // stands.
  if (currentSatellite != nullptr) ConvertTLEToElements(currentSatellite, el);

  if (Propagate(jd, el) != kSatOk) {
    ClearGroundFields(el);
    ClearLookFields(el);
    el->raHours = el->decDeg = kNaN;
    ReportSatelliteNotAvailable(currentSatellite, el->posStatus);
    return el->posStatus;
  }

  SatLatLonAlt(jd, &satPosition, &satGroundPoint);
  FillGroundFields(el);

  // The site is taken at sea level here, unlike ComputeSatelliteLook, which uses its height.
  SetObserverFromSite(site, 0.0);
  LookAngles(jd, &satPosition, &satVelocity, &observerGeodetic, &satLookAngles);
  FillLookFields(el);

  // SatRaDec overwrites x and y of satLookAngles with right ascension and declination, so
  // FillLookFields must run before it.
  SatRaDec(jd, &satPosition, &satVelocity, &observerGeodetic, &satLookAngles);
  // 24 hours over 2 pi radians gives 3.8197 hours per radian.
  el->raHours = satLookAngles.x * 3.819718634205488;
  el->decDeg = satLookAngles.y * kRadToDeg;
  return kSatOk;
}

SatStatus ComputeSatelliteLook(double jd, const Site& site, SatElements* el) {
  if (Propagate(jd, el) != kSatOk) {
    ClearLookFields(el);
    return el->posStatus;
  }
  SetObserverFromSite(site, site.heightM / 1000.0);
  LookAngles(jd, &satPosition, &satVelocity, &observerGeodetic, &satLookAngles);
  FillLookFields(el);
  return kSatOk;
}

SatStatus ComputeSatelliteElevation(double jd, const SatSiteFrame& frame, SatElements* el, double* sine,
                                    double* ratePerDay) {
  if (Propagate(jd, el) != kSatOk) {
    *sine = *ratePerDay = kNaN;
    return el->posStatus;
  }
  SatElevationFromFrame(frame, jd, &satPosition, &satVelocity, sine, ratePerDay);
  return kSatOk;
}

SatStatus ComputeSatelliteGroundPoint(double jd, SatElements* el) {
  if (Propagate(jd, el) != kSatOk) {
    ClearGroundFields(el);
    return el->posStatus;
  }
  SatLatLonAlt(jd, &satPosition, &satGroundPoint);
  FillGroundFields(el);
  return kSatOk;
}

double SunElevationDeg(double jd, const Site& site) {
  SatVector sun;
  SunPosition(jd, &sun);
  // The Sun is given zero velocity: only the elevation is read, so the range rate it yields does
  // not matter.
  const SatVector still{0.0, 0.0, 0.0, 0.0};
  SatGeodetic at{site.latitudeDeg * kLocDegToRad, -site.longitudeWestDeg * kLocDegToRad, site.heightM / 1000.0,
                 0.0};
  SatVector look;
  LookAngles(jd, &sun, &still, &at, &look);
  return look.y * kRadToDeg;
}

int IsPassVisible(double aosJd, double losJd, const Site& site, SatElements* el) {
  constexpr int kMoments = 9;
  for (int i = 0; i < kMoments; ++i) {
    // i = 0 gives aosJd and i = 8 gives losJd. An 8-minute pass is sampled every minute.
    const double jd = aosJd + (losJd - aosJd) * i / (kMoments - 1);
    if (SunElevationDeg(jd, site) >= kDarkSkySunElevationDeg) continue;
    // IsSatelliteEclipsed also gives 0 when propagation fails, so posStatus is checked before a
    // moment counts as sunlit.
    if (!IsSatelliteEclipsed(jd, site, el) && el->posStatus == kSatOk) return 1;
  }
  return 0;
}

int IsSatelliteEclipsed(double jd, const Site& site, SatElements* el) {
  if (Propagate(jd, el) != kSatOk) return 0;
  SatVector sun;
  SunPosition(jd, &sun);
  // The shadow test is geocentric. This only leaves observerGeodetic at the site, as the header
  // promises.
  SetObserverFromSite(site, site.heightM / 1000.0);
  return SatEclipsed(&satPosition, &sun, nullptr);
}
