#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "astro/observer.h"
#include "catalog/records.h"
#include "sat_fixtures.h"
#include "satellite/flare.h"
#include "satellite/satpos.h"
#include "satellite/services.h"
#include "satellite/sgp.h"
#include "tests/support/angles.h"

namespace {

using testangles::kDeg;

// What the satellite core says. The program shows it in the alert box; these
// tests record it instead, installing the entry for their own duration.
std::vector<std::string> said;
struct RecordSaid {
  RecordSaid() {
    said.clear();
    satelliteServices.sayNotAvailable = [](const char* name, const char* reason) {
      said.push_back(std::string(name) + "\n" + reason);
    };
  }
  ~RecordSaid() { ResetSatelliteServices(); }
};

// A stand-in ephemeris: returns a fixed place and records how it was asked.
struct PlaceLog {
  int calls = 0;
  int body = -1;
  Site site;
  Instant instant;
  double raHours = 0, decDeg = 0;
} placeLog;

void LoggingPlace(int body, const Site& site, const Instant& instant, double* raHours, double* decDeg) {
  ++placeLog.calls;
  placeLog.body = body;
  placeLog.site = site;
  placeLog.instant = instant;
  *raHours = placeLog.raHours;
  *decDeg = placeLog.decDeg;
}

class Flare : public ::testing::Test {
 protected:
  void SetUp() override {
    site.latitudeDeg = 40.0;
    site.longitudeWestDeg = 75.0;
    site.heightM = 100;
    site.zoneMinutes = -240;
    SetFlareObserver(site, Options{});
    ConvertTLELinesToElements(satfix::kLine1_ISS, satfix::kLine2_ISS, &el);
    satelliteElements = &el;
    placeLog = PlaceLog{};
    SetSatBodyPlaceSource(LoggingPlace);
    flareMode = transitMode = transitBody = 0;
    flareTargetRa = flareTargetDec = 0.0;
  }
  void TearDown() override {
    SetSatBodyPlaceSource(nullptr);
    satelliteElements = nullptr;
    flareMode = transitMode = transitBody = 0;
    flareTargetRa = flareTargetDec = 0.0;
  }
  Site site;
  SatElements el{};
};

TEST_F(Flare, TargetBodyAndCache) {
  struct Case {
    int flare, body, expected;
  };
  // The flare list always looks at the Sun; transits at the Moon (0) or Sun (1).
  for (const Case& c : {Case{1, 0, 0}, Case{1, 1, 0}, Case{0, 0, 1}, Case{0, 1, 0}}) {
    SCOPED_TRACE(c.flare * 10 + c.body);
    flareMode = c.flare;
    transitBody = c.body;
    flareTargetRa = flareTargetDec = 0.0;
    placeLog = PlaceLog{};
    placeLog.raHours = 6.0;
    placeLog.decDeg = 23.0;
    ComputeFlare(el.epochJd);
    EXPECT_EQ(placeLog.body, c.expected);
    EXPECT_NEAR(flareTargetRa, 90.0 * kDeg, 1e-12);
    EXPECT_NEAR(flareTargetDec, 23.0 * kDeg, 1e-12);
    // A full cache is used as it stands.
    ComputeFlare(el.epochJd + 0.001);
    EXPECT_EQ(placeLog.calls, 1);
    EXPECT_DOUBLE_EQ(el.posJd, el.epochJd + 0.001);
  }
}

TEST_F(Flare, BodyIsAskedForTheWholeSecondFromTheObserver) {
  // The epoch is 12:25:40.104 UT.
  ComputeFlare(el.epochJd);
  EXPECT_NEAR((placeLog.instant.jdUT - el.epochJd) * 86400.0, -0.104, 1e-3);
  EXPECT_NEAR(placeLog.instant.deltaT, 65.9, 0.5);  // 2008, from the table
  EXPECT_EQ(placeLog.site.latitudeDeg, 40.0);
  EXPECT_EQ(placeLog.site.heightM, 100.0);
  EXPECT_NEAR(observerGeodetic.altitude, 0.1, 1e-12);
}

TEST_F(Flare, TransitDistanceIsTheSeparationFromTheBody) {
  // Place the body where the satellite shows at an instant: distance 0 there,
  // the body's offset in declination a little later along the track.
  const double jd = el.epochJd + 0.05;
  ComputeFlare(jd);  // leaves the satellite's topocentric place in satLookAngles
  const double raSat = satLookAngles.x, decSat = satLookAngles.y;
  flareTargetRa = raSat;
  flareTargetDec = decSat;
  EXPECT_NEAR(ComputeFlare(jd), 0.0, 1e-7);
  flareTargetDec = decSat + 2.0 * kDeg;
  EXPECT_NEAR(ComputeFlare(jd), 2.0 * kDeg, 1e-9);
}

// Reflects the look direction in a panel whose normal points 40 degrees below
// the along-track direction, turned about the local vertical by the azimuth.
SatVector Reflect(const SatVector& pos, const SatVector& vel, const SatVector& look,
                  double azimuthDeg) {
  auto unit = [](SatVector v) {
    double m = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return SatVector{v.x / m, v.y / m, v.z / m, 1};
  };
  auto cross = [](const SatVector& a, const SatVector& b) {
    return SatVector{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0};
  };
  const SatVector along = unit(vel);
  const SatVector normal = unit(cross(pos, vel));
  const SatVector up = unit(cross(along, normal));
  const double t = -40 * kDeg, p = azimuthDeg * kDeg;
  SatVector m{std::cos(t) * std::cos(p) * along.x - std::cos(t) * std::sin(p) * normal.x +
                  std::sin(t) * up.x,
              std::cos(t) * std::cos(p) * along.y - std::cos(t) * std::sin(p) * normal.y +
                  std::sin(t) * up.y,
              std::cos(t) * std::cos(p) * along.z - std::cos(t) * std::sin(p) * normal.z +
                  std::sin(t) * up.z,
              0};
  const double d = look.x * m.x + look.y * m.y + look.z * m.z;
  return SatVector{look.x - 2 * d * m.x, look.y - 2 * d * m.y, look.z - 2 * d * m.z, 1};
}

TEST_F(Flare, MirrorAngleIsTheSunsDistanceFromTheReflectedSightLine) {
  SatVector pos, vel;
  PropagateSGP4(30.0, &pos, &vel, &el);
  ConvertSatState(&pos, &vel);
  SatVector look{0.3, -0.5, 0.0, 0};
  look.z = std::sqrt(1 - look.x * look.x - look.y * look.y);

  for (double az : {0.0, 120.0, -120.0}) {
    SCOPED_TRACE(az);
    const SatVector r = Reflect(pos, vel, look, az);
    const double ra = std::atan2(r.y, r.x), dec = std::asin(r.z);
    EXPECT_NEAR(MirrorFlareAngle(&pos, &vel, &look, ra, dec, -40.0, az), 0.0, 1e-7);
    EXPECT_NEAR(MirrorFlareAngle(&pos, &vel, &look, ra, dec - 3 * kDeg, -40.0, az),
                3 * kDeg, 1e-9);
    // The best of the three panels is never worse than this one.
    EXPECT_LE(BestMirrorFlareAngle(&pos, &vel, &look, ra, dec - 3 * kDeg), 3 * kDeg + 1e-9);
  }
  // With the Sun on the reflection of the +120 panel that panel wins.
  const SatVector r = Reflect(pos, vel, look, 120.0);
  EXPECT_NEAR(BestMirrorFlareAngle(&pos, &vel, &look, std::atan2(r.y, r.x), std::asin(r.z)),
              0.0, 1e-7);
}

TEST_F(Flare, ClosestApproachFindsAPlantedTransit) {
  // Put the "Moon" where the satellite stands 3 minutes after the start.
  const double start = el.epochJd + 0.2;
  const double t0 = start + 3.0 / 1440.0;
  ComputeFlare(t0);
  placeLog.raHours = satLookAngles.x / kDeg / 15.0;
  placeLog.decDeg = satLookAngles.y / kDeg;

  transitMode = 1;
  double when = 0, angle = -1;
  EXPECT_EQ(FindClosestApproach(site, Options{}, start, &when, &angle), 1);
  // The topocentric track moves a few degrees a minute: 0.01 degree is well
  // under a second of time.
  EXPECT_NEAR((when - t0) * 86400.0, 0.0, 1.0);
  EXPECT_LT(angle, 0.01);
  EXPECT_EQ(placeLog.calls, 4);  // once for the planting, once per stage

  // A body that the track never comes near: no event, first stage only.
  placeLog.raHours = satLookAngles.x / kDeg / 15.0 + 12.0;
  placeLog.decDeg = -satLookAngles.y / kDeg;
  placeLog.calls = 0;
  EXPECT_EQ(FindClosestApproach(site, Options{}, start, &when, &angle), 0);
  EXPECT_GT(angle, 10.0);
  EXPECT_EQ(placeLog.calls, 1);
}

TEST_F(Flare, NothingWithoutAnEphemeris) {
  SetSatBodyPlaceSource(nullptr);
  EXPECT_TRUE(std::isnan(ComputeFlare(el.epochJd)));
  double when = -1;
  EXPECT_EQ(FindClosestApproach(site, Options{}, el.epochJd, &when, nullptr), 0);
  EXPECT_EQ(when, -1);
}

// A satellite that has decayed has no event: the search gives 0 and says so
// once per satellite.
TEST_F(Flare, SatelliteWithoutPositionIsSkippedAndSaidOnce) {
  RecordSaid record;
  ForgetSatelliteReports();
  SatelliteRecord rec =
      satfix::MakeRecord("COSMOS 2421 DEB", satfix::kLine1_28872, satfix::kLine2_28872);
  currentSatellite = &rec;
  ConvertTLEToElements(&rec, &el);
  const double start = el.epochJd + 56.0 / 1440.0;  // decayed at 55 minutes
  for (int search = 0; search < 2; ++search) {
    double when = 0, angle = 0;
    EXPECT_EQ(FindClosestApproach(site, Options{}, start, &when, &angle), 0);
  }
  EXPECT_TRUE(std::isnan(ComputeFlare(el.epochJd + 60.0 / 1440.0)));
  EXPECT_EQ(el.posStatus, kSatDecayed);

  SatelliteRecord copy =
      satfix::MakeRecord("COSMOS COPY", satfix::kLine1_28872, satfix::kLine2_28872);
  currentSatellite = &copy;
  EXPECT_EQ(FindClosestApproach(site, Options{}, start, nullptr, nullptr), 0);
  currentSatellite = nullptr;

  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0],
            "COSMOS 2421 DEB\ndecayed below the Earth's surface, not computed");
  EXPECT_EQ(said[1], "COSMOS COPY\ndecayed below the Earth's surface, not computed");
}

}  // namespace
