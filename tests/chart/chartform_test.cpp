// The sky chart form: its timer periods, the pen-down areas it ignores, and
// an interaction script in the running program (open, zoom, tap, back, drag,
// chart types) with a screenshot of every step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <fstream>
#include <regex>
#include <utility>

#include "state/helpers.h"
#include "state/prefs.h"
#include "app/customctl.h"
#include "app/datetime.h"
#include "app/controls.h"
#include "drawing/colors.h"
#include "app/forms.h"
#include "app/home.h"
#include "app/prefs_store.h"
#include "app/startup.h"
#include "catalog/listfile.h"
#include "catalog/selection.h"
#include "catalog/tables.h"
#include "chart/chartform.h"
#include "chart/draworder.h"
#include "chart/helpers.h"
#include "chart/projection.h"
#include "chart/scopemark.h"
#include "chart/taps.h"
#include "chart/view.h"
#include "chart_fixture.h"
#include "chart_program_fixture.h"
#include "platform/fs/fs.h"
#include "platform/gfx/image.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "scope/dispatch.h"
#include "scope/serial.h"
#include "state/moment.h"
#include "tests/support/forms/every_page.h"
#include "tests/support/forms/ui_fixture.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

TEST(ChartFormTimer, PeriodsByCursorStyleAndTracking) {
  struct Case {
    int cursorStyle, tracking;
    unsigned openMs, penUpMs;
  };
  // Fix, Blinking, None; following the telescope or not. Opened while it
  // follows, the chart keeps the pace it has after a pen-up.
  const Case cases[] = {{0, 0, 10000, 10000}, {0, 1, 250, 250},   {1, 0, 1000, 1000},
                        {1, 1, 1000, 1000},   {2, 0, 10000, 1000}, {2, 1, 1000, 1000}};
  const int savedStyle = prefs.chartCursorStyle, savedTracking = chartScopeTracking;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursorStyle * 10 + c.tracking);
    prefs.chartCursorStyle = c.cursorStyle;
    chartScopeTracking = c.tracking;
    EXPECT_EQ(ChartOpenTimerMs(), c.openMs);
    EXPECT_EQ(ChartPenUpTimerMs(), c.penUpMs);
  }
  prefs.chartCursorStyle = savedStyle;
  chartScopeTracking = savedTracking;
}

