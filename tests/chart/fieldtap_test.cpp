// Taps on the sky fields: two passes of growing radius, the cross-referenced
// drawn objects (Messier numbers counted from 0), the sky point when nothing
// is near, and the re-centring on what was hit.
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../catalog/selection_fixture.h"
#include "state/globals.h"
#include "astro/altaz.h"
#include "astro/sidereal.h"
#include "catalog/database.h"
#include "catalog/selection.h"
#include "catalog/stars.h"
#include "chart/catalogplot.h"
#include "chart/draworder.h"
#include "chart/skyframe.h"
#include "chart/taps.h"
#include "chart/view.h"
#include "chart_fixture.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"

namespace {

int redraws = 0;
void CountRedraw() { ++redraws; }

constexpr double kD2R = 0.0174532925199433;

class FieldTap : public charttest::ChartTargetTest {
 protected:
  int savedRedrawMode = 0;
  void SetUp() override {
    ChartTargetTest::SetUp();
    savedRedrawMode = prefs.chartRedrawMode;
    prefs.chartType = chartWholeSky;
    chartZoom = 3;
    SetChartTime(1, 2024, 3, 20, 22, 30, 0, 1);
    chartRect = {0, static_cast<int>(21 * screenScaleY), chartWidth, chartHeight - static_cast<int>(21 * screenScaleY)};
    ClearChartHitBuffers();
    for (auto& s : brightStarList) s.hidden = -1;
    selectionRecordCount = selectionListCount = 0;
    currentSelection = -1;
    // The chart's drawing without its form: a counter stands in for the form's redraw.
    chartForm.tapRedraw = CountRedraw;
    redraws = 0;
    prefs.chartRedrawMode = 2;
  }
  void TearDown() override {
    prefs.chartRedrawMode = savedRedrawMode;
    ChartTargetTest::TearDown();
  }
  // One selection entry at a place of the field (positions counted from the
  // top left of chartRect).
  SelectionRecord& Entry(int i, int catalog, int kind, float ra, float dec, int fieldX, int fieldY) {
    SelectionRecord& r = selectionPtr[i];
    r = SelectionRecord{};
    std::snprintf(r.label, sizeof r.label, "E%d", i);
    r.catalog = static_cast<int16_t>(catalog);
    r.kind = static_cast<int16_t>(kind);
    r.number = 100 + i;
    r.ra = ra;
    r.dec = dec;
    r.screenX = fieldX;
    r.screenY = fieldY;
    selectionListIndexPtr[i] = i;
    selectionRecordCount = selectionListCount = i + 1;
    return r;
  }
};

// The selection radius is 7 (below level 10) or 3 times the density in the
// first pass and three times that in the second, so an entry 10 px away is
// found only by the second pass at level 3 and by neither at level 10; a
// bright star next to the pen is found in the first pass, before the
// second pass could reach the entry.
// FindObjectAt of the other forms' sky views: a hit is shown where the pen
// is (leader line, label, cursor mark) and the screen under the marker before
// it is put back; the result is the entry's index.
TEST_F(FieldTap, FindObjectAtShowsTheHitAndPutsTheLastMarkerBack) {
  const int s = GetScreenScale();
  Entry(0, 42, 1, 5.5f, -5.4f, 60, 100);
  Entry(1, 42, 1, 6.0f, 10.0f, 160, 200);
  auto box = [&](int cx, int cy) {
    std::vector<uint16_t> px;
    for (int y = cy - 8 * s; y < cy + 8 * s; ++y)
      for (int x = cx - 8 * s; x < cx + 8 * s; ++x) px.push_back(platform::GetSurfacePixel(target->bitmap, x, y));
    return px;
  };
  const int x0 = chartRect.x + 60, y0 = chartRect.y + 100;
  const int x1 = chartRect.x + 160, y1 = chartRect.y + 200;
  const std::vector<uint16_t> blank0 = box(x0, y0);
  EXPECT_EQ(FindObjectAt(selectionPtr, 2, &chartRect, x0, y0, 3), 0);
  EXPECT_EQ(chartObject.number, 100);
  EXPECT_NE(box(x0, y0), blank0);  // the cursor mark
  // The leader line runs 10 units up and right of the point.
  const uint16_t back = platform::GetSurfacePixel(target->bitmap, 5, chartHeight / 2);
  EXPECT_NE(platform::GetSurfacePixel(target->bitmap, x0 + static_cast<int>(5 * screenScaleX),
                                      y0 - static_cast<int>(5 * screenScaleY)),
            back);
  EXPECT_EQ(FindObjectAt(selectionPtr, 2, &chartRect, x1, y1, 3), 1);
  EXPECT_EQ(chartObject.number, 101);
  EXPECT_EQ(box(x0, y0), blank0);  // the first marker is gone
  // Nothing near: no hit, nothing drawn.
  EXPECT_EQ(FindObjectAt(selectionPtr, 2, &chartRect, chartRect.x + 220, chartRect.y + 40, 3), -1);
}

std::vector<platform::TextDrawn> foundTexts;
void RecordFoundText(const platform::TextDrawn& t) { foundTexts.push_back(t); }

// The label at the end of the leader line stays whole on the view: by the
// right edge it stands left of the point, by the top below it.
TEST_F(FieldTap, TheFoundObjectsLabelStaysOnTheView) {
  const int s = GetScreenScale();
  const struct {
    int fieldX, fieldY;
  } places[] = {{60, 100}, {chartRect.width - 6 * s, 100}, {100, 4 * s}, {chartRect.width - 6 * s, 4 * s}};
  for (const auto& p : places) {
    SCOPED_TRACE(testing::Message() << p.fieldX << "," << p.fieldY);
    SelectionRecord& e = Entry(0, 42, 1, 5.5f, -5.4f, p.fieldX, p.fieldY);
    std::memcpy(e.label, "Great Orion Ne", sizeof e.label);
    foundTexts.clear();
    platform::SetTextRecorder(RecordFoundText);
    const int hit = FindObjectAt(selectionPtr, 1, &chartRect, chartRect.x + p.fieldX, chartRect.y + p.fieldY, 3);
    platform::SetTextRecorder(nullptr);
    EXPECT_EQ(hit, 0);
    bool named = false;
    for (const platform::TextDrawn& t : foundTexts) {
      if (t.text != "Great Orion Ne") continue;
      named = true;
      EXPECT_TRUE(t.cell.left >= chartRect.x && t.cell.right <= chartRect.x + chartRect.width &&
                  t.cell.top >= chartRect.y && t.cell.bottom <= chartRect.y + chartRect.height)
          << t.cell.left << ".." << t.cell.right << " x " << t.cell.top << ".." << t.cell.bottom;
    }
    EXPECT_TRUE(named) << foundTexts.size() << " " << (foundTexts.empty() ? "" : foundTexts[0].text) << " name '" << chartObject.name << "'";
    ForgetFoundMark();
  }
}

TEST_F(FieldTap, SecondPassFindsWhatTheFirstMisses) {
  const int s = GetScreenScale();
  const struct {
    int level, offset;
    bool entryHit;
  } cases[] = {{3, 10 * s, true}, {3, 21 * s, true}, {3, 22 * s, false}, {10, 9 * s, true}, {10, 10 * s, false}};
  const int fx = 100, fy = 120;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level * 1000 + c.offset);
    chartZoom = c.level;
    selectionRecordCount = selectionListCount = 0;
    Entry(0, 42, 1, 5.5f, -5.4f, fx, fy);
    const int x = chartRect.x + fx + c.offset, y = chartRect.y + fy;
    EXPECT_EQ(FieldChartTap(x, y), 1);
    if (c.entryHit) {
      EXPECT_EQ(currentSelection, 0);
      EXPECT_EQ(chartObject.number, 100);
      EXPECT_FLOAT_EQ(chartObject.ra, 5.5f);
      EXPECT_EQ(chartCursorX, fx);
      EXPECT_EQ(chartCursorY, chartRect.y + fy);
    } else {
      EXPECT_EQ(currentSelection, -1);
      EXPECT_EQ(chartObject.number, -1);
      EXPECT_EQ(chartCursorX, x);
    }
  }

  // A bright star one pixel from the pen wins in the first pass and joins the
  // list at the pen's place in the field.
  chartZoom = 3;
  selectionRecordCount = selectionListCount = 0;
  Entry(0, 42, 1, 5.5f, -5.4f, fx, fy);
  BrightStar& star = brightStarList[12];
  star.hidden = 0;
  star.hr = 2061;
  star.magnitude = 8;
  star.screenX = fx + 10 * s + 1;
  star.screenY = fy;
  const int x = chartRect.x + fx + 10 * s, y = chartRect.y + fy;
  FieldChartTap(x, y);
  EXPECT_EQ(chartObject.kind, 30);
  EXPECT_EQ(chartObject.number, 2061);
  EXPECT_FLOAT_EQ(chartObject.size1, 0.1f);
  ASSERT_EQ(selectionRecordCount, 2);
  EXPECT_EQ(GetSelectionItem(currentSelection), 1);
  EXPECT_EQ(selectionPtr[1].screenX, x - chartRect.x);
  EXPECT_EQ(selectionPtr[1].screenY, y - chartRect.y);
}

