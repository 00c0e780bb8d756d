#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalog/bytes.h"
#include "catalog/listfile.h"
#include "catalog/selection.h"
#include "selection_fixture.h"

namespace {

using fixture::Obj;
using fixture::SelectionState;

class ListFileTest : public SelectionState {
 protected:
  void SetUp() override {
    SelectionState::SetUp();
    ASSERT_EQ(AllocSelection(), 1);
  }
  // A list of n objects built as a search builds it.
  void Fill(int n) {
    selectionListCount = 0;
    for (int i = 0; i < n; ++i) {
      ObjectRecord o = Obj(kCatNgc, 1000 + i, i % 2 ? fixture::kGalaxyKind : fixture::kOpenClusterKind);
      o.ra = 0.5f * i;
      o.magnitude = 5.0f + i * 0.1f;
      if (AddSelectionRecord(0, 1000 + i, kCategoryOther, selectionPtr, &o)) ++selectionListCount;
    }
    selectionRecordCount = selectionListCount;
    selectionListCount = SetKindFilter(selectionCategory, selectionPtr, selectionRecordCount);
  }
  std::string ListPath(const char* name) { return home / (std::string("userlists/") + name); }
  // A header with the given count followed by `records` copies of one record.
  std::vector<uint8_t> ListBytes(int32_t count, int records, SelectionRecord rec = {}) {
    std::vector<uint8_t> b(kListHeaderSize + size_t(records) * kSelectionRecordSize, 0);
    std::memcpy(b.data() + 4, "test", 4);
    PutI32(b.data() + 44, 2023);
    PutI32(b.data() + 48, 11);
    PutI32(b.data() + 52, 5);
    PutI32(b.data() + 56, 21);
    PutI32(b.data() + 60, 30);
    PutI32(b.data() + 64, count);
    for (int i = 0; i < records; ++i) {
      rec.number = i;
      SelectionRecordToBytes(rec, b.data() + kListHeaderSize + size_t(i) * kSelectionRecordSize);
    }
    return b;
  }
};

TEST_F(ListFileTest, SavedListLoadsBackUnchanged) {
  prefs.maxSelectedItems = 1;  // 50
  ASSERT_EQ(AllocSelection(), 1);
  Fill(30);
  selectionPtr[3].screenX = 123;  // chart fields travel with the record
  const std::vector<SelectionRecord> saved(selectionPtr, selectionPtr + 30);
  // The file keeps the list's moment: one of its own (typed in the criteria
  // form), not the program's.
  SetListMoment(CivilTime{2025, 3, 1, 20, 15, 0});
  ASSERT_EQ(SaveUserList("my list"), 1);

  const std::vector<uint8_t> bytes = ReadBytes(ListPath("my list.lst"));
  ASSERT_EQ(bytes.size(), kListHeaderSize + 30 * kSelectionRecordSize);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 4), "my list");
  EXPECT_EQ(std::vector<int32_t>({GetI32(bytes.data() + 44), GetI32(bytes.data() + 48), GetI32(bytes.data() + 52),
                                  GetI32(bytes.data() + 56), GetI32(bytes.data() + 60)}),
            std::vector<int32_t>({2025, 3, 1, 20, 15}));
  EXPECT_EQ(GetI32(bytes.data() + 64), 30);
  // Record fields at their offsets.
  const uint8_t* r1 = bytes.data() + kListHeaderSize + kSelectionRecordSize;
  EXPECT_STREQ(reinterpret_cast<const char*>(r1), "NGC1001");
  EXPECT_EQ(GetI32(r1 + 16), 1001);
  EXPECT_EQ(GetI16(r1 + 22), kCatNgc);
  EXPECT_FLOAT_EQ(GetF32(r1 + 28), 0.5f);
  EXPECT_EQ(GetI32(r1 + 56), 51);

  ASSERT_EQ(AllocSelection(), 1);
  // The program has moved on since: the list loaded is of the program's
  // moment, not of the one in its file.
  SetCurrentDate(2026, 12, 27, 23, 0);
  SetListMoment(CivilTime{2000, 1, 1, 0, 0, 0});
  LoadUserFile("my list.lst", 0);
  ASSERT_EQ(selectionRecordCount, 30);
  EXPECT_EQ(selectionListCount, 30);
  EXPECT_EQ(currentSelection, 0);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(0, std::memcmp(&selectionPtr[i], &saved[i], sizeof saved[i])) << i;
  EXPECT_EQ(selectionPtr[30].number, -1);
  EXPECT_FALSE(ListMomentIsOwn());
  const CivilTime m = ListMoment();
  EXPECT_EQ(std::vector<int>({m.year, m.month, m.day, m.hour, m.minute}), std::vector<int>({2026, 12, 27, 23, 0}));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ListFileTest, LoadingFiltersByTheCategoryTabAndTellsTheChart) {
  Fill(4);
  ASSERT_EQ(SaveUserList("tab"), 1);
  static int invalidated = 0;
  // No chart here: a counter stands in for the chart's projection of the list.
  selectionServices.invalidateChartList = [] { ++invalidated; };
  selectionCategory = 4;  // Galaxy
  LoadUserFile("tab.lst", 0);
  ResetSelectionServices();
  EXPECT_EQ(selectionRecordCount, 4);
  EXPECT_EQ(selectionListCount, 2);
  EXPECT_EQ(invalidated, 1);
}