TEST(ChartFormPen, TitleBandToolbarStripAndCornerAreIgnored) {
  const float sx = screenScaleX, sy = screenScaleY;
  const int w = chartWidth, h = chartHeight, hide = prefs.chartHideToolBar;
  screenScaleX = screenScaleY = 2.0f;
  chartWidth = 480;
  chartHeight = 640;
  struct Case {
    int x, y, toolbarHidden, excluded;
  };
  const Case cases[] = {
      {100, 0, 0, 1},    {100, 41, 0, 1},   {100, 42, 0, 0},    // title band: 21 x 2 rows
      {469, 42, 0, 1},   {469, 201, 0, 1},  {469, 202, 0, 0},   // right strip: 11 wide, 160 high
      {468, 100, 0, 0},  {469, 100, 1, 0},                      // left of the strip; strip with the toolbar hidden
      {418, 620, 0, 1},  {477, 629, 1, 1},  {417, 625, 0, 0},   // bottom-right corner (60 x 20 from 418, 620)
      {478, 625, 1, 0},  {430, 619, 1, 0},  {240, 300, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    prefs.chartHideToolBar = c.toolbarHidden;
    EXPECT_EQ(ChartPenExcluded(c.x, c.y), c.excluded);
  }
  screenScaleX = sx;
  screenScaleY = sy;
  chartWidth = w;
  chartHeight = h;
  prefs.chartHideToolBar = hide;
}

// The program started headless on its home form, with the chart registered.
class ChartFormRun : public charttest::ChartProgramTest {
 protected:
  // The last date line of the chart's foot drawn while act runs.
  static std::string LastDateLineDrawnDuring(const std::function<void()>& act) {
    std::string line;
    for (const auto& t : everypage::TextsDrawnDuring(act))
      if (t.text.find("LST:") != std::string::npos) line = t.text;
    return line;
  }
  void Shot(const char* page) { EXPECT_TRUE(formtest::WriteScreenshotOf("chartform", page)); }
  // The chart as a Sky Map, the program started again first at another dpi
  // than the 96 it starts at.
  void OpenTheSkyMapAt(int dpi) {
    if (dpi != 96) {
      StopProgram();
      StartProgram(dpi);
    }
    prefs.chartType = chartSkyMap;
    SwitchToForm(kSkyChartFormId);
    RunUntilIdle();
  }
  // A popup choice as the trigger posts it.
  static void Choose(int trigger, int list, int row) {
    SetListSelection(list, row);
    SendMessage(currentFormWnd, WM_COMMAND, static_cast<WPARAM>(trigger | (list << 16)), 0);
    RunUntilIdle();
  }
};

TEST_F(ChartFormRun, OpenZoomTapBackDragAndChartTypes) {
  SwitchToForm(kSkyChartFormId);
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  ASSERT_NE(skyChartForm, nullptr);
  EXPECT_NE(chartOffscreen, nullptr);
  EXPECT_GE(chartZoom, 0);
  Shot("1-open");

  // Zoom in: the level is kept for the next opening.
  Choose(chartZoomTrigger, chartZoomList, 5);
  EXPECT_EQ(chartZoom, 5);
  EXPECT_EQ(prefs.savedChartZoom, 5);
  Shot("2-zoom");

  // A tap in the chart reaches the hit test: the cursor moves under the pen.
  const int tx = chartWidth / 2 - 20, ty = chartHeight / 2 + 10;
  InjectTap(tx, ty);
  RunUntilIdle();
  EXPECT_EQ(chartPenActive, 0);
  EXPECT_EQ(chartTapStarted, 0);
  Shot("3-tap");

  // A tap on the title band starts nothing.
  InjectTap(chartWidth / 2, 5);
  RunUntilIdle();
  EXPECT_EQ(chartTapStarted, 0);

  // A drag moves the picture and ends in a full drawing.
  InjectPenDown(tx, ty);
  InjectPenMove(tx + 30, ty + 20);
  InjectPenMove(tx + 60, ty + 40);
  InjectPenUp(tx + 60, ty + 40);
  RunUntilIdle();
  EXPECT_EQ(chartDragging, 0);
  EXPECT_EQ(GetActiveFormId(), kSkyChartFormId);
  Shot("4-drag");

  // Every chart type from the chart menu.
  const char* names[] = {"5-skymap", "6-horizon", "7-wholesky", "8-visiblesky", "9-equatorial"};
  for (int t = 4; t >= 0; --t) {
    Choose(chartMenuTrigger, chartMenuList, chartMenuFirstType + t);
    EXPECT_EQ(prefs.chartType, t);
    Shot(names[t]);
  }

  // Back to the home form.
  SendMessage(currentFormWnd, WM_COMMAND, static_cast<WPARAM>(chartBackButton), 0);
  RunUntilIdle();
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);
  EXPECT_EQ(skyChartForm, nullptr);
  EXPECT_EQ(chartOffscreen, nullptr);
  Shot("10-back");
}

// The texts the chart writes while a test watches: each with its box.
std::vector<std::pair<std::string, Rectangle>>* writtenTexts = nullptr;
void KeepWrittenText(DrawWindow*, const std::string& text, const Rectangle& box) {
  if (writtenTexts != nullptr) writtenTexts->emplace_back(text, box);
}

