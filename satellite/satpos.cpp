#include "satellite/satpos.h"

#include <cmath>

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
// Element sets younger than this are propagated with SGP, older ones with SGP4.
constexpr double kSgpAgeDays = 5.0;

void FillLookFields(SatElements* el) {
  el->elevDeg = satLookAngles.y * kRadToDeg;
  el->azDeg = std::fmod(satLookAngles.x * kRadToDeg + 360.0, 360.0);
  el->rangeKm = satLookAngles.z;
  el->rangeRateKms = satLookAngles.magnitude;
}

void FillGroundFields(SatElements* el) {
  el->latDeg = satGroundPoint.latitude * kRadToDeg;
  el->lonDeg = satGroundPoint.longitude * kRadToDeg;
  el->altKm = satGroundPoint.altitude;
}

}  // namespace

void SetObserverFromSite(const Site& site, double altitudeKm) {
  observerGeodetic.latitude = site.latitudeDeg * kLocDegToRad;
  observerGeodetic.longitude = -site.longitudeWestDeg * kLocDegToRad;
  observerGeodetic.altitude = altitudeKm;
}

void ComputeSatellitePosition(const Site& site, const Instant& instant, SatElements* el) {
  const double jd = instant.jdUT;
  if (currentSatellite != nullptr) ConvertTLEToElements(currentSatellite, el);

  const double age = jd - el->epochJd;
  const double tsince = age * 1440.0;
  if (std::fabs(age) < kSgpAgeDays)
    PropagateSGP(tsince, &satPosition, &satVelocity, el);
  else
    PropagateSGP4(tsince, &satPosition, &satVelocity, el);
  el->posJd = jd;
  ConvertSatState(&satPosition, &satVelocity);

  SatLatLonAlt(jd, &satPosition, &satGroundPoint);
  FillGroundFields(el);

  SetObserverFromSite(site, 0.0);
  LookAngles(jd, &satPosition, &satVelocity, &observerGeodetic, &satLookAngles);
  FillLookFields(el);

  SatRaDec(jd, &satPosition, &satVelocity, &observerGeodetic, &satLookAngles);
  el->raHours = satLookAngles.x * 3.819718634205488;
  el->decDeg = satLookAngles.y * kRadToDeg;
}

void ComputeSatelliteLook(double jd, const Site& site, SatElements* el) {
  PropagateSGP((jd - el->epochJd) * 1440.0, &satPosition, &satVelocity, el);
  el->posJd = jd;
  ConvertSatState(&satPosition, &satVelocity);
  SetObserverFromSite(site, site.heightM / 1000.0);
  LookAngles(jd, &satPosition, &satVelocity, &observerGeodetic, &satLookAngles);
  FillLookFields(el);
}

void ComputeSatelliteGroundPoint(double jd, SatElements* el) {
  PropagateSGP((jd - el->epochJd) * 1440.0, &satPosition, &satVelocity, el);
  el->posJd = jd;
  ConvertSatState(&satPosition, &satVelocity);
  SatLatLonAlt(jd, &satPosition, &satGroundPoint);
  FillGroundFields(el);
}

int IsSatelliteEclipsed(double jd, const Site& site, SatElements* el) {
  PropagateSGP4((jd - el->epochJd) * 1440.0, &satPosition, &satVelocity, el);
  el->posJd = jd;
  ConvertSatState(&satPosition, &satVelocity);
  SatVector sun;
  SunPosition(jd, &sun);
  SetObserverFromSite(site, site.heightM / 1000.0);
  return SatEclipsed(&satPosition, &sun, nullptr);
}
