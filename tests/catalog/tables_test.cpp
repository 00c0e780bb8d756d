#include <gtest/gtest.h>

#include <cstring>

#include "catalog/tables.h"

TEST(ClassCodes, TextsAndPictures) {
  char out[9];
  EXPECT_EQ(ObjTypeToStr(out, 296), 0u);
  EXPECT_STREQ(out, "XII     ");
  EXPECT_EQ(ObjTypeToStr(out, 297), 0u);
  EXPECT_STREQ(out, " ");
  EXPECT_EQ(ObjTypeToStr(out, -1), 0u);
  EXPECT_STREQ(out, " ");
  EXPECT_EQ(ObjTypeToStr(out, 0), 0u);
  EXPECT_STREQ(out, "        ");
  EXPECT_EQ(ObjTypeToStr(nullptr, 220), 0u);  // PN: the kind's picture is used
  EXPECT_EQ(ObjTypeToStr(out, 289), 1u);
  EXPECT_STREQ(out, "SNR     ");
  EXPECT_EQ(ObjTypeToStr(out, 295), 55u);
  char a[9], b[9];
  ObjTypeToStr(a, 144);
  ObjTypeToStr(b, 145);
  EXPECT_STREQ(a, b);
  int withPicture = 0;
  for (int c = 0; c < kObjectTypeCount; ++c) {
    EXPECT_EQ(std::strlen(objectTypeTable[c].text), 8u) << c;
    withPicture += objectTypeTable[c].picture != 0;
  }
  EXPECT_EQ(withPicture, 155);
}

TEST(ClassCodes, LookupByTextComparesSevenCharacters) {
  struct {
    const char* field;
    int code;
  } cases[] = {{"Sb", 252}, {"PN", 220}, {"III 1 m", 144}, {"III 1 mXYZ", 144}, {"nothing", 0}, {"", 0}, {"*Grp", 1}};
  for (auto& c : cases) EXPECT_EQ(ObjTypeFromStr(c.field), c.code) << c.field;
}

TEST(CatalogTables, RowsCategoriesAndListCodes) {
  EXPECT_STREQ(catalogTable[42].prefix, "NGC");
  EXPECT_STREQ(catalogTable[13].prefix, "      ");
  EXPECT_STREQ(catalogTable[54].name, "Stars (Brightest)");
  EXPECT_EQ(catalogTable[5].firstRecord, 50000);
  EXPECT_EQ(catalogTable[5].endRecord, 0);
  EXPECT_EQ(FindCatalogByPrefix("M"), 40);
  EXPECT_EQ(FindCatalogByPrefix("X"), -1);
  EXPECT_EQ(FindKindByCode("GALXY"), 16);
  EXPECT_EQ(FindKindByCode("XRAYS"), 41);
  ObjectRecord o;
  struct {
    int catalog, category, listIndex;
  } cases[] = {{42, 99, 10}, {54, 11, 0}, {9, 3, 1}, {12, 12, 2}, {13, 13, 3}, {25, 7, 4}, {40, 2, 5},
               {41, 14, 6},  {45, 1, 7},  {49, 9, 8}, {63, 15, 9}, {0, 99, 10}, {-3, 99, 10}, {68, 99, 10}};
  for (auto& c : cases) {
    o.catalog = c.catalog;
    EXPECT_EQ(CatalogToCategory(&o), c.category) << c.catalog;
    EXPECT_EQ(CatalogToListIndex(&o), c.listIndex) << c.catalog;
  }
  EXPECT_EQ(CategoryOfKind(13), 99);
  EXPECT_EQ(CategoryOfKind(14), 99);
  EXPECT_EQ(CategoryOfKind(11), 4);
  EXPECT_EQ(CategoryOfKind(9), 8);
  EXPECT_EQ(CategoryOfKind(39), 10);
}

TEST(CatalogTables, KindFilterTabs) {
  auto enabled = [] {
    std::vector<int> r;
    for (int k = 0; k < kObjectKindCount; ++k)
      if (objectKindTable[k].enabled) r.push_back(k);
    return r;
  };
  ApplyKindFilter(1);
  EXPECT_EQ(enabled(), (std::vector<int>{30, 38}));
  ApplyKindFilter(3);
  EXPECT_EQ(enabled(), (std::vector<int>{31, 32, 33, 34, 35, 36, 37}));
  ApplyKindFilter(0);
  EXPECT_EQ(enabled().size(), 42u);
  for (auto& k : objectKindTable) k.enabled = 0;
}

TEST(CatalogTables, SmallDatabaseResetKeepsOnlyIcAndNgc) {
  CatalogEntry saved[kCatalogCount];
  std::memcpy(saved, catalogTable, sizeof saved);
  ResetCatalogRangesForSmallDatabase(19402);
  EXPECT_EQ(catalogTable[1].endRecord, 3869);
  ResetCatalogRangesForSmallDatabase(1126);
  for (int row = 0; row < kCatalogCount; ++row) {
    int n = catalogTable[row].endRecord > catalogTable[row].firstRecord
                ? catalogTable[row].endRecord - catalogTable[row].firstRecord
                : 0;
    EXPECT_EQ(n, row == 29 ? 72 : row == 42 ? 1054 : 0) << row;
  }
  std::memcpy(catalogTable, saved, sizeof saved);
}

TEST(MeteorShowers, DatesAndActivity) {
  int d, m;
  struct {
    int row, day, month;
  } dates[] = {{10, 1, 2}, {13, 1, 3}, {15, 15, 4}, {0, 3, 1}, {67, 14, 12}};
  for (auto& c : dates) {
    MeteorShowerDate(c.row, &d, &m);
    EXPECT_EQ(d, c.day) << c.row;
    EXPECT_EQ(m, c.month) << c.row;
  }
  EXPECT_TRUE(MeteorShowerActiveOn(68, 12, 31));
  EXPECT_FALSE(MeteorShowerActiveOn(68, 6, 15));
  const MeteorShowerEntry& jb = meteorShowerTable[28];
  EXPECT_STREQ(jb.name, "June Bootids");
  EXPECT_EQ(jb.startDay, 28);
  EXPECT_EQ(jb.endDay, 28);
  EXPECT_EQ(jb.peakDay, 28);
  EXPECT_EQ(meteorShowerTable[40].radiantRa, 307);
  EXPECT_EQ(meteorShowerTable[69].radiantDec, 76);
  EXPECT_EQ(meteorShowerTable[0].zhr, 120);
}
