#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>
#include <cstring>

#include "astro/observer.h"
#include "catalog/records.h"
#include "sat_fixtures.h"
#include "satellite/satpos.h"
#include "satellite/services.h"
#include "satellite/sgp.h"

namespace {

constexpr double kDeg = M_PI / 180.0;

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

class SatPosition : public ::testing::Test {
 protected:
  void SetUp() override {
    site.latitudeDeg = 48.85;
    site.longitudeWestDeg = -2.35;  // Paris, west positive
    site.heightM = 35;
    site.zoneMinutes = 0;
    currentSatellite = satfix::NoonEpochRecord();
  }
  void TearDown() override { currentSatellite = nullptr; }
  // A local date and time at the site.
  SatStatus Position(int year, int month, int day, int hour, int minute, int second = 0) {
    return ComputeSatellitePosition(site, LocalInstant(site, year, month, day, hour, minute, second, Options{}),
                                    &el);
  }
  Site site;
  SatElements el{};
};

TEST_F(SatPosition, PropagatorFollowsTheAgeOfTheElements) {
  struct Case {
    int day, hour, minute;
    bool sgp4;
  };
  // Exactly five days from the epoch goes to SGP4; 4.9 days either way stays SGP.
  const Case cases[] = {{25, 12, 0, true}, {15, 12, 0, true}, {25, 9, 36, false},
                        {15, 14, 24, false}, {20, 12, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day * 100 + c.hour);
    Position(2008, 9, c.day, c.hour, c.minute, 0);
    SatVector p, v;
    const double tsince = (el.posJd - el.epochJd) * 1440.0;
    (c.sgp4 ? PropagateSGP4 : PropagateSGP)(tsince, &p, &v, &el);
    ConvertSatState(&p, &v);
    EXPECT_DOUBLE_EQ(satPosition.x, p.x);
    EXPECT_DOUBLE_EQ(satVelocity.z, v.z);
  }
}

TEST_F(SatPosition, LocalTimeAndConsistentPlaces) {
  site.zoneMinutes = 120;
  Position(2008, 9, 20, 14, 0, 0);
  EXPECT_DOUBLE_EQ(el.posJd, 2454730.0);  // 12:00 UT
  EXPECT_DOUBLE_EQ(el.epochJd, 2454730.0);

  // The station flew about 350 km up in 2008.
  EXPECT_GT(el.altKm, 330.0);
  EXPECT_LT(el.altKm, 380.0);
  EXPECT_LE(std::fabs(el.latDeg), 51.7);
  EXPECT_GE(el.azDeg, 0.0);
  EXPECT_LT(el.azDeg, 360.0);
  EXPECT_NEAR(observerGeodetic.longitude, 2.35 * kDeg, 1e-7);  // east positive inside
  EXPECT_DOUBLE_EQ(observerGeodetic.altitude, 0.0);

  // The topocentric right ascension and declination, turned back with the
  // observer's sidereal angle, give the same elevation and azimuth.
  const double h = observerGeodetic.theta - el.raHours * 15.0 * kDeg;
  const double phi = observerGeodetic.latitude, dec = el.decDeg * kDeg;
  const double sinAlt = std::sin(phi) * std::sin(dec) + std::cos(phi) * std::cos(dec) * std::cos(h);
  EXPECT_NEAR(std::asin(sinAlt) / kDeg, el.elevDeg, 1e-8);
  const double az = std::atan2(-std::cos(dec) * std::sin(h),
                               std::sin(dec) * std::cos(phi) -
                                   std::cos(dec) * std::sin(phi) * std::cos(h));
  EXPECT_NEAR(std::fmod(az / kDeg + 360.0, 360.0), el.azDeg, 1e-7);

  // Range: between the height and the horizon distance of a 350 km orbit.
  EXPECT_GT(el.rangeKm, 330.0);
  EXPECT_LT(el.rangeKm, 12800.0 + 6378.0);
}

TEST_F(SatPosition, LookStepLeavesGroundAndSkyPlaceAlone) {
  Position(2008, 9, 20, 12, 0, 0);
  const SatElements before = el;
  const double jd = el.epochJd + 0.01;
  ComputeSatelliteLook(jd, site, &el);
  EXPECT_DOUBLE_EQ(el.posJd, jd);
  EXPECT_DOUBLE_EQ(el.latDeg, before.latDeg);
  EXPECT_DOUBLE_EQ(el.lonDeg, before.lonDeg);
  EXPECT_DOUBLE_EQ(el.altKm, before.altKm);
  EXPECT_DOUBLE_EQ(el.raHours, before.raHours);
  EXPECT_DOUBLE_EQ(el.decDeg, before.decDeg);
  EXPECT_NE(el.elevDeg, before.elevDeg);
  EXPECT_DOUBLE_EQ(observerGeodetic.altitude, 0.035);  // the site's height here

  ComputeSatelliteGroundPoint(jd, &el);
  EXPECT_NE(el.latDeg, before.latDeg);
  EXPECT_DOUBLE_EQ(el.raHours, before.raHours);
}

TEST_F(SatPosition, ShadowOverOneOrbit) {
  Position(2008, 9, 20, 12, 0, 0);
  // In September the station's orbit crosses the Earth's shadow for roughly
  // a third of each 92-minute revolution.
  int shadowed = 0;
  for (int minute = 0; minute < 92; ++minute)
    shadowed += IsSatelliteEclipsed(el.epochJd + minute / 1440.0, site, &el);
  EXPECT_GT(shadowed, 25);
  EXPECT_LT(shadowed, 40);
}

// A satellite without a position: the reason comes back and stays in
// posStatus, the fields hold NaN instead of a place, and the user is told
// once per satellite until a new computation starts; search steps only
// return the reason.
TEST_F(SatPosition, NoPositionIsRefusedAndSaidOnce) {
  RecordSaid record;
  ForgetSatelliteReports();
  SatelliteRecord molniya =
      satfix::MakeRecord("MOLNIYA 2-14      ", satfix::kLine1_08195, satfix::kLine2_08195);
  currentSatellite = &molniya;

  EXPECT_EQ(Position(2006, 6, 26, 0, 0, 0), kSatDeepSpace);
  EXPECT_EQ(el.posStatus, kSatDeepSpace);
  for (double field : {el.latDeg, el.lonDeg, el.altKm, el.elevDeg, el.azDeg, el.rangeKm,
                       el.rangeRateKms, el.raHours, el.decDeg})
    EXPECT_TRUE(std::isnan(field));
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "MOLNIYA 2-14\ndeep-space orbit, not computed");

