// The chart as a user sees it in the running program: the toolbar pictures
// alone, the corner buttons in the corner the pen leaves alone, the status
// lines whole and readable after a change (day and night), the Horizon
// View's azimuth scale at a narrow field, the look directions and the Sun's
// magnitude.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "state/globals.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/datetime.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/forms.h"
#include "catalog/object.h"
#include "catalog/selection.h"
#include "catalog/tables.h"
#include "chart/chartform.h"
#include "chart/colors.h"
#include "chart/draworder.h"
#include "chart/projection.h"
#include "chart/taps.h"
#include "chart/view.h"
#include "ephem/bodies.h"
#include "platform/gfx/surface.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/chart/chart_choice.h"
#include "tests/support/forms/every_page.h"
#include "tests/support/forms/harness.h"
#include "tests/support/forms/ui_fixture.h"

using namespace platform;

namespace {

using charttest::Choose;

// The program at noon (the Sun above the horizon at Lyon), on its home form.
class ChartScreenTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    SetClock({2024, 3, 5, 12, 0, 0});
  }
  void OpenChart() {
    formtest::Open(kSkyChartFormId);
    ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  }
  static Rect ClientRectOf(int id) {
    HWND control = formtest::Control(id);
    const Rect r = GetWindowRect(control);
    const Point p = ScreenToClient(currentFormWnd, Point{r.left, r.top});
    return Rect{p.x, p.y, p.x + RectWidth(r), p.y + RectHeight(r)};
  }
  // Pixels of that colour in the rectangle of the screen.
  static int CountPixels(const Rect& r, ColorRef colour) {
    const Surface* screen = Framebuffer();
    if (screen == nullptr) return 0;
    const uint16_t want = ColorRefToPixel(colour);
    int n = 0;
    for (int y = std::max(0, r.top); y < std::min(screen->height, r.bottom); ++y)
      for (int x = std::max(0, r.left); x < std::min(screen->width, r.right); ++x)
        n += GetSurfacePixel(screen, x, y) == want ? 1 : 0;
    return n;
  }
};

TEST_F(ChartScreenTest, ToolbarPopupsShowTheirPicturesAloneDayAndNight) {
  const int triggers[] = {chartMenuTrigger,     chartZoomTrigger, chartScopeTrigger,
                          chartCategoryTrigger, chartViewTrigger, chartDirectionTrigger};
  for (int night : {0, 1}) {
    SCOPED_TRACE(night);
    StartIn({night != 0, 96});
    OpenChart();
    for (int id : triggers) {
      SCOPED_TRACE(id);
      PopupCtl* p = GetPopupCtl(currentFormWnd, id);
      ASSERT_NE(p, nullptr);
      DrawWindow* picture = LoadBitmapWindow16(p->bitmapId);
      ASSERT_NE(picture, nullptr);
      // No room beside the picture for a piece of the entry's text.
      EXPECT_EQ(RectWidth(ClientRectOf(id)), static_cast<int>(picture->width * screenScaleX));
      DeleteDrawWindow(picture);
    }
    // The category shows its picture at night too, not its text ("All").
    EXPECT_EQ(GetPopupCtl(currentFormWnd, chartCategoryTrigger)->bitmapId, 5096);
    EXPECT_LE(ClientRectOf(chartCategoryTrigger).right, ClientRectOf(chartObjTrigger).left);
  }
}

TEST_F(ChartScreenTest, CornerButtonsSitInTheCornerThePenLeavesAloneAndTheClockOpensTheDateBox) {
  StartProgram();
  OpenChart();
  for (int id : {chartClockButton, chartInfoButton, chartToolbarButton}) {
    SCOPED_TRACE(id);
    const Rect r = ClientRectOf(id);
    EXPECT_LE(r.right, chartWidth);
    EXPECT_LE(r.bottom, chartHeight);
    // A pen-down just beside a button is not a tap on the chart.
    EXPECT_EQ(ChartPenExcluded(r.left, r.top + 1), 1);
    EXPECT_EQ(ChartPenExcluded((r.left + r.right) / 2, r.bottom - 1), 1);
  }
  int modal = 0;
  {
    uitest::ModalProbe probe([&] {
      modal = dateTimeFormModal;
      if (dateTimeFormModal) SendMessage(GetActiveForm(), WM_COMMAND, dtCancelButton, 0);
    });
    formtest::Tap(chartClockButton);
  }
  EXPECT_EQ(modal, 1);
  EXPECT_EQ(GetActiveFormId(), kSkyChartFormId);
}

