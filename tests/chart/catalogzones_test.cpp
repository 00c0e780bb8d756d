// The catalog stars of the chart by right-ascension zones: over a dense
// catalog of several bands of records, the zones give exactly the stars of
// the minutes asked for, in catalog order, and the chart plots and records
// the same stars in the same order as a record-by-record scan of its
// declination band (kept here as the reference), at several zoom levels and
// fields, across 0h and next to the pole.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/getters.h"
#include "chart_catalog_fixture.h"

namespace {

using charttest::ChartCatalogTest;

// Stars evenly spread over the sky with magnitudes 0 to 12, sorted by
// declination, 42 to a record: 1429 records, three bands of the zone index.
std::vector<PackedStar> DenseStars() {
  std::mt19937 rng(20250115);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<PackedStar> stars;
  for (uint32_t i = 0; i < 60000; ++i) {
    const double ra = 23.9997 * unit(rng);
    const double dec = std::asin(2.0 * unit(rng) - 1.0) * 180.0 / M_PI;
    stars.push_back(MakeStar(1000000 + i, ra, dec, static_cast<uint8_t>(unit(rng) * 192), 3));
  }
  std::stable_sort(stars.begin(), stars.end(), [](const PackedStar& a, const PackedStar& b) {
    return a.decDegrees * 3600L + a.decMinutes * 60L + a.decSeconds <
           b.decDegrees * 3600L + b.decMinutes * 60L + b.decSeconds;
  });
  return stars;
}

struct Mark {
  uint32_t star;
  int x, y;
  bool operator==(const Mark& o) const { return star == o.star && x == o.x && y == o.y; }
};

// The chart's catalog-star scan as it was before the zones: every record of
// the declination band read in turn, every star tested on its minute.
std::vector<Mark> ReferenceScan(int centreX, int centreY, int useFixed, int d, float zoomScale, float lstHours,
                                int zoomLevel, int flipX, int flipY) {
  std::vector<Mark> marks;
  const FixAngle lstFix = static_cast<FixAngle>(lstHours * hourToFix);
  float starLimit = 0, objectLimit = 0;
  GetZoomMagLimits(zoomLevel, &starLimit, &objectLimit);
  if (starLimit < 5.5f) return marks;
  const int limit16 = starLimit < 0 ? 0 : static_cast<int>(starLimit * 16);
  const int32_t yScale = static_cast<int32_t>(flipY * zoomScale);
  const int32_t xScale = static_cast<int32_t>(flipX * zoomScale);
  const int wrap = std::abs(static_cast<int>(static_cast<int64_t>(xScale) * 92160 / (1 << 24)));
  int W = 0, H = 0;
  GetDisplayExtent(&W, &H);
  float raC = 0, decC = 0;
  ScreenToEq(W / (2 * d), H / (2 * d), &raC, &decC);
  float h = 0.1f, decLimit = 80;
  switch (zoomLevel) {
    case 5: h = 4; decLimit = 70; break;
    case 6: h = 2; decLimit = 70; break;
    case 7: h = 1; decLimit = 70; break;
    case 8: h = 0.5f; decLimit = 70; break;
    case 9: h = 0.25f; decLimit = 75; break;
    default: break;
  }
  if (std::fabs(decC) >= decLimit) h = 24;
  int dh = 0;
  const int corners[4][2] = {{12, 12}, {W / d, 12}, {0, H / d}, {W / d, H / d}};
  for (const auto& c : corners) {
    float ra = 0, dec = 0;
    ScreenToEq(c[0], c[1], &ra, &dec);
    dh = std::max(dh, static_cast<int>(std::fabs(dec - decC)));
    const float dra = std::fabs(ra - raC);
    if (h < 24 && h < dra && dra < 6) h = dra;
  }
  int w1s, w1e, w2s, w2e;
  if (h >= 24) {
    w1s = w2s = 0;
    w1e = w2e = 1440;
  } else if (raC - h < 0) {
    w1s = static_cast<int>((raC + 24 - h) * 60);
    w1e = 1440;
    w2s = 0;
    w2e = static_cast<int>((raC + h) * 60);
  } else if (raC + h > 24) {
    w1s = static_cast<int>((raC - h) * 60);
    w1e = 1440;
    w2s = 0;
    w2e = static_cast<int>((raC + h - 24) * 60);
  } else {
    w1s = static_cast<int>((raC - h) * 60);
    w1e = static_cast<int>(raC * 60) + 1;
    w2s = static_cast<int>(raC * 60) - 1;
    w2e = static_cast<int>((raC + h) * 60);
  }
  if (dh < 2) dh += 1;
  int first = FindStarRecordByDec(std::max(static_cast<float>(static_cast<int>(decC - dh)), -90.0f));
  int last = FindStarRecordByDec(std::min(static_cast<float>(static_cast<int>(decC + dh)), 90.0f));
  if (first == -1 || last == -1) return marks;
  if (first > last) std::swap(first, last);
  const bool fixed = zoomLevel <= 11 && useFixed;
  PackedStar stars[kMaxStarsPerRecord];
  for (int record = first; record < last; ++record) {
    const int n = std::min(ReadStarRecord(record, stars), kMaxStarsPerRecord);
    for (int slot = 0; slot < n; ++slot) {
      const PackedStar& s = stars[slot];
      if (s.magnitude > limit16) continue;
      const int m = s.raHours * 60 + s.raMinutes;
      if (!((w1s < m && m < w1e) || (w2s < m && m < w2e))) continue;
      int32_t p = 0, q = 0;
      int visible;
      if (fixed) {
        visible = ProjectFixed(lstFix, UnpackStarRa(s.raHours, s.raMinutes, s.raSeconds),
                               UnpackStarDec(s.decDegrees, s.decMinutes, s.decSeconds), &p, &q);
      } else {
        const float ra = s.raHours + (s.raMinutes * 60 + s.raSeconds) / 3600.0f;
        const float dec = s.decDegrees + (s.decMinutes * 60 + s.decSeconds) / 3600.0f;
        visible = EqToScreen(lstHours, ra, dec, &p, &q);
      }
      if (!visible) continue;
      const int y = centreY - (static_cast<int32_t>((static_cast<int64_t>(p) * yScale) >> 24) >> 10);
      if (y < 12 * d || y > H) continue;
      int x = centreX - (static_cast<int32_t>((static_cast<int64_t>(q) * xScale) >> 24) >> 10);
      if (prefs.chartType == 1) {
        if (x < 1) x += wrap;
        else if (x > W) x -= wrap;
      }
      if (x < 1 || x > W) continue;
      if (marks.size() < kStarMarkSlots - 1) marks.push_back({static_cast<uint32_t>(record * starsPerRecord + slot), x, y});
    }
  }
  return marks;
}

class CatalogZones : public ChartCatalogTest {
 protected:
  void SetUp() override {
    ChartCatalogTest::SetUp();
    std::filesystem::copy(charttest::ChartCatalogFolder() + "/data", folder.path + "/data");
    stars = DenseStars();
    WriteBytes(folder.path + "/data/" + starCatalogFiles[charttest::kFixtureStarRow], StarCatalogImage(stars, 42));
    ForgetDatabases();
    platform::SetProgramFolder(folder.path);
    ASSERT_EQ(OpenDatabases(), -1);
    databasesOpen = 1;
    std::fill(std::begin(prefs.zoomStarLimit), std::end(prefs.zoomStarLimit), 4);  // 7.5 to 12
    ASSERT_TRUE(OpenStarCatalog(10));
    ASSERT_EQ(starsPerRecord, 42);
  }
  TempFolder folder;
  std::vector<PackedStar> stars;
};

}  // namespace