// While the user drags the chart, its picture follows the pen with the
// centre's place written where the still chart writes it (at 192 dpi the
// drag's line stood twice as far right, over the sky).
TEST_F(ChartFormRun, ADragWritesTheCentresPlaceWhereTheStillChartDoes) {
  std::vector<std::pair<std::string, Rectangle>> texts;
  writtenTexts = &texts;
  const TextWatcher previous = SetTextWatcher(KeepWrittenText);
  const std::regex placeLine("^(of date|Date) [0-9]{2}h[0-9]{2}m[0-9]{2} ");
  auto placeX = [&]() {
    int x = -1;
    for (const auto& [text, box] : texts)
      if (std::regex_search(text, placeLine)) x = box.x;
    texts.clear();
    return x;
  };
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    OpenTheSkyMapAt(dpi);
    ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
    texts.clear();
    Choose(chartZoomTrigger, chartZoomList, 5);
    const int still = placeX();
    ASSERT_GT(still, 0) << "the still chart writes no place line";
    const int tx = chartWidth / 2 - 20, ty = chartHeight / 2 + 10;
    InjectPenDown(tx, ty);
    InjectPenMove(tx + 30, ty + 20);
    InjectPenMove(tx + 60, ty + 40);
    RunUntilIdle();
    EXPECT_EQ(placeX(), still) << "while the pen drags";
    InjectPenUp(tx + 60, ty + 40);
    RunUntilIdle();
    SendMessage(currentFormWnd, WM_COMMAND, static_cast<WPARAM>(chartBackButton), 0);
    RunUntilIdle();
  }
  SetTextWatcher(previous);
  writtenTexts = nullptr;
}

// The field-of-view legend stays on the chart through every redraw, not only
// the zoom change that draws it at the lower left with the compass hidden: a
// drag's full drawing, a tap and a choice from the object list show the same
// box, in the corner when the user hides the compass, just above the compass
// box otherwise.
TEST_F(ChartFormRun, TheFieldOfViewLegendStaysThroughEveryRedraw) {
  const int savedHide = prefs.chartHideCompass;
  for (int dpi : {96, 192}) {
    if (dpi != 96) {
      StopProgram();
      StartProgram(dpi);
    }
    for (int hideCompass : {1, 0}) {
      SCOPED_TRACE(std::to_string(dpi) + " dpi, compass " + (hideCompass ? "hidden" : "shown"));
      prefs.chartHideCompass = hideCompass;
      prefs.chartType = chartSkyMap;
      SwitchToForm(kSkyChartFormId);
      RunUntilIdle();
      ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
      Choose(chartZoomTrigger, chartZoomList, 5);
      ASSERT_NE(Framebuffer(), nullptr);
      const int width = FovLabelWidth(chartZoom), height = static_cast<int>(19 * screenScaleY);
      auto box = [&](int top) {
        const platform::Surface* screen = Framebuffer();  // the screen as it is now
        std::vector<uint16_t> pixels;
        for (int y = top; y < top + height; ++y)
          for (int x = 0; x < width; ++x) pixels.push_back(platform::GetSurfacePixel(screen, x, y));
        return pixels;
      };
      const int corner = chartHeight - static_cast<int>(23 * screenScaleY);
      const std::vector<uint16_t> legend = box(corner);
      ASSERT_GT(formtest::ColoursIn(platform::Rect{0, corner, width, corner + height}), 1) << "no legend";
      const int where = hideCompass ? corner
                                    : chartHeight - static_cast<int>(10 * screenScaleX) -
                                          static_cast<int>(21 * screenScaleY) - static_cast<int>(23 * screenScaleY);
      const int tx = chartWidth / 2 - 20, ty = chartHeight / 2 + 10;
      InjectPenDown(tx, ty);
      InjectPenMove(tx + 30, ty + 20);
      InjectPenMove(tx + 60, ty + 40);
      InjectPenUp(tx + 60, ty + 40);
      RunUntilIdle();
      EXPECT_EQ(box(where), legend) << "after a drag";
      InjectTap(chartWidth / 2 + 15, chartHeight / 2 - 25);
      RunUntilIdle();
      EXPECT_EQ(box(where), legend) << "after a tap";
      Choose(chartObjTrigger, chartObjList, 0);
      EXPECT_EQ(box(where), legend) << "after a choice from the object list";
      EXPECT_TRUE(formtest::WriteScreenshotOf("chartform", hideCompass ? "legend_no_compass" : "legend_compass"));
      SendMessage(currentFormWnd, WM_COMMAND, static_cast<WPARAM>(chartBackButton), 0);
      RunUntilIdle();
    }
  }
  prefs.chartHideCompass = savedHide;
}

