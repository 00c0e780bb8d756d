#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "catalog/bytes.h"
#include "catalog/database.h"
#include "catalog/objects.h"
#include "catalog_db_fixture.h"

namespace {

class ObjectsTest : public CatalogTest {
 protected:
  void TearDown() override {
    FreeConstellationBuffer();
    CatalogTest::TearDown();
  }
  template <typename Fill>
  void Open(DbSlotPair* pair, const char (&type)[5], const char* file, uint32_t version, uint32_t size, uint32_t count,
            Fill fill) {
    Write(std::string("data/") + file, DbImage(version, DbTypeCode(type), size, count, fill));
    ASSERT_TRUE(DbOpen(pair, DbTypeCode(type), kCreatorQRW1, 0, "data\\", file));
  }
};

TEST(FixedLists, RecordNumbersOfBothEditions) {
  EXPECT_EQ(messierRecords[0], 266);    // M1
  EXPECT_EQ(messierRecords[30], 89);    // M31 = NGC 224
  EXPECT_EQ(messierRecords[39], 1126);  // M40, in no catalog range
  EXPECT_EQ(caldwellRecords[108], 459);
  EXPECT_EQ(bestNgcRecords[109], 1114);
  EXPECT_EQ(herschelRecords[0], 72);
  EXPECT_EQ(herschelRecords[399], 1125);
  EXPECT_EQ(herschelRecords[400], -1);
  EXPECT_TRUE(std::is_sorted(herschelRecords, herschelRecords + kHerschelCount));
  for (const auto& list : {std::vector<int16_t>(messierRecords, messierRecords + kMessierCount),
                           std::vector<int16_t>(caldwellRecords, caldwellRecords + kCaldwellCount),
                           std::vector<int16_t>(bestNgcRecords, bestNgcRecords + kBestNgcCount)})
    for (int16_t r : list) EXPECT_TRUE(r >= 0 && r < 1130) << r;
}

TEST_F(ObjectsTest, ListReadersAndPlaceholders) {
  ObjectRecord o;
  // Past the list: refused before anything is read (a read of the closed
  // database would report it).
  EXPECT_EQ(GetMessierRecord(110, &o), 0);
  EXPECT_EQ(GetCaldwellRecord(109, &o), 0);
  EXPECT_EQ(GetHerschelRecord(400, &o), 0);
  EXPECT_EQ(GetBestNgcRecord(-1, &o), 0);
  EXPECT_TRUE(Boxes().empty());

  // Record i holds number i; record 88 is a filler (all zero), record 89 has
  // a kind and constellation beyond their tables, record 90 a catalog beyond.
  Open(&objectDatabasePtr, "pl00", "noctivane_obj_18k.ppc", 26, 44, 1130, [](uint32_t i, uint8_t* p) {
    if (i == 88) return;
    ObjectRecord r;
    r.catalog = i == 90 ? 99 : kCatNgc;
    r.number = int32_t(i);
    r.kind = i == 89 ? 42 : 5;
    r.constellation = i == 89 ? 89 : 3;
    r.ra = 0.5f;
    ObjectRecordToBytes(r, p, kObjectStoredSize);
  });
  ASSERT_EQ(GetMessierRecord(30, &o), 1);
  EXPECT_EQ(o.number, 89);
  EXPECT_EQ(o.kind, kNoKind);
  EXPECT_EQ(o.constellation, kNoConstellation);
  EXPECT_EQ(o.catalog, kCatNgc);
  ASSERT_EQ(GetObjectRecord(90, &o), 1);
  EXPECT_EQ(o.catalog, kNoCatalog);
  ASSERT_EQ(GetCaldwellRecord(108, &o), 1);
  EXPECT_EQ(o.number, 459);
  EXPECT_EQ(GetMessierRecord(31, &o), 0);  // M32 is record 88, a filler
  EXPECT_EQ(GetObjectRecord(88, &o), 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ObjectsTest, DreyerDescriptions) {
  char text[kDreyerTextSize] = "old";
  EXPECT_EQ(GetDreyerDesc(kCatNgc, 1, text), 0);
  EXPECT_STREQ(text, "");

  // Records sorted by catalog and number; record 0 is not searched.
  struct Rec {
    int32_t catalog, number;
    const char* text;
  } recs[] = {{kCatNgc, 224, "zero"},  {kCatIc, 10, "pB, S"},      {kCatIc, 20, "F, vS"},
              {kCatNgc, 224, "!!! eeB, vvL"}, {kCatNgc, 7000, "F, eL, dif"}};
  Open(&dreyerDatabasePtr, "pl10", "noctivane_obj_18k_desc.ppc", 0, 72, 5, [&](uint32_t i, uint8_t* p) {
    DreyerRecord d;
    d.catalog = recs[i].catalog;
    d.number = recs[i].number;
    std::snprintf(d.text, sizeof d.text, "%s", recs[i].text);
    DreyerRecordToBytes(d, p, 72);
    if (i == 4) std::memset(p + 8, 'x', 64);  // no terminator within the field
  });
  EXPECT_EQ(GetDreyerDesc(kCatIc, 20, text), 1);
  EXPECT_STREQ(text, "F, vS");
  EXPECT_EQ(GetDreyerDesc(kCatNgc, 224, text), 1);
  EXPECT_STREQ(text, "!!! eeB, vvL");
  EXPECT_EQ(GetDreyerDesc(kCatNgc, 7000, text), 1);
  EXPECT_EQ(std::strlen(text), 49u);
  EXPECT_EQ(GetDreyerDesc(kCatNgc, 225, text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_TRUE(Boxes().empty());
}

// The chart looks a name up for every bright star it draws: over a table of
// thousands of records (searched in memory) every record is found by its key
// with its own name, a key between two records is not, and a file replaced and
// opened again answers with its new names.
TEST_F(ObjectsTest, CrossReferenceSearchOverAWholeTable) {
  constexpr uint32_t kCount = 3000;
  auto fill = [](const char* prefix) {
    return [prefix](uint32_t i, uint8_t* p) {
      CrossRefRecord r;
      r.catalog = static_cast<int16_t>(i < 2000 ? kCatHr : kCatNgc);  // sorted by catalog, then number
      r.number = static_cast<int32_t>(3 * (i < 2000 ? i : i - 2000) + 1);
      std::snprintf(r.name, sizeof r.name, "%s %u ", prefix, i);
      CrossRefRecordToBytes(r, p, 56);
    };
  };
  Open(&crossRefDatabasePtr, "pl80", "noctivane_obj_cross_ref.ppc", 0, 56, kCount, fill("Old"));
  char name[40], want[40];
  for (uint32_t i = 0; i < kCount; ++i) {
    const int32_t catalog = i < 2000 ? kCatHr : kCatNgc;
    const int32_t number = static_cast<int32_t>(3 * (i < 2000 ? i : i - 2000) + 1);
    ASSERT_EQ(CrossRefSearch(catalog, number, nullptr, nullptr, 0, name, sizeof name), 1) << i;
    std::snprintf(want, sizeof want, "Old %u", i);
    ASSERT_STREQ(name, want);
    ASSERT_EQ(CrossRefSearch(catalog, number + 1, nullptr, nullptr, 0, name, sizeof name), 0) << i;
  }
  EXPECT_EQ(CrossRefSearch(kCatHr, 0, nullptr, nullptr, 0, name, sizeof name), 0);
  DbClose(&crossRefDatabasePtr);
  Open(&crossRefDatabasePtr, "pl80", "noctivane_obj_cross_ref.ppc", 0, 56, kCount, fill("New"));
  ASSERT_EQ(CrossRefSearch(kCatHr, 3 * 1500 + 1, nullptr, nullptr, 0, name, sizeof name), 1);
  EXPECT_STREQ(name, "New 1500");
  DbClose(&crossRefDatabasePtr);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ObjectsTest, CrossReferences) {
  // Records sorted by 16-bit catalog, then number; names carry one trailing blank.
  CrossRefRecord recs[3];
  recs[0].catalog = kCatIc;
  recs[0].number = 434;
  std::snprintf(recs[0].name, sizeof recs[0].name, "Horsehead Nebula ");
  recs[1].catalog = kCatNgc;
  recs[1].number = 224;
  recs[1].catalogs[0] = kCatMessier;
  recs[1].numbers[0] = 31;
  recs[1].catalogs[1] = 61;  // UGC
  recs[1].numbers[1] = 454;
  recs[1].catalogs[2] = 300;  // beyond the catalog table
  recs[1].numbers[2] = 1;
  std::snprintf(recs[1].name, sizeof recs[1].name, "Andromeda Galaxy ");
  recs[2].catalog = kCatNgc;
  recs[2].number = 7000;
  Open(&crossRefDatabasePtr, "pl80", "noctivane_obj_cross_ref.ppc", 0, 56, 3,
       [&](uint32_t i, uint8_t* p) { CrossRefRecordToBytes(recs[i], p, 56); });

  char name[40];
  int16_t cats[3] = {0, 0, 0};
  int32_t nums[3] = {0, 0, 0};
  EXPECT_EQ(CrossRefSearch(kCatNgc, 224, cats, nums, 3, name, sizeof name), 1);
  EXPECT_STREQ(name, "Andromeda Galaxy");
  EXPECT_EQ(cats[0], kCatMessier);
  EXPECT_EQ(nums[0], 31);
  EXPECT_EQ(cats[1], 61);
  EXPECT_EQ(nums[1], 454);
  EXPECT_EQ(cats[2], 0);  // not a catalog of the table

  int16_t one[3] = {0, 0, 0};
  int32_t oneNum[3] = {0, 0, 0};
  EXPECT_EQ(CrossRefSearch(kCatNgc, 224, one, oneNum, 1, nullptr, 0), 1);
  EXPECT_EQ(one[0], kCatMessier);
  EXPECT_EQ(one[1], 0);

  // The name is cut to the buffer, its last character dropped.
  char small[6];
  EXPECT_EQ(CrossRefSearch(kCatIc, 434, nullptr, nullptr, 0, small, sizeof small), 1);
  EXPECT_STREQ(small, "Horse");
  // The catalog compares as a 16-bit number.
  EXPECT_EQ(CrossRefSearch(kCatIc + 65536, 434, nullptr, nullptr, 0, name, sizeof name), 1);
  // Found without a name, not found.
  EXPECT_EQ(CrossRefSearch(kCatNgc, 7000, nullptr, nullptr, 0, name, sizeof name), 0);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(CrossRefSearch(kCatNgc, 7001, cats, nums, 3, name, sizeof name), 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ObjectsTest, ObjectIndexSearchByDeclination) {
  EXPECT_EQ(FindObjectIndexByDec(0), -1);
  // Record 0 is a filler; records 1..20 start at ascending declinations.
  const int records = 21;
  auto firstDec = [](int r) { return FixAngle((r - 10) * 1000000); };
  Open(&objectIndexDatabasePtr, "pl90", "noctivane_obj_18k_idx.ppc", 0, 300, records, [&](uint32_t r, uint8_t* p) {
    ObjectIndexRecord rec;
    for (int e = 0; e < kObjectIndexEntries; ++e) {
      rec.entries[e].dec = firstDec(int(r)) + e * 50000;
      rec.entries[e].catalog = int16_t(e == 3 ? 500 : kCatNgc);
      rec.entries[e].kind = uint16_t(e == 4 ? 60 : 7);
    }
    ObjectIndexRecordToBytes(rec, p);
  });
  for (int r = 1; r < records; ++r) {
    for (FixAngle dec : {firstDec(r), firstDec(r) + 700000}) {
      int got = FindObjectIndexByDec(dec);
      EXPECT_TRUE(got == r || got == r + 1) << r << " " << dec << " -> " << got;
    }
  }
  ObjectIndexRecord rec;
  ASSERT_EQ(ReadObjectIndexRecord(5, &rec), 1);
  EXPECT_EQ(rec.entries[3].catalog, kNoCatalog);
  EXPECT_EQ(rec.entries[4].kind, kNoKind);
  EXPECT_EQ(rec.entries[5].dec, firstDec(5) + 250000);
  EXPECT_EQ(ReadObjectIndexRecord(records, &rec), 0);
  EXPECT_TRUE(Boxes().empty());
}

// Bytes changed in three entries of the chart's object index: a first entry
// (the search key) beyond the pole, a negative right ascension, a magnitude
// far brighter than any object.
TEST_F(ObjectsTest, DamagedIndexEntriesAreLeftOutAndTheIndexSaidOnce) {
  const int records = 21;
  auto firstDec = [](int r) { return FixAngle((r - 10) * 1000000); };
  std::vector<uint8_t> image = DbImage(0, DbTypeCode("pl90"), 300, records, [&](uint32_t r, uint8_t* p) {
    ObjectIndexRecord rec;
    for (int e = 0; e < kObjectIndexEntries; ++e) {
      rec.entries[e].number = e;
      rec.entries[e].ra = 1000 * e;
      rec.entries[e].dec = firstDec(int(r)) + e * 50000;
      rec.entries[e].magnitude = 50;
    }
    ObjectIndexRecordToBytes(rec, p);
  });
  auto byte = [&](int r, int e, int at) -> uint8_t& { return image[16 + r * 300 + e * 20 + at]; };
  byte(5, 0, 15) = 0x40;  // declination, top byte
  byte(7, 3, 11) = 0x80;  // right ascension, top byte
  byte(9, 2, 19) = 0xF0;  // magnitude, top byte
  Write("data/noctivane_obj_18k_idx.ppc", image);
  ASSERT_EQ(OpenObjectIndex(13), 1);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"noctivane_obj_18k_idx.ppc is damaged: 3 entries skipped.\n"});

  ObjectIndexRecord rec;
  ASSERT_EQ(ReadObjectIndexRecord(5, &rec), 1);
  ASSERT_EQ(rec.count, 14);
  EXPECT_EQ(rec.entries[0].number, 1);
  ASSERT_EQ(ReadObjectIndexRecord(7, &rec), 1);
  ASSERT_EQ(rec.count, 14);
  EXPECT_EQ(rec.entries[3].number, 4);
  ASSERT_EQ(ReadObjectIndexRecord(6, &rec), 1);
  EXPECT_EQ(rec.count, 15);
  for (int r = 1; r < records; ++r) {
    const FixAngle dec = firstDec(r) + 700000;
    const int got = FindObjectIndexByDec(dec);
    EXPECT_TRUE(got == r || got == r + 1) << r << " -> " << got;
  }

  // Opened again within the run: the same entries left out, nothing said.
  ASSERT_EQ(OpenObjectIndex(13), 1);
  ASSERT_EQ(ReadObjectIndexRecord(9, &rec), 1);
  EXPECT_EQ(rec.count, 14);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ObjectsTest, MarsFeatureRuns) {
  // Kinds by record: 0 0 2 2 2 7.
  const int16_t kinds[] = {0, 0, 2, 2, 2, 7};
  Open(&marsDatabasePtr, "pl09", "noctivane_mars.ppc", 0, 36, 6, [&](uint32_t i, uint8_t* p) {
    MarsFeatureRecord m;
    std::snprintf(m.name, sizeof m.name, "F%u", i);
    m.kind = kinds[i];
    MarsFeatureRecordToBytes(m, p);
  });
  struct Case {
    int kind, result, first, count;
  } cases[] = {{kMarsCavus, 0, 0, 2}, {kMarsCrater, 2, 2, 3}, {kMarsChasma, 5, 5, 1}, {kMarsTerra, -1, 0, 6},
               {-1, 0, 0, 6}};
  for (const Case& c : cases) {
    int first = 99, count = 99;
    EXPECT_EQ(FindMarsFeatureRun(c.kind, &first, &count), c.result) << c.kind;
    EXPECT_EQ(first, c.first) << c.kind;
    EXPECT_EQ(count, c.count) << c.kind;
  }
}

TEST_F(ObjectsTest, MoonFeatureFieldsAtTheirOffsets) {
  // Bytes written by hand at the documented offsets: type, map x, map y,
  // radius, latitude (south positive), longitude, diameter, name.
  Open(&moonDatabasePtr, "pl08", "noctivane_moon.ppc", 24, 44, 2, [](uint32_t i, uint8_t* p) {
    PutI16(p, 2);
    PutI16(p + 2, 700);
    PutI16(p + 4, 300);
    PutI16(p + 6, 12);
    PutF32(p + 8, -9.6f);
    PutF32(p + 12, -20.1f);
    PutF32(p + 16, 93.0f);
    std::memcpy(p + 20, "Copernicus-with-a-long-name", 24);  // no terminator
  });
  MoonFeatureRecord m;
  ASSERT_EQ(GetMoonRecord(1, &m), 1);
  EXPECT_EQ(m.type, 2);
  EXPECT_EQ(m.mapX, 700);
  EXPECT_EQ(m.mapY, 300);
  EXPECT_EQ(m.radius, 12);
  EXPECT_EQ(m.latitude, -9.6f);
  EXPECT_EQ(m.longitude, -20.1f);
  EXPECT_EQ(m.diameter, 93.0f);
  EXPECT_STREQ(m.name, "Copernicus-with-a-long-");
}

TEST_F(ObjectsTest, ConstellationLinesComeFromTheFile) {
  EXPECT_EQ(LoadConstellation(0), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Could not find noctivane_constellation.ppc\nPlease verify your configuration."});
  EXPECT_EQ(constellationRowCount, 0);
  FreeConstellationBuffer();

  // Set 0 has 3 lines, set 1 has 2, and one line with a star outside the
  // list is damaged: left out and said once.
  const int16_t lines[][4] = {{0, 7, 1, 2}, {1, 0, 5, 6}, {0, 8, 2, 3}, {0, 9, 4, 1646}, {1, 0, 6, 7}, {0, 10, 3, 4}};
  Write("data/noctivane_constellation.ppc", DbImage(0, DbTypeCode("pl64"), 8, 6, [&](uint32_t i, uint8_t* p) {
          ConstellationLineToBytes({lines[i][0], lines[i][1], lines[i][2], lines[i][3]}, p);
        }));
  ASSERT_EQ(LoadConstellation(0), 1);
  ASSERT_EQ(constellationRowCount, 3);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"noctivane_constellation.ppc is damaged: 1 line skipped.\n"});
  EXPECT_EQ(loadedConstellationSet, 0);
  EXPECT_EQ(constellationLinesPtr[0][0], 7);
  EXPECT_EQ(constellationLinesPtr[0][1], 1);
  EXPECT_EQ(constellationLinesPtr[0][2], 2);
  EXPECT_EQ(constellationLinesPtr[2][1], 3);
  EXPECT_EQ(constellationLinesPtr[2][2], 4);

  // The same set again reads nothing.
  std::remove((home / "data/noctivane_constellation.ppc").c_str());
  EXPECT_EQ(LoadConstellation(0), 1);
  EXPECT_EQ(constellationRowCount, 3);
  EXPECT_TRUE(Boxes().empty());

  Write("data/noctivane_constellation.ppc", DbImage(0, DbTypeCode("pl64"), 8, 6, [&](uint32_t i, uint8_t* p) {
          ConstellationLineToBytes({lines[i][0], lines[i][1], lines[i][2], lines[i][3]}, p);
        }));
  ASSERT_EQ(LoadConstellation(1), 1);
  EXPECT_EQ(constellationRowCount, 2);
  EXPECT_EQ(constellationLinesPtr[1][1], 6);
  EXPECT_TRUE(Boxes().empty());  // said once per run
  FreeConstellationBuffer();
  EXPECT_EQ(constellationRowCount, 0);
  EXPECT_EQ(LoadConstellation(1), 1);  // loads again after being freed
  EXPECT_EQ(LoadConstellation(2), 0);
}

}  // namespace