// After a zoom choice the two status lines are there, whole, on their band
// left of the corner buttons, in a readable colour by night.
TEST_F(ChartScreenTest, StatusLinesStayWholeAfterAChangeAndReadAtNight) {
  for (const formtest::ScreenMode& mode : formtest::ScreenModes()) {
    SCOPED_TRACE(std::to_string(mode.dpi) + (mode.night ? " night" : " day"));
    StartIn(mode);
    OpenChart();
    Choose(chartZoomTrigger, chartZoomList, 5);
    const ColorRef text = ChartStatusTextColour();
    if (mode.night) {
      EXPECT_GE(text & 0xFF, 180u);  // not the dark night red of the chart
    }
    const int corner = ClientRectOf(chartClockButton).left;
    const int line = static_cast<int>(8 * screenScaleY);
    // The place line's text reaches the last rows of the chart, the date
    // line's the rows above it. (The place line of a sky field at 96 dpi is
    // short: in the small font, without the magnitude the corner's buttons
    // would cut.)
    EXPECT_GT(CountPixels(Rect{0, chartHeight - line, corner, chartHeight}, text), 10);
    EXPECT_GT(CountPixels(Rect{0, chartHeight - 3 * line, corner, chartHeight - line}, text), 20);
  }
}

// A tap on the chart (the object in its middle) leaves every button and
// popup picture of the toolbar strip as it was.
TEST_F(ChartScreenTest, ATapOnTheChartKeepsEveryToolbarPicture) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    StartIn({false, dpi});
    OpenChart();
    const int ids[] = {chartSettingsButton, chartLogButton,     chartNamesButton,      chartDrilldownButton,
                       chartGridButton,     chartTelradButton,  chartDistanceButton,   chartRecentreButton,
                       chartViewTrigger,    chartDirectionTrigger, chartRaDecInputButton, chartAzAltInputButton,
                       chartGotoButton,     chartClockButton,   chartInfoButton,       chartToolbarButton};
    std::vector<std::vector<uint16_t>> before;
    auto pictures = [&] {
      std::vector<std::vector<uint16_t>> out;
      for (int id : ids) {
        std::vector<uint16_t> pixels;
        HWND c = formtest::Control(id);
        if (c != nullptr && IsWindowVisible(c)) {
          const Rect r = GetWindowRect(c);
          for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) pixels.push_back(ScreenPixel(x, y));
        }
        out.push_back(pixels);
      }
      return out;
    };
    before = pictures();
    formtest::TapAt(chartWidth / 2, chartHeight / 2);
    const std::vector<std::vector<uint16_t>> after = pictures();
    if (dpi == 96) {
      EXPECT_TRUE(formtest::WriteScreenshotOf("chart", "after_star_tap"));
    }
    for (size_t i = 0; i < before.size(); ++i) {
      SCOPED_TRACE(ids[i]);
      EXPECT_EQ(before[i].empty(), after[i].empty());
      EXPECT_TRUE(before[i] == after[i]) << "the picture changed after the tap";
      if (!after[i].empty()) {
        EXPECT_GT(formtest::ColoursIn(ids[i]), 1);
      }
    }
  }
}

TEST_F(ChartScreenTest, HorizonViewAzimuthLabelsKeepApartAtTwentyDegrees) {
  StartProgram();
  OpenChart();
  Choose(chartMenuTrigger, chartMenuList, chartMenuFirstType + 1);  // "• Horizon View"
  Choose(chartZoomTrigger, chartZoomList, 7);  // "20°"
  // The ticks are the grid's short vertical lines under the top band.
  const Surface* screen = Framebuffer();
  ASSERT_NE(screen, nullptr);
  const int row = static_cast<int>(21 * screenScaleY) + static_cast<int>(10 * screenScaleY);
  const uint16_t grid = ColorRefToPixel(chartGridColor);
  std::vector<int> ticks;
  for (int x = 0; x < chartWidth - static_cast<int>(12 * screenScaleX); ++x)
    if (GetSurfacePixel(screen, x, row) == grid && (ticks.empty() || x > ticks.back() + 1)) ticks.push_back(x);
  ASSERT_GE(ticks.size(), 2u);
  SetDrawFont(fontSmall);
  const int label = CharsWidth("359\xB0", 4);
  SetDrawFont(fontStd);
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_GT(ticks[i] - ticks[i - 1], label) << ticks[i - 1];
}

