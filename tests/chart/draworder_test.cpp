// The chart drawing end to end on a headless screen: a known star lands on
// the pixel its altitude and azimuth give, labels keep their spacing, the info
// lines, a centre below the horizon, and screenshots of every chart type by
// day and by night.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <cstring>

#include "state/globals.h"
#include "state/helpers.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/startup.h"
#include "astro/altaz.h"
#include "catalog/object.h"
#include "catalog/selection.h"
#include "chart/chartform.h"
#include "chart/colors.h"
#include "chart/draworder.h"
#include "chart/overlays.h"
#include "chart/scopemark.h"
#include "chart_fixture.h"
#include "platform/gfx/image.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "tests/support/screens/reference.h"

namespace {

class ChartDraw : public charttest::ChartTargetTest {
 protected:
  void SetUp() override {
    ChartTargetTest::SetUp();
    prefs.chartObjNames = 1;
  }
  // Adds a deep-sky entry to the list.
  int AddEntry(const char* label, float ra, float dec, int magnitude10) {
    SelectionRecord& rec = selectionPtr[selectionRecordCount];
    rec = SelectionRecord{};
    std::snprintf(rec.label, sizeof rec.label, "%s", label);
    rec.kind = 1;
    rec.ra = ra;
    rec.dec = dec;
    rec.magnitude = magnitude10;
    rec.number = selectionRecordCount + 1;
    selectionListIndexPtr[selectionRecordCount] = selectionRecordCount;
    selectionListCount = ++selectionRecordCount;
    chartListProjected = 0;
    return selectionRecordCount - 1;
  }
  // The chart's picture written and compared with its reviewed reference.
  void Shot(const std::string& name) { EXPECT_TRUE(formtest::WritePictureAndMatch(target->bitmap, name)); }
};

}  // namespace

// The compass box in the lower left corner shows the direction of the centre
// the drawing has: after M13, a first drawing centred on M42 shows the same
// box as a second one.
TEST_F(ChartDraw, TheCompassShowsTheCentreOfTheDrawingItIsPartOf) {
  AddEntry("M13", 16.695f, 36.46f, 58);
  AddEntry("M42", 5.588f, -5.39f, 40);
  const auto compass = [&] {
    std::vector<uint16_t> out;
    const int s = GetScreenScale();
    for (int y = chartBottom - 30 * s; y < chartBottom; ++y)
      for (int x = 0; x < 55 * s; ++x) out.push_back(platform::GetSurfacePixel(target->bitmap, x, y));
    return out;
  };
  currentSelection = 0;
  DrawSkyChart();
  const std::vector<uint16_t> m13 = compass();
  currentSelection = 1;
  chartListProjected = 0;
  DrawSkyChart();
  const std::vector<uint16_t> first = compass();
  DrawSkyChart();
  EXPECT_NE(first, m13) << "the same direction for both centres";
  EXPECT_EQ(compass(), first) << "the first drawing's compass showed the last centre";
}

// Vega (J2000 18h36m56s +38 47') at 22:30 local on 2024 March 20 from 50 N 10 W.
TEST_F(ChartDraw, KnownStarLandsOnItsComputedPixel) {
  const int vega = AddEntry("Vega", 18.6156f, 38.7837f, 0);
  currentSelection = -1;
  for (int type : {chartSkyMap, chartHorizonView}) {
    prefs.chartType = type;
    chartListProjected = 0;
    chartRotation = 0;
    DrawSkyChart();
    const SelectionRecord& rec = selectionPtr[vega];
    const double alt = AltitudeFromEQ(chartLst, 18.6156, 38.7837, 50.0) * M_PI / 180.0;
    const double az = AzimuthFromEQ(chartLst, 18.6156, 38.7837, 50.0) * M_PI / 180.0;
    double X, Y;
    if (type == chartSkyMap) {
      const double r = std::tan((M_PI / 2 - alt) / 2);
      const double rho = chartRotation * M_PI / 180.0;
      X = r * std::sin(az - rho);
      Y = r * std::cos(az - rho);
    } else {
      X = az * 0.8952465548;
      Y = alt * 0.8952465548;
    }
    const double px = chartCentreX - X * chartScaleX / 65536.0 * 64.0;
    const double py = chartCentreY - Y * chartScaleY / 65536.0 * 64.0;
    if (!rec.offChart) {
      // Pixel rounding plus the fixed path's 1e-3 of a plane unit.
      EXPECT_NEAR(rec.screenX, px, 2.5) << type;
      EXPECT_NEAR(rec.screenY, py, 2.5) << type;
    } else {
      EXPECT_TRUE(px < chartLeft || px > chartRight || py < chartTop || py > chartBottom) << type;
    }
  }
}

