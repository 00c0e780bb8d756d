// Taps and drags on a drawn chart: the hit radii, the bright-star half
// radius, the drag threshold, the Horizon View wrap, the Tycho names, the
// Visible Sky drag floor and the angular distance.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "state/globals.h"
#include "state/helpers.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/forms.h"
#include "app/startup.h"
#include "assist/objinfo.h"
#include "catalog/object.h"
#include "catalog/selection.h"
#include "catalog/stars.h"
#include "chart/catalogplot.h"
#include "chart/colors.h"
#include "chart/draworder.h"
#include "chart/scopemark.h"
#include "chart/taps.h"
#include "chart_fixture.h"
#include "platform/fs/fs.h"
#include "platform/gfx/image.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"

namespace {

int tapRedraws = 0;
void CountTapRedraw() { ++tapRedraws; }

class ChartTaps : public charttest::DrawnChartTest {
 protected:
  void SetUp() override {
    DrawnChartTest::SetUp();
    ClearChartHitBuffers();
    for (auto& s : brightStarList) s.hidden = -1;
    // The chart's drawing without its form: a counter stands in for the form's redraw.
    chartForm.tapRedraw = CountTapRedraw;
    tapRedraws = 0;
    prefs.chartRedrawMode = 2;
    chartDistanceMode = 0;
    chartDragging = 0;
    chartTapStarted = 0;
  }
  int Mid() const { return chartHeight / 2 + 20; }
};

TEST_F(ChartTaps, HitRadiusByLevel) {
  const int s = GetScreenScale();
  EXPECT_EQ(ChartHitRadius(0), 7 * s);
  EXPECT_EQ(ChartHitRadius(9), 7 * s);
  EXPECT_EQ(ChartHitRadius(10), 3 * s);
  EXPECT_EQ(ChartHitRadius(13), 3 * s);
}

// Radius 7 at level 9 gives a half radius of 3 at density 1: 2 pixels away
// is a hit, 3 is not (scaled with the density).
TEST_F(ChartTaps, BrightStarHalfRadius) {
  const int half = ChartHitRadius(9) / 2;
  chartZoom = 9;
  chartStarLimitInt = 20;
  const int x = 120, y = Mid();
  BrightStar& s = brightStarList[5];
  s.hidden = 0;
  s.magnitude = 2 * 16;
  s.screenX = x + half - 1;
  s.screenY = y;
  s.hr = 424;
  // Above the horizon (at the zenith), as a star drawn on the chart is: the
  // new entry joins the chart's list.
  s.ra = static_cast<FixAngle>(chartLst * hourToFix);
  s.dec = static_cast<FixAngle>(50.0 * degToFix);
  ChartHitTest(x, y, ChartHitRadius(9));
  EXPECT_EQ(chartObject.kind, 30);
  EXPECT_EQ(chartObject.number, 424);
  EXPECT_EQ(chartCursorX, x + half - 1);
  EXPECT_GE(currentSelection, 0);

  // Forget the new entry so that only the star itself can be hit.
  selectionRecordCount = selectionListCount = 0;
  s.screenX = x + half;
  ChartHitTest(x, y, ChartHitRadius(9));
  EXPECT_EQ(chartObject.kind, 0);  // the sky point
  EXPECT_EQ(chartObject.number, 0);
  EXPECT_EQ(currentSelection, -1);
  EXPECT_EQ(chartCursorX, x);
}

TEST_F(ChartTaps, SelectionEntryWinsAndWrapsOnHorizonView) {
  SelectionRecord& r = selectionPtr[0];
  r = SelectionRecord{};
  std::snprintf(r.label, sizeof r.label, "%s", "M 42");
  r.kind = 1;
  r.number = 42;
  r.ra = 5.5f;
  r.dec = -5.4f;
  selectionListIndexPtr[0] = 0;
  selectionRecordCount = selectionListCount = 1;
  r.screenX = 100;
  r.screenY = Mid();
  ChartHitTest(103, Mid() + 3, 7);
  EXPECT_EQ(currentSelection, 0);
  EXPECT_FLOAT_EQ(chartObject.ra, 5.5f);
  EXPECT_EQ(chartCentredSelection, -2);

  // Below the horizon the entry is passed over.
  r.offChart = 1;
  ChartHitTest(100, Mid(), 7);
  EXPECT_EQ(currentSelection, -1);
  r.offChart = 0;

  // On the Horizon View one full turn to the right is still the entry.
  prefs.chartType = chartHorizonView;
  const int w = std::abs(static_cast<int>(chartScaleX / 16777216.0 * 92160.0));
  ASSERT_GT(w, 0);
  ChartHitTest(100 - w, Mid(), 7);
  EXPECT_EQ(currentSelection, 0);
  prefs.chartType = chartSkyMap;
  ChartHitTest(100 - w, Mid(), 7);
  EXPECT_EQ(currentSelection, -1);
}

TEST_F(ChartTaps, OnlyTheFirst1481StarMarksAreTested) {
  chartZoom = 8;
  for (int i = 0; i < 1999; ++i) WriteStarMark(i, 1000 + i, 5, 30);
  WriteStarMark(1999, 20000000, 0, 0);
  WriteStarMark(1500, 7, 200, Mid());
  EXPECT_EQ(FindStarMarkAt(200, Mid(), 2), 1500);  // the finder sees every mark
  platform::ClearRecordedBoxes();
  ChartHitTest(200, Mid(), 7);
  EXPECT_EQ(chartObject.kind, 0);  // the tap does not
  EXPECT_EQ(chartCursorX, 200);
  // No star catalog is open here: a tested mark shows it by asking for the star.
  EXPECT_TRUE(platform::RecordedBoxes().empty());
  WriteStarMark(1480, 7, 200, Mid());
  ChartHitTest(200, Mid(), 7);
  EXPECT_FALSE(platform::RecordedBoxes().empty());
}

TEST_F(ChartTaps, MarkFindersUseInclusiveBoxes) {
  WriteStarMark(0, 11, 50, 60);
  WriteStarMark(1, 20000000, 0, 0);
  EXPECT_EQ(FindStarMarkAt(53, 63, 3), 0);
  EXPECT_EQ(FindStarMarkAt(54, 60, 3), -1);
  ObjectMarkView m{};
  m.record = 3;
  m.x = 70;
  m.y = 80;
  WriteObjectMark(0, m);
  m.record = 30000;
  WriteObjectMark(1, m);
  EXPECT_EQ(FindObjectMarkAt(67, 83, 3), 0);
  EXPECT_EQ(FindObjectMarkAt(70, 84, 3), -1);
  ClearChartHitBuffers();
  EXPECT_EQ(FindObjectMarkAt(70, 80, 3), -1);
}

// Sky-view finders work in the rectangle's frame: the nearest bright star by
// Manhattan distance (ties keep the first) and the first entry in the box.
TEST_F(ChartTaps, SkyViewFindersUseOrigin) {
  const int lim = 2 * GetScreenScale() * 4;  // radius 4
  brightStarList[3].hidden = 0;
  brightStarList[3].screenX = 10;
  brightStarList[3].screenY = 10;
  brightStarList[8].hidden = 0;
  brightStarList[8].screenX = 12;
  brightStarList[8].screenY = 8;
  EXPECT_EQ(FindBrightStarAt(100, 200, 111, 209, 4), 3);  // both at distance 2: the first stays
  EXPECT_EQ(FindBrightStarAt(100, 200, 112, 208, 4), 8);
  EXPECT_EQ(FindBrightStarAt(100, 200, 110 + lim, 210, 4), -1);  // the limit is exclusive
  EXPECT_EQ(FindBrightStarAt(100, 200, 110 + lim - 1, 210, 4), 3);  // just inside, a tie again

  SelectionRecord recs[2];
  recs[0].screenX = 5;
  recs[0].screenY = 5;
  recs[0].offChart = 1;
  recs[1].screenX = 5;
  recs[1].screenY = 5;
  EXPECT_EQ(FindSelectionAt(recs, 2, 100, 200, 108, 202, 3), 1);  // inclusive box, skips below horizon
  EXPECT_EQ(FindSelectionAt(recs, 2, 100, 200, 109, 205, 3), -1);
}

TEST_F(ChartTaps, DragStartsAtSevenPixels) {
  ChartPenDown(100, Mid());
  EXPECT_EQ(ChartDrag(106, Mid() - 6), 0);
  EXPECT_EQ(chartDragging, 0);
  EXPECT_EQ(chartTapStarted, 1);
  EXPECT_EQ(ChartDrag(107, Mid()), 1);
  EXPECT_EQ(chartDragging, 1);
  EXPECT_EQ(chartTapStarted, 0);
  EXPECT_EQ(chartShiftX, 7);  // the motion since the pen-down point
  ChartDrag(117, Mid() + 5);
  EXPECT_EQ(chartShiftX, 17);
  EXPECT_EQ(chartShiftY, 5);
  // The pen-up after a drag is no tap, and ends the drag with a redraw.
  EXPECT_EQ(ChartHandleTap(117, Mid() + 5), 0);
  EXPECT_EQ(ChartEndDrag(117, Mid() + 5), 1);
  EXPECT_EQ(chartDragging, 0);
  EXPECT_EQ(tapRedraws, 1);
}

TEST_F(ChartTaps, VisibleSkyDragStaysAboveHorizon) {
  prefs.chartType = chartVisibleSky;
  chartZoom = 3;
  chartFieldLon = 180;
  chartFieldLat = 5;
  SetFieldDragAnchor();
  ChartPenDown(100, 100);
  for (int y = 110; y < 2000; y += 50) ChartDrag(100, y);
  EXPECT_GE(chartFieldLat, 0.0f);
  for (int y = 2000; y > -2000; y -= 50) ChartDrag(100, y);
  EXPECT_LE(chartFieldLat, 90.0f);
  EXPECT_GE(chartFieldLon, 0.0f);
  EXPECT_LT(chartFieldLon, 360.0f);
}

TEST_F(ChartTaps, TapOutsideChartOrWithoutPenDownIsIgnored) {
  EXPECT_EQ(ChartHandleTap(100, Mid()), 0);  // no pen-down
  ChartPenDown(100, 5);
  EXPECT_EQ(ChartHandleTap(100, 5), 0);  // title band
  ChartPenDown(100, Mid());
  EXPECT_EQ(ChartHandleTap(100, Mid()), 1);
  EXPECT_EQ(tapRedraws, 1);  // redraw mode 2
}

TEST_F(ChartTaps, TelescopeBoxAndEdgeRecentring) {
  chartScopeTracking = 1;
  prefs.scopeDrive = 5;  // a drive with its own keys
  const int bx = static_cast<int>(15 * screenScaleX) + 1;
  const int by = static_cast<int>(static_cast<int>(21 * screenScaleY) * screenScaleY) + 1;
  ChartPenDown(bx, by);
  EXPECT_EQ(ChartHandleTap(bx, by), 1);
  ASSERT_EQ(platform::RecordedBoxes().size(), 1u);
  EXPECT_EQ(platform::RecordedBoxes()[0].text.find("Please use Palm Keys to control your scope"), 0u);
  EXPECT_EQ(tapRedraws, 0);
  chartScopeTracking = 0;
  prefs.scopeDrive = 0;

  prefs.chartRedrawMode = 1;
  ChartPenDown(chartWidth - 3, Mid());
  EXPECT_EQ(ChartHandleTap(chartWidth - 3, Mid()), 1);
  EXPECT_EQ(tapRedraws, 1);
  EXPECT_EQ(chartCentredSelection, -2);
}

TEST_F(ChartTaps, DistanceModeKeepsLastPosition) {
  prefs.chartRedrawMode = 1;
  chartDistanceMode = 1;
  ChartPenDown(150, Mid());
  ChartHandleTap(150, Mid());
  EXPECT_DOUBLE_EQ(lastCentreRa, chartObject.ra);
  EXPECT_DOUBLE_EQ(lastCentreDec, chartObject.dec);
  EXPECT_EQ(tapRedraws, 0);  // middle of the chart: no re-centring
}

// Info: an entry of one of the information form's pages opens there at its
// entry; any other entry becomes the selected object under its label; the
// form opens in both cases.
int tapOpenedForm = 0;
void RecordTapForm(int id) { tapOpenedForm = id; }

TEST_F(ChartTaps, InfoOpensTheEntryOnItsPageOrAsTheSelectedObject) {
  // No chart form here: the form asked for is recorded instead of opened.
  chartForm.openForm = RecordTapForm;
  charttest::ListEntry(0, 40, 2, 30, 31, "M31");             // Messier page, entry 31
  charttest::ListEntry(1, 63, 0, 0, 30001, "Manual Input");  // a typed position
  currentSelection = 0;
  tapOpenedForm = 0;
  ChartShowInfo();
  EXPECT_EQ(tapOpenedForm, kObjectInfoFormId);
  EXPECT_EQ(objInfoPage, objInfoMessier);
  EXPECT_EQ(objInfoNumber, 31);
  EXPECT_EQ(currentObject.number, 31);
  EXPECT_EQ(IsObjectSelected(), 0);
  currentSelection = 1;
  tapOpenedForm = 0;
  ChartShowInfo();
  EXPECT_EQ(tapOpenedForm, kObjectInfoFormId);
  EXPECT_EQ(IsObjectSelected(), 1);
  EXPECT_EQ(selectedObject.number, 30001);
  EXPECT_STREQ(selectedObjectName, "Manual Input");
  // A sky point is not added, but the form opens all the same.
  currentSelection = -1;
  chartObject.number = -1;
  const int records = selectionRecordCount;
  tapOpenedForm = 0;
  ChartShowInfo();
  EXPECT_EQ(tapOpenedForm, kObjectInfoFormId);
  EXPECT_EQ(selectionRecordCount, records);
  ResetChartFormServices();
}

// The picture box: the entry's type picture (M31: 3000 + its index) and, when
// its photograph is in the picture folder, the picture icon in the lower
// right; a tap on a deep-sky entry draws it, a tap on a star does not.
int pictureBoxDraws = 0;
void CountPictureBox() { ++pictureBoxDraws; }

TEST_F(ChartTaps, PictureBoxShowsTheTypePictureAndThePhotographIcon) {
  const std::string home = std::string(NOCT_BINARY_DIR) + "/tests/chart/tmp/badges_" + std::to_string(getpid());
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home + "/img/messier");
  platform::SetProgramFolder(home);
  SelectionRecord& r = charttest::ListEntry(0, 40, 2, 30, 31, "M31");
  auto paint = [&](bool photo, bool badges) {
    DrawWindow* w = CreateDibWindow(120, 120, 16, nullptr);
    DrawWindow* previous = SetDrawWindow(w);
    if (badges) {
      DrawEntryBadges(w, 0, 0, 0);
    } else {
      DrawResBitmap(3030, 0, 0);
      if (photo) DrawResBitmap(1941, static_cast<int>(24 * screenScaleX), static_cast<int>(24 * screenScaleY));
    }
    SetDrawWindow(previous);
    std::vector<uint16_t> px;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 120; ++x) px.push_back(platform::GetSurfacePixel(w->bitmap, x, y));
    DeleteDrawWindow(w);
    return px;
  };
  EXPECT_EQ(paint(false, true), paint(false, false));
  { std::ofstream(home + "/img/messier/m31.jpg") << "picture"; }
  EXPECT_EQ(paint(true, true), paint(true, false));
  EXPECT_NE(paint(true, true), paint(false, false));
  // Taps: on the entry and on the empty sky (a sky point) the box is drawn
  // again, with the entry's picture or with the chart alone.
  // A counter in place of the form's picture box: whether a tap asks for it.
  chartForm.drawObjectPicture = CountPictureBox;
  r.kind = 1;
  r.screenX = 60;
  r.screenY = Mid();
  r.offChart = 0;
  pictureBoxDraws = 0;
  chartTapStarted = 1;
  ChartHandleTap(60, Mid());
  EXPECT_EQ(pictureBoxDraws, 1);
  chartTapStarted = 1;
  ChartHandleTap(200, Mid() + 60);
  EXPECT_EQ(pictureBoxDraws, 2);
  ResetChartFormServices();
  platform::SetProgramFolder("");
  std::filesystem::remove_all(home);
}