// Drawn objects are cross-referenced through up to two further identifiers
// (one on the Sky Map and Horizon View);
// a Messier result is brought to the program's count from 0, so the new entry
// is the Messier list's own entry (M31 is entry 30, record 89, NGC 224),
// while other catalogs keep the cross-reference's number.
TEST_F(FieldTap, DrawnObjectsTakeTheirCrossReference) {
  TempFolder home;
  CatalogEntry savedTable[kCatalogCount];
  std::memcpy(savedTable, catalogTable, sizeof savedTable);
  platform::SetProgramFolder(home.path);
  std::vector<std::vector<uint8_t>> records;
  for (int r = 0; r < fixture::kRecords; ++r) {
    std::vector<uint8_t> b(kObjectStoredSize);
    ObjectRecordToBytes(fixture::DeepSkyRecord(r), b.data(), kObjectStoredSize);
    records.push_back(b);
  }
  WriteBytes(home / "data/noctivane_obj_1k.ppc", fixture::Database(26, "pl00", kObjectStoredSize, records));
  WriteBytes(home / "data/noctivane_obj_cross_ref.ppc",
             fixture::Database(1, "pl80", 48,
                               {fixture::CrossRef(kCatHr, 7001, 0, 0, "Vega*"),
                                fixture::CrossRef(kCatNgc, 105, kCatIc, 999, ""),
                                fixture::CrossRef(kCatNgc, 224, kCatMessier, 31, "Andromeda*")}));
  ASSERT_TRUE(DbOpen(&objectDatabasePtr, DbTypeCode("pl00"), kCreatorQRW1, kDbReadOnly, "data\\",
                     "noctivane_obj_1k.ppc"));
  ASSERT_TRUE(DbOpen(&crossRefDatabasePtr, DbTypeCode("pl80"), kCreatorQRW1, kDbReadOnly, "data\\",
                     "noctivane_obj_cross_ref.ppc"));
  ResetCatalogRangesForSmallDatabase(NumObjects());

  const int x = 150, y = chartRect.y + 100;
  ObjectMarkView mark{};
  mark.x = static_cast<int16_t>(x);
  mark.y = static_cast<int16_t>(y);
  ObjectMarkView end{};
  end.record = 30000;

  // NGC 224 (record 89) is M31.
  mark.record = 89;
  WriteObjectMark(0, mark);
  WriteObjectMark(1, end);
  FieldChartTap(x, y);
  ASSERT_EQ(selectionRecordCount, 1);
  const SelectionRecord& m31 = selectionPtr[GetSelectionItem(currentSelection)];
  EXPECT_EQ(m31.index, 30);
  EXPECT_NEAR(m31.ra, 0.712f, 1e-6);
  EXPECT_NEAR(m31.dec, 41.27f, 1e-5);
  EXPECT_STREQ(chartObject.name, "Andromeda");

  // NGC 105 (record 72) is IC 999, number kept.
  selectionRecordCount = selectionListCount = 0;
  mark.record = 72;
  WriteObjectMark(0, mark);
  FieldChartTap(x, y);
  ASSERT_EQ(selectionRecordCount, 1);
  const SelectionRecord& ic = selectionPtr[GetSelectionItem(currentSelection)];
  EXPECT_EQ(ic.catalog, kCatIc);
  EXPECT_EQ(ic.number, 999);

  // The chart's own hit test takes the first identifier the same way.
  selectionRecordCount = selectionListCount = 0;
  mark.record = 89;
  WriteObjectMark(0, mark);
  ChartHitTest(x, y, ChartHitRadius(3));
  ASSERT_EQ(selectionRecordCount, 1);
  EXPECT_EQ(selectionPtr[GetSelectionItem(currentSelection)].index, 30);

  CloseAllDatabases();
  std::memcpy(catalogTable, savedTable, sizeof savedTable);
  platform::SetProgramFolder("");
}