TEST_F(ChartScreenTest, LookDirectionsFaceTheirAzimuthsInTheHorizonView) {
  StartProgram();
  OpenChart();
  Choose(chartMenuTrigger, chartMenuList, chartMenuFirstType + 1);  // "• Horizon View"
  const char* names[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
  for (int row : {4, 0, 5, 2, 6, 1, 3, 7}) {
    SCOPED_TRACE(names[row]);
    Choose(chartDirectionTrigger, chartDirectionList, row);
    double off = std::fmod(centreAzimuth - 45.0 * row + 540.0, 360.0) - 180.0;
    EXPECT_LT(std::fabs(off), 10.0) << centreAzimuth;
  }
}

TEST_F(ChartScreenTest, TheSunShowsMagnitudeMinus26Point7) {
  StartProgram();
  OpenChart();
  ObjectRecord sun{};
  ASSERT_EQ(ResolveObject(kCatPlanet, kBodySun, &sun, nullptr, nullptr, 1, nullptr), 1);
  EXPECT_FLOAT_EQ(sun.magnitude, -26.7f);
  const int position = AddObjectToSelection(&sun, -1);
  RefillChartList();
  Choose(chartObjTrigger, chartObjList, position);
  ASSERT_EQ(chartObject.number, kBodySun);
  // The list's positions at another moment keep it.
  UpdateSelectionPositions(2024, 3, 5, 13, 0, 0);
  EXPECT_EQ(selectionPtr[GetSelectionItem(position)].magnitude, -267);
  char line1[96], line2[96];
  FormatChartInfoLines(chartLst, &chartObject, line1, sizeof line1, line2, sizeof line2);
  EXPECT_NE(std::string(line1).find("-26.7"), std::string::npos) << line1;
}

// An object added from the chart sets the criteria back to "any object", as
// a search another form starts; a list the chart's filter shows empty keeps
// its records.
TEST_F(ChartScreenTest, AddingFromTheChartResetsTheCriteriaAndKeepsTheList) {
  StartProgram();
  OpenChart();
  ObjectRecord mars{}, jupiter{}, sun{};
  ASSERT_EQ(ResolveObject(kCatPlanet, kBodyMars, &mars, nullptr, nullptr, 1, nullptr), 1);
  ASSERT_EQ(ResolveObject(kCatPlanet, kBodyJupiter, &jupiter, nullptr, nullptr, 1, nullptr), 1);
  ASSERT_EQ(ResolveObject(kCatPlanet, kBodySun, &sun, nullptr, nullptr, 1, nullptr), 1);
  const int before = selectionRecordCount;
  ASSERT_GE(before, 0);
  AddObjectToSelection(&mars, -1);
  AddObjectToSelection(&jupiter, -1);
  const int records = selectionRecordCount;
  ASSERT_GT(records, 0);
  selectionListCount = 0;  // what a category filter matching neither leaves
  selectionCriteria.catalog = 40;
  selectionCriteria.magnitude = 3;
  selectionCriteria.visibility = 2;
  AddObjectToSelection(&sun, -1);
  EXPECT_EQ(selectionCriteria.catalog, 0);
  EXPECT_EQ(selectionCriteria.magnitude, 0);
  EXPECT_EQ(selectionCriteria.visibility, 0);
  // Nothing was emptied: the records before the add are all still there.
  int emptied = 0;
  for (int i = 0; i < records; ++i) emptied += selectionPtr[i].number == -1;
  EXPECT_EQ(emptied, 0);
  EXPECT_GE(FindSelectionRecord(selectionPtr, &mars), 0);
  EXPECT_GE(FindSelectionRecord(selectionPtr, &jupiter), 0);
  EXPECT_GE(FindSelectionRecord(selectionPtr, &sun), 0);
}

// A six-digit HIP designation shows whole in the "Obj" trigger: its text
// ends inside the trigger, not under the button column and the screen edge.
TEST_F(ChartScreenTest, ALongDesignationShowsWholeInTheObjTrigger) {
  formtest::Screenshot("chartform", "hiplabel", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    OpenChart();
    ObjectRecord hip{};
    hip.catalog = kCatHip;
    hip.number = 115171;
    hip.kind = 30;
    hip.ra = 23.3f;
    hip.dec = 40.0f;
    SetObjectName(&hip, "HIP115171");
    const int position = AddObjectToSelection(&hip, -1);
    RefillChartList();
    Choose(chartObjTrigger, chartObjList, position);
    if (mode.night) return;
    const Rect trigger = ClientRectOf(chartObjTrigger);
    const Surface* screen = Framebuffer();
    ASSERT_NE(screen, nullptr);
    // Text pixels: dark ones (the glyphs' edges are blended).
    auto dark = [](uint16_t p) { return ((p >> 10) & 31) + ((p >> 5) & 31) + (p & 31) < 45; };
    int last = -1;
    for (int y = std::max(0, trigger.top); y < std::min(screen->height, trigger.bottom); ++y)
      for (int x = std::max(0, trigger.left); x < screen->width; ++x)
        if (dark(GetSurfacePixel(screen, x, y))) last = std::max(last, x);
    EXPECT_GT(last, trigger.left) << "no text drawn at " << mode.dpi << " dpi";
    EXPECT_LT(last, trigger.right) << "the label runs out of its trigger at " << mode.dpi << " dpi";
  });
}

