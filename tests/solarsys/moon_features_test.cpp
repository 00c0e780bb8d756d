// The feature index and its type filter, the terminator search and the
// terminator list's sorts, on a feature database written here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "catalog/database.h"
#include "catalog/records.h"
#include "ephem/moon_seleno.h"
#include "solarsys/moon_features.h"
#include "tests/catalog/catalog_db_fixture.h"

namespace {

constexpr double kDeg = M_PI / 180.0;

MoonFeatureRecord Feature(const char* name, int type, double latNorth, double lon, double diameter) {
  MoonFeatureRecord r;
  r.type = static_cast<int16_t>(type);
  r.latitude = static_cast<float>(-latNorth);
  r.longitude = static_cast<float>(lon);
  r.diameter = static_cast<float>(diameter);
  r.mapX = static_cast<int16_t>((1 + std::sin(lon * kDeg) * std::cos(latNorth * kDeg)) * 480);
  r.mapY = static_cast<int16_t>((1 - std::sin(latNorth * kDeg)) * 480);
  r.radius = 5;
  std::snprintf(r.name, sizeof r.name, "%s", name);
  return r;
}

class MoonFeaturesTest : public CatalogTest {
 protected:
  // Writes the features twice, as the shipped database holds them: in the
  // given order, then by map x.
  void OpenMoon(std::vector<MoonFeatureRecord> features) {
    std::vector<MoonFeatureRecord> all = features;
    std::stable_sort(features.begin(), features.end(),
                     [](const MoonFeatureRecord& a, const MoonFeatureRecord& b) { return a.mapX < b.mapX; });
    all.insert(all.end(), features.begin(), features.end());
    Write("data/noctivane_moon.ppc",
          DbImage(24, DbTypeCode("pl08"), kMoonFeatureRecordSize, static_cast<uint32_t>(all.size()),
                  [&](uint32_t i, uint8_t* p) { MoonFeatureRecordToBytes(all[i], p); }));
    ASSERT_TRUE(DbOpen(&moonDatabasePtr, DbTypeCode("pl08"), kCreatorQRW1, 0, "data\\", "noctivane_moon.ppc"));
  }
  void TearDown() override {
    FreeMoonFeatureIndex();
    FreeMoonFeatureList();
    moonTypeFilter = 0;
    CatalogTest::TearDown();
  }
};

TEST_F(MoonFeaturesTest, TypeFilterGivesEachTypesRunOfTheIndex) {
  // 30 craters and mounts mixed with 22 maria; no catena.
  std::vector<MoonFeatureRecord> f;
  for (int i = 0; i < 52; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%02d", i);
    const int type = i % 2 == 1 && i < 45 ? 12 : (i % 3 == 0 ? 1 : 2);
    f.push_back(Feature(name, type, i - 26, i * 3 - 70, 10 + i));
  }
  OpenMoon(f);
  const int n = NumMoonFeatures();
  ASSERT_EQ(n, 52);
  EXPECT_EQ(BuildMoonFeatureIndex(), 0);
  EXPECT_EQ(BuildMoonFeatureIndex(), 1);  // already there
  EXPECT_EQ(moonIndexFirst, 0);
  EXPECT_EQ(moonIndexCount, n);

  ApplyMoonTypeFilter(4);  // Mare: the highest code takes the last positions
  EXPECT_EQ(moonIndexFirst, n - 22);
  EXPECT_EQ(moonIndexCount, 22);
  MoonFeatureRecord rec;
  ASSERT_EQ(GetIndexedMoonFeature(0, &rec), 1);
  EXPECT_STREQ(rec.name, "F01");  // the mare of the smallest record index
  EXPECT_EQ(GetIndexedMoonFeature(22, &rec), 0);
  // A tapped feature's position is looked up with the filter back at All.
  MoonFeatureRecord mare = rec;
  ApplyMoonTypeFilter(0);
  EXPECT_EQ(FindMoonFeaturePosition(&mare), 1);
  ApplyMoonTypeFilter(4);

  ApplyMoonTypeFilter(1);  // Catena: none
  EXPECT_EQ(moonIndexFirst, -1);
  EXPECT_EQ(moonIndexCount, 0);
  EXPECT_EQ(GetIndexedMoonFeature(0, &rec), 0);

  ApplyMoonTypeFilter(2);  // Crater
  ASSERT_GT(moonIndexCount, 0);
  ASSERT_EQ(GetIndexedMoonFeature(0, &rec), 1);
  EXPECT_EQ(rec.type, 2);
  EXPECT_STREQ(MoonFeatureTypeAbbrev(rec.type), "Cr");

  // Released and built again, the index is in record order and the filter All.
  FreeMoonFeatureIndex();
  EXPECT_EQ(GetIndexedMoonFeature(0, &rec), 0);
  int untouched = 7;
  EXPECT_EQ(FindMoonFeatureTypeRange(12, &untouched), 0);
  EXPECT_EQ(untouched, 7);
  BuildMoonFeatureIndex();
  EXPECT_EQ(moonTypeFilter, 0);
  EXPECT_EQ(moonIndexCount, n);
  ASSERT_EQ(GetIndexedMoonFeature(5, &rec), 1);
  EXPECT_STREQ(rec.name, "F05");
}

TEST_F(MoonFeaturesTest, TerminatorSearchTakesTheSunBetweenZeroAndTheLimit) {
  const double jd = 2456665.5;  // 2014-01-08 0h
  double l0, b0, c0;
  MoonSelenographicSun(jd, &l0, &b0, &c0);
  // On the equator the Sun's altitude a is reached where sin(c0 + lon) = sin a / cos b0.
  auto at = [&](const char* name, double altitude, double diameter) {
    const double lon = std::asin(std::sin(altitude * kDeg) / std::cos(b0 * kDeg)) / kDeg - c0;
    return Feature(name, 2, 0, std::remainder(lon, 360.0), diameter);
  };
  OpenMoon({at("zero", 0.01, 50), at("below", -0.1, 50), at("inside", 4.9, 130), at("above", 5.1, 50),
            at("small", 2.0, 30)});
  int idx[10] = {};
  ASSERT_EQ(FindTerminatorFeatures(jd, idx, 10, 0, 5), 3);
  EXPECT_EQ(idx[0], 0);
  EXPECT_EQ(idx[1], 2);
  EXPECT_EQ(idx[2], 4);
  ASSERT_EQ(FindTerminatorFeatures(jd, idx, 10, 120, 5), 1);  // ">120km"
  EXPECT_EQ(idx[0], 2);
  ASSERT_EQ(FindTerminatorFeatures(jd, idx, 2, 0, 5), 2);  // the count stops the search
  EXPECT_EQ(idx[1], 2);
}

TEST_F(MoonFeaturesTest, TerminatorListSortsBySizeNameAndLatitudeWithTies) {
  OpenMoon({Feature("a", 2, 10.0, 0, 80.9), Feature("b", 2, -20.0, 0, 200), Feature("c", 2, 10.05, 0, 80.4),
            Feature("d", 2, 45.0, 0, 5)});
  terminatorList.assign(kTerminatorListSize, 0);
  const int rows[] = {3, 2, 0, 1};
  std::copy(std::begin(rows), std::end(rows), terminatorList.begin());
  terminatorList[4] = 3;  // past the list's rows: left where it is

  EXPECT_EQ(CompareTerminatorSize(0, 2), 0 - 2);  // 80.9 and 80.4 km tie
  SortMoonFeatureList(0, 4);
  EXPECT_EQ(std::vector<int>(terminatorList.begin(), terminatorList.begin() + 5), (std::vector<int>{1, 0, 2, 3, 3}));
  SortMoonFeatureList(2, 4);  // north first; 10.0 and 10.05 tie
  EXPECT_EQ(std::vector<int>(terminatorList.begin(), terminatorList.begin() + 4), (std::vector<int>{3, 0, 2, 1}));
  SortMoonFeatureList(1, 4);
  EXPECT_EQ(std::vector<int>(terminatorList.begin(), terminatorList.begin() + 4), (std::vector<int>{0, 1, 2, 3}));
  FreeMoonFeatureList();
  SortMoonFeatureList(0, 4);  // no list: nothing
  EXPECT_TRUE(terminatorList.empty());
}

}  // namespace