// Jupiter, the Sky Map's centre, sets as the chart's time steps on: the map
// shows the zenith of each step, the object popup still names Jupiter, and the map says
// that the object is below the horizon, on a box of its own at the top that
// stays the same while the sky under it turns; a tap ends it.
class ChartBelowHorizon : public ChartFormRun {
 protected:
  void SetsAndStaysNamed(int dpi) {
    OpenTheSkyMapAt(dpi);
    ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
    int jupiter = -1;
    for (int i = 0; i < selectionListCount; ++i) {
      const int record = GetSelectionItem(i);
      if (record >= 0 && std::strncmp(selectionPtr[record].label, "Jupiter", sizeof selectionPtr[record].label) == 0)
        jupiter = i;
    }
    ASSERT_GE(jupiter, 0);
    Choose(chartObjTrigger, chartObjList, jupiter);
    ASSERT_EQ(currentSelection, jupiter);
    // The notice's middle, under the toolbar row, and a strip of sky below it.
    const int top = chartTop + static_cast<int>(4 * screenScaleY), height = static_cast<int>(9 * screenScaleY);
    const int half = static_cast<int>(40 * screenScaleX);
    auto pixels = [&](int y0) {
      std::vector<uint16_t> out;
      const platform::Surface* screen = Framebuffer();
      for (int y = y0; y < y0 + height; ++y)
        for (int x = chartWidth / 2 - half; x < chartWidth / 2 + half; ++x) out.push_back(GetSurfacePixel(screen, x, y));
      return out;
    };
    const int skyTop = chartHeight / 2 + static_cast<int>(30 * screenScaleY);
    prefs.timeStep = 6;  // "60 mn": Jupiter sets before midnight
    for (int hour = 0; hour < 4; ++hour) InjectChar('+');
    RunUntilIdle();
    EXPECT_EQ(currentSelection, -1);
    EXPECT_NEAR(chartObject.dec, 45.75, 0.5);  // the zenith of Lyon
    EXPECT_STREQ(GetPopupCtl(currentFormWnd, chartObjTrigger)->label, "Jupiter");  // the popup still names it
    const std::vector<uint16_t> notice = pixels(top), sky = pixels(skyTop);
    EXPECT_GT(formtest::ColoursIn(Rect{chartWidth / 2 - half, top, chartWidth / 2 + half, top + height}), 1);
    Shot("below-horizon");
    InjectChar('+');
    RunUntilIdle();
    ASSERT_NE(pixels(skyTop), sky) << "the sky did not turn";
    EXPECT_EQ(pixels(top), notice) << "no notice of its own";
    // The cursor stays on the zenith's mark: one mark, not a second where
    // the zenith was an hour before.
    int zenithX = 0, zenithY = 0;
    ASSERT_TRUE(HorToScreen(0.0f, 90.0f, &zenithX, &zenithY));
    EXPECT_NEAR(chartCursorX, zenithX, 1);
    EXPECT_NEAR(chartCursorY, zenithY, 1);
    // A tap chooses another centre: the next drawing has no notice.
    prefs.chartRedrawMode = 2;
    InjectTap(chartWidth / 2 + static_cast<int>(20 * screenScaleX), chartHeight / 2);
    RunUntilIdle();
    EXPECT_NE(pixels(top), notice);
    prefs.chartRedrawMode = 1;
  }
};

TEST_F(ChartBelowHorizon, ACentreThatSetsStaysNamedAndTheSkyMapSaysSoAt96Dpi) { SetsAndStaysNamed(96); }
TEST_F(ChartBelowHorizon, ACentreThatSetsStaysNamedAndTheSkyMapSaysSoAt192Dpi) { SetsAndStaysNamed(192); }