TEST(CatalogStarNames, PrefixOrTycho) {
  char out[32];
  FormatCatalogStarName(out, sizeof out, "TYC", 123400567, 2500000, 140000);
  EXPECT_STREQ(out, "TYC1234-567-1");
  FormatCatalogStarName(out, sizeof out, "HIP", 32349, 118000, 140000);
  EXPECT_STREQ(out, "HIP32349");
  FormatCatalogStarName(out, sizeof out, "HIP", 32349, 118000, 100000);
  EXPECT_STREQ(out, "TYC0-32349-1");
}

// Published separations; the haversine form is exact to rounding, so 1e-6 degrees.
TEST(RaDecSeparationTest, KnownPairs) {
  struct Case {
    double ra1, dec1, ra2, dec2, degrees;
  } cases[] = {
      {0, 0, 6, 0, 90.0},
      {0, 89.999999, 12, 89.999999, 0.000002},
      {5, 10, 5, -20, 30.0},
      {0, 0, 12, 0, 180.0},
      // Arcturus (14h15m39.7s, +19d10m57s) to Spica (13h25m11.6s, -11d09m41s): 32.79 degrees.
      {14.261028, 19.1825, 13.419889, -11.161389, 32.793},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(RaDecSeparation(c.ra1, c.dec1, c.ra2, c.dec2), c.degrees, c.degrees > 30 && c.degrees < 33 ? 0.01 : 1e-6);
}

}  // namespace
