// The chart drawn from small catalogs: known stars and objects land on the
// pixels their published places give in every chart type, the magnitude
// limits and the screen edges decide what is plotted and recorded, the hit
// buffers carry the star's and the object's fields, the deep-sky symbols and
// labels, and screenshots of every chart type by day and by night.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "drawing/draw.h"
#include "app/helpers_draw.h"
#include "chart/chartform.h"
#include "chart/colors.h"
#include "chart/scroll.h"
#include "chart/stars.h"
#include "chart/symbols.h"
#include "astro/altaz.h"
#include "catalog/damage.h"
#include "chart_catalog_fixture.h"

namespace {

using charttest::ChartCatalogTest;
using charttest::FixtureObjects;
using charttest::FixtureStars;
using charttest::FindFixtureStar;

const char* const kTypeNames[5] = {"skymap", "horizon", "wholesky", "visiblesky", "equatorial"};

// The chart maps with arithmetic right shifts, which floor the offset from
// the centre (up to one pixel); the fixed-point trigonometry adds well under
// a tenth of a pixel at zoom level 5.
constexpr double kPixelTolerance = 1.5;
// A place this far inside the drawn area must have been plotted.
constexpr int kInside = 4;

class CatalogDraw : public ChartCatalogTest {
 protected:
  int centre = -1;
  void SetUp() override {
    ChartCatalogTest::SetUp();
    // Between Regulus and Algieba, high in the south at 22:30.
    centre = AddEntry("Leo", kCatConstellation, 46, 14, 10.3, 16.0, 0);
  }
  // The most common pixel of the chart area: its background.
  uint16_t Background() const {
    std::map<uint16_t, int> counts;
    for (int y = chartTop; y < chartHeight; y += 2)
      for (int x = 0; x < chartWidth; x += 2) ++counts[Pixel(x, y)];
    uint16_t best = 0;
    int most = -1;
    for (const auto& [pixel, n] : counts)
      if (n > most) best = pixel, most = n;
    return best;
  }
  bool WellInside(double x, double y) const {
    return x >= kInside && x <= chartWidth - kInside && y >= chartTop + kInside && y <= chartHeight - kInside;
  }
  void Shot(const std::string& name) {
    const std::string dir = std::string(NOCT_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(platform::WritePng(target->bitmap, dir + "/" + name + ".png"));
  }
};

TEST_F(CatalogDraw, KnownStarsAndObjectsLandOnTheirComputedPixelsInEveryChartType) {
  for (int type = 0; type < 5; ++type) {
    {
      SCOPED_TRACE(kTypeNames[type]);
      DrawChart(type, 5, centre);
      const uint16_t back = Background();
      int plotted = 0;
      for (const auto& s : FixtureStars()) {
        double x = 0, y = 0;
        const bool visible = StarPixel(s.ra, s.dec, &x, &y);
        const int m = StarMarkOf(s.hip);
        if (m >= 0) {
          ++plotted;
          const StarMarkView mark = GetStarMark(m);
          ASSERT_TRUE(visible) << s.name;
          EXPECT_NEAR(mark.x, x, kPixelTolerance) << s.name;
          EXPECT_NEAR(mark.y, y, kPixelTolerance) << s.name;
          EXPECT_NE(Pixel(mark.x, mark.y), back) << s.name << " is not drawn at its mark";
        } else {
          // Left out only when fainter than the 7.0 limit or not on the chart.
          EXPECT_TRUE(s.mag > 7.0 || !visible || !WellInside(x, y)) << s.name << " at " << x << " " << y;
        }
      }
      EXPECT_EQ(plotted, CountStarMarks());
      EXPECT_GE(StarMarkOf(FindFixtureStar("Regulus")->hip), 0);
      EXPECT_GE(StarMarkOf(FindFixtureStar("Algieba")->hip), 0);
      for (const auto& o : FixtureObjects()) {
        double x = 0, y = 0;
        const bool visible = StarPixel(o.ra, o.dec, &x, &y);
        const int m = ObjectMarkOf(charttest::FixtureObjectRecord(o.name));
        if (m >= 0) {
          ASSERT_TRUE(visible) << o.name;
          EXPECT_NEAR(GetObjectMark(m).x, x, kPixelTolerance) << o.name;
          EXPECT_NEAR(GetObjectMark(m).y, y, kPixelTolerance) << o.name;
        } else {
          EXPECT_TRUE(o.mag > 9.0 || !visible || !WellInside(x, y)) << o.name << " at " << x << " " << y;
        }
      }
      EXPECT_TRUE(platform::RecordedBoxes().empty());
    }
  }
}

// Through the offscreen picture the chart form uses, a Sky Map drawing after
// one around another centre must show its catalog stars where their marks
// are. (The clip that the first drawing left on the window once cut the
// second drawing's copy to the screen away.)
TEST_F(CatalogDraw, OffscreenSkyMapShowsTheTurnedMap) {
  DrawWindow* offscreen = CreateDibWindow(chartWidth, chartHeight, 16, nullptr);
  chartOffscreen = offscreen;
  chartObject = ObjectRecord{};  // a first drawing around another centre and zoom
  DrawChart(chartSkyMap, 3, -1);
  std::memset(target->bits, 0, static_cast<size_t>(target->bytesPerRow) * target->height);  // a blank screen
  DrawChart(chartSkyMap, 5, centre);
  chartOffscreen = nullptr;
  const int m = StarMarkOf(FindFixtureStar("Regulus")->hip);
  ASSERT_GE(m, 0);
  EXPECT_NE(Pixel(GetStarMark(m).x, GetStarMark(m).y), Background());
  DeleteDrawWindow(offscreen);
}

// Turned to the centre (redraw mode 0), the Sky Map faces the entry being
// centred in this very drawing, not the centre of the drawing before.
TEST_F(CatalogDraw, SkyMapTurnsTowardTheEntryItCentres) {
  prefs.chartRedrawMode = 0;
  chartObject = ObjectRecord{};
  DrawChart(chartSkyMap, 5, centre);
  EXPECT_NEAR(chartRotation, AzimuthFromEQ(chartLst, 10.3, 16.0, currentLocation.latitude) - 180.0, 1e-3);
}

// The shifted redraw of a drag draws the bright stars with the sprites of the
// full drawing (their records keep sixteenths of a magnitude) and the cursor
// mark centred on the middle of the chart, as the full drawing does.
TEST_F(CatalogDraw, ShiftedRedrawMatchesTheFullDrawing) {
  prefs.chartMoreStars = 1;
  prefs.chartConstLines = 0;
  prefs.chartEcliptic = 0;  // the drag's sketch leaves it out, and Regulus sits on it
  prefs.chartRedrawMode = 1;
  DrawChart(chartSkyMap, 5, centre);
  const BrightStar* regulus = nullptr;
  for (const BrightStar& b : brightStarList)
    if (b.hr == FindFixtureStar("Regulus")->hr && b.hidden == 0) regulus = &b;
  ASSERT_NE(regulus, nullptr);
  const uint16_t back = Background();
  auto lit = [&](const DrawWindow* w, int cx, int cy, int half) {
    int n = 0;
    for (int y = cy - half; y <= cy + half; ++y)
      for (int x = cx - half; x <= cx + half; ++x) n += platform::GetSurfacePixel(w->bitmap, x, y) != back;
    return n;
  };
  const int full = lit(target, regulus->screenX, regulus->screenY, 4);
  ASSERT_GT(full, 0);
  DrawWindow* offscreen = CreateDibWindow(chartWidth, chartHeight, 16, nullptr);
  DrawShiftedChart(offscreen, 0, 0, chartZoom, chartBackColor, chartLineColor, chartTextColor, chartRed, chartLeft,
                   chartTop, chartRight, chartBottom);
  // The form shows the offscreen picture at the chart's top left.
  std::memset(target->bits, 0, static_cast<size_t>(target->bytesPerRow) * target->height);
  const Rectangle area{0, 0, chartRight - chartLeft, chartBottom - chartTop};
  CopyRectangle(offscreen, target, &area, chartLeft, chartTop, 0);
  EXPECT_NEAR(lit(target, regulus->screenX, regulus->screenY, 4), full, 3);  // a stray label pixel at most
  // The cursor mark: its picture centred on the middle of the chart area.
  const int s = GetScreenScale();
  const int mx = chartLeft + (chartRight - chartLeft) / 2;
  const int my = chartTop + (chartBottom - static_cast<int>(24 * screenScaleY) - chartTop) / 2;
  DrawWindow* mark = CreateDibWindow(chartWidth, chartHeight, 16, nullptr);
  DrawWindow* previous = SetDrawWindow(mark);
  DrawCursorMark(mx, my);
  SetDrawWindow(previous);
  for (int y = my - 8 * s; y < my + 8 * s; ++y)
    for (int x = mx - 8 * s; x < mx + 8 * s; ++x) {
      const uint16_t m = platform::GetSurfacePixel(mark->bitmap, x, y);
      if (m != 0) {
        EXPECT_EQ(platform::GetSurfacePixel(target->bitmap, x, y), m) << x << "," << y;
      }
    }
  DeleteDrawWindow(mark);
  DeleteDrawWindow(offscreen);
}

// A bright star of the "Obj" list (catalog 28) is named by its designation
// from the default stars, not by the entry's label.
TEST_F(CatalogDraw, ObjListNamesBrightStarsByTheirDesignation) {
  const int hr = FindFixtureStar("Regulus")->hr;
  SelectionRecord& r = charttest::ListEntry(0, 28, 11, 0, hr, "Label");
  r.kind = 30;
  r.magnitude = 14;
  const Rectangle row{0, 100, 200, 15};
  auto paint = [&](bool item) {
    std::memset(target->bits, 0, static_cast<size_t>(target->bytesPerRow) * target->height);
    if (item) {
      DrawChartListItem(0, &row);
    } else {
      DrawStarName(hr, static_cast<int>(20 * screenScaleX), 100, 0);
    }
    std::vector<uint16_t> px;
    for (int y = 100; y < 115; ++y)
      for (int x = static_cast<int>(20 * screenScaleX); x < 200; ++x)
        px.push_back(platform::GetSurfacePixel(target->bitmap, x, y));
    return px;
  };
  EXPECT_EQ(paint(true), paint(false));
}

TEST_F(CatalogDraw, LimitsAndScreenEdgesDecideWhatIsRecorded) {
  struct Case {
    int type;
    int starRow;  // zoomStarLimit row of levels 4 and 5
    int expectFaint69, expectAny;
  };
  // Row 3 is a 7.0 limit, row 0 a 5.0 limit: below 5.5 the sky chart plots
  // no catalog stars, and below 5.1 neither does a sky field.
  const Case cases[] = {{chartSkyMap, 3, 1, 1}, {chartWholeSky, 3, 1, 1}, {chartSkyMap, 0, 0, 0},
                        {chartEquatorialSky, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(kTypeNames[c.type]) + " row " + std::to_string(c.starRow));
    prefs.zoomStarLimit[0] = c.starRow;
    DrawChart(c.type, 5, centre);
    EXPECT_EQ(StarMarkOf(FindFixtureStar("Test 6.9")->hip) >= 0, c.expectFaint69 == 1);
    EXPECT_LT(StarMarkOf(FindFixtureStar("Test 8.0")->hip), 0);
    EXPECT_EQ(CountStarMarks() > 0, c.expectAny == 1);
    // Bright stars off the screen (Pollux just beyond the right edge of the
    // sky field, Dubhe above it, Arcturus and Vega far east) or below the
    // horizon (Fomalhaut) are never recorded, and every mark is on screen.
    for (const char* name : {"Pollux", "Dubhe", "Arcturus", "Vega", "Fomalhaut", "Betelgeuse"})
      EXPECT_LT(StarMarkOf(FindFixtureStar(name)->hip), 0) << name;
    for (int i = 0; i < CountStarMarks(); ++i) {
      const StarMarkView m = GetStarMark(i);
      EXPECT_TRUE(m.x >= 1 && m.x <= chartWidth && m.y >= 12 && m.y <= chartHeight) << m.x << " " << m.y;
    }
    // Objects: M65 (9.3) is fainter than the 9.0 limit, NGC 2903 (9.0) is at it.
    EXPECT_LT(ObjectMarkOf(charttest::FixtureObjectRecord("M65")), 0);
    EXPECT_GE(ObjectMarkOf(charttest::FixtureObjectRecord("NGC2903")), 0);
  }
  // The Horizon View at zoom 5 spans about 64 degrees of azimuth: Leo's
  // western clusters and eastern galaxies are off it and not recorded.
  prefs.zoomStarLimit[0] = 3;
  DrawChart(chartHorizonView, 5, centre);
  EXPECT_EQ(CountObjectMarks(), 0);
  EXPECT_GE(StarMarkOf(FindFixtureStar("Regulus")->hip), 0);
}

TEST_F(CatalogDraw, HitBufferEntriesCarryTheStarAndTheObject) {
  // The map turns toward the centre of the drawing before; the second
  // drawing faces Leo.
  DrawChart(chartSkyMap, 5, centre);
  DrawChart(chartSkyMap, 5, centre);
  // Star marks: u32 catalog index, i16 x, i16 y, little-endian, 8 bytes each.
  const int m = StarMarkOf(FindFixtureStar("Regulus")->hip);
  ASSERT_GE(m, 0);
  const uint8_t* p = starBuffer + m * kStarMarkSize;
  const uint32_t index = p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
  EXPECT_EQ(index, static_cast<uint32_t>(CatalogIndexOf(49669)));
  UnpackedStar star;
  EXPECT_EQ(GetStarByIndex(index, &star), 49669u);
  EXPECT_EQ(int16_t(p[4] | (p[5] << 8)), GetStarMark(m).x);
  EXPECT_EQ(int16_t(p[6] | (p[7] << 8)), GetStarMark(m).y);
  const uint8_t* end = starBuffer + CountStarMarks() * kStarMarkSize;
  EXPECT_EQ(end[0] | (end[1] << 8) | (end[2] << 16) | (uint32_t(end[3]) << 24), 20000000u);

  // Object marks, 24 bytes: u16 database record, u16 catalog, u32 number,
  // u16 kind, the index entry's right ascension and declination at 12 and
  // 16, i16 x and y at 20 and 22.
  const int record = charttest::FixtureObjectRecord("NGC2903");
  const int o = ObjectMarkOf(record);
  ASSERT_GE(o, 0);
  const uint8_t* q = objectBuffer + o * kObjectMarkSize;
  auto u16 = [](const uint8_t* b) { return int(b[0] | (b[1] << 8)); };
  auto i32 = [](const uint8_t* b) { return int32_t(b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24)); };
  EXPECT_EQ(u16(q), record);
  EXPECT_EQ(u16(q + 2), kCatNgc);
  EXPECT_EQ(i32(q + 4), 2903);
  EXPECT_EQ(u16(q + 8), charttest::kFixtureGalaxyKind);
  EXPECT_EQ(i32(q + 12), static_cast<FixAngle>(9.536111 * hourToFix));
  EXPECT_EQ(i32(q + 16), static_cast<FixAngle>(21.500833 * degToFix));
  EXPECT_EQ(int16_t(u16(q + 20)), GetObjectMark(o).x);
  EXPECT_EQ(int16_t(u16(q + 22)), GetObjectMark(o).y);
  EXPECT_EQ(u16(objectBuffer + CountObjectMarks() * kObjectMarkSize), 30000);
  // The record number leads to the object in the deep-sky database.
  ObjectRecord obj;
  ASSERT_EQ(GetObjectRecord(u16(q), &obj), 1);
  EXPECT_EQ(obj.catalog, kCatNgc);
  EXPECT_EQ(obj.number, 2903);
}

// The index objects plotted alone on a blank window: each kind's symbol at
// its mark, and with the label preference the "M44"-style labels beside them,
// a label within 40 pixels across and 10 down of an earlier one left out.
TEST_F(CatalogDraw, IndexObjectsDrawTheirSymbolAndLabels) {
  prefs.zoomObjectLimit[5] = 4;  // 10.0: M65 joins, a pixel from M66
  DrawChart(chartEquatorialSky, 5, centre);
  const int count = selectionRecordCount;
  const FixAngle fov = static_cast<FixAngle>(zoomFovTable[5] * degToFix);
  auto plot = [&](int names) {
    DrawWindow* w = CreateDibWindow(chartWidth, chartHeight, 16, nullptr);
    SetDrawWindow(w);
    SetTextColorRef(platform::MakeColorRef(255, 255, 255));
    SetBackColor(0);
    prefs.chartObjNames = names;
    PlotIndexObjects(selectionPtr, count, &chartRect, fieldCentreX, fieldCentreY, 5, fov, fieldScaleX, fieldScaleY,
                     fieldLonFix, fieldLatFix, 0, 0);
    return w;
  };
  DrawWindow* plain = plot(0);
  ASSERT_EQ(CountObjectMarks(), 5);
  DrawWindow* labelled = plot(1);

  // The symbols: the fixture's kind of each object drawn at its mark.
  DrawWindow* expected = CreateDibWindow(chartWidth, chartHeight, 16, nullptr);
  SetDrawWindow(expected);
  for (int i = 0; i < CountObjectMarks(); ++i) {
    const ObjectMarkView m = GetObjectMark(i);
    DrawObjectSymbol(FixtureObjects()[m.record].kind, 0, m.x, m.y);
  }
  int differing = 0;
  for (int y = 0; y < chartHeight; ++y)
    for (int x = 0; x < chartWidth; ++x)
      differing += platform::GetSurfacePixel(plain->bitmap, x, y) != platform::GetSurfacePixel(expected->bitmap, x, y);
  EXPECT_EQ(differing, 0);
  // The cluster and the galaxy symbols differ, so the kind matters.
  const ObjectMarkView m44 = GetObjectMark(ObjectMarkOf(charttest::FixtureObjectRecord("M44")));
  const ObjectMarkView m66 = GetObjectMark(ObjectMarkOf(charttest::FixtureObjectRecord("M66")));
  int symbolDiff = 0;
  for (int dy = -10; dy <= 10; ++dy)
    for (int dx = -10; dx <= 10; ++dx)
      symbolDiff += platform::GetSurfacePixel(plain->bitmap, m44.x + dx, m44.y + dy) !=
                    platform::GetSurfacePixel(plain->bitmap, m66.x + dx, m66.y + dy);
  EXPECT_GT(symbolDiff, 10);

  // The labels: the plain picture plus the expected texts, opaque, 10 pixels
  // right and 4 up of each mark (design pixels); M65 comes after M66 by
  // declination and sits under it, so it gets none.
  SetDrawWindow(plain);
  SetTextColorRef(platform::MakeColorRef(255, 255, 255));
  SetBackColor(0);
  const int previous = SetTransparentText(0);
  for (const char* name : {"M67", "M66", "M44", "NGC2903"}) {
    const ObjectMarkView m = GetObjectMark(ObjectMarkOf(charttest::FixtureObjectRecord(name)));
    DrawTextSmall(name, static_cast<int>(std::strlen(name)), m.x + static_cast<int>(10 * screenScaleX),
                  m.y - static_cast<int>(4 * screenScaleY));
  }
  SetTransparentText(previous);
  differing = 0;
  int labelPixels = 0;
  for (int y = 0; y < chartHeight; ++y)
    for (int x = 0; x < chartWidth; ++x) {
      const uint16_t l = platform::GetSurfacePixel(labelled->bitmap, x, y);
      differing += l != platform::GetSurfacePixel(plain->bitmap, x, y);
      labelPixels += l != platform::GetSurfacePixel(expected->bitmap, x, y);
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(labelPixels, 50);  // the labels did draw something
  SetDrawWindow(target);
  DeleteDrawWindow(plain);
  DeleteDrawWindow(labelled);
  DeleteDrawWindow(expected);
}

// The fixture's databases with a few bytes changed in one record of each:
// Zosma's declination among the default stars, the line Denebola - Regulus,
// the catalog star "Test 6.9", M66's entry of the object index and M67's
// deep-sky record. Those are left out, the rest is drawn as before, each file
// is said once, and nothing is drawn where the undamaged chart shows empty
// sky: no stray line, star or symbol.
TEST_F(CatalogDraw, DamagedRecordsAreLeftOutAndDrawNothingStray) {
  prefs.chartConstLines = 1;
  const int types[] = {chartSkyMap, chartWholeSky};
  const uint32_t testStar = FindFixtureStar("Test 6.9")->hip;
  const int zosma = charttest::detail::DefaultStarSlot(FindFixtureStar("Zosma")->hr);
  const int m66 = charttest::FixtureObjectRecord("M66");
  const int m67 = charttest::FixtureObjectRecord("M67");
  struct Drawn {
    std::vector<uint16_t> pixels;
    std::set<uint32_t> stars;
    std::set<int> objects;
  };
  // The second of two drawings: the info bar of the first shows the drawing before.
  auto draw = [&](int type) {
    LoadConstellation(prefs.constellationLineSet);
    DrawChart(type, 5, centre);
    DrawChart(type, 5, centre);
    Drawn d;
    for (int y = chartTop; y < chartHeight; ++y)
      for (int x = 0; x < chartWidth; ++x) d.pixels.push_back(Pixel(x, y));
    for (int i = 0; i < CountStarMarks(); ++i) {
      UnpackedStar u;
      d.stars.insert(GetStarByIndex(GetStarMark(i).star, &u));
    }
    for (int i = 0; i < CountObjectMarks(); ++i) d.objects.insert(GetObjectMark(i).record);
    return d;
  };
  Drawn clean[2];
  for (int i = 0; i < 2; ++i) {
    clean[i] = draw(types[i]);
    ASSERT_EQ(clean[i].stars.count(testStar), 1u);
    ASSERT_EQ(clean[i].objects.count(m66), 1u);
    clean[i].stars.erase(testStar);
    clean[i].objects.erase(m66);
  }

  TempFolder damaged;
  const std::string from = charttest::ChartCatalogFolder() + "/data/";
  auto copy = [&](const std::string& file) {
    std::vector<uint8_t> bytes = ReadBytes(from + file);
    EXPECT_FALSE(bytes.empty()) << file;
    return bytes;
  };
  auto put = [&](const std::string& file, const std::vector<uint8_t>& bytes) {
    WriteBytes(damaged / ("data/" + file), bytes);
  };
  for (const std::string file : {objectIndexFiles[1], objectIndexFiles[2]}) put(file, copy(file));
  std::vector<uint8_t> stars = copy(kDefaultStarFile);
  stars[16 + zosma * 44 + 11] = 0x43;  // 328 degrees
  put(kDefaultStarFile, stars);
  std::vector<uint8_t> lines = copy(kConstellationFile);
  lines[16 + 3 * 8 + 7] = 0x13;  // second star 4864 and more
  put(kConstellationFile, lines);
  const std::string catalogFile = starCatalogFiles[charttest::kFixtureStarRow];
  std::vector<uint8_t> catalog = copy(catalogFile);
  catalog[16 + CatalogIndexOf(testStar) * 12 + 7] = 0x7F;  // 127 degrees
  put(catalogFile, catalog);
  std::vector<uint8_t> index = copy(objectIndexFiles[0]);
  for (size_t at = 16; at + 20 <= index.size(); at += 20)
    if (index[at] == 66 && index[at + 4] == kCatMessier) index[at + 15] = 0x40;  // far beyond the pole
  put(objectIndexFiles[0], index);
  std::vector<uint8_t> objects = copy(kObjectFileLarge);
  objects[16 + m67 * 44 + 23] = 0x43;  // 188 degrees
  put(kObjectFileLarge, objects);

  ForgetDatabases();
  ForgetDamagedFiles();
  platform::SetProgramFolder(damaged.path);
  platform::ClearRecordedBoxes();
  ASSERT_EQ(OpenDatabases(), -1);
  databasesOpen = 1;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(kTypeNames[types[i]]);
    const Drawn d = draw(types[i]);
    const uint16_t back = Background();
    int stray = 0, gone = 0;
    for (size_t p = 0; p < d.pixels.size(); ++p) {
      if (d.pixels[p] == clean[i].pixels[p]) continue;
      if (clean[i].pixels[p] == back) ++stray;
      else ++gone;
    }
    EXPECT_EQ(stray, 0);
    EXPECT_GT(gone, 0);  // the lines to Zosma, the star and the symbol left out
    EXPECT_EQ(d.stars, clean[i].stars);
    EXPECT_EQ(d.objects, clean[i].objects);
  }
  EXPECT_EQ(brightStarList[zosma].hidden, -1);
  ObjectRecord o;
  EXPECT_EQ(GetObjectRecord(m67, &o), 0);
  EXPECT_EQ(GetObjectRecord(m66, &o), 1);
  std::vector<std::string> said;
  for (const auto& box : platform::RecordedBoxes()) said.push_back(box.text);
  EXPECT_EQ(said, (std::vector<std::string>{
                      "noctivane_hip_16k.ppc is damaged: 1 star skipped.\n",
                      "noctivane_obj_18k.ppc is damaged: 1 record skipped.\n",
                      "noctivane_obj_1k_idx.ppc is damaged: 1 entry skipped.\n",
                      "noctivane_constellation.ppc is damaged: 1 line skipped.\n",
                      "noctivane_default_stars.ppc is damaged: 1 star skipped.\n",
                  }));
}

TEST_F(CatalogDraw, ScreenshotsOfEveryChartTypeByDayAndNight) {
  prefs.chartObjNames = 1;
  for (int night = 0; night <= 1; ++night) {
    for (int type = 0; type < 5; ++type) {
      prefs.nightMode = night;
      DrawChart(type, 5, centre);
      EXPECT_GT(CountStarMarks(), 0) << kTypeNames[type];
      Shot(std::string("chart_fixture_") + kTypeNames[type] + (night ? "_night" : "_day"));
    }
  }
}

}  // namespace