// An entry below the horizon has no plane position in this drawing: it stays
// hidden instead of landing where its unset pair maps (the zenith).
TEST_F(ChartDraw, EntriesBelowTheHorizonStayHidden) {
  const int high = AddEntry("Near the zenith", 9.6f, 48.0f, 0);  // the sidereal time is about 9.75 h
  const int south = AddEntry("Never up", 12.0f, -80.0f, 0);
  for (int type : {chartSkyMap, chartHorizonView}) {
    prefs.chartType = type;
    currentSelection = high;  // the chart centres on it
    chartListProjected = 0;
    DrawSkyChart();
    EXPECT_EQ(selectionPtr[south].offChart, 1) << type;
    EXPECT_EQ(selectionPtr[high].offChart, 0) << type;
  }
}

// The compass letters go round the Sky Map's horizon only.
TEST_F(ChartDraw, HorizonLettersOnlyOnTheSkyMap) {
  SetChartZoom(0);  // the whole horizon on the screen
  DrawSkyChart();
  auto lettersDrawn = [&](int type) {
    prefs.chartType = type;
    std::memset(target->bits, 0, static_cast<size_t>(target->bytesPerRow) * target->height);
    SetTextColorRef(chartRed);
    DrawHorizonLetters(0, 0);
    int lit = 0;
    for (int y = 0; y < chartHeight; ++y)
      for (int x = 0; x < chartWidth; ++x) lit += platform::GetSurfacePixel(target->bitmap, x, y) != 0;
    return lit;
  };
  EXPECT_GT(lettersDrawn(chartSkyMap), 0);
  EXPECT_EQ(lettersDrawn(chartHorizonView), 0);
}

// A sky field keeps the screen under its cursor: putting it back removes the
// cursor mark and leaves the field as drawn without one.
TEST_F(ChartDraw, SkyFieldKeepsTheScreenUnderItsCursor) {
  prefs.chartType = chartVisibleSky;
  const int s = GetScreenScale();
  auto box = [&]() {
    std::vector<uint16_t> px;
    for (int y = chartCursorY - 8 * s; y < chartCursorY + 8 * s; ++y)
      for (int x = chartCursorX - 8 * s; x < chartCursorX + 8 * s; ++x)
        px.push_back(platform::GetSurfacePixel(target->bitmap, x, y));
    return px;
  };
  prefs.chartCursorStyle = 2;  // no cursor mark
  chartTimeValid = chartListProjected = 0;
  DrawSkyChart();
  const std::vector<uint16_t> plain = box();
  prefs.chartCursorStyle = 0;
  chartTimeValid = chartListProjected = 0;
  DrawSkyChart();
  ASSERT_NE(box(), plain);  // the mark is there
  platform::ClearRecordedBoxes();
  RestoreCursorArea(chartCursorX - 8 * s, chartCursorY - 8 * s, &chartRect, target);
  EXPECT_EQ(box(), plain);
  EXPECT_TRUE(platform::RecordedBoxes().empty());
}

// An object added from the chart joins the chart's own list: entries below
// the horizon stay out of it, and the new entry is the current one.
TEST_F(ChartDraw, AddedObjectJoinsTheChartsFilteredList) {
  AddEntry("Near the zenith", 9.6f, 48.0f, 0);
  AddEntry("Never up", 12.0f, -80.0f, 0);
  currentSelection = 0;
  DrawSkyChart();
  ObjectRecord added{};
  added.catalog = 63;
  added.number = 777;
  added.kind = 19;
  added.ra = chartLst;
  added.dec = 50.0f;
  SetObjectName(&added, "Typed");
  const int position = AddObjectToSelection(&added, -1);
  ASSERT_GE(position, 0);
  EXPECT_EQ(selectionRecordCount, 3);
  EXPECT_EQ(selectionListCount, 2);  // the one below the horizon is not listed
  EXPECT_EQ(currentSelection, position);
  EXPECT_EQ(selectionListPtr[position]->number, 777);
}