namespace {

TEST_F(MoonFeaturesTest, NearestFeatureWithinFiveHundredMapPixels) {
  // Map x 100, 400, 700 on the equator (y 480), 30 N at y 240.
  auto at = [](const char* name, int x, int y) {
    MoonFeatureRecord r;
    r.type = 2;
    r.mapX = static_cast<int16_t>(x);
    r.mapY = static_cast<int16_t>(y);
    std::snprintf(r.name, sizeof r.name, "%s", name);
    return r;
  };
  OpenMoon({at("west", 100, 480), at("middle", 400, 480), at("east", 700, 480), at("north", 410, 240)});
  struct Case {
    int x, y;
    int found;
    const char* name;
  } cases[] = {
      {390, 470, 1, "middle"}, {405, 260, 1, "north"}, {950, 480, 1, "east"},   // right of the easternmost
      {700, 960, 1, "east"},                                                   // 480 away
      {960, 0, 0, ""},                                                         // 500 and more from all
  };
  for (const Case& c : cases) {
    MoonFeatureRecord rec;
    EXPECT_EQ(FindMoonFeatureNear(c.x, c.y, &rec), c.found) << c.x << "," << c.y;
    if (c.found == 1) {
      EXPECT_STREQ(rec.name, c.name);
    }
  }
}

}  // namespace

namespace {

TEST_F(MoonFeaturesTest, TruncatedDatabaseIsRefusedAndLeavesNoFeatures) {
  std::vector<MoonFeatureRecord> f = {Feature("Alpha", 2, 0, 0, 50), Feature("Beta", 2, 10, 10, 60)};
  std::vector<MoonFeatureRecord> all = f;
  all.insert(all.end(), f.begin(), f.end());
  std::vector<uint8_t> image = DbImage(24, DbTypeCode("pl08"), kMoonFeatureRecordSize, 4,
                                       [&](uint32_t i, uint8_t* p) { MoonFeatureRecordToBytes(all[i], p); });
  image.resize(image.size() - 10);  // the last record cut short
  Write("data/noctivane_moon.ppc", image);
  EXPECT_FALSE(DbOpen(&moonDatabasePtr, DbTypeCode("pl08"), kCreatorQRW1, 0, "data\\", "noctivane_moon.ppc"));
  EXPECT_EQ(NumMoonFeatures(), 0);
  MoonFeatureRecord rec;
  EXPECT_EQ(BuildMoonFeatureIndex(), 0);
  EXPECT_TRUE(moonFeatureIndex.empty());
  EXPECT_EQ(GetIndexedMoonFeature(0, &rec), 0);
  EXPECT_EQ(FindMoonFeatureNear(480, 480, &rec), 0);
  int idx[4];
  EXPECT_EQ(FindTerminatorFeatures(2456665.5, idx, 4, 0, 5), 0);
}

}  // namespace