// At the closest fields the Sun and the Moon are drawn to the field's scale
// (Whole Sky, Lyon, 2024-03-05 12:00 UT, against PyEphem): the Moon a grey
// disc lit on 31% of its face, where a picture's pixels read as colours made
// it dark red with a green and orange crescent; the Sun a disc of its colour
// whose radius to the Moon's is 16.12' to 15.90', where it stayed its small
// icon; and at 0.5 degrees the legend gives the field and the limits.
TEST_F(ChartScreenTest, TheSunAndTheMoonAreDrawnToScaleAtTheClosestFields) {
  prefs.chartType = chartWholeSky;
  StartProgram();
  OpenChart();
  auto centreOn = [](int body, int level) {
    ObjectRecord o{};
    ASSERT_EQ(ResolveObject(kCatPlanet, body, &o, nullptr, nullptr, 1, nullptr), 1);
    const int position = AddObjectToSelection(&o, -1);
    RefillChartList();
    Choose(chartObjTrigger, chartObjList, position);
    Choose(chartZoomTrigger, chartZoomList, level);
    ASSERT_EQ(chartObject.number, body);
  };
  auto rgb = [](int x, int y, int* r, int* g, int* b) {
    const ColorRef c = PixelToColorRef(GetSurfacePixel(Framebuffer(), x, y));
    *r = ColorRefRed(c), *g = ColorRefGreen(c), *b = ColorRefBlue(c);
  };
  const int back = GetSurfacePixel(Framebuffer(), 4, chartHeight / 2);
  // The disc's radius: from the cursor (its centre) left to the sky, past the cursor's mark.
  auto radius = [&] {
    int x = chartCursorX - 14;
    while (x > 0 && GetSurfacePixel(Framebuffer(), x, chartCursorY) != back) --x;
    return chartCursorX - x;
  };

  centreOn(kBodyMoon, 12);  // 1 degree
  const int moon = radius();
  ASSERT_GT(moon, 20);
  int disc = 0, lit = 0, coloured = 0;
  for (int y = chartCursorY - moon; y <= chartCursorY + moon; ++y)
    for (int x = chartCursorX - moon; x <= chartCursorX + moon; ++x) {
      const int dx = x - chartCursorX, dy = y - chartCursorY;
      if (dx * dx + dy * dy > moon * moon * 81 / 100) continue;  // inside the limb
      if (std::abs(dx) < 14 && std::abs(dy) < 14) continue;     // the cursor's mark
      if (dx > 0 && dy > 0 && dx < 60 && dy < 45) continue;     // its leader and label
      int r = 0, g = 0, b = 0;
      rgb(x, y, &r, &g, &b);
      ++disc;
      coloured += std::max({r, g, b}) - std::min({r, g, b}) > 40;
      lit += (r + g + b) / 3 > 70;
    }
  ASSERT_GT(disc, 1000);
  EXPECT_LT(coloured, disc / 100) << "red and green in the Moon";
  EXPECT_NEAR(static_cast<double>(lit) / disc, 0.307, 0.08) << "the lit part of the face";

  centreOn(kBodySun, 12);
  const int sun = radius();
  int r = 0, g = 0, b = 0;
  rgb(chartCursorX - sun / 2, chartCursorY, &r, &g, &b);
  EXPECT_EQ(MakeColorRef(r, g, b), PixelToColorRef(ColorRefToPixel(chartSunColor)));
  EXPECT_NEAR(static_cast<double>(sun) / moon, 16.12 / 15.90, 0.05) << sun << " against " << moon;

  EXPECT_TRUE(everypage::DrawsTextContaining("FOV 0.5\xB0", [] { Choose(chartZoomTrigger, chartZoomList, 13); }));
}

