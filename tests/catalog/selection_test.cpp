/*
 * Exercises the selection list: allocation and capacity, how AddSelectionRecord labels, packs and
 * refuses entries, the kind filter that maps list positions to records, removal, distance texts,
 * sort orders and the refresh of moving objects' positions. Each test starts from SelectionState
 * with the deep-sky and cross-reference databases open and an allocated, empty list. Add plays the
 * part of a list builder: AddSelectionRecord only stores the record, so Add raises
 * selectionListCount and copies it into selectionRecordCount. Finish then applies the kind filter
 * to set how many entries the list shows. Tests read the program-wide arrays selectionPtr and
 * selectionListPtr directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "astro/constellation.h"
#include "catalog/selection.h"
#include "selection_fixture.h"

namespace {

using fixture::Obj;
using fixture::SelectionState;

class SelectionTest : public SelectionState {
 protected:
  // The databases are opened before the list is allocated. The list count starts at 0 because Add
  // takes over the builder's counting.
  void SetUp() override {
    SelectionState::SetUp();
    OpenCatalogs();
    ASSERT_EQ(AllocSelection(), 1);
    selectionListCount = 0;
  }
  // Adds as a list builder does: the builder counts what was added.
  int Add(ObjectRecord o, int32_t index, int32_t category) {
    // AddSelectionRecord returns 1 when it stored the object and 0 when it refused it; the counts
    // rise only on 1.
    const int added = AddSelectionRecord(0, index, category, selectionPtr, &o);
    if (added) {
      ++selectionListCount;
      selectionRecordCount = selectionListCount;
    }
    return added;
  }
  // Sets the number of entries the list shows to the number that pass the current kind filter.
  void Finish() { selectionListCount = SetKindFilter(selectionCategory, selectionPtr, selectionRecordCount); }
};

TEST_F(SelectionTest, CapacityAndAllocation) {
  // With maxSelectedItems 0 the maximum is 25 and the capacity 30, leaving 5 slots beyond it.
  EXPECT_EQ(GetMaxSelectedItems(), 25);
  EXPECT_EQ(GetListCapacity(), 25 + 0 + 5);  // no bright-star names installed
  EXPECT_EQ(selectionCapacity, 30);
  // Unused slots hold number -1 and index -1.
  EXPECT_EQ(selectionPtr[29].number, -1);
  EXPECT_EQ(selectionListIndexPtr[29], -1);
  // A setting of 9 gives 450. A setting of 11 is out of range, so the call reports it once, resets
  // the preference to 0 and answers 25.
  prefs.maxSelectedItems = 9;
  EXPECT_EQ(GetMaxSelectedItems(), 450);
  prefs.maxSelectedItems = 11;
  EXPECT_EQ(GetMaxSelectedItems(), 25);
  EXPECT_EQ(prefs.maxSelectedItems, 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Bad pref setting\n"});
  FreeSelection();
  EXPECT_EQ(selectionRecordCount, -1);
  EXPECT_EQ(selectionListCount, -1);
  EXPECT_EQ(selectionPtr, nullptr);
}

TEST_F(SelectionTest, AFailedArrayLeavesNoArrayBehind) {
  const char* messages[] = {"Can't allocate memory during initialization for selection list index\n",
                            "Can't allocate memory during initialization for selection\n",
                            "Can't allocate memory selectionListPtr\n"};
  // Failure n hits the nth allocation: the list index, then the selection, then the pointer list.
  // Whichever fails, no array is left allocated, the capacity is 0 and the list count is -1.
  for (int nth = 1; nth <= 3; ++nth) {
    SCOPED_TRACE(nth);
    platform::ClearRecordedBoxes();
    SetSelectionAllocFailure(nth);
    EXPECT_EQ(AllocSelection(), 0);
    SetSelectionAllocFailure(0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{messages[nth - 1]});
    EXPECT_EQ(selectionListIndexPtr, nullptr);
    EXPECT_EQ(selectionPtr, nullptr);
    EXPECT_EQ(selectionListPtr, nullptr);
    EXPECT_EQ(selectionCapacity, 0);
    EXPECT_EQ(selectionListCount, -1);
  }
  EXPECT_EQ(AllocSelection(), 1);
}

TEST_F(SelectionTest, Labels) {
  ObjectRecord tycho = Obj(kCatTycho, 123400567, fixture::kStarKind);
  ObjectRecord hip = Obj(kCatHip, 91262, fixture::kStarKind);
  ObjectRecord vega = Obj(kCatHr, 7001, fixture::kStarKind);
  ObjectRecord hr = Obj(kCatHr, 7002, fixture::kStarKind);
  ObjectRecord named = Obj(kCatNgc, 6000, fixture::kGalaxyKind, "Pinwheel Galaxy in UMa");
  ObjectRecord blank = Obj(kCatIc, 434, fixture::kGalaxyKind, " ");
  struct Case {
    ObjectRecord obj;
    int32_t index, category;
    const char* label;
  } cases[] = {
      {Obj(kCatMessier, 0), 0, kCategoryMessier, "M1"},
      {Obj(kCatCaldwell, 64), 0, kCategoryCaldwell, "C65"},
      {Obj(kCatHerschel, 0), 0, kCategoryHerschel, "NGC105"},
      {tycho, 0, kCategoryStar, "TYC1234-567-1"},
      {hip, 0, kCategoryStar, "HIP91262"},
      {vega, 0, kCategoryStar, "Vega"},
      {hr, 0, kCategoryStar, "HR7002"},
      {blank, 0, kCategoryStar, "IC434"},
      {Obj(kCatNgc, 7000), 7000, kCategoryOther, "NGC7000"},
      {named, 6000, kCategoryOther, "Pinwheel Galax"},  // cut to 14
      {Obj(kCatSaoDouble, 5001), 5001, kCategoryMultipleStar, "Albireo"},
      {Obj(kCatConstellation, 0, 14), 0, kCategoryConstellation, constellationTable[0].abbr},
      {Obj(70, 5), 5, kCategoryOther, "NoCat70 5"},
      {Obj(kCatPlanet, 5, 27), 5, kCategoryPlanet, "Jupiter"},
      {Obj(kCatPlanet, 13, 27), 13, kCategoryPlanet, "Earth Shadow"},
  };
  // Messier and Caldwell labels show the entry plus one (0 gives M1, 64 gives C65). Herschel entry
  // 0 shows NGC105, the number of record 72. Tycho 123400567 splits into 1234-567-1. Names longer
  // than 14 characters are cut.
  for (auto& c : cases) {
    ASSERT_EQ(Add(c.obj, c.index, c.category), 1) << c.label;
    const SelectionRecord& rec = selectionPtr[selectionRecordCount - 1];
    EXPECT_STREQ(rec.label, c.label);
    EXPECT_EQ(rec.label[14], '\0');
  }
  // Messier and Caldwell keep their entry as index and carry the deep-sky record.
  EXPECT_EQ(selectionPtr[0].index, 0);
  EXPECT_EQ(selectionPtr[0].catalog, kCatNgc);
  // messierRecords[0] is a deep-sky record index, and that record's NGC number is what the entry
  // stores.
  EXPECT_EQ(selectionPtr[0].number, fixture::DeepSkyRecord(messierRecords[0]).number);
}

TEST_F(SelectionTest, RefusesDuplicatesFullListsAndEmptyEntries) {
  ASSERT_EQ(Add(Obj(kCatNgc, 7000), 7000, kCategoryOther), 1);
  // The same catalog and number under another category is refused.
  EXPECT_EQ(Add(Obj(kCatNgc, 7000), 1, kCategoryGalaxy), 0);
  // Messier entry 30 is M31, which leads to NGC 224, so the later NGC 224 is a duplicate.
  EXPECT_EQ(Add(Obj(kCatMessier, 30), 0, kCategoryMessier), 1);
  EXPECT_EQ(Add(Obj(kCatNgc, 224), 224, kCategoryOther), 0) << "M31 is NGC 224";
  // An entry outside its list, or one whose record is a placeholder, names no object.
  EXPECT_EQ(Add(Obj(kCatMessier, 200), 0, kCategoryMessier), 0);
  // Finds a Caldwell entry whose record is the placeholder slot 100.
  int onPlaceholder = -1;
  for (int i = 0; i < kCaldwellCount; ++i)
    if (caldwellRecords[i] == fixture::kPlaceholderRecord) onPlaceholder = i;
  ASSERT_GE(onPlaceholder, 0);
  EXPECT_EQ(Add(Obj(kCatCaldwell, onPlaceholder), 0, kCategoryCaldwell), 0);
  EXPECT_EQ(selectionRecordCount, 2);
  // With a limit of 3 the third add fits and the fourth is refused.
  selectionLimit = 3;
  EXPECT_EQ(Add(Obj(kCatNgc, 1), 1, kCategoryOther), 1);
  EXPECT_EQ(Add(Obj(kCatNgc, 2), 2, kCategoryOther), 0) << "full at the limit";
  selectionLimit = 1000;  // beyond the arrays: the capacity still holds
  // Numbers 100 + count are all new, so only the capacity can stop the loop.
  while (Add(Obj(kCatNgc, 100 + selectionRecordCount), 0, kCategoryOther)) {
  }
  EXPECT_EQ(selectionRecordCount, selectionCapacity);
}

TEST_F(SelectionTest, NumbersAreStoredTruncatedAndUnpacked) {
  ObjectRecord o = Obj(kCatNgc, 7000);
  o.size1 = 12.9f;
  o.size2 = 0;
  o.magnitude = -1.46f;
  o.typeCode = 230;
  o.extra = 0x1FF;
  ASSERT_EQ(Add(o, 9, kCategoryOther), 1);
  const SelectionRecord& rec = selectionPtr[0];
  // size1 is truncated (12.9 to 12), and a zero size2 takes size1.
  EXPECT_EQ(rec.size1, 12);
  EXPECT_EQ(rec.size2, 12);
  EXPECT_EQ(rec.magnitude, -15);  // the magnitude to the nearest tenth, as every page shows it
  // typeCode 230 and extra 0x1FF keep their low byte read as signed: 230 - 256 = -26, and 0xFF is
  // -1.
  EXPECT_EQ(rec.typeCode, -26);
  EXPECT_EQ(rec.extra, -1);

  SelectionRecord packed = rec;
  // 69 tenths unpacks to magnitude 6.9 and the stored size 12 to 0.12. The name already in out is
  // left as it was.
  packed.magnitude = 69;
  ObjectRecord out;
  SetObjectName(&out, "kept");
  UnpackSelectionRecord(&out, &packed);
  EXPECT_EQ(out.number, 10);
  EXPECT_FLOAT_EQ(out.size1, 0.12f);
  EXPECT_FLOAT_EQ(out.magnitude, 6.9f);
  EXPECT_EQ(out.typeCode, -26);
  EXPECT_STREQ(out.name, "kept");
  // With a null object or a null record, the call returns without touching the other argument.
  UnpackSelectionRecord(nullptr, &packed);
  UnpackSelectionRecord(&out, nullptr);
}

TEST_F(SelectionTest, KindFilterAndListPositions) {
  Add(Obj(kCatNgc, 1, fixture::kGalaxyKind), 0, kCategoryOther);
  Add(Obj(kCatNgc, 2, fixture::kOpenClusterKind), 0, kCategoryOther);
  Add(Obj(kCatNgc, 3, fixture::kGalaxyKind), 0, kCategoryOther);
  // Filter 0 shows every record, so list positions equal record indexes.
  EXPECT_EQ(SetKindFilter(0, selectionPtr, 3), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GetSelectionItem(i), i);
  // With the galaxy filter only records 0 and 2 show, at positions 0 and 1.
  selectionCategory = 4;  // Galaxy
  Finish();
  ASSERT_EQ(selectionListCount, 2);
  EXPECT_EQ(GetSelectionItem(0), 0);
  EXPECT_EQ(GetSelectionItem(1), 2);
  EXPECT_EQ(selectionListPtr[1], &selectionPtr[2]);
  EXPECT_EQ(GetSelectionItem(-1), -1);
  // FindInSelection maps a record index to its list position, or -1 when the filter hides it.
  // FindSelectionRecord matches catalog and number, so it finds hidden record 1 too.
  EXPECT_EQ(FindInSelection(1), -1) << "hidden by the filter";
  EXPECT_EQ(FindInSelection(2), 1);
  EXPECT_EQ(IsOfCurrentCategory(1), 0);
  EXPECT_EQ(IsOfCurrentCategory(2), 1);
  EXPECT_EQ(IsOfCurrentCategory(7), 1);
  ObjectRecord second = Obj(kCatNgc, 2);
  EXPECT_EQ(FindSelectionRecord(selectionPtr, &second), 1);
}

TEST_F(SelectionTest, RemoveMovesTheFollowingRecordsDown) {
  for (int n = 1; n <= 3; ++n) Add(Obj(kCatNgc, n), 0, kCategoryOther);
  // Index 3 equals the count and -1 is negative, so both are refused.
  EXPECT_EQ(RemoveSelectionItem(3), 0);
  EXPECT_EQ(RemoveSelectionItem(-1), 0);
  ASSERT_EQ(RemoveSelectionItem(0), 1);
  EXPECT_EQ(selectionRecordCount, 2);
  EXPECT_EQ(selectionPtr[0].number, 2);
  EXPECT_EQ(selectionPtr[1].number, 3);
  // The freed last slot goes back to number -1 and an empty label.
  EXPECT_EQ(selectionPtr[2].number, -1);
  EXPECT_STREQ(selectionPtr[2].label, "");
}

TEST_F(SelectionTest, DistanceTexts) {
  struct Case {
    int kind;
    float distance;
    int32_t number;
    int16_t format;
    const char* text;
  } cases[] = {
      {27, 0.0026f, 4, 0, "388955 km"},  // 388954.7 km, rounded half up
      {27, 1.5f, 4, 0, "1.5000 AU"},
      {13, 0.5f, 0, 0, "0.5000 AU"},
      {30, 100.0f, 0, 0, "-"},
      {14, 100.0f, 0, 0, "-"},
      {29, 0, 68, 0, nullptr},  // the shower's ZHR
      {16, 71.0e6f, 0, 0, "1000 mpc"},
      {16, 71.0e6f, 0, 1, "3262 mly"},
      {16, 71.0f * 50, 0, 0, "50 kpc"},
      {16, -71.0f * 5, 0, 0, "5000 pc"},
      {16, 0, 0, 0, "-"},
  };
  // Planets (27) and comets (13) show AU, and a planet this near shows km. Kinds 30 and 14 show
  // '-', and kind 29 shows the shower's ZHR. For kind 16, 71 stored units make 1 kpc: -355 gives
  // 5000 pc with the sign dropped, 3550 gives 50 kpc, and 71e6 gives 1000 mpc, or 3262 mly with
  // format 1 at about 3.26 light-years per parsec. Zero gives '-'.
  for (auto& c : cases) {
    ObjectRecord o = Obj(kCatNgc, c.number, c.kind);
    o.distance = c.distance;
    prefs.distanceFormat = c.format;
    char out[kDistanceTextSize];
    FormatObjectDistance(&o, out);
    const std::string want = c.text ? c.text : std::to_string(meteorShowerTable[c.number].zhr);
    EXPECT_EQ(out, want) << c.kind << " " << c.distance;
  }
}

TEST_F(SelectionTest, SortOrders) {
  struct Entry {
    int32_t number;
    float magnitude, size1, size2, ra;
  } entries[] = {{1, 9.0f, 5, 1, 3.0f}, {2, 4.0f, 5, 3, 1.0f}, {3, 9.0f, 20, 1, 2.0f}};
  for (auto& e : entries) {
    ObjectRecord o = Obj(kCatNgc, e.number);
    o.magnitude = e.magnitude;
    o.size1 = e.size1;
    o.size2 = e.size2;
    o.ra = e.ra;
    Add(o, 0, kCategoryOther);
  }
  auto order = [] {
    std::string s;
    for (int i = 0; i < selectionRecordCount; ++i) s += std::to_string(selectionPtr[i].number);
    return s;
  };
  // Magnitude order puts the brightest (4.0) first, size order the largest size1 (20), RA order
  // runs 1.0, 2.0, 3.0 hours, and catalog order returns to numbers 1, 2, 3.
  SortSelectionWith(CompareSelectionByMagnitude);
  EXPECT_EQ(order(), "213");
  SortSelectionWith(CompareSelectionBySize);
  EXPECT_EQ(order(), "312");
  SortSelectionWith(CompareSelectionByRa);
  EXPECT_EQ(order(), "231");
  SortSelectionWith(CompareSelectionByCatalog);
  EXPECT_EQ(order(), "123");
  // Sorting reorders records without changing how many the list shows.
  EXPECT_EQ(selectionListCount, 3);
}

TEST_F(SelectionTest, NightTimeOrder) {
  SetLocationLatitude(50.0f);
  currentLocation.longitude = 0;
  currentLocation.gmtOffset = 0;
  currentLocation.height = 0;
  searchSunRise = 4.5;
  searchSunSet = 19.5;
  // Never rises at 50 N, circumpolar, and an ordinary object on the equator.
  float decs[3] = {-80.0f, 85.0f, 0.0f};
  for (int i = 0; i < 3; ++i) {
    ObjectRecord o = Obj(kCatNgc, i + 1);
    o.dec = decs[i];
    o.ra = 6.0f;
    Add(o, 0, kCategoryOther);
  }
  // The object that never rises compares after the circumpolar one, which compares after the
  // equatorial one. The never-rising key is 96.0.
  EXPECT_GT(CompareSelectionByNightTime(&selectionPtr[0], &selectionPtr[1]), 0);
  EXPECT_GT(CompareSelectionByNightTime(&selectionPtr[1], &selectionPtr[2]), 0);
  EXPECT_DOUBLE_EQ(SelectionNightTimeKey(&selectionPtr[0]), 96.0);
  // Static so that the captureless lambda below can reach it.
  static int transitOrder = 0;
  // No list form here: a counter stands in for its Transit order.
  selectionServices.sortOrderTransit = [] { ++transitOrder; };
  SortSelection();
  // SortSelection calls the Transit-order service once. Resetting it straight away keeps the
  // lambda out of later sorts.
  ResetSelectionServices();
  EXPECT_EQ(selectionPtr[0].number, 3);
  EXPECT_EQ(selectionPtr[1].number, 2);
  EXPECT_EQ(selectionPtr[2].number, 1);
  EXPECT_EQ(transitOrder, 1);
  // The sorted order agrees with the comparator itself.
  for (int i = 0; i + 1 < 3; ++i) EXPECT_LE(CompareSelectionByNightTime(&selectionPtr[i], &selectionPtr[i + 1]), 0);

  // Altitude order: lowest first.
  SortSelectionWith(CompareSelectionByAltitude);
  // Each neighbouring pair compares as lower or equal, so altitude order is ascending.
  for (int i = 0; i + 1 < 3; ++i) EXPECT_LE(CompareSelectionByAltitude(&selectionPtr[i], &selectionPtr[i + 1]), 0);
}

TEST_F(SelectionTest, PositionsOfMovingObjectsAreRefreshed) {
  Add(Obj(kCatPlanet, 5, 27, "Jupiter"), 5, kCategoryPlanet);
  Add(Obj(kCatPlanet, 12, 27, "no body"), 12, kCategoryPlanet);
  Add(Obj(kCatComet, 0, 13, "comet"), 0, kCategoryComet);
  Add(Obj(kCatNgc, 7000), 7000, kCategoryOther);
  const SelectionRecord before[4] = {selectionPtr[0], selectionPtr[1], selectionPtr[2], selectionPtr[3]};
  // The correction mode must come through the update unchanged.
  prefs.correctionMode = 3;
  UpdateSelectionPositions(2024, 8, 12, 22, 0, 0);
  EXPECT_EQ(prefs.correctionMode, 3);
  EXPECT_NE(selectionPtr[0].ra, before[0].ra);
  EXPECT_GT(selectionPtr[0].distance, 3.9f);  // Jupiter is always more than 3.9 AU away
  // Magnitudes are stored in tenths, so -10 is -1.0.
  EXPECT_LT(selectionPtr[0].magnitude, -10);  // Jupiter is always brighter than -1.0
  EXPECT_EQ(selectionPtr[0].size1, 0);  // below one arc minute
  // Entries that are no known body, that have no comet record, or that are fixed objects keep
  // every byte.
  EXPECT_EQ(0, std::memcmp(&selectionPtr[1], &before[1], sizeof before[1])) << "body 12 is no body";
  EXPECT_EQ(0, std::memcmp(&selectionPtr[2], &before[2], sizeof before[2])) << "no comet database";
  EXPECT_EQ(0, std::memcmp(&selectionPtr[3], &before[3], sizeof before[3]));

  // With its comet record the entry follows the orbit.
  CometRecord comet;
  comet.kind = kKindComet;
  comet.h = 5;
  comet.g = 10;
  comet.q = 1.0f;
  comet.e = 0.5f;
  comet.perihelionYear = 2024;
  comet.perihelionMonth = 6;
  comet.perihelionDay = 1.0f;
  OpenComets({comet});
  UpdateSelectionPositions(2024, 8, 12, 22, 0, 0);
  EXPECT_NE(selectionPtr[2].ra, before[2].ra);
  EXPECT_GT(selectionPtr[2].distance, 0.0f);
  EXPECT_NE(selectionPtr[2].magnitude, before[2].magnitude);
}

TEST_F(SelectionTest, AppendingMakesTheEntryCurrent) {
  ObjectRecord galaxy = Obj(kCatNgc, 1, fixture::kGalaxyKind);
  ObjectRecord cluster = Obj(kCatNgc, 2, fixture::kOpenClusterKind);
  selectionCategory = 4;  // Galaxy tab
  // On the galaxy tab, the first galaxy appended comes back as 0.
  EXPECT_EQ(AppendObjectToSelection(&galaxy, -1), 0);
  EXPECT_EQ(AppendObjectToSelection(&cluster, -1), 1) << "the hidden entry brings back every category";
  EXPECT_EQ(selectionCategory, 0);
  EXPECT_EQ(AppendObjectToSelection(&galaxy, -1), 0) << "already there: made current";
  EXPECT_EQ(selectionRecordCount, 2);
  EXPECT_EQ(currentSelection, 0);
  // Appending well past the maximum of 25 keeps the count at the maximum, replacing the last
  // record each time.
  for (int n = 3; n <= 40; ++n) {
    ObjectRecord o = Obj(kCatNgc, n);
    AppendObjectToSelection(&o, -1);
  }
  EXPECT_EQ(selectionRecordCount, GetMaxSelectedItems());
  EXPECT_EQ(selectionPtr[selectionRecordCount - 1].number, 40) << "a full list replaces its last record";
}

}  // namespace
