// Tycho stars without Tycho numbers (the catalogs built from a source that
// has none): a tap on one drawn on the chart selects it as a star, named
// "Tycho star" with its magnitude and place; two such stars are two entries,
// and GoTo and the N-star alignment take it.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "state/angleprefs.h"
#include "chart/scopeactions.h"
#include "chart/taps.h"
#include "chart_catalog_fixture.h"

namespace {

using charttest::ChartCatalogTest;

constexpr int kTychoRow = 6;  // noctivane_tycho_2500k.ppc, the catalog of zoom level 10
constexpr int kZoom = 10;

class TychoTaps : public ChartCatalogTest {
 protected:
  void SetUp() override {
    ChartCatalogTest::SetUp();
    std::filesystem::copy(charttest::ChartCatalogFolder() + "/data", folder.path + "/data");
    // 140000 stars without numbers spread over the sky (3.4 a square degree),
    // magnitudes 6 to 9, sorted by declination, 80 to a record.
    std::mt19937 rng(26);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 140000; ++i) {
      const double dec = std::asin(2.0 * unit(rng) - 1.0) * 180.0 / M_PI;
      stars.push_back(MakeStar(0, 23.9997 * unit(rng), dec, static_cast<uint8_t>(96 + unit(rng) * 48), 4));
    }
    std::stable_sort(stars.begin(), stars.end(), [](const PackedStar& a, const PackedStar& b) {
      return a.decDegrees * 3600L + a.decMinutes * 60L + a.decSeconds <
             b.decDegrees * 3600L + b.decMinutes * 60L + b.decSeconds;
    });
    WriteBytes(folder.path + "/data/" + starCatalogFiles[kTychoRow], StarCatalogImage(stars, 80));
    ForgetDatabases();
    platform::SetProgramFolder(folder.path);
    ASSERT_EQ(OpenDatabases(), -1);
    databasesOpen = 1;
    prefs.starCatalog = kTychoRow;
    prefs.zoomStarLimit[4] = 4;  // zoom level 10: 12.0
    prefs.scopeDrive = 0;
    prefs.alignMethod = 1;
    centre = AddEntry("Leo", kCatConstellation, 46, 14, 10.3, 16.0, 0);
    DrawChart(chartSkyMap, kZoom, centre);
    ASSERT_GE(NumStars(), 140000);
    platform::ClearRecordedBoxes();
  }

  // A drawn star mark with no other mark, entry or bright star within 4
  // pixels, the `skip`-th such one.
  bool LoneMark(int skip, StarMarkView* out) {
    const int n = CountStarMarks();
    for (int i = 0; i < n; ++i) {
      const StarMarkView m = GetStarMark(i);
      bool alone = std::abs(m.x - chartCentreX) > 8 || std::abs(m.y - chartCentreY) > 8;
      for (int j = 0; j < n && alone; ++j) {
        const StarMarkView o = GetStarMark(j);
        alone = j == i || std::abs(o.x - m.x) > 4 || std::abs(o.y - m.y) > 4;
      }
      for (const BrightStar& b : brightStarList)
        if (b.hidden == 0 && std::abs(b.screenX - m.x) <= 4 && std::abs(b.screenY - m.y) <= 4) alone = false;
      if (alone && skip-- == 0) {
        *out = m;
        return true;
      }
    }
    return false;
  }

  const SelectionRecord& CurrentEntry() const { return selectionPtr[GetSelectionItem(currentSelection)]; }

  TempFolder folder;
  std::vector<PackedStar> stars;
  int centre = -1;
};

}  // namespace

