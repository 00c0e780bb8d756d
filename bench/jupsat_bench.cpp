// The speed targets of Jupiter and Saturn in the planet view: a Jupiter
// "Satellites" strip under 5 ms, a day's event search under 10 ms for
// Jupiter and under 20 ms for Saturn.
#include <benchmark/benchmark.h>

#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/startup.h"
#include "platform/gfx/image.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "solarsys/jupiter_events.h"
#include "solarsys/ui/jupiter_view.h"
#include "solarsys/ui/planetview.h"
#include "solarsys/ui/strip_pages.h"
#include "tests/support/chart_target.h"

namespace {

void BM_JupiterSatellitesStrip(benchmark::State& state) {
  DrawWindow* target = charttarget::Open(platform::UtcDateTime{2024, 3, 5, 21, 30, 0}, charttarget::BuildResourceDir());
  GetDisplayExtent(&planetViewWidth, &planetViewHeight);
  SetPlanetMapColors();
  planetViewMode = kViewJupiter;
  planetViewPage = 0;
  planetStripSpan = 2;
  planetViewYear = 2024;
  planetViewMonth = 3;
  planetViewDay = 5;
  planetViewHour = 21;
  planetViewMinute = 30;
  for (auto _ : state) {
    DrawTimeStrip();
    planetViewDay = planetViewDay % 28 + 1;
  }
  FreeMoonSprites();
  charttarget::Close(target);
}
BENCHMARK(BM_JupiterSatellitesStrip)->Unit(benchmark::kMillisecond);

void BM_JupiterDayEvents(benchmark::State& state) {
  int day = 1;
  MoonEvent table[kMoonEventRecords];
  for (auto _ : state) {
    JupiterEventSource source(2024, 3, day, 60);
    benchmark::DoNotOptimize(ScanMoonEvents(&source, 4, 12, day, table));
    day = day % 28 + 1;
  }
}
BENCHMARK(BM_JupiterDayEvents)->Unit(benchmark::kMillisecond);

void BM_SaturnDayEvents(benchmark::State& state) {
  int day = 1;
  MoonEvent table[kMoonEventRecords];
  for (auto _ : state) {
    SaturnEventSource source(2024, 3, day, 60, 69);
    benchmark::DoNotOptimize(ScanMoonEvents(&source, 5, 7, day, table));
    day = day % 28 + 1;
  }
}
BENCHMARK(BM_SaturnDayEvents)->Unit(benchmark::kMillisecond);

}  // namespace
