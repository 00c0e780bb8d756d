// The chart's drawing code alone: a full Sky Map redraw at the widest zoom
// level (180 degrees) under 5 ms, on a headless 240 x 320 screen, with no
// database open (no catalog stars, objects or bright-star file: the layers
// that need no data). The redraws with the shipped databases open are in
// chart_data_bench.cpp.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "state/moment.h"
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

void BM_SkyMapRedrawWidestZoomNoDatabases(benchmark::State& state) {
  DrawWindow* target = charttarget::Open({2024, 3, 20, 22, 30, 0}, charttarget::BuildResourceDir());
  SetLocationLatitude(50.0f);
  currentLocation.longitude = 10.0f;
  currentLocation.gmtOffset = 0;
  prefs.chartType = chartSkyMap;
  prefs.chartObjNames = 1;
  SetProgramMoment(2024, 3, 20, 22, 30, 0);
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
BENCHMARK(BM_SkyMapRedrawWidestZoomNoDatabases)->Unit(benchmark::kMillisecond);

}  // namespace