// With nothing within either pass' radius the chart object is the sky point
// under the pen, number -1, and no entry is current. The point is where the
// field drew a place: tapping where an entry was drawn (the entry itself
// passed over as below the horizon) gives back the entry's place of date.
TEST_F(FieldTap, EmptySkyGivesTheSkyPoint) {
  // Regulus (10h08m, +11.97 deg), high in the south at this hour, and Kochab
  // (14h51m, +74.16 deg), where precession also moves the east-west
  // component; each in the middle of a field of a few degrees.
  const struct {
    float ra, dec;
  } stars[] = {{10.139f, 11.967f}, {14.845f, 74.155f}};
  for (const auto& star : stars) {
    SCOPED_TRACE(star.dec);
    prefs.chartType = chartVisibleSky;
    chartFieldLon = 200.0f;
    chartFieldLat = 40.0f;
    selectionRecordCount = selectionListCount = 0;
    Entry(0, 28, 30, star.ra, star.dec, 0, 0);
    selectionPtr[0].magnitude = 14;
    currentSelection = 0;
    SetChartZoom(9);
    chartTimeValid = chartListProjected = 0;
    // The form draws the fields through its offscreen chart, so entries keep
    // positions counted from the top left of chartRect.
    chartOffscreen = CreateOffscreenWindow(chartWidth, chartHeight, 16, nullptr);
    ASSERT_NE(chartOffscreen, nullptr);
    DrawSkyChart();
    DeleteDrawWindow(chartOffscreen);
    chartOffscreen = nullptr;
    ASSERT_EQ(selectionPtr[0].offChart, 0);
    const int x = chartRect.x + selectionPtr[0].screenX, y = chartRect.y + selectionPtr[0].screenY;
    selectionPtr[0].offChart = 1;
    currentSelection = 0;
    FieldChartTap(x, y);
    EXPECT_EQ(chartObject.number, -1);
    EXPECT_EQ(currentSelection, -1);
    EXPECT_EQ(chartObject.kind, 0);
    // The field draws J2000 places and its inverse gives them back: the tap
    // lands on the star's J2000 place, within the rounding of the drawn place
    // to whole pixels and the fixed-point products (0.01 deg). Its place of
    // date, 24.2 years of precession away (over 0.3 deg), is many pixels off.
    const double pixel = 57.29577951308232 / std::abs(fieldScaleX);
    ASSERT_LT(pixel, 0.05);
    EXPECT_LT(RaDecSeparation(chartObject.ra, chartObject.dec, star.ra, star.dec), pixel + 0.01)
        << chartObject.ra << " " << chartObject.dec << " pixel " << pixel;
  }
}

