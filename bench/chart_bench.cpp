// The chart's speed target: a full Sky Map redraw at the widest zoom level
// (180 degrees) under 5 ms, on a headless 240 x 320 screen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "state/globals.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/startup.h"
#include "catalog/selection.h"
#include "chart/draworder.h"
#include "chart/projection.h"
#include "chart/view.h"
#include "platform/gfx/image.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "tests/support/chart_target.h"

namespace {

void BM_SkyMapFullRedrawWidestZoom(benchmark::State& state) {
  DrawWindow* target = charttarget::Open({2024, 3, 20, 22, 30, 0}, charttarget::BuildResourceDir());
  SetLocationLatitude(50.0f);
  currentLocation.longitude = 10.0f;
  currentLocation.gmtOffset = 0;
  prefs.chartType = chartSkyMap;
  prefs.chartObjNames = 1;
  SetCurrentDateTime(2024, 3, 20, 22, 30, 0);
  UpdateChartClock(1);
  skyChartZoom = 0;
  for (auto _ : state) {
    // Each round re-projects the list and the bright stars, as after a clock step.
    chartListProjected = 0;
    chartTimeValid = 0;
    DrawSkyChart();
  }
  charttarget::Close(target);
}
BENCHMARK(BM_SkyMapFullRedrawWidestZoom)->Unit(benchmark::kMillisecond);

}  // namespace