TEST_F(TychoTaps, AStarWithoutANumberIsSelectedAsATychoStar) {
  StarMarkView a{}, b{};
  ASSERT_TRUE(LoneMark(0, &a));
  ASSERT_TRUE(LoneMark(1, &b));
  const int recordsBefore = selectionRecordCount;

  ChartHitTest(a.x, a.y, ChartHitRadius(kZoom));
  const PackedStar& star = stars[a.star];
  UnpackedStar place;
  UnpackStar(star, &place);
  EXPECT_EQ(chartObject.catalog, kCatTycho);
  EXPECT_EQ(chartObject.number, 0);
  EXPECT_EQ(chartObject.kind, 30);
  EXPECT_STREQ(chartObject.name, "Tycho star");
  EXPECT_FLOAT_EQ(chartObject.magnitude, star.magnitude / 16.0f);
  EXPECT_FLOAT_EQ(chartObject.ra, static_cast<float>(place.ra / hourToFix));
  EXPECT_FLOAT_EQ(chartObject.dec, static_cast<float>(place.dec / degToFix));
  ASSERT_EQ(selectionRecordCount, recordsBefore + 1);
  ASSERT_GE(currentSelection, 0);
  EXPECT_STREQ(CurrentEntry().label, "Tycho star");
  EXPECT_EQ(CurrentEntry().catalog, kCatTycho);
  EXPECT_EQ(CurrentEntry().screenX, a.x);
  EXPECT_EQ(chartCursorX, a.x);
  EXPECT_EQ(chartCursorY, a.y);

  // Another star without a number is another entry; the first again is not.
  ChartHitTest(b.x, b.y, ChartHitRadius(kZoom));
  EXPECT_STREQ(chartObject.name, "Tycho star");
  EXPECT_EQ(selectionRecordCount, recordsBefore + 2);
  EXPECT_FLOAT_EQ(CurrentEntry().ra, chartObject.ra);
  ChartHitTest(a.x, a.y, ChartHitRadius(kZoom));
  EXPECT_EQ(selectionRecordCount, recordsBefore + 2);
  EXPECT_FLOAT_EQ(CurrentEntry().ra, static_cast<float>(place.ra / hourToFix));
  EXPECT_FLOAT_EQ(CurrentEntry().dec, static_cast<float>(place.dec / degToFix));
}

TEST_F(TychoTaps, GoToAndNStarTakeATychoStar) {
  StarMarkView a{};
  ASSERT_TRUE(LoneMark(0, &a));
  ChartHitTest(a.x, a.y, ChartHitRadius(kZoom));
  ASSERT_STREQ(chartObject.name, "Tycho star");

  // Without a drive GoTo shows the place it would go to.
  GotoChartObject(&chartObject);
  ASSERT_FALSE(platform::RecordedBoxes().empty());
  const std::string said = platform::RecordedBoxes().back().text;
  char ra[32];
  HMSToStr(ra, sizeof ra, chartObject.ra);
  EXPECT_NE(said.find("Sky position"), std::string::npos) << said;
  EXPECT_NE(said.find(ra), std::string::npos) << said;

  chartAlignStar = AlignStar{};
  AddChartObjectToNStar();
  EXPECT_STREQ(chartAlignStar.name, "Tycho star");
  EXPECT_EQ(chartAlignStar.catalog, kCatTycho);
  EXPECT_NEAR(chartAlignStar.ra, chartObject.ra * 15.0, 1.0);  // apparent place of the J2000 one
  EXPECT_NEAR(chartAlignStar.dec, chartObject.dec, 1.0);
}

// A tap right on a drawn star beside an entry's mark, within the entry's
// reach, chooses the star; a tap on the entry's mark chooses the entry.
TEST_F(TychoTaps, ATapOnAStarBesideAnEntryChoosesTheStar) {
  StarMarkView a{};
  ASSERT_TRUE(LoneMark(0, &a));
  const int r = ChartHitRadius(kZoom);
  const int entry = AddEntry("M42", kCatMessier, 41, 11, 5.588, -5.39, 40);
  selectionPtr[entry].screenX = a.x + r - 1;
  selectionPtr[entry].screenY = a.y;
  ChartHitTest(a.x, a.y, r);
  EXPECT_EQ(chartObject.kind, 30);
  EXPECT_STREQ(chartObject.name, "Tycho star");
  ASSERT_GE(currentSelection, 0);
  EXPECT_STREQ(CurrentEntry().label, "Tycho star");
  ChartHitTest(a.x + r - 1, a.y, r);
  EXPECT_EQ(GetSelectionItem(currentSelection), entry);
}