  // The next tick and the search steps say nothing more.
  EXPECT_EQ(Position(2006, 6, 26, 0, 0, 1), kSatDeepSpace);
  EXPECT_EQ(ComputeSatelliteLook(el.epochJd, site, &el), kSatDeepSpace);
  EXPECT_TRUE(std::isnan(el.elevDeg));
  EXPECT_EQ(ComputeSatelliteGroundPoint(el.epochJd, &el), kSatDeepSpace);
  EXPECT_TRUE(std::isnan(el.latDeg));
  EXPECT_EQ(IsSatelliteEclipsed(el.epochJd, site, &el), 0);
  EXPECT_EQ(el.posStatus, kSatDeepSpace);
  EXPECT_EQ(said.size(), 1u);

  // Another satellite is said too; a new computation says the first one again.
  SatelliteRecord other =
      satfix::MakeRecord("MOLNIYA COPY", satfix::kLine1_08195, satfix::kLine2_08195);
  currentSatellite = &other;
  Position(2006, 6, 26, 0, 0, 2);
  ForgetSatelliteReports();
  currentSatellite = &molniya;
  Position(2006, 6, 26, 0, 0, 3);
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(said[1], "MOLNIYA COPY\ndeep-space orbit, not computed");
  EXPECT_EQ(said[2], said[0]);

  // A satellite with a position is back to normal.
  currentSatellite = satfix::NoonEpochRecord();
  EXPECT_EQ(Position(2008, 9, 20, 12, 0, 0), kSatOk);
  EXPECT_EQ(el.posStatus, kSatOk);
  EXPECT_TRUE(std::isfinite(el.latDeg) && std::isfinite(el.raHours));
  EXPECT_EQ(said.size(), 3u);
}

}  // namespace
