// The ephemeris table: the meteor showers' rows and activity, the dates of
// the rows, the rise, transit and set of each row and the position mode.
#include "assist/ephemeris.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <vector>

#include "state/globals.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "astro/altaz.h"
#include "astro/sidereal.h"
#include "catalog/tables.h"

namespace {

class EphemerisTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // Lyon: 45 45' N, 4 51' E (west positive -4.85), one hour east of UT.
    currentLocation.latitude = 45.75f;
    currentLocation.longitude = -4.85f;
    currentLocation.gmtOffset = 60;
    currentLocation.height = 170;
    ephemerisStepIndex = 3;
  }
  static std::vector<EphemerisRow> Rows(int catalog, int index, EphemerisStart start, int step, int maxRows = 12) {
    ephemerisCatalog = catalog;
    ephemerisIndex = index;
    ephemerisStart = start;
    ephemerisStepIndex = step;
    std::vector<EphemerisRow> rows;
    EXPECT_TRUE(BuildEphemerisRows(start, ProgramOptions(), maxRows, 0, &rows, nullptr, nullptr));
    return rows;
  }
  static std::vector<std::pair<int, int>> Dates(const std::vector<EphemerisRow>& rows) {
    std::vector<std::pair<int, int>> out;
    for (const EphemerisRow& r : rows) out.emplace_back(r.day, r.month);
    return out;
  }
};

TEST(MeteorShowerTable, ClassesAndPeaksOfTheSeventyRows) {
  std::set<int> class1, class3, noPeak;
  for (int row = 0; row < kMeteorShowerCount; ++row) {
    const MeteorShowerEntry& m = meteorShowerTable[row];
    SCOPED_TRACE(m.name);
    if (m.activityClass == 1) class1.insert(row);
    if (m.activityClass == 3) class3.insert(row);
    if (m.peakDay == 0) noPeak.insert(row);
    EXPECT_GE(m.activityClass, 1);
    EXPECT_LE(m.activityClass, 4);
    EXPECT_EQ(m.zhr == 0, m.activityClass == 3);
    EXPECT_EQ(std::strlen(m.code), 3u);
    // The peak, when there is one, lies in the activity period.
    if (m.peakDay != 0) {
      EXPECT_TRUE(MeteorShowerActiveOn(row, m.peakMonth, m.peakDay));
    }
  }
  EXPECT_EQ(class1, (std::set<int>{0, 16, 21, 36, 40, 54, 67, 69}));
  EXPECT_EQ(class3, (std::set<int>{17, 28, 32, 51, 60, 61, 63}));
  EXPECT_EQ(noPeak, (std::set<int>{10, 13, 15}));
  EXPECT_STREQ(meteorShowerTable[67].name, "Geminids");
  EXPECT_STREQ(meteorShowerTable[68].code, "COM");
}