// The chart's time stepped past the end of a body's theory: the body is left
// out of the chart (never drawn at 0h/0 deg) and, when it was the centre,
// the map says why on its notice.
// Pluto's series ends with 2099, the planets' theory late in 2296.
TEST_F(ChartFormRun, ABodyPastItsTheoryIsLeftOutAndTheMapSaysWhy) {
  SetProgramMoment(2099, 12, 31, 21, 30, 0);
  prefs.timeStep = 8;  // "1 day"
  OpenTheSkyMapAt(96);
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  InjectChar('-');
  InjectChar('+');
  RunUntilIdle();
  ASSERT_EQ(curYear, 2099);
  auto recordOf = [](const char* label) -> SelectionRecord* {
    for (int i = 0; i < selectionRecordCount; ++i)
      if (selectionPtr[i].catalog == kCatPlanet && std::strncmp(selectionPtr[i].label, label, 14) == 0)
        return &selectionPtr[i];
    return nullptr;
  };
  auto positionOf = [](const char* label) {
    for (int i = 0; i < selectionListCount; ++i) {
      const int record = GetSelectionItem(i);
      if (record >= 0 && std::strncmp(selectionPtr[record].label, label, 14) == 0) return i;
    }
    return -1;
  };
  SelectionRecord* pluto = recordOf("Pluto");
  ASSERT_NE(pluto, nullptr);
  EXPECT_EQ(pluto->noPlace, 0);
  EXPECT_GT(pluto->distance, 30.0f);
  const int row = positionOf("Pluto");
  ASSERT_GE(row, 0);
  Choose(chartObjTrigger, chartObjList, row);
  RunUntilIdle();
  ASSERT_EQ(currentSelection, row);
  EXPECT_EQ(chartCentreBelowHorizon, 0);

  auto noBodyAtZero = [&]() {
    for (int i = 0; i < selectionRecordCount; ++i) {
      const SelectionRecord& r = selectionPtr[i];
      if (r.catalog != kCatPlanet) continue;
      SCOPED_TRACE(r.label);
      if (r.noPlace) {
        EXPECT_NE(r.offChart, 0) << "drawn without a place";
      }
      if (!r.offChart) {
        EXPECT_FALSE(r.ra == 0.0f && r.dec == 0.0f) << "drawn at 0h/0";
      }
    }
  };
  InjectChar('+');
  RunUntilIdle();
  ASSERT_EQ(curYear, 2100);
  EXPECT_EQ(pluto->noPlace, 1);
  noBodyAtZero();
  EXPECT_EQ(chartCentreBelowHorizon, 1);
  EXPECT_STREQ(chartCentreNoPlace, "outside 1885-2099");
  const int top = chartTop + static_cast<int>(4 * screenScaleY);
  EXPECT_GT(formtest::ColoursIn(Rect{chartWidth / 2 - 40, top, chartWidth / 2 + 40, top + 9}), 1) << "no notice";
  EXPECT_EQ(recordOf("Mars")->noPlace, 0);

  // From 2296-12-09 no planet is computed (the list holds Mars, Uranus and
  // Pluto).
  SetProgramMoment(2296, 12, 7, 21, 30, 0);
  InjectChar('+');
  RunUntilIdle();
  EXPECT_EQ(recordOf("Mars")->noPlace, 0);
  InjectChar('+');
  RunUntilIdle();
  ASSERT_EQ(curDay, 9);
  for (const char* planet : {"Mars", "Uranus"}) {
    SCOPED_TRACE(planet);
    ASSERT_NE(recordOf(planet), nullptr);
    EXPECT_EQ(recordOf(planet)->noPlace, 1);
  }
  noBodyAtZero();
}

