#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "catalog/bytes.h"
#include "catalog/database.h"
#include "catalog/stars.h"
#include "catalog_db_fixture.h"

namespace {

class StarsTest : public CatalogTest {
 protected:
  // Opens a star catalog file as the catalog of every zoom level.
  void OpenCatalog(const std::vector<PackedStar>& stars, int perRecord, const char* file = "noctivane_hr.ppc") {
    Write(std::string("data/") + file, StarCatalogImage(stars, perRecord));
    prefs.starCatalog = 6;
    for (int row = 0; row < kStarCatalogFileCount; ++row)
      if (std::strcmp(starCatalogFiles[row], file) == 0) {
        for (int zoom = 0; zoom < 14; ++zoom)
          if (StarCatalogRowForZoom(zoom) == row) {
            ASSERT_EQ(OpenStarCatalog(zoom), 1);
            return;
          }
      }
    FAIL() << file;
  }
  // Stars with ascending, distinct declinations from -89 to +89 degrees.
  static std::vector<PackedStar> SortedStars(int count) {
    std::vector<PackedStar> v;
    for (int i = 0; i < count; ++i) v.push_back(MakeStar(i + 1, (i % 24) + 0.5, -89.0 + 178.0 * i / count));
    return v;
  }
};

TEST(StarUnpacking, PackedFieldsBecomeFixedPointAngles) {
  struct Case {
    const char* what;
    bool ra;
    int8_t a, b, c;
    FixAngle want;
  } cases[] = {
      {"dec -16 -42 -58", false, -16, -42, -58, -4894774},
      {"ra 6h45m9s", true, 6, 45, 9, 29658767},
      {"dec 0", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.ra ? UnpackStarRa(c.a, c.b, c.c) : UnpackStarDec(c.a, c.b, c.c), c.want) << c.what;

  // -0 degrees 30 arcminutes keeps its sign; 23h59m59s stays just under a
  // full turn. Each of the three parts is floored, so the sum lies within 3
  // units of the exact value.
  FixAngle half = UnpackStarDec(0, -30, 0);
  EXPECT_LT(half, 0);
  EXPECT_NEAR(half, -0.5 * degToFix, 3);
  FixAngle late = UnpackStarRa(23, 59, 59);
  EXPECT_LT(late, kFixFullTurn);
  EXPECT_NEAR(late, (24.0 - 1.0 / 3600) * hourToFix, 3);
}

TEST_F(StarsTest, StarsPerRecordAndIndexLookupFollowTheRecordSize) {
  // 2 records of 80 stars: star 85 is slot 5 of record 1, magnitude unsigned,
  // colour signed, the identifier returned whole.
  std::vector<PackedStar> stars = SortedStars(160);
  stars[85] = MakeStar(123456789, 12.0, 0.0, 0xF0, -3);
  OpenCatalog(stars, 80);
  EXPECT_EQ(starsPerRecord, 80);
  EXPECT_EQ(NumStars(), 160);
  UnpackedStar u;
  EXPECT_EQ(GetStarByIndex(85, &u), 123456789u);
  EXPECT_EQ(u.id, uint16_t(123456789 & 0xFFFF));
  EXPECT_EQ(u.magnitude, 240);
  EXPECT_EQ(u.colour, -3);
  EXPECT_EQ(u.ra, UnpackStarRa(12, 0, 0));
  EXPECT_EQ(GetStarByIndex(160, &u), 0u);  // past the catalog
  EXPECT_TRUE(Boxes().empty());

  CloseAllDatabases();
  EXPECT_EQ(NumStars(), 0);
  EXPECT_EQ(GetStarByIndex(0, &u), 0u);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Database Hipparcos isn't open!\n"});
}

TEST_F(StarsTest, DeclinationSearchEndsAtTheStarsRecordOrTheOneAfter) {
  for (int count : {2, 3, 40}) {
    std::vector<PackedStar> stars = SortedStars(count * 42);
    OpenCatalog(stars, 42);
    for (size_t n = 0; n < stars.size(); ++n) {
      const PackedStar& s = stars[n];
      float dec = float(s.decDegrees + s.decMinutes / 60.0 + s.decSeconds / 3600.0 + (s.decDegrees < 0 || s.decMinutes < 0 || s.decSeconds < 0 ? -1e-5 : 1e-5));
      int r = FindStarRecordByDec(dec);
      int home = int(n / 42);
      EXPECT_TRUE(r == home || r == home + 1) << count << " records, star " << n << " -> " << r;
    }
    CloseAllDatabases();
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(StarsTest, DeclinationSearchLimits) {
  EXPECT_EQ(FindStarRecordByDec(10.0f), -1);  // no catalog
  OpenCatalog(SortedStars(42 * 5), 42);
  EXPECT_EQ(FindStarRecordByDec(90.0f), 4);
  EXPECT_EQ(FindStarRecordByDec(-90.0f), 0);
  EXPECT_EQ(FindStarRecordByDec(90.5f), -1);
  EXPECT_EQ(FindStarRecordByDec(-90.5f), -1);
  EXPECT_EQ(FindStarRecordByDec(std::nanf("")), -1);
}

TEST_F(StarsTest, HipparcosLookupWindows) {
  EXPECT_EQ(GetHipStar(5, nullptr), 0);  // no catalog open
  // The index chosen by the catalog size: stars per record x records.
  struct Case {
    int perRecord, records;
    int want;  // 1 the star's record is returned, -1 refused
  } cases[] = {
      {42, 216, -1},  // 9072 stars
      {42, 217, 1},   // 9114: HR index
      {80, 1475, -1}, // 118000
      {80, 1476, 1},  // 118080: Hipparcos index
      {80, 1500, -1}, // 120000
      {42, 1524, -1}, // 64008
  };
  for (const Case& c : cases) {
    std::vector<PackedStar> stars(size_t(c.perRecord) * c.records);
    stars[3 * c.perRecord + 7] = MakeStar(200, 1.5, 20.5);
    OpenCatalog(stars, c.perRecord);
    // Both indexes say: star 200 is in record 3.
    auto index = DbImage(0, DbTypeCode("pl61"), 84, 5, [](uint32_t r, uint8_t* p) {
      if (r == 200 / 42) PutI16(p + 2 * (200 % 42), 3);
    });
    Write("data/noctivane_hip_110k_idx.ppc", index);
    Write("data/noctivane_hr_idx.ppc", index);
    BrightStar out;
    int r = GetHipStar(200, &out);
    if (c.want == 1) {
      EXPECT_EQ(r, 3) << c.records;
      EXPECT_EQ(out.hr, 200);
      EXPECT_EQ(out.dec, UnpackStarDec(20, 30, 0));
      EXPECT_EQ(out.magnitude, 80);
    } else {
      EXPECT_EQ(r, -1) << c.records;
    }
    EXPECT_EQ(GetHipStar(121001, &out), -1);
    EXPECT_EQ(GetHipStar(0, &out), -1);
    CloseAllDatabases();
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(StarsTest, HipparcosLookupFailures) {
  std::vector<PackedStar> stars(42 * 217);
  stars[5] = MakeStar(100, 1, 1);
  OpenCatalog(stars, 42);
  BrightStar out;
  EXPECT_EQ(GetHipStar(100, &out), -1);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Could not open Hipparcos index file\n"});

  // Entry of 100 points at record 4, which does not hold it; entry of 101 at
  // a record the catalog does not have.
  Write("data/noctivane_hr_idx.ppc", DbImage(0, DbTypeCode("pl66"), 84, 3, [](uint32_t r, uint8_t* p) {
          if (r == 2) {
            PutI16(p + 2 * (100 % 42), 4);
            PutI16(p + 2 * (101 % 42), 30000);
          }
        }));
  out.hr = 77;
  EXPECT_EQ(GetHipStar(100, &out), 4);
  BrightStar zero;
  EXPECT_EQ(0, std::memcmp(&out, &zero, sizeof out));
  EXPECT_EQ(GetHipStar(101, &out), -1);
  // Index record 200 / 42 = 4 is past the index file: its number comes back.
  EXPECT_EQ(GetHipStar(200, &out), 4);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Can't find Hipparcos index record number 4\n"});
}

TEST_F(StarsTest, TychoStarIsFoundThroughItsRegion) {
  // 6 records of 42 stars sorted by declination; region 12 holds stars 94
  // (record 2) to 173 (record 4). The search for the region's lowest
  // declination ends at record 3, so its lowest star lies in the record
  // before the first one the search names.
  std::vector<PackedStar> stars = SortedStars(42 * 6);
  auto tyc = [](int star) { return 12u * 100000u + uint32_t(star); };
  const int lowest = 2 * 42 + 10, highest = 4 * 42 + 5;
  for (int i = lowest; i <= highest; ++i) stars[i].id = tyc(i);
  auto decOf = [&](int i) {
    const PackedStar& s = stars[i];
    return float(s.decDegrees + s.decMinutes / 60.0 + s.decSeconds / 3600.0);
  };
  Write("data/noctivane_tycho_idx.ppc", DbImage(0, DbTypeCode("pl60"), 8, 13, [&](uint32_t r, uint8_t* p) {
          if (r != 12) return;
          PutF32(p, decOf(lowest));
          PutF32(p + 4, decOf(highest));
        }));
  OpenCatalog(stars, 42);
  ASSERT_EQ(FindStarRecordByDec(decOf(lowest)), 3);
  UnpackedStar u;
  for (int i : {lowest, 130, highest}) {
    EXPECT_EQ(GetTychoStar(tyc(i), &u), 1) << i;
    EXPECT_EQ(u.dec, UnpackStarDec(stars[i].decDegrees, stars[i].decMinutes, stars[i].decSeconds)) << i;
  }
  EXPECT_EQ(GetTychoStar(tyc(7), &u), 0);  // a region number the catalog does not hold
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(GetTychoStar(13u * 100000u + 1, &u), 0);  // no such region
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Could not retrieve Tycho record!\n"});
  std::remove((home / "data/noctivane_tycho_idx.ppc").c_str());
  EXPECT_EQ(GetTychoStar(tyc(lowest), &u), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Can't open Tycho index.\n"});
}

TEST(StarLabels, TychoDesignation) {
  char label[32];
  FormatTychoLabel(label, sizeof label, 123400567);
  EXPECT_STREQ(label, "TYC1234-567-1");
  char small[8];
  FormatTychoLabel(small, sizeof small, 123400567);
  EXPECT_STREQ(small, "TYC1234");
}

TEST_F(StarsTest, DefaultStarsLoadOnceIntoFixedPoint) {
  DefaultStarRecord recs[3];
  recs[0] = {21, 0, 6.75f, -16.5f, 23, -3, 0, 'a', 1, 0};
  recs[1] = {99, 300, 12.0f, 45.0f, 60, 10, 200, 0, 0, 0};  // constellation beyond the table
  recs[2] = {150, 88, 23.999f, 89.9f, 70, 0, 0, 0, 0, 0};
  Write("data/noctivane_default_stars.ppc", DbImage(0, DbTypeCode("pl01"), 44, 3, [&](uint32_t i, uint8_t* p) {
          DefaultStarRecordToBytes(recs[i], p);
        }));
  ASSERT_TRUE(DbOpen(&defaultStarDatabasePtr, DbTypeCode("pl01"), kCreatorQRW1, 0, "data\\",
                     "noctivane_default_stars.ppc"));
  DefaultStarRecord r;
  EXPECT_EQ(GetDefaultStar(kDefaultStarCount, &r), 0);
  EXPECT_TRUE(Boxes().empty());

  platform::ResetBusyCounters();
  EXPECT_EQ(LoadDefaultStars(1), 1);
  EXPECT_GE(platform::BusyShowCount(), 1);
  const BrightStar& a = brightStarList[0];
  EXPECT_EQ(a.hr, 21);
  EXPECT_EQ(a.ra, FixAngle(6.75 * hourToFix));  // truncated toward zero
  EXPECT_EQ(a.dec, FixAngle(-16.5 * degToFix));
  EXPECT_EQ(a.magnitude, 23);
  EXPECT_EQ(a.colour, -3);
  EXPECT_EQ(a.greek, 'a');
  EXPECT_EQ(a.greekIndex, 1);
  EXPECT_EQ(a.hidden, 0);
  EXPECT_EQ(brightStarList[1].constellation, -1);
  EXPECT_EQ(brightStarList[1].flamsteed, 200);
  EXPECT_EQ(brightStarList[2].constellation, 88);
  // The file ends after 3 stars: the read of star 3 fails once and the slots
  // left hold no star.
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Could not retrieve star record!\nrecId 3"});
  EXPECT_EQ(brightStarList[3].hidden, -1);
  EXPECT_EQ(brightStarList[kBrightStarListSize - 1].hidden, -1);

  platform::ResetBusyCounters();
  brightStarList[0].hr = 5;
  EXPECT_EQ(LoadDefaultStars(1), 1);
  EXPECT_EQ(platform::BusyShowCount(), 0);
  EXPECT_EQ(brightStarList[0].hr, 5);
  EXPECT_TRUE(Boxes().empty());
}

// Bytes changed inside some records: a star out of range anywhere, a first
// star (the declination search's key) and a record with no usable star.
TEST_F(StarsTest, DamagedCatalogStarsAreLeftOutAndTheFileSaidOnce) {
  std::vector<uint8_t> image = StarCatalogImage(SortedStars(3 * 42), 42);
  auto star = [&](int n, int field) -> uint8_t& { return image[16 + n * kPackedStarSize + field]; };
  star(5, 4) = 30;   // 30 hours
  star(42, 8) = 70;  // 70 arcminutes
  star(50, 7) = 100; // 100 degrees
  for (int n = 84; n < 126; ++n) star(n, 4) = 0x7F;
  Write("data/noctivane_hr.ppc", image);
  prefs.starCatalog = 6;
  ASSERT_EQ(OpenStarCatalog(0), 1);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"noctivane_hr.ppc is damaged: 45 stars skipped.\n"});

  // The usable stars move up in their record, for every reader alike.
  PackedStar stars[kMaxStarsPerRecord];
  ASSERT_EQ(ReadStarRecord(0, stars), 41);
  EXPECT_EQ(stars[4].id, 5u);
  EXPECT_EQ(stars[5].id, 7u);
  ASSERT_EQ(ReadStarRecord(1, stars), 40);
  EXPECT_EQ(stars[0].id, 44u);
  EXPECT_EQ(ReadStarRecord(2, stars), 0);
  EXPECT_EQ(ReadStarRecord(3, stars), -1);
  UnpackedStar u;
  EXPECT_EQ(GetStarByIndex(5, &u), 7u);
  EXPECT_EQ(GetStarByIndex(41, &u), 0u);
  EXPECT_EQ(GetStarByIndex(84, &u), 0u);

  // The search keys of records 1 and 2 come from usable stars.
  const std::vector<PackedStar> sorted = SortedStars(3 * 42);
  for (int n : {0, 41, 43, 49, 51, 83}) {
    const PackedStar& s = sorted[size_t(n)];
    const float dec = float(s.decDegrees + s.decMinutes / 60.0 + s.decSeconds / 3600.0 + 1e-5);
    const int r = FindStarRecordByDec(dec);
    EXPECT_TRUE(r == n / 42 || r == n / 42 + 1) << n << " -> " << r;
  }
  EXPECT_EQ(FindStarRecordByDec(89.9f), 2);
  EXPECT_TRUE(Boxes().empty());

  // Opened again within the run: the same stars left out, nothing said.
  CloseAllDatabases();
  ASSERT_EQ(OpenStarCatalog(0), 1);
  EXPECT_EQ(ReadStarRecord(0, stars), 41);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(StarsTest, DamagedDefaultStarsHoldNoSlotAndTheFileIsSaidOnce) {
  const float nan = std::nanf("");
  DefaultStarRecord recs[6] = {
      {21, 0, 6.75f, -16.5f, 23, 0, 0, 0, 0, 0},   {30, 0, nan, 10.0f, 23, 0, 0, 0, 0, 0},
      {40, 0, 24.0f, 10.0f, 23, 0, 0, 0, 0, 0},    {50, 0, 1.0f, 90.5f, 23, 0, 0, 0, 0, 0},
      {60, 0, 1.0f, -INFINITY, 23, 0, 0, 0, 0, 0}, {70, 0, 1.0f, 10.0f, 481, 0, 0, 0, 0, 0},
  };
  Write("data/noctivane_default_stars.ppc", DbImage(0, DbTypeCode("pl01"), 44, 6, [&](uint32_t i, uint8_t* p) {
          DefaultStarRecordToBytes(recs[i], p);
        }));
  ASSERT_TRUE(DbOpen(&defaultStarDatabasePtr, DbTypeCode("pl01"), kCreatorQRW1, 0, "data\\",
                     "noctivane_default_stars.ppc"));
  EXPECT_EQ(LoadDefaultStars(0), 1);
  EXPECT_EQ(brightStarList[0].hidden, 0);
  for (int i = 1; i < 6; ++i) {
    EXPECT_EQ(brightStarList[i].hidden, -1) << i;
    EXPECT_EQ(brightStarList[i].hr, recs[i].hr) << i;  // the order by HR number holds
  }
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Could not retrieve star record!\nrecId 6",
                                               "noctivane_default_stars.ppc is damaged: 5 stars skipped.\n"}));
}

TEST_F(StarsTest, BrightStarNames) {
  // Three named stars: list entries 0..2 with HR 10, 20, 30; names sorted:
  // "Alpha" (entry 2), "Beta" (entry 0), "Gamma" (entry 1).
  brightStarList[0].hr = 10;
  brightStarList[1].hr = 20;
  brightStarList[2].hr = 30;
  brightStarList[3].hr = 40;
  BrightStarNameRecord names[6] = {{"Alpha", 2}, {"Beta", 0}, {"Gamma", 1}, {"Beta", 0}, {"Gamma", 1}, {"Alpha", 2}};
  auto image = DbImage(0, DbTypeCode("pl65"), 20, 6, [&](uint32_t i, uint8_t* p) {
    BrightStarNameRecordToBytes(names[i], p);
  });

  EXPECT_EQ(FindBrightStarName(10, nullptr), -1);
  EXPECT_EQ(NumBrightStarNames(), 0);
  Write("data/noctivane_brightstar.ppc", image);
  EXPECT_EQ(NumBrightStarNames(), 0);  // not asked again within the run

  brightStarNameCount = -1;
  EXPECT_EQ(NumBrightStarNames(), 3);
  BrightStarNameRecord out;
  struct Case {
    int hr;
    int want;
    const char* name;
  } cases[] = {{10, 1, "Beta"}, {20, 2, "Gamma"}, {30, 0, "Alpha"}, {40, -1, nullptr}, {5, -1, nullptr}};
  for (const Case& c : cases) {
    EXPECT_EQ(FindBrightStarName(c.hr, &out), c.want) << c.hr;
    // A star without a name gets none, not the name of a neighbour the search read.
    EXPECT_STREQ(out.name, c.name ? c.name : "") << c.hr;
  }
  ASSERT_EQ(GetBrightStarName(5, &out), 1);
  EXPECT_STREQ(out.name, "Alpha");
  EXPECT_EQ(GetBrightStarName(6, &out), 0);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
