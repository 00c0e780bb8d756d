// The chart's lower left corner beside the date and place lines, at 96 and
// 192 dpi: neither the field-of-view legend ("FOV 10°", "O<10, S<8") at
// narrow fields in every chart type nor the compass after a tap covers
// anything of them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "state/globals.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "drawing/colors.h"
#include "app/forms.h"
#include "catalog/selection.h"
#include "chart/chartform.h"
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
