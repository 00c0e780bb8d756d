// The object search on the small deep-sky database of the selection fixture:
// the per-object test, the elevation test, the search's passes and order, and
// the removal of matching objects.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "catalog/criteria.h"
#include "catalog/search.h"
#include "catalog/selection.h"
#include "catalog/services.h"
#include "platform/hooks.h"
#include "selection_fixture.h"

namespace {

using fixture::Obj;

class SearchTest : public fixture::SelectionState {
 protected:
  void SetUp() override {
    SelectionState::SetUp();
    selectionCriteria = SelectionCriteria{};
    SetCurrentDate(2024, 8, 12, 22, 0);
    selectionCriteria.telescopeLimit = 14.0f;
    selectionCriteria.nakedEyeLimit = 6.0f;
    SetLocationLatitude(45.75f);
    currentLocation.longitude = -4.85f;
    currentLocation.gmtOffset = 120;
    ComputeCriteriaLatitude();
    ASSERT_EQ(AllocSelection(), 1);
    selectionRecordCount = 0;
    selectionListCount = 0;
  }
};

TEST_F(SearchTest, AnObjectWithoutMagnitudeFailsEveryMagnitudeCriterion) {
  for (int m = 1; m <= 8; ++m) {
    SCOPED_TRACE(m);
    selectionCriteria.magnitude = static_cast<int16_t>(m);
    ObjectRecord o = Obj(kCatNgc, 224);
    o.magnitude = 0.0f;
    EXPECT_EQ(ObjectMatchesCriteria(selectionCriteria, &o), 0);
    EXPECT_EQ(o.magnitude, 99.0f);
    o.magnitude = 3.5f;
    EXPECT_EQ(ObjectMatchesCriteria(selectionCriteria, &o), 1);
  }
  // Without a magnitude criterion the object passes, marked as magnitude 99.
  selectionCriteria.magnitude = 0;
  ObjectRecord o = Obj(kCatNgc, 224);
  o.magnitude = 0.0f;
  EXPECT_EQ(ObjectMatchesCriteria(selectionCriteria, &o), 1);
}

TEST_F(SearchTest, CatalogKindConstellationAndGroupCriteria) {
  struct Case {
    int16_t catalog, type, constellation, kindGroup;
    int objCatalog, objKind;
    int pass;
  } cases[] = {
      {kCatNgc, 0, 0, 0, kCatNgc, 16, 1},      {kCatIc, 0, 0, 0, kCatNgc, 16, 0},
      {kCatMessier, 0, 0, 0, kCatNgc, 16, 1},  // the fixed lists are searched by their own passes
      {0, 16, 0, 0, kCatNgc, 16, 1},           {0, 6, 0, 0, kCatNgc, 16, 0},
      {0, 0, 4, 0, kCatNgc, 16, 1},            {0, 0, 5, 0, kCatNgc, 16, 0},  // Obj sits in row 3
      {0, 0, 0, kGroupGalaxy, kCatNgc, 16, 1}, {0, 0, 0, kGroupNebula, kCatNgc, 16, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.catalog << "/" << c.type << "/" << c.constellation << "/" << c.kindGroup);
    selectionCriteria.catalog = c.catalog;
    selectionCriteria.type = c.type;
    selectionCriteria.constellation = c.constellation;
    selectionCriteria.kindGroup = c.kindGroup;
    ObjectRecord o = Obj(c.objCatalog, 224, c.objKind);
    EXPECT_EQ(ObjectMatchesCriteria(selectionCriteria, &o), c.pass);
  }
}

TEST_F(SearchTest, ElevationTestsTheAltitudeAtTheCriteriaMoment) {
  SetSearchHorizon(0);
  criteriaLst = 6.0;
  // On the meridian: 90 - |lat - dec| degrees up.
  struct Case {
    double dec;
    int elevation;  // 1 visible, 2 ">15", 10 "not visible"
    int above;
  } cases[] = {{45.0, 1, 1}, {-40.0, 1, 1}, {-46.0, 1, 0}, {-29.0, 2, 1}, {-31.0, 2, 0}, {-46.0, 10, 1}, {20.0, 10, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dec << " " << c.elevation);
    selectionCriteria.elevation = static_cast<int16_t>(c.elevation);
    ComputeCriteriaSinLimit();
    ObjectRecord o = Obj(kCatNgc, 224);
    o.ra = 6.0f;
    o.dec = static_cast<float>(c.dec);
    EXPECT_EQ(ObjectMatchesCriteria(selectionCriteria, &o), c.above);
  }
  // Twelve hours from the meridian the same object is below.
  EXPECT_EQ(IsAboveElevation(18.0, 6.0, 30.0, 0), 0);
  EXPECT_EQ(IsAboveElevation(6.0, 6.0, 30.0, 0), 1);
}

TEST_F(SearchTest, AMeteorShowerIsVisibleOnlyOnItsActiveDaysAcrossTheYearEnd) {
  int coma = -1;
  for (int r = 0; r < kMeteorShowerCount; ++r)
    if (std::string(meteorShowerTable[r].name) == "Coma Berenicids") coma = r;
  ASSERT_GE(coma, 0);
  SetSearchHorizon(0);
  criteriaSinLimit = -(1 << 24);  // every place counts as up: only the dates decide
  selectionCriteria.elevation = 1;
  struct Case {
    int month, day, pass;
  } cases[] = {{12, 20, 1}, {1, 10, 1}, {12, 11, 0}, {1, 24, 0}, {6, 15, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.day << "/" << c.month);
    selectionCriteria.month = static_cast<int16_t>(c.month);
    selectionCriteria.day = static_cast<int16_t>(c.day);
    ObjectRecord o{};
    ASSERT_EQ(ResolveObject(kCatMeteor, coma, &o, nullptr, nullptr, 1, nullptr), 1);
    EXPECT_EQ(ObjectMatchesCriteria(selectionCriteria, &o), c.pass);
  }
}

TEST_F(SearchTest, AVisibilityCriterionJudgesTheMarginOrTheShowersClass) {
  // A visibility criterion that nothing can meet tells whether the margin was
  // computed: the criterion "Very Easy" needs a margin of 2 to 10.
  selectionCriteria.visibility = 1;
  ObjectRecord faint = Obj(kCatNgc, 224);
  faint.magnitude = 25.0f;
  EXPECT_EQ(ObjectMatchesCriteria(selectionCriteria, &faint), 0);
  // A shower of class 1 has margin 3.0: "Very Easy".
  ObjectRecord shower{};
  ASSERT_EQ(ResolveObject(kCatMeteor, 0, &shower, nullptr, nullptr, 1, nullptr), 1);
  const int cls = meteorShowerTable[0].activityClass;
  EXPECT_EQ(ObjectMatchesCriteria(selectionCriteria, &shower), cls == 1 ? 1 : 0);
}

TEST_F(SearchTest, AKindSearchListsThatKindOnlyInCatalogOrder) {
  OpenCatalogs();
  prefs.maxSelectedItems = 10;  // 500: the list's arrays grow with the preference
  ASSERT_EQ(AllocSelection(), 1);
  selectionListCount = 0;
  selectionCriteria.type = fixture::kGalaxyKind;
  selectionCriteria.catalog = kCatNgc;
  SearchObjects();
  ASSERT_GT(selectionRecordCount, 10);
  std::set<std::pair<int, int>> seen;
  for (int i = 0; i < selectionRecordCount; ++i) {
    EXPECT_EQ(selectionPtr[i].kind, fixture::kGalaxyKind);
    EXPECT_EQ(selectionPtr[i].catalog, kCatNgc);
    if (i > 0) {
      EXPECT_LT(selectionPtr[i - 1].number, selectionPtr[i].number);
    }
    EXPECT_TRUE(seen.insert({selectionPtr[i].catalog, selectionPtr[i].number}).second);
  }
  EXPECT_EQ(selectionPtr[selectionRecordCount].number, -1);
  EXPECT_EQ(currentSelection, 0);
  // The same search again adds nothing: every object is in the list already.
  const int before = selectionRecordCount;
  selectionListCount = selectionRecordCount;
  SearchObjects();
  EXPECT_EQ(selectionRecordCount, before);
}

// Without any criterion the passes run in turn, each under its title in the
// progress box: planets, Messier, the user's objects, Caldwell, best NGC,
// Herschel, then the object database counting down the records left to check.
// Nothing installs the progress box here (the catalogs alone): a recorder
// stands in for it and keeps the texts.
TEST_F(SearchTest, WithoutCriteriaThePassesRunInTurnUnderTheirTitles) {
  OpenCatalogs();
  ObjectRecord mine = Obj(kCatUser, 0, fixture::kGalaxyKind, "Mine");
  std::vector<uint8_t> record(kObjectRecordSize);
  ObjectRecordToBytes(mine, record.data(), record.size());
  WriteBytes(home / "usercatalogs/mine.pdb", fixture::Database(26, "pl13", kObjectRecordSize, {record}));
  ASSERT_TRUE(DbOpen(&userObjectDatabasePtr, DbTypeCode("pl13"), kCreatorQRW1, kDbWritableCopy, "", "mine.pdb"));
  static std::vector<std::string> titles;
  titles.clear();
  selectionServices.searchProgress = [](const char* title, const char* second, int) {
    titles.push_back(std::string(title) + (second[0] != '\0' ? std::string("|") + second : ""));
  };
  prefs.maxSelectedItems = 10;  // 500
  ASSERT_EQ(AllocSelection(), 1);
  selectionListCount = 0;
  SearchObjects();
  // The fixed lists fill the 500 entries before the database's turn.
  EXPECT_EQ(titles, (std::vector<std::string>{"Checking Planets", "Checking Messier  ",
                                              "Checking your Objects|Press any key to stop.", "Checking Caldwell   ",
                                              "Checking Best SAC", "Checking Herschel"}));
  EXPECT_EQ(selectionRecordCount, 500);
  // The user's object is in the list, after the planets.
  bool found = false;
  for (int i = 0; i < selectionRecordCount; ++i) found |= std::string(selectionPtr[i].label) == "Mine";
  EXPECT_TRUE(found);
  EXPECT_EQ(selectionPtr[0].category, kCategoryPlanet);
  DbClose(&userObjectDatabasePtr);
  // The database's pass alone (an NGC criterion) counts down every 50 records
  // until the list is full.
  titles.clear();
  selectionListCount = 0;
  selectionCriteria.catalog = kCatNgc;
  SearchObjects();
  const int start = catalogTable[kCatNgc].firstRecord, end = catalogTable[kCatNgc].endRecord;
  std::vector<std::string> counts;
  char text[32];
  for (int rec = start; rec < end; ++rec)
    if (rec % 50 == 0) {
      std::snprintf(text, sizeof text, "Objects to check: %05d", end - rec);
      counts.push_back(text);
    }
  // It stops when the list is full.
  ASSERT_EQ(selectionRecordCount, 500);
  ASSERT_GT(counts.size(), 2u);
  ASSERT_GE(titles.size(), 2u);
  EXPECT_EQ(titles, std::vector<std::string>(counts.begin(), counts.begin() + static_cast<long>(titles.size())));
  EXPECT_LT(titles.size(), counts.size());
}

TEST_F(SearchTest, TheListStopsAtTheMaximumOfSelectedItems) {
  OpenCatalogs();
  prefs.maxSelectedItems = 0;  // 25
  SearchObjects();
  EXPECT_EQ(selectionRecordCount, 25);
  // Planets first (no criterion lets every body through).
  for (int b = 0; b < 10; ++b) {
    EXPECT_EQ(selectionPtr[b].category, kCategoryPlanet) << b;
    EXPECT_EQ(selectionPtr[b].index, b);
  }
}

TEST_F(SearchTest, RemovingWithAMessierCriterionRemovesOnlyMessierEntries) {
  OpenCatalogs();
  ObjectRecord m = Obj(kCatMessier, 30);  // M31, NGC 224 underneath
  ObjectRecord ngc = Obj(kCatNgc, fixture::NgcNumber(300));
  ObjectRecord ngc2 = Obj(kCatNgc, fixture::NgcNumber(301));
  selectionListCount = 0;
  ASSERT_EQ(AddSelectionRecord(0, 0, kCategoryGalaxy, selectionPtr, &ngc), 1);
  selectionListCount = 1;
  const int added = AddSelectionRecord(1, 30, kCategoryMessier, selectionPtr, &m);
  selectionListCount += added;
  ASSERT_EQ(AddSelectionRecord(2, 0, kCategoryGalaxy, selectionPtr, &ngc2), 1);
  selectionListCount += 1;
  selectionRecordCount = selectionListCount;
  const int messier = added;
  selectionCriteria.catalog = kCatMessier;
  EXPECT_EQ(RemoveMatchingObjects(), 2);
  for (int i = 0; i < selectionRecordCount; ++i) EXPECT_NE(selectionPtr[i].category, kCategoryMessier);
  EXPECT_EQ(selectionRecordCount, 2);
  (void)messier;
  EXPECT_EQ(currentSelection, -1);
  // Without a catalog criterion every matching record goes.
  selectionCriteria.catalog = 0;
  EXPECT_EQ(RemoveMatchingObjects(), 0);
}

}  // namespace

// The program stopped inside the search's alert (a stop during "No personal
// object found." lets the list go): the search ends without writing into it.
TEST_F(SearchTest, AStopInsideTheSearchsAlertEndsTheSearch) {
  OpenCatalogs();
  selectionCriteria.catalog = kCatUser;
  platform::SetMessageBoxHandler([](const char*, const char*, platform::BoxButtons) {
    FreeSelection();  // what the program's stop does
    return platform::BoxAnswer::Ok;
  });
  SearchObjects();
  platform::SetMessageBoxHandler(nullptr);
  EXPECT_EQ(selectionPtr, nullptr);
}