// The chart's time keys and its date line step the chart's time by the
// "Time Step" preference and draw the chart at the new moment; with the step
// "None" they change nothing.
TEST_F(ChartFormRun, TimeKeysAndDateLineStepTheChartTime) {
  SwitchToForm(kSkyChartFormId);
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  ASSERT_EQ(curHour, 21);
  ASSERT_EQ(curMinute, 30);
  float lst0 = 0;
  GetChartLst(&lst0);

  prefs.timeStep = 0;  // "None"
  InjectChar('+');
  RunUntilIdle();
  EXPECT_EQ(curHour, 21);

  prefs.timeStep = 6;  // "60 mn"
  InjectChar('+');
  RunUntilIdle();
  EXPECT_EQ(curDay, 5);
  EXPECT_EQ(curHour, 22);
  EXPECT_EQ(curMinute, 30);
  EXPECT_EQ(chartTimeCache[3], 22);  // the view was built for the new moment
  float lst1 = 0;
  GetChartLst(&lst1);
  // One hour of clock time is 1.0027379 hours of sidereal time.
  EXPECT_NEAR(std::fmod(lst1 - lst0 + 24.0f, 24.0f), 1.0027379f, 2e-4f);

  InjectChar('-');
  InjectChar('-');
  RunUntilIdle();
  EXPECT_EQ(curHour, 20);
  EXPECT_EQ(chartTimeCache[3], 20);

  // The stylus: the date line's right half steps on, its left half back.
  ASSERT_GT(chartTimeBox.width, 0);
  const int y = chartTimeBox.y + chartTimeBox.height / 2;
  InjectTap(chartTimeBox.x + chartTimeBox.width - 4, y);
  RunUntilIdle();
  EXPECT_EQ(curHour, 21);
  prefs.timeStep = 8;  // "1 day"
  InjectTap(chartTimeBox.x + 4, y);
  RunUntilIdle();
  EXPECT_EQ(curDay, 4);
  EXPECT_EQ(curHour, 21);
  EXPECT_EQ(chartTimeCache[2], 4);
  Shot("time-step-field");

  // The same on the Sky Map, whose date line is drawn by the chart itself.
  Choose(chartMenuTrigger, chartMenuList, chartMenuFirstType);  // "• Sky Map"
  ASSERT_EQ(prefs.chartType, chartSkyMap);
  ASSERT_GT(chartTimeBox.width, 0);
  float lstBefore = 0, lstAfter = 0;
  GetChartLst(&lstBefore);
  InjectTap(chartTimeBox.x + chartTimeBox.width - 4, chartTimeBox.y + chartTimeBox.height / 2);
  RunUntilIdle();
  EXPECT_EQ(curDay, 5);
  EXPECT_EQ(curHour, 21);
  GetChartLst(&lstAfter);
  // A day of clock time is 24.0657 hours of sidereal time.
  EXPECT_NEAR(lstAfter - lstBefore, 0.0657f, 2e-3f);
  EXPECT_EQ(GetActiveFormId(), kSkyChartFormId);
  Shot("time-step-skymap");
}

// The foot's date line says its clock time is local (the program's clock,
// 21:30 on the 4th), before the sidereal time, on the field the chart opens
// with and on the Sky Map the chart draws itself.
TEST_F(ChartFormRun, TheFootsDateLineSaysItsTimeIsLocal) {
  const auto& dateLineOf = LastDateLineDrawnDuring;
  const std::string field = dateLineOf([] {
    SwitchToForm(kSkyChartFormId);
    RunUntilIdle();
  });
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  ASSERT_NE(prefs.chartType, chartSkyMap);
  EXPECT_NE(field.find("21:30 LT  LST:"), std::string::npos) << field;
  const std::string skyMap = dateLineOf([] { Choose(chartMenuTrigger, chartMenuList, chartMenuFirstType); });
  ASSERT_EQ(prefs.chartType, chartSkyMap);
  EXPECT_NE(skyMap.find("21:30 LT  LST:"), std::string::npos) << skyMap;
}

// A time set in the chart's own date box (23:30) is the program's and stays
// as it was set while the chart's clock runs on: 150 seconds later the chart
// still shows 23:30, and its foot says the time is set. Now in the box gives
// the time back to the clock: the foot says LT, and the chart takes the
// clock's next minute.
TEST_F(ChartFormRun, ATimeSetInTheChartStaysAsSetAndItsFootSaysSo) {
  const auto& dateLineOf = LastDateLineDrawnDuring;
  SwitchToForm(kSkyChartFormId);
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  auto answerTheDateBox = [](const std::function<void(HWND)>& inside) {
    uitest::ModalProbe probe([&] {
      HWND box = GetActiveForm();
      RunUntilIdle();
      inside(box);
      SendMessage(box, WM_COMMAND, static_cast<WPARAM>(dtOkButton), 0);
    });
    formtest::Tap(chartClockButton);
    RunUntilIdle();
  };
  const std::string set = dateLineOf([&] {
    answerTheDateBox([](HWND box) {
      SetListSelection(dtHourPmList, 11);
      SendMessage(box, WM_COMMAND, static_cast<WPARAM>(dtHourPmList), 0);
    });
  });
  EXPECT_FALSE(ProgramMomentIsNow());
  EXPECT_NE(set.find("23:30 set  LST:"), std::string::npos) << set;
  float lst = 0, lstLater = 0;
  GetChartLst(&lst);
  const std::string later = dateLineOf([] { AdvanceTime(150000); });
  EXPECT_NE(later.find("23:30 set  LST:"), std::string::npos) << "the chart's clock did not step: " << later;
  EXPECT_EQ(curHour * 3600 + curMinute * 60 + curSecond, 23 * 3600 + 30 * 60);
  GetChartLst(&lstLater);
  EXPECT_EQ(lstLater, lst);

  const std::string now = dateLineOf([&] {
    answerTheDateBox([](HWND box) { SendMessage(box, WM_COMMAND, static_cast<WPARAM>(dtNowButton), 0); });
  });
  EXPECT_TRUE(ProgramMomentIsNow());
  EXPECT_NE(now.find("21:30 LT  LST:"), std::string::npos) << now;
  platform::UseManualClock({2024, 3, 5, 20, 31, 20}, TickCountMs());
  const std::string nextMinute = dateLineOf([] { AdvanceTime(11000); });
  EXPECT_NE(nextMinute.find("21:31 LT  LST:"), std::string::npos) << nextMinute;
}