// The chart's bottom band and its toolbar, day and night at both densities,
// after a zoom choice in the Horizon View.
TEST_F(ChartScreenTest, Screenshots) {
  formtest::Screenshot("chartform", "horizon20", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    OpenChart();
    Choose(chartMenuTrigger, chartMenuList, chartMenuFirstType + 1);  // "• Horizon View"
    Choose(chartZoomTrigger, chartZoomList, 7);
  });
}

}  // namespace

namespace {

// The chart cursor sits centred on the chart's object on the Sky Map and on
// a sky field, at 96 and 192 dpi: the pixels the mark adds to the screen
// (the same chart drawn without a cursor, then with the fixed one) have
// their centre on the object's point.
TEST_F(ChartScreenTest, TheCursorIsCentredOnTheObjectAt96And192Dpi) {
  for (int dpi : {96, 192}) {
    for (int type : {0, 2}) {
      SCOPED_TRACE(std::to_string(dpi) + " dpi, chart type " + std::to_string(type));
      StopProgram();
      prefs.chartType = type;
      prefs.chartCursorStyle = 2;  // "None"
      StartProgram(dpi);
      OpenChart();
      Choose(chartZoomTrigger, chartZoomList, 6);
      const Surface* screen = Framebuffer();
      ASSERT_NE(screen, nullptr);
      std::vector<uint16_t> without;
      for (int y = 0; y < screen->height; ++y)
        for (int x = 0; x < screen->width; ++x) without.push_back(GetSurfacePixel(screen, x, y));
      prefs.chartCursorStyle = 0;  // "Fix"
      Choose(chartZoomTrigger, chartZoomList, 6);
      screen = Framebuffer();
      ASSERT_NE(screen, nullptr);
      const int px = type == 0 ? chartCursorX : fieldCentreX, py = type == 0 ? chartCursorY : fieldCentreY;
      const Point centre = ClientToScreen(currentFormWnd, Point{px, py});
      int left = screen->width, right = -1, top = screen->height, bottom = -1;
      const int reach = static_cast<int>(20 * screenScaleX);
      for (int y = std::max(0, centre.y - reach); y < std::min(screen->height, centre.y + reach); ++y)
        for (int x = std::max(0, centre.x - reach); x < std::min(screen->width, centre.x + reach); ++x) {
          if (GetSurfacePixel(screen, x, y) == without[static_cast<size_t>(y) * screen->width + x]) continue;
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
      ASSERT_GE(right, 0) << "no cursor drawn";
      // The 17-unit mark spans 17 x scale pixels around the point.
      EXPECT_NEAR(right - left + 1, 17 * screenScaleX, 2 * screenScaleX);
      EXPECT_NEAR((left + right) / 2.0, centre.x, 1.0);
      EXPECT_NEAR((top + bottom) / 2.0, centre.y, 1.0);
    }
  }
  prefs.chartCursorStyle = 0;
  prefs.chartType = 0;
}

}  // namespace