TEST_F(EphemerisTable, ShowerRowsRunThroughTheActivityPeriodOnly) {
  struct Case {
    const char* what;
    int row;
    EphemerisStart start;
    int step;
    std::vector<std::pair<int, int>> dates;
  };
  const Case cases[] = {
      {"Geminids from their peak, one day a row", 67, {2024, 12, 14, 22, 0, 0}, 0,
       {{14, 12}, {15, 12}, {16, 12}, {17, 12}}},
      {"Coma Berenicids across the new year, seven days a row", 68, {2024, 12, 20, 22, 0, 0}, 3,
       {{20, 12}, {27, 12}, {3, 1}, {10, 1}, {17, 1}}},
      {"a start after the activity shows its first row only", 67, {2024, 12, 20, 22, 0, 0}, 0, {{20, 12}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<EphemerisRow> rows = Rows(kCatMeteor, c.row, c.start, c.step);
    EXPECT_EQ(Dates(rows), c.dates);
  }
  // The table is worked out for its start: the program's moment is not touched.
  EXPECT_EQ(curYear, 2000);
  EXPECT_EQ(curMonth, 1);
}

TEST_F(EphemerisTable, NinetyDayStepsCrossYearEnds) {
  const std::vector<EphemerisRow> rows = Rows(kCatPlanet, 5, {2024, 11, 1, 21, 0, 0}, 8, 6);
  ASSERT_EQ(rows.size(), 6u);
  // 1 Nov 2024, then every 90 days: 30 Jan 2025, 30 Apr, 29 Jul, 27 Oct, 25 Jan 2026.
  const int want[6][3] = {{2024, 11, 1}, {2025, 1, 30}, {2025, 4, 30}, {2025, 7, 29}, {2025, 10, 27}, {2026, 1, 25}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(rows[i].year, want[i][0]) << i;
    EXPECT_EQ(rows[i].month, want[i][1]) << i;
    EXPECT_EQ(rows[i].day, want[i][2]) << i;
  }
}

TEST_F(EphemerisTable, PlanetRowsArePlacedAnewEachDate) {
  // Mars over twelve weeks: its place, magnitude and rise change from row to row.
  const std::vector<EphemerisRow> rows = Rows(kCatPlanet, 4, {2024, 3, 5, 21, 30, 0}, 5, 12);
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_GT(std::fabs(rows[11].ra - rows[0].ra), 1.0);
  EXPECT_NE(rows[11].magnitude, rows[0].magnitude);
  for (const EphemerisRow& r : rows) {
    EXPECT_GE(r.rise, 0.0);
    EXPECT_LE(r.rise, 24.0);
    EXPECT_GE(r.set, 0.0);
    EXPECT_LE(r.set, 24.0);
    // The transit of each row is the moment its own place crosses the meridian.
    const int h = static_cast<int>(r.transit);
    const int m = static_cast<int>((r.transit - h) * 60.0);
    const double lst = LocalSiderealTime(r.year, r.month, r.day, h, m, 0, -4.85, 60);
    double ha = lst - r.ra;
    while (ha > 12) ha -= 24;
    while (ha < -12) ha += 24;
    EXPECT_NEAR(ha, 0.0, 0.1) << r.day << "/" << r.month;
    // Its altitude at transit is 90 - |latitude - declination|.
    EXPECT_NEAR(r.transitAltitude, 90.0 - std::fabs(45.75 - r.dec), 0.5);
  }
}

// A fixed place turns with the sidereal day, four minutes shorter than the
// solar one: the Geminids' radiant (7.47 h, +33, taken as J2000 like a star)
// rises, transits and sets within half a minute of PyEphem
// (../solarsysui/data/planet_riseset_reference.py) from Lyon at 170 m.
TEST_F(EphemerisTable, AFixedPlaceRisesTransitsAndSetsAsPyEphemHasIt) {
  struct Case {
    int year, month, day;
    double rise, transit, set;
  };
  const Case cases[] = {
#include "data/star_riseset_reference.inc"
  };
  const std::vector<EphemerisRow> rows = Rows(kCatMeteor, 67, {2024, 12, 14, 22, 0, 0}, 0);
  ASSERT_EQ(rows.size(), std::size(cases));
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].day);
    EXPECT_EQ(rows[i].day, cases[i].day);
    EXPECT_NEAR(rows[i].rise, cases[i].rise, 0.5 / 60);
    EXPECT_NEAR(rows[i].transit, cases[i].transit, 0.5 / 60);
    EXPECT_NEAR(rows[i].set, cases[i].set, 0.5 / 60);
  }
}

TEST_F(EphemerisTable, PositionOfAShowerIsItsRadiantAtTheStartTime) {
  // The Perseids' radiant (3.07 h, +58) on the night of their peak at 23:00.
  ephemerisMode = ephemerisPosition;
  const std::vector<EphemerisRow> rows = Rows(kCatMeteor, 40, {2024, 8, 12, 23, 0, 0}, 0);
  ephemerisMode = ephemerisRiseSet;
  ASSERT_EQ(rows.size(), 12u);  // active until 24 August
  for (const EphemerisRow& r : rows) {
    EXPECT_NEAR(r.ra, 3.07, 1e-4);
    EXPECT_NEAR(r.dec, 58.0, 1e-4);
    const double lst = LocalSiderealTime(r.year, r.month, r.day, 23, 0, 0, -4.85, 60);
    EXPECT_NEAR(r.altitude, AltitudeFromEQ(lst, 3.07, 58.0, 45.75), 1e-6);
    EXPECT_NEAR(r.azimuth, AzimuthFromEQ(lst, 3.07, 58.0, 45.75), 1e-6);
  }
  // A day later the radiant stands four minutes further on, higher in the east.
  EXPECT_GE(rows[0].constellation, 0);
  EXPECT_GT(rows[1].altitude, rows[0].altitude);
}

TEST_F(EphemerisTable, AnEntryThatDoesNotResolveGivesNoTable) {
  ephemerisCatalog = kCatMeteor;
  ephemerisIndex = kMeteorShowerCount;
  std::vector<EphemerisRow> rows(3);
  EXPECT_FALSE(BuildEphemerisRows(ephemerisStart, ProgramOptions(), 12, 0, &rows, nullptr, nullptr));
  EXPECT_TRUE(rows.empty());
}

}  // namespace