TEST_F(CatalogZones, ZonesGiveTheStarsOfTheMinutesAskedForInCatalogOrder) {
  const int records = static_cast<int>((stars.size() + 41) / 42);
  ASSERT_GT(records, 2 * 512);  // three bands
  std::mt19937 rng(7);
  std::vector<uint32_t> got;
  uint8_t minutes[kRaMinuteZones];
  struct Range {
    int first, end;
  } ranges[] = {{0, records}, {0, 1}, {511, 513}, {500, 1100}, {1023, 1024}, {1024, records}, {700, 700}};
  for (const Range& r : ranges) {
    for (int trial = 0; trial < 6; ++trial) {
      // A window of some minutes (once across 0h), the whole circle, or none.
      const int width = trial == 4 ? kRaMinuteZones : trial == 5 ? 0 : 1 + static_cast<int>(rng() % 200);
      const int start = trial == 3 ? kRaMinuteZones - 5 : static_cast<int>(rng() % kRaMinuteZones);
      for (int m = 0; m < kRaMinuteZones; ++m) minutes[m] = ((m - start + kRaMinuteZones) % kRaMinuteZones) < width;
      ASSERT_TRUE(StarNumbersInZones(r.first, r.end, minutes, &got));
      // The slots of the last record past the stars hold zeros: stars at 0h 0m.
      std::vector<uint32_t> want;
      for (uint32_t n = static_cast<uint32_t>(r.first) * 42; n < static_cast<uint32_t>(r.end) * 42; ++n) {
        const PackedStar s = n < stars.size() ? stars[n] : PackedStar{};
        if (minutes[s.raHours * 60 + s.raMinutes]) want.push_back(n);
      }
      ASSERT_EQ(got, want) << r.first << ".." << r.end << " minutes from " << start << " wide " << width;
    }
    for (const uint32_t n : got) {
      PackedStar s;
      ASSERT_TRUE(PackedStarByNumber(n, &s));
      ASSERT_EQ(s.id, n < stars.size() ? stars[n].id : 0u);
    }
  }
}