// In re-centring mode the field centre becomes the hit object's place in the
// field's frame (longitude from north through west, latitude the altitude):
// a planet's place is of date, a deep-sky object's J2000, so the same figures
// land 24.2 years of precession apart.
TEST_F(FieldTap, RecentringTakesPlanetsOfDate) {
  prefs.chartRedrawMode = 1;
  const float ra = 6.0f, dec = 20.0f;
  float lon[2] = {}, lat[2] = {};
  const int kinds[2][2] = {{kCatPlanet, 27}, {kCatNgc, 1}};
  for (int i = 0; i < 2; ++i) {
    selectionRecordCount = selectionListCount = 0;
    Entry(0, kinds[i][0], kinds[i][1], ra, dec, 80, 90);
    redraws = 0;
    FieldChartTap(chartRect.x + 80, chartRect.y + 90);
    ASSERT_EQ(currentSelection, 0);
    EXPECT_EQ(redraws, 1);
    lon[i] = chartFieldLon;
    lat[i] = chartFieldLat;
    // The chart object stays the hit object.
    EXPECT_FLOAT_EQ(chartObject.ra, ra);
  }
  // The planet: its altitude and azimuth for the local mean sidereal time.
  // Apparent versus mean sidereal time and the Q24 arithmetic keep the
  // difference below 0.02 deg.
  const double lst = LocalSiderealTime(2024, 3, 20, 22, 30, 0, 10.0, 0);
  EXPECT_NEAR(lat[0], AltitudeFromEQ(lst, ra, dec, 50.0), 0.02);
  EXPECT_NEAR(lon[0], 360.0 - AzimuthFromEQ(lst, ra, dec, 50.0), 0.02);
  // The deep-sky object: displaced by the precession since J2000, at
  // RA 6 h along the parallel: (m + n tan dec) cos dec per year with
  // m = 46.1", n = 20.04" (dec moves by n cos RA = 0); nutation (under 20")
  // and the fixed-point rounding stay within 0.01 deg.
  const double years = (2460390.4375 - 2451545.0) / 365.25;
  const double shift = (46.1 + 20.04 * std::tan(dec * kD2R)) * std::cos(dec * kD2R) * years / 3600.0;
  const double apart = RaDecSeparation(lon[0] / 15.0, lat[0], lon[1] / 15.0, lat[1]);
  EXPECT_NEAR(apart, shift, 0.01);
}

}  // namespace