// While dragging, the entry that reaches the middle shows its label at the
// end of a leader line.
TEST_F(ChartDraw, DragShowsTheLabelOfTheEntryInTheMiddle) {
  const int e = AddEntry("Middle", 9.6f, 48.0f, 0);
  currentSelection = e;
  DrawSkyChart();
  chartOffscreen = CreateDibWindow(chartWidth, chartHeight, 16, nullptr);
  const int mx = chartLeft + (chartRight - chartLeft) / 2;
  const int my = chartTop + (chartBottom - static_cast<int>(24 * screenScaleY) - chartTop) / 2;
  selectionPtr[e].screenX = mx;
  selectionPtr[e].screenY = my;
  selectionPtr[e].offChart = 0;
  chartShiftX = chartShiftY = 0;
  ASSERT_EQ(ChartShiftedRedraw(), 0);
  const int s = GetScreenScale();
  const uint16_t lineColour = platform::ColorRefToPixel(chartTextColor);
  EXPECT_EQ(platform::GetSurfacePixel(target->bitmap, mx + 10 * s, my - 10 * s), lineColour);
  DeleteDrawWindow(chartOffscreen);
  chartOffscreen = nullptr;
}

TEST_F(ChartDraw, LabelsCloserThanThirtyPixelsAreLeftOut) {
  SelectionRecord recs[3];
  recs[0].screenX = 100;
  recs[0].screenY = 100;
  recs[1].screenX = 129;  // 29 across, 9 down: crowded
  recs[1].screenY = 109;
  recs[2].screenX = 130;  // 30 across: labelled
  recs[2].screenY = 100;
  EXPECT_EQ(SelectionLabelCrowded(recs, 0), 0);
  EXPECT_EQ(SelectionLabelCrowded(recs, 1), 1);
  recs[1].offChart = 1;  // hidden entries do not crowd
  EXPECT_EQ(SelectionLabelCrowded(recs, 2), 0);
  recs[2].screenX = 129;
  EXPECT_EQ(SelectionLabelCrowded(recs, 2), 1);
}

TEST_F(ChartDraw, CentreBelowTheHorizonFallsBackToTheZenith) {
  AddEntry("South", 12.0f, -80.0f, 50);
  currentSelection = 0;
  DrawSkyChart();
  EXPECT_EQ(currentSelection, -1);
  EXPECT_EQ(chartObject.magnitude, 16.0f);
  EXPECT_NEAR(chartObject.dec, 50.0f, 0.01f);
  // The centre is in the middle of the display.
  EXPECT_NEAR(chartCursorX, chartWidth / 2, 1);
  EXPECT_NEAR(chartCursorY, chartHeight / 2, 1);
  char line1[96], line2[96];
  FormatChartInfoLines(6.5, &chartObject, line1, sizeof line1, line2, sizeof line2);
  EXPECT_NE(std::string(line1).find(" 16.0"), std::string::npos) << line1;
  EXPECT_NE(std::string(line2).find("22:30 LT  LST:06:30  "), std::string::npos) << line2;
}

TEST_F(ChartDraw, ScreenshotsOfEveryChartTypeByDayAndNight) {
  AddEntry("M31", 0.712f, 41.27f, 34);
  AddEntry("M13", 16.695f, 36.46f, 58);
  AddEntry("M42", 5.588f, -5.39f, 40);
  static const char* const kNames[5] = {"skymap", "horizon", "wholesky", "visiblesky", "equatorial"};
  for (int night = 0; night <= 1; ++night) {
    for (int type = 0; type < 5; ++type) {
      prefs.nightMode = night;
      prefs.chartType = type;
      chartTimeValid = chartListProjected = 0;
      currentSelection = 1;
      charttarget::Blank(target);
      DrawSkyChart();
      // Something other than the background was drawn.
      const uint16_t back = platform::GetSurfacePixel(target->bitmap, 2, chartHeight - 2);
      int other = 0;
      for (int y = chartTop; y < chartHeight; y += 3)
        for (int x = 0; x < chartWidth; x += 3) other += platform::GetSurfacePixel(target->bitmap, x, y) != back;
      EXPECT_GT(other, 0) << kNames[type] << " night " << night;
      Shot(std::string("chart_") + kNames[type] + (night ? "_night" : "_day"));
    }
  }
}