TEST_F(ListFileTest, EmptyListsAndOtherKinds) {
  ASSERT_EQ(SaveUserList("empty"), 0);
  EXPECT_FALSE(platform::FileExists(ListPath("empty.lst")));

  WriteBytes(ListPath("zero.lst"), ListBytes(0, 0));
  Fill(3);
  LoadUserFile("zero.lst", 0);
  EXPECT_EQ(selectionRecordCount, 0);
  EXPECT_EQ(selectionListCount, 0);
  // The program's moment, not the file's 2023-11-05 21:30.
  const CivilTime m = ListMoment();
  EXPECT_EQ(std::vector<int>({m.year, m.hour, m.minute}), std::vector<int>({2024, 22, 0}));

  Fill(3);
  LoadUserFile("zero.lst", 4);  // no such kind
  LoadUserFile("missing.lst", 0);
  LoadUserFile("../zero.lst", 0);
  EXPECT_EQ(selectionRecordCount, 3);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ListFileTest, CountAtCapacityIsCut) {
  prefs.maxSelectedItems = 10;  // 500 items, 505 slots
  ASSERT_EQ(AllocSelection(), 1);
  ASSERT_EQ(selectionCapacity, 505);
  WriteBytes(ListPath("big.lst"), ListBytes(100000, 504));
  LoadUserFile("big.lst", 0);
  EXPECT_EQ(selectionRecordCount, 504);
  EXPECT_EQ(selectionPtr[503].number, 503);
  EXPECT_TRUE(Boxes().empty());
}

