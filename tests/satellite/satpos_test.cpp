#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "astro/observer.h"
#include "catalog/records.h"
#include "sat_fixtures.h"
#include "satellite/satpos.h"
#include "satellite/services.h"
#include "satellite/sgp.h"
#include "tests/support/csv.h"
#include "tests/support/angles.h"

namespace {

using testangles::kDeg;

// What the satellite core says. The program shows it in the alert box; these
// tests record it instead, installing the entry for their own duration.
std::vector<std::string> saidOfSat;
struct RecordSatSaid {
  RecordSatSaid() {
    saidOfSat.clear();
    satelliteServices.sayNotAvailable = [](const char* name, const char* reason) {
      saidOfSat.push_back(std::string(name) + "\n" + reason);
    };
  }
  ~RecordSatSaid() { ResetSatelliteServices(); }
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

// Every path (the full position, the look-angle and ground-point steps of the
// searches, the shadow test) computes with SGP4 at every age: against an
// independent SGP4 (python3-sgp4, data/sgp4_ages.csv) for the high-drag sets
// of the verification set and two ordinary ones, from the epoch to 12 days.
TEST_F(SatPosition, EveryPathIsSgp4AtEveryAge) {
  bool found = false;
  const auto rows = ReadCsv(std::string(NOCT_TEST_DIR) + "/data/sgp4_ages.csv", &found);
  ASSERT_TRUE(found);
  currentSatellite = nullptr;
  std::map<std::string, SatElements> sets;
  int states = 0, refusals = 0;
  for (const auto& row : rows) {
    ASSERT_GE(row.size(), 2u);
    SCOPED_TRACE(row[1]);
    if (row[0] == "elements") {
      ConvertTLELinesToElements(row[2].c_str(), row[3].c_str(), &sets[row[1]]);
      continue;
    }
    ASSERT_TRUE(sets.count(row[1]));
    el = sets[row[1]];
    const double minutes = std::strtod(row[2].c_str(), nullptr);
    SCOPED_TRACE(minutes);
    const double jd = el.epochJd + minutes / 1440.0;
    const bool expectOk = row[0] == "state";
    for (int path = 0; path < 4; ++path) {
      SCOPED_TRACE(path);
      satPosition = SatVector{};
      SatStatus status = kSatOk;
      switch (path) {
        case 0: status = ComputeSatellitePosition(site, InstantFromJD(jd, Options{}), &el); break;
        case 1: status = ComputeSatelliteLook(jd, site, &el); break;
        case 2: status = ComputeSatelliteGroundPoint(jd, &el); break;
        case 3: IsSatelliteEclipsed(jd, site, &el); status = el.posStatus; break;
      }
      ASSERT_EQ(status == kSatOk, expectOk);
      if (!expectOk) continue;
      const double dx = satPosition.x - std::strtod(row[3].c_str(), nullptr);
      const double dy = satPosition.y - std::strtod(row[4].c_str(), nullptr);
      const double dz = satPosition.z - std::strtod(row[5].c_str(), nullptr);
      EXPECT_LT(std::sqrt(dx * dx + dy * dy + dz * dz), 1.0);
    }
    ++(expectOk ? states : refusals);
  }
  EXPECT_EQ(states, 385);
  EXPECT_EQ(refusals, 3);
}

// A geostationary satellite (28626 of the verification set) stays where it
// is in the sky of a site that sees it: over 24 hours its azimuth and
// elevation move by less than a degree, its sub-satellite point by less than
// half a degree.
TEST_F(SatPosition, GeostationarySatelliteStaysInItsPlaceForADay) {
  ConvertTLELinesToElements(
      "1 28626U 05008A   06176.46683397 -.00000205  00000-0  10000-3 0  2190",
      "2 28626   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  4891", &el);
  ASSERT_EQ(el.deepSpace, 1);
  ASSERT_EQ(ComputeSatelliteGroundPoint(el.epochJd, &el), kSatOk);
  EXPECT_NEAR(el.altKm, 35786.0, 100.0);
  const double lonWest = el.lonDeg;
  site.latitudeDeg = 40.0;
  site.longitudeWestDeg = lonWest + 15.0;
  double minAz = 360, maxAz = 0, minEl = 90, maxEl = -90;
  for (int hour = 0; hour <= 24; ++hour) {
    const double jd = el.epochJd + 1.0 + hour / 24.0;
    ASSERT_EQ(ComputeSatelliteGroundPoint(jd, &el), kSatOk);
    EXPECT_NEAR(el.lonDeg, lonWest, 0.5);
    EXPECT_NEAR(el.latDeg, 0.0, 0.5);
    ASSERT_EQ(ComputeSatelliteLook(jd, site, &el), kSatOk);
    minAz = std::min(minAz, el.azDeg), maxAz = std::max(maxAz, el.azDeg);
    minEl = std::min(minEl, el.elevDeg), maxEl = std::max(maxEl, el.elevDeg);
  }
  EXPECT_GT(minEl, 20.0);
  EXPECT_LT(maxAz - minAz, 1.0);
  EXPECT_LT(maxEl - minEl, 1.0);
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
  RecordSatSaid record;
  ForgetSatelliteReports();
  SatelliteRecord decayed =
      satfix::MakeRecord("COSMOS 2421 DEB   ", satfix::kLine1_28872, satfix::kLine2_28872);
  currentSatellite = &decayed;
  const char* kSaid = "COSMOS 2421 DEB\ndecayed below the Earth's surface, not computed";

  // The epoch is 00:28:58 UT on 29 November 2005; the set decays at 55 minutes.
  EXPECT_EQ(Position(2005, 11, 29, 1, 30, 0), kSatDecayed);
  EXPECT_EQ(el.posStatus, kSatDecayed);
  for (double field : {el.latDeg, el.lonDeg, el.altKm, el.elevDeg, el.azDeg, el.rangeKm,
                       el.rangeRateKms, el.raHours, el.decDeg})
    EXPECT_TRUE(std::isnan(field));
  ASSERT_EQ(saidOfSat.size(), 1u);
  EXPECT_EQ(saidOfSat[0], kSaid);

  // The next tick and the search steps say nothing more.
  const double later = el.posJd + 1.0 / 1440.0;
  EXPECT_EQ(Position(2005, 11, 29, 1, 30, 1), kSatDecayed);
  EXPECT_EQ(ComputeSatelliteLook(later, site, &el), kSatDecayed);
  EXPECT_TRUE(std::isnan(el.elevDeg));
  EXPECT_EQ(ComputeSatelliteGroundPoint(later, &el), kSatDecayed);
  EXPECT_TRUE(std::isnan(el.latDeg));
  EXPECT_EQ(IsSatelliteEclipsed(later, site, &el), 0);
  EXPECT_EQ(el.posStatus, kSatDecayed);
  EXPECT_EQ(saidOfSat.size(), 1u);

  // Another satellite is said too; a new computation says the first one again.
  SatelliteRecord other =
      satfix::MakeRecord("COSMOS COPY", satfix::kLine1_28872, satfix::kLine2_28872);
  currentSatellite = &other;
  Position(2005, 11, 29, 1, 30, 2);
  ForgetSatelliteReports();
  currentSatellite = &decayed;
  Position(2005, 11, 29, 1, 30, 3);
  ASSERT_EQ(saidOfSat.size(), 3u);
  EXPECT_EQ(saidOfSat[1], "COSMOS COPY\ndecayed below the Earth's surface, not computed");
  EXPECT_EQ(saidOfSat[2], saidOfSat[0]);

  // A satellite with a position is back to normal.
  currentSatellite = satfix::NoonEpochRecord();
  EXPECT_EQ(Position(2008, 9, 20, 12, 0, 0), kSatOk);
  EXPECT_EQ(el.posStatus, kSatOk);
  EXPECT_TRUE(std::isfinite(el.latDeg) && std::isfinite(el.raHours));
  EXPECT_EQ(saidOfSat.size(), 3u);
}

}  // namespace