namespace {
std::vector<std::pair<std::string, Rectangle>>* tapTexts = nullptr;
void KeepTapText(DrawWindow*, const std::string& text, const Rectangle& box) {
  if (tapTexts != nullptr) tapTexts->push_back({text, box});
}
}  // namespace

// The hit's place goes to the field's own foot on the form, below the
// field's top band (chartRect starts 21 units down): the place line ends
// within the field's last rows, whole, and its date line sits just above it.
TEST_F(FieldTap, AHitsPlaceIsWrittenAtTheFieldsFoot) {
  Entry(0, 42, 1, 5.5f, -5.4f, 60, 100);
  std::vector<std::pair<std::string, Rectangle>> texts;
  tapTexts = &texts;
  const TextWatcher previous = SetTextWatcher(KeepTapText);
  EXPECT_EQ(FindObjectAt(selectionPtr, 1, &chartRect, chartRect.x + 60, chartRect.y + 100, 3), 0);
  SetTextWatcher(previous);
  tapTexts = nullptr;
  const int foot = chartRect.y + chartRect.height;
  const Rectangle* place = nullptr;
  const Rectangle* date = nullptr;
  for (const auto& [text, box] : texts) {
    if (text.find("LST:") != std::string::npos) date = &box;
    if (text.rfind("J2000 05h", 0) == 0) place = &box;  // the entry's catalog place, its right ascension first
  }
  ASSERT_NE(place, nullptr) << "no place line";
  ASSERT_NE(date, nullptr) << "no date line";
  EXPECT_LE(place->y + place->height, foot);
  EXPECT_GT(place->y + place->height, foot - static_cast<int>(4 * screenScaleY)) << "the place line above the foot";
  EXPECT_LE(date->y + date->height, place->y + 1) << "the date line on the place line";
  EXPECT_GT(date->y, place->y - 2 * place->height);
}