// The foot's place line names its frame: the Sky Map and the Horizon View
// give the apparent place of date ("Date" where "of date" would not fit on
// this narrow screen; for an alt-azimuth mount the altitude and azimuth), the sky fields their J2000 place (under the alt-az grid the
// altitude and azimuth, which were two bare angles), each whole on the bar.
TEST_F(ChartFormRun, TheFootsPlaceLineNamesItsFrame) {
  auto placeLineOf = [](const std::function<void()>& act) {
    std::string line;
    bool next = false;
    for (const auto& t : everypage::TextsDrawnDuring(act)) {
      if (next) line = t.text;
      next = t.text.find("LST:") != std::string::npos;
    }
    return line;
  };
  SwitchToForm(kSkyChartFormId);
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  const struct {
    int type, grid, mount;
    const char* label;
  } cases[] = {{chartSkyMap, 0, 0, "Date "},      {chartHorizonView, 0, 0, "Date "},    {chartSkyMap, 0, 1, "Alt "},
               {chartWholeSky, 0, 0, "J2000 "},   {chartVisibleSky, 0, 0, "J2000 "},    {chartEquatorialSky, 0, 0, "J2000 "},
               {chartWholeSky, 1, 0, "Alt "},     {chartVisibleSky, 1, 0, "Alt "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " grid " << c.grid << " mount " << c.mount);
    prefs.chartAltAzGrid = c.grid;
    prefs.mountType = c.mount;
    const std::string line =
        placeLineOf([&] { Choose(chartMenuTrigger, chartMenuList, chartMenuFirstType + c.type); });
    ASSERT_EQ(prefs.chartType, c.type);
    EXPECT_EQ(line.rfind(c.label, 0), 0u) << line;
    if (c.label[0] == 'A') {
      EXPECT_NE(line.find(" Az "), std::string::npos) << line;
    }
    EXPECT_EQ(everypage::TextsCutOrCovered(GetActiveForm()), "");
  }
  prefs.chartAltAzGrid = 0;
  prefs.mountType = 0;
}

// The chart as it opens, by day and by night at both densities.
TEST_F(ChartFormRun, Screenshots) {
  formtest::Screenshot("chartform", "open", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    formtest::Open(kSkyChartFormId);
  });
}

TEST_F(ChartFormRun, ToggleButtonsFlipTheirSettings) {
  SwitchToForm(kSkyChartFormId);
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  struct Toggle {
    int button;
    int32_t* value;
  };
  const Toggle toggles[] = {{chartTelradButton, &prefs.chartTelrad},
                            {chartGridButton, &prefs.chartHideGrid},
                            {chartNamesButton, &prefs.chartObjNames},
                            {chartDrilldownButton, &prefs.chartObjDrilldown},
                            {chartToolbarButton, &prefs.chartHideToolBar}};
  for (const Toggle& t : toggles) {
    SCOPED_TRACE(t.button);
    const int32_t before = *t.value;
    SendMessage(currentFormWnd, WM_COMMAND, static_cast<WPARAM>(t.button), 0);
    RunUntilIdle();
    EXPECT_EQ(*t.value, (before + 1) % 2);
    SendMessage(currentFormWnd, WM_COMMAND, static_cast<WPARAM>(t.button), 0);
    RunUntilIdle();
    EXPECT_EQ(*t.value, before);
  }
  const int distance = chartDistanceMode;
  SendMessage(currentFormWnd, WM_COMMAND, static_cast<WPARAM>(chartDistanceButton), 0);
  RunUntilIdle();
  EXPECT_EQ(chartDistanceMode, (distance + 1) % 2);
  chartDistanceMode = distance;
}