// A list chosen by the user that is damaged is refused with its path and
// the reason, and the list shown stays (the file too).
TEST_F(ListFileTest, DamagedFilesAreRefusedAndLeaveTheList) {
  SelectionRecord garbage;
  std::memcpy(garbage.label, "\x01\x02garbage", 10);
  SelectionRecord offTheSky;
  std::strcpy(offTheSky.label, "M 31");
  offTheSky.dec = 1.0e9f;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"short header", std::vector<uint8_t>(67, 0), "its header is cut"},
      {"negative count", ListBytes(-1, 2), "its header gives a negative number of records"},
      {"count beyond the file", ListBytes(5, 4), "its records are cut"},
      {"cut record", [this] {
         auto b = ListBytes(2, 2);
         b.pop_back();
         return b;
       }(), "its records are cut"},
      {"a name that is not text", ListBytes(2, 2, garbage), "its records are not those of a list"},
      {"a place off the sky", ListBytes(1, 1, offTheSky), "its records are not those of a list"},
  };
  for (auto& c : cases) {
    Fill(3);
    const SelectionRecord first = selectionPtr[0];
    SetCurrentDate(2024, 8, 12, 22, 0);
    SetListMoment(CivilTime{2024, 8, 13, 3, 10, 0});
    platform::ClearRecordedBoxes();
    WriteBytes(ListPath("bad.lst"), c.bytes);
    LoadUserFile("bad.lst", 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"The observing list " + ListPath("bad.lst") + " is damaged: " +
                                                c.reason + ".\nThe list shown is kept."})
        << c.what;
    EXPECT_EQ(selectionRecordCount, 3) << c.what;
    EXPECT_EQ(0, std::memcmp(&selectionPtr[0], &first, sizeof first)) << c.what;
    // The list's own moment stays with the list.
    EXPECT_TRUE(ListMomentIsOwn()) << c.what;
    EXPECT_EQ(ListMoment().hour, 3) << c.what;
    EXPECT_TRUE(platform::FileExists(ListPath("bad.lst"))) << c.what;
  }
}

TEST_F(ListFileTest, IndexesAndTextsFromTheFileAreChecked) {
  SelectionRecord rec;
  std::memset(rec.label, 'X', sizeof rec.label);
  rec.catalog = 300;
  rec.kind = -4;
  rec.constellation = 89;
  WriteBytes(ListPath("odd.lst"), ListBytes(1, 1, rec));
  LoadUserFile("odd.lst", 0);
  ASSERT_EQ(selectionRecordCount, 1);
  EXPECT_EQ(std::strlen(selectionPtr[0].label), 14u);
  EXPECT_EQ(selectionPtr[0].catalog, 0);
  EXPECT_EQ(selectionPtr[0].kind, 0);
  EXPECT_EQ(selectionPtr[0].constellation, -1);
}

TEST_F(ListFileTest, CatalogFilesBecomeCurrent) {
  // An eyepiece catalog replaces the live eyepiece database.
  const std::vector<uint8_t> eyepieces = fixture::Database(1, "pl62", kEyepieceRecordSize,
                                                           {std::vector<uint8_t>(kEyepieceRecordSize, 'a')});
  WriteBytes(home / "usercatalogs/my_eyepieces.ppc", eyepieces);
  LoadUserFile("my_eyepieces.ppc", 3);
  EXPECT_EQ(ReadBytes(home / "usercatalogs/data/noctivane_eyepiece.ppc"), eyepieces);

  // A file of another type is refused and the live one kept.
  WriteBytes(home / "usercatalogs/not_locations.ppc", eyepieces);
  const std::vector<uint8_t> locations = fixture::Database(1, "pl63", kLocationRecordSize, {});
  WriteBytes(home / "usercatalogs/data/noctivane_location.ppc", locations);
  LoadUserFile("not_locations.ppc", 2);
  EXPECT_EQ(ReadBytes(home / "usercatalogs/data/noctivane_location.ppc"), locations);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Can't read header.\n"});

  // A user catalog becomes the preference's catalog and is opened.
  std::vector<uint8_t> user(kObjectRecordSize);
  ObjectRecordToBytes(Obj(kCatUser, 1, 19, "Home star"), user.data());
  WriteBytes(home / "usercatalogs/mine.ppc", fixture::Database(1, "pl13", kObjectRecordSize, {user}));
  LoadUserFile("mine.ppc", 1);
  EXPECT_STREQ(prefs.userCatalogName, "mine.ppc");
  ObjectRecord o;
  char text[32];
  ASSERT_EQ(ResolveObject(kCatUser, 0, &o, text, nullptr, 0, nullptr), 1);
  EXPECT_STREQ(text, "Home star");
  DbClose(&userObjectDatabasePtr);
}

}  // namespace
