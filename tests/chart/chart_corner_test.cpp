// The chart's lower left corner beside the date and place lines, at 96 and
// 192 dpi: neither the field-of-view legend ("FOV 10°", "O<10, S<8") at
// narrow fields in every chart type nor the compass after a tap covers
// anything of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "state/globals.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "drawing/colors.h"
#include "app/forms.h"
#include "catalog/selection.h"
#include "chart/chartform.h"
#include "chart/draworder.h"
#include "chart/helpers.h"
#include "chart/projection.h"
#include "chart/view.h"
#include "platform/gfx/surface.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/chart/chart_choice.h"
#include "tests/support/forms/harness.h"

using namespace platform;

namespace {

using charttest::Choose;
using charttest::ListPositionOf;

// The program at Lyon, 2024-03-05 21:30, the chart on Jupiter.
class ChartCorner : public ProgramTest {
 protected:
  // The bottom band of the chart left of the corner buttons.
  static std::vector<uint16_t> BottomBand() {
    const Surface* s = Framebuffer();
    std::vector<uint16_t> out;
    for (int y = chartHeight - static_cast<int>(30 * screenScaleY); y < chartHeight; ++y)
      for (int x = 0; x < chartWidth - static_cast<int>(31 * screenScaleX); ++x) out.push_back(GetSurfacePixel(s, x, y));
    return out;
  }
};

// The legend stays on every drawing of the chart: drawn with the info bar
// (a) and with it hidden (c), the pixels that differ are those of the date
// and place lines; none of them is in the legend's corner (left of the
// legend's right edge, in its rows), and the legend is drawn there.
TEST_F(ChartCorner, TheLegendCoversNothingOfTheDateAndPlaceLines) {
  for (int dpi : {96, 192}) {
    prefs.chartType = chartWholeSky;
    prefs.chartHideCompass = 1;
    if (running_) StopProgram();
    StartProgram(dpi);
    formtest::Open(kSkyChartFormId);
    ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
    for (int type = 0; type < 5; ++type) {
      Choose(chartMenuTrigger, chartMenuList, chartMenuFirstType + type);
      const int jupiter = ListPositionOf("Jupiter");
      ASSERT_GE(jupiter, 0);
      Choose(chartObjTrigger, chartObjList, jupiter);
      for (int level : {8, 9, 10}) {  // 10, 5 and 2.5 degrees
        SCOPED_TRACE(std::to_string(dpi) + " dpi, chart type " + std::to_string(type) + ", level " +
                     std::to_string(level));
        Choose(chartZoomTrigger, chartZoomList, level);
        Choose(chartObjTrigger, chartObjList, jupiter);
        const std::vector<uint16_t> a = BottomBand();
        if (type == chartWholeSky && level == 10) formtest::WriteScreenshotOf("chart", "legend_whole_sky");
        prefs.chartHideInfoBar = 1;
        Choose(chartObjTrigger, chartObjList, jupiter);
        const std::vector<uint16_t> c = BottomBand();
        prefs.chartHideInfoBar = 0;
        const int bandWidth = chartWidth - static_cast<int>(31 * screenScaleX);
        const int bandTop = chartHeight - static_cast<int>(30 * screenScaleY);
        const int legendTop = chartHeight - static_cast<int>(23 * screenScaleY), legendRight = FovLabelWidth(level);
        int lines = 0, covered = 0;
        for (size_t i = 0; i < a.size(); ++i) {
          if (a[i] == c[i]) continue;
          ++lines;
          const int x = static_cast<int>(i) % bandWidth, y = bandTop + static_cast<int>(i) / bandWidth;
          covered += x < legendRight && y >= legendTop;
        }
        ASSERT_GT(lines, 0) << "no date and place lines drawn";
        EXPECT_EQ(covered, 0) << "pixels of the date and place lines under the legend";
        EXPECT_GT(formtest::ColoursIn(Rect{0, legendTop, legendRight, chartHeight}), 1) << "no legend drawn";
      }
    }
  }
  prefs.chartHideCompass = 0;
  prefs.chartType = chartWholeSky;
}

// A tap on the Sky Map and the Horizon View updates the compass and the info
// lines in place. The same tap with the compass shown (a) and hidden (b), and
// with the info lines hidden as well (c): the lines' pixels (b != c) are the
// same with the compass (a == b).
TEST_F(ChartCorner, TheCompassAfterATapCoversNothingOfTheDateAndPlaceLines) {
  for (int dpi : {96, 192}) {
    for (int type : {chartSkyMap, chartHorizonView}) {
      SCOPED_TRACE(std::to_string(dpi) + " dpi, chart type " + std::to_string(type));
      prefs.chartType = type;
      if (running_) StopProgram();
      StartProgram(dpi);
      formtest::Open(kSkyChartFormId);
      ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
      // An empty place of the sky right of the middle: the cursor moves there
      // and the chart stays.
      const int x = chartWidth / 2 + static_cast<int>(20 * screenScaleX), y = chartHeight / 2;
      auto tap = [&](int hideCompass, int hideInfoBar) {
        prefs.chartHideCompass = hideCompass;
        prefs.chartHideInfoBar = hideInfoBar;
        Choose(chartZoomTrigger, chartZoomList, 4);  // drawn without the compass
        formtest::TapAt(x, y);
        return BottomBand();
      };
      const std::vector<uint16_t> a = tap(0, 0), b = tap(1, 0), c = tap(1, 1);
      prefs.chartHideCompass = prefs.chartHideInfoBar = 0;
      int compass = 0, lines = 0, covered = 0;
      for (size_t i = 0; i < a.size(); ++i) {
        compass += a[i] != b[i];
        lines += b[i] != c[i];
        covered += a[i] != b[i] && b[i] != c[i];
      }
      ASSERT_GT(compass, 0) << "no compass drawn";
      ASSERT_GT(lines, 0) << "no date and place lines drawn";
      EXPECT_EQ(covered, 0) << "pixels of the date and place lines under the compass";
    }
  }
  prefs.chartType = chartWholeSky;
}

}  // namespace