TEST_F(CatalogZones, TheChartDrawsAndRecordsWhatTheRecordScanDid) {
  struct Field {
    double ra, dec;
    int zoom;
  } fields[] = {
      {0.01, 60, 10}, {23.99, 62, 9}, {0.05, 55, 7}, {12.0, 45, 10}, {6.0, 70, 8}, {3.0, 88, 10},
      {15.0, 87, 9},  {18.0, 50, 5},  {9.5, 30, 6},  {21.7, 75, 10}, {1.0, 80, 11},
  };
  int nonEmpty = 0;
  for (const Field& f : fields) {
    SCOPED_TRACE(testing::Message() << f.ra << "h " << f.dec << " zoom " << f.zoom);
    const int entry = AddEntry("field", kCatConstellation, 46, 14, f.ra, f.dec, 0);
    DrawChart(chartSkyMap, f.zoom, entry);
    std::vector<Mark> drawn;
    for (int i = 0; i < CountStarMarks(); ++i) {
      const StarMarkView m = GetStarMark(i);
      drawn.push_back({m.star, m.x, m.y});
    }
    const std::vector<Mark> reference = ReferenceScan(chartCentreX, chartCentreY, chartUseFixed, 1,
                                                      static_cast<float>(chartScale), chartLst, chartZoom,
                                                      chartFlipX, chartFlipY);
    EXPECT_TRUE(drawn == reference) << drawn.size() << " marks, the record scan " << reference.size();
    nonEmpty += !drawn.empty();
  }
  EXPECT_GE(nonEmpty, 9);
}

