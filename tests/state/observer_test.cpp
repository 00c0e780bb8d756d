// The program's observer: the site, options and Delta T the program's state
// gives the astronomy layers.
#include "state/moment.h"
#include "state/observer.h"

#include <gtest/gtest.h>

#include "state/globals.h"
#include "state/prefs.h"
#include "astro/deltat.h"

namespace {

class ProgramObserverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLocation_ = currentLocation;
    savedPrefs_ = prefs;
  }
  void TearDown() override {
    currentLocation = savedLocation_;
    prefs = savedPrefs_;
  }

 private:
  CurrentLocationRecord savedLocation_{};
  PrefsBlock savedPrefs_{};
};

TEST_F(ProgramObserverTest, SiteAndOptionsFromTheState) {
  SetLocationLatitude(-33.87f);
  currentLocation.longitude = -151.21f;  // east of Greenwich
  currentLocation.height = 58;
  currentLocation.gmtOffset = 660;
  currentLocation.temperature = 31;
  currentLocation.pressure = 1003;
  currentLocation.humidity = 70;
  currentLocation.siteCondition = 1;
  const Site s = ProgramSite();
  EXPECT_EQ(s.latitudeDeg, static_cast<double>(-33.87f));
  EXPECT_EQ(s.longitudeWestDeg, static_cast<double>(-151.21f));
  EXPECT_EQ(s.heightM, 58.0);
  EXPECT_EQ(s.zoneMinutes, 660);
  EXPECT_EQ(s.temperatureC, 31.0);
  EXPECT_EQ(s.pressureMbar, 1003.0);
  EXPECT_EQ(s.humidityPct, 70.0);
  EXPECT_EQ(s.skyCondition, 1);

  prefs.correctionMode = 3;
  prefs.observerAge = 4;
  prefs.observerExperience = 2;
  prefs.observerVision = 6;
  const Options o = ProgramOptions();
  EXPECT_EQ(o.correctionMode, 3);
  EXPECT_EQ(o.observerAge, 4);
  EXPECT_EQ(o.observerExperience, 2);
  EXPECT_EQ(o.observerVision, 6);
}

TEST_F(ProgramObserverTest, DeltaTOfTheCurrentYearIsTheTablesUntilTheUserSetsOne) {
  SetDefaultPrefs();
  EXPECT_EQ(prefs.deltaTUserYear, 0);
  EXPECT_EQ(ProgramDeltaT(2025, 6, 1), DeltaT(2025, 6, 1));
  EXPECT_GT(ProgramDeltaT(2025, 6, 1), 69.0);  // not the preference's default 66.69 s

  prefs.deltaTUser = 69.4f;
  prefs.deltaTUserYear = 2025;
  EXPECT_EQ(ProgramDeltaT(2025, 6, 1), static_cast<double>(69.4f));
  // Another year never depends on the preferences, nor on the program's moment.
  SetProgramMoment(2024, 6, 1, 12, 0, 0);
  EXPECT_EQ(ProgramDeltaT(2024, 6, 1), DeltaT(2024, 6, 1));
  EXPECT_EQ(ProgramDeltaT(2025, 6, 1), static_cast<double>(69.4f));
  EXPECT_EQ(ProgramInstant(2025, 6, 1, 12, 0, 0).deltaT, static_cast<double>(69.4f));
}

}  // namespace