namespace {

// Every text drawn, with the window it went to and its box there.
struct DrawnText {
  DrawWindow* target;
  std::string text;
  Rectangle box;
};
std::vector<DrawnText>* drawnTexts = nullptr;
void KeepText(DrawWindow* target, const std::string& text, const Rectangle& box) {
  if (drawnTexts != nullptr) drawnTexts->push_back({target, text, box});
}

bool Meet(const Rectangle& a, const Rectangle& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
bool Inside(const Rectangle& a, const Rectangle& outer) {
  return a.x >= outer.x && a.y >= outer.y && a.x + a.width <= outer.x + outer.width &&
         a.y + a.height <= outer.y + outer.height;
}
std::string Show(const DrawnText& t) {
  return "\"" + t.text + "\" at " + std::to_string(t.box.x) + "," + std::to_string(t.box.y) + " " +
         std::to_string(t.box.width) + "x" + std::to_string(t.box.height);
}

}  // namespace

// The foot of the chart, as the texts drawn show it, at every field of view
// from 120 to 1 degree, on a sky field (with and without the compass) and on
// the Sky Map, at 96 and 192 dpi:
// the legend ("FOV 10°", "O<11, S<11"), the date line and the place line are
// apart; no label of the sky lies on any of them, on the compass box or on
// another label, and every label lies whole inside the chart.
TEST_F(ChartCorner, TheFootsLinesStandApartAndNoLabelCrossesThemOrTheChartsEdge) {
  std::vector<DrawnText> texts;
  drawnTexts = &texts;
  size_t labelsSeen = 0;
  // The centre's right ascension first ("23h06m18 -05°44'54 -26.7").
  const std::regex placeLine("^(J2000|of date|Date) [0-9]{2}h[0-9]{2}m[0-9]{2} ");
  const TextWatcher previousWatcher = SetTextWatcher(KeepText);
  struct Case {
    int type, hideCompass;
  };
  for (int dpi : {96, 192}) {
    for (const Case c : {Case{chartWholeSky, 1}, Case{chartWholeSky, 0}, Case{chartSkyMap, 0}}) {
      const int type = c.type;
      prefs.chartType = type;
      prefs.chartHideCompass = c.hideCompass;
      if (running_) StopProgram();
      StartProgram(dpi);
      formtest::Open(kSkyChartFormId);
      ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
      const int jupiter = ListPositionOf("Jupiter");
      ASSERT_GE(jupiter, 0);
      for (int level = 2; level <= 12; ++level) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi, chart type " + std::to_string(type) + ", compass " +
                     (c.hideCompass ? "hidden" : "shown") + ", level " + std::to_string(level));
        Choose(chartZoomTrigger, chartZoomList, level);
        // The zoom's own drawing leaves the compass out; a choice from the
        // object list draws the chart whole.
        texts.clear();
        Choose(chartObjTrigger, chartObjList, jupiter);
        // The sky fields draw in their own coordinates on the chart's
        // offscreen, which is copied below the menu band; the compass box
        // draws on a window of its own.
        const int offscreenY = type == chartWholeSky ? chartRect.y : 0;
        const Rectangle chart{0, static_cast<int>(21 * screenScaleY), chartWidth,
                              chartHeight - static_cast<int>(21 * screenScaleY)};
        std::vector<DrawnText> legend, labels;
        const DrawnText* date = nullptr;
        const DrawnText* place = nullptr;
        for (DrawnText& t : texts) {
          if (t.target == compassWindow) continue;
          if (t.target == chartOffscreen) t.box.y += offscreenY;
          if (!Meet(t.box, chart)) continue;  // the menu band's and the toolbar's
          if (t.text.rfind("FOV ", 0) == 0 || t.text.rfind("O<", 0) == 0 || t.text.rfind("All, S<", 0) == 0) {
            legend.push_back(t);
          } else if (t.text.find("LST:") != std::string::npos) {
            date = &t;
          } else if (std::regex_search(t.text, placeLine)) {
            place = &t;
          } else {
            labels.push_back(t);
          }
        }
        ASSERT_EQ(legend.size(), 2u) << "the legend's two lines";
        ASSERT_NE(date, nullptr) << "no date line";
        ASSERT_NE(place, nullptr) << "no place line";
        std::vector<DrawnText> foot = legend;
        foot.push_back(*date);
        foot.push_back(*place);
        for (const DrawnText& line : legend) {
          EXPECT_FALSE(Meet(line.box, date->box)) << Show(line) << " on the date line " << Show(*date);
          EXPECT_FALSE(Meet(line.box, place->box)) << Show(line) << " on the place line " << Show(*place);
        }
        EXPECT_FALSE(Meet(date->box, place->box)) << Show(*date) << " on " << Show(*place);
        for (const DrawnText& t : foot) EXPECT_TRUE(Inside(t.box, chart)) << Show(t) << " cut at the chart's edge";
        // Where the legend stands beside the place line, nothing of the sky
        // shows between them (a grid line there reads as a first character).
        // The pixel next to the line (two at 192 dpi) is its own: the hook of
        // its frame's "J" reaches left of its cell.
        const DrawnText& lower = legend[1];
        const int hook = static_cast<int>(screenScaleX);
        if (lower.box.y + lower.box.height > place->box.y && place->box.x - hook > lower.box.x + lower.box.width) {
          EXPECT_EQ(formtest::ColoursIn(Rect{lower.box.x + lower.box.width, place->box.y, place->box.x - hook,
                                             std::min(place->box.y + place->box.height, chartHeight)}),
                    1)
              << "something between " << Show(lower) << " and " << Show(*place);
        }
        // The compass box where this drawing drew one, clipped to the chart.
        const bool compassDrawn = compassWindow != nullptr &&
                                  std::any_of(texts.begin(), texts.end(),
                                              [](const DrawnText& t) { return t.target == compassWindow; });
        EXPECT_EQ(compassDrawn, c.hideCompass == 0);
        Rectangle compass{0, 0, 0, 0};
        if (compassDrawn) {
          const int top = ChartCompassTop(chartHeight);
          compass = Rectangle{0, top, compassWindow->width, std::min(compassWindow->height, chartHeight - top)};
        }
        labelsSeen += labels.size();
        for (const DrawnText& label : labels) {
          EXPECT_TRUE(Inside(label.box, chart)) << Show(label) << " cut at the chart's edge";
          for (const DrawnText& line : foot)
            EXPECT_FALSE(Meet(label.box, line.box)) << Show(label) << " on " << Show(line);
          EXPECT_FALSE(Meet(label.box, compass)) << Show(label) << " on the compass box";
        }
        // No label covers another ("C41" over "pi 73"): their letters (the
        // box without a quarter of the line above and below) stay apart. The
        // cursor's object is named whatever lies there.
        auto letters = [](const Rectangle& b) {
          return Rectangle{b.x, b.y + b.height / 4, b.width, b.height - 2 * (b.height / 4)};
        };
        for (size_t i = 0; i < labels.size(); ++i)
          for (size_t j = 0; j < i; ++j) {
            if (labels[i].target == labels[j].target && labels[i].text != "Jupiter" && labels[j].text != "Jupiter" &&
                !(labels[i].text == labels[j].text && labels[i].box.x == labels[j].box.x &&
                  labels[i].box.y == labels[j].box.y)) {  // one label drawn again at its place
              EXPECT_FALSE(Meet(letters(labels[i].box), letters(labels[j].box)))
                  << Show(labels[i]) << " over " << Show(labels[j]);
            }
          }
      }
    }
  }
  EXPECT_GT(labelsSeen, 100u) << "the charts drew hardly any labels";
  SetTextWatcher(previousWatcher);
  drawnTexts = nullptr;
  prefs.chartHideCompass = 0;
  prefs.chartType = chartWholeSky;
}