// The zoom-view popup's rows are 18 units high (measured by the form); the
// object list keeps the list's default rows.
TEST_F(ChartFormRun, ViewListRowsAreEighteenUnitsHigh) {
  SwitchToForm(kSkyChartFormId);
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  HWND view = GetDlgItem(currentFormWnd, chartViewList);
  HWND objects = GetDlgItem(currentFormWnd, chartObjList);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(objects, nullptr);
  EXPECT_EQ(SendMessage(view, LVM_GETROWHEIGHT, 0, 0), static_cast<int>(18 * screenScaleY));
  EXPECT_NE(SendMessage(objects, LVM_GETROWHEIGHT, 0, 0), static_cast<int>(18 * screenScaleY));
}

// The telescope menu carries out the row chosen: the 2-star alignment opens
// its form, and "ScopeAssistant" connects (emulated here) and opens the scope
// control form.
TEST_F(ChartFormRun, ScopeMenuRowsOpenTheirForms) {
  const int savedEmulation = emulationMode;
  emulationMode = 1;
  SwitchToForm(kSkyChartFormId);
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  Choose(chartScopeTrigger, chartScopeList, 0);
  EXPECT_EQ(GetActiveFormId(), 1300);
  SwitchToForm(kSkyChartFormId);
  RunUntilIdle();
  Choose(chartScopeTrigger, chartScopeList, 4);
  EXPECT_EQ(GetActiveFormId(), kScopeControlFormId);
  emulationMode = savedEmulation;
}

// The picture box shows the entry's photograph until the next key, then puts
// the chart back exactly where it was.
TEST_F(ChartFormRun, PictureTapShowsItAndTheChartComesBack) {
  fs::create_directories(root_ + "/home/img/messier");
  { std::ofstream(root_ + "/home/img/messier/m31.jpg") << "not a decodable picture"; }
  SwitchToForm(kSkyChartFormId);
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  charttest::ListEntry(0, 40, 2, 30, 31, "M31").kind = 1;
  chartListProjected = 0;
  RefillChartList();
  Choose(chartObjTrigger, chartObjList, 0);  // the form centres the chart on it
  ASSERT_EQ(currentSelection, 0);
  const platform::Surface* screen = Framebuffer();
  ASSERT_NE(screen, nullptr);
  std::vector<uint16_t> before;
  for (int y = 0; y < screen->height; ++y)
    for (int x = 0; x < screen->width; ++x) before.push_back(platform::GetSurfacePixel(screen, x, y));
  // A tap in the picture box at the top left; a pen-up ends the picture's wait.
  const int bx = static_cast<int>(20 * screenScaleX), by = static_cast<int>(40 * screenScaleY);
  InjectTap(bx, by);
  InjectPenUp(bx, by);
  RunUntilIdle();
  std::vector<uint16_t> after;
  for (int y = 0; y < screen->height; ++y)
    for (int x = 0; x < screen->width; ++x) after.push_back(platform::GetSurfacePixel(screen, x, y));
  EXPECT_EQ(after, before);
}

TEST_F(ChartFormRun, ClearListEmptiesTheChartListAndLoadCatalogOpensTheListManager) {
  SwitchToForm(kSkyChartFormId);
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  Choose(chartCategoryTrigger, chartCategoryList, categoryClearList);
  EXPECT_EQ(selectionListCount, 0);
  EXPECT_EQ(selectionRecordCount, 0);
  EXPECT_EQ(currentSelection, -1);
  Choose(chartCategoryTrigger, chartCategoryList, categoryLoadCatalog);
  EXPECT_EQ(selectionCategory, categoryAll);
  EXPECT_EQ(listManagerPage, 1);
  EXPECT_EQ(GetActiveFormId(), kListManagerFormId);
}

}  // namespace