// The zone index of a catalog file is kept for the run: a step to another
// catalog and back finds it ready and right, and a file replaced at its path
// in between is indexed anew.
TEST_F(CatalogZones, ZonesFollowTheFileAcrossCatalogChanges) {
  // The second catalog: fewer stars, each six hours further on.
  std::vector<PackedStar> other(stars.begin(), stars.end() - 4200);
  for (PackedStar& s : other) s.raHours = static_cast<int8_t>((s.raHours + 6) % 24);
  const std::string otherPath = folder.path + "/data/" + starCatalogFiles[2];
  WriteBytes(otherPath, StarCatalogImage(other, 42));
  prefs.starCatalog = 2;
  uint8_t minutes[kRaMinuteZones];
  for (int m = 0; m < kRaMinuteZones; ++m) minutes[m] = m >= 100 && m < 400;
  auto check = [&](const std::vector<PackedStar>& open) {
    const int records = static_cast<int>((open.size() + 41) / 42);
    ASSERT_EQ(NumStars(), records * 42);
    std::vector<uint32_t> got, want;
    ASSERT_TRUE(StarNumbersInZones(0, records, minutes, &got));
    for (uint32_t n = 0; n < static_cast<uint32_t>(records) * 42; ++n) {
      const PackedStar s = n < open.size() ? open[n] : PackedStar{};
      if (minutes[s.raHours * 60 + s.raMinutes]) want.push_back(n);
    }
    ASSERT_EQ(got, want);
    for (const uint32_t n : {got.front(), got[got.size() / 2], got.back()}) {
      PackedStar s;
      ASSERT_TRUE(PackedStarByNumber(n, &s));
      EXPECT_EQ(s.id, open[n].id);
      EXPECT_EQ(s.raHours, open[n].raHours);
    }
  };
  check(stars);
  ASSERT_TRUE(OpenStarCatalog(6));
  ASSERT_EQ(openStarCatalogRow, 2);
  check(other);
  ASSERT_TRUE(OpenStarCatalog(5));
  ASSERT_EQ(openStarCatalogRow, 1);
  check(stars);
  WriteBytes(otherPath, StarCatalogImage(stars, 42));
  ASSERT_TRUE(OpenStarCatalog(6));
  check(stars);
}

// A zoom step indexes only the bands of records its field asks for, and the
// index of every catalog of the zoom levels is kept: a second sweep through
// the seven files in and out indexes nothing and gives the same stars.
TEST_F(CatalogZones, AStepIndexesItsFieldsBandsAndEveryFileIsKept) {
  for (int row = 0; row < kStarCatalogFileCount; ++row)
    WriteBytes(folder.path + "/data/" + starCatalogFiles[row], StarCatalogImage(stars, 42));
  prefs.starCatalog = kStarCatalogFileCount - 1;
  ForgetStarZones();
  const int records = static_cast<int>((stars.size() + 41) / 42);
  uint8_t minutes[kRaMinuteZones];
  for (int m = 0; m < kRaMinuteZones; ++m) minutes[m] = m >= 300 && m < 330;
  std::vector<uint32_t> got;

  // Zoom 10 at 60 degrees north: the records of one band.
  const long long before = starsIndexedByZone;
  const int entry = AddEntry("field", kCatConstellation, 46, 14, 5.0, 60, 0);
  DrawChart(chartSkyMap, 10, entry);
  EXPECT_GT(CountStarMarks(), 0);
  EXPECT_GT(starsIndexedByZone - before, 0);
  EXPECT_LE(starsIndexedByZone - before, 512 * 42);

  // The first sweep indexes every file whole (the field's band included), the
  // second nothing.
  std::vector<std::vector<uint32_t>> first;
  const long long sweep = before;
  for (int pass = 0; pass < 2; ++pass) {
    for (int zoom = 0; zoom < 2 * 13; ++zoom) {
      const int level = zoom < 13 ? zoom : 26 - zoom;
      ASSERT_TRUE(OpenStarCatalog(level));
      ASSERT_TRUE(StarNumbersInZones(0, records, minutes, &got));
      if (pass == 0) {
        first.push_back(got);
      } else {
        EXPECT_EQ(got, first[static_cast<size_t>(zoom)]) << "level " << level;
      }
    }
  }
  EXPECT_EQ(starsIndexedByZone - sweep, static_cast<long long>(kStarCatalogFileCount) * records * 42);
  std::vector<uint32_t> want;
  for (uint32_t n = 0; n < stars.size(); ++n)
    if (minutes[stars[n].raHours * 60 + stars[n].raMinutes]) want.push_back(n);
  EXPECT_EQ(first.back(), want);
}
