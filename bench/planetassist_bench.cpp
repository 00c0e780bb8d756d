// The planet assistant's speed targets: a "1 year" event search under 50 ms
// and the Twilight graph of a planet on a 320-pixel-wide screen (720 columns)
// under 40 ms.
#include <benchmark/benchmark.h>

#include "state/prefs.h"
#include "platform/gfx/image.h"
#include "platform/gfx/dc.h"
#include "solarsys/ui/planetassist_events.h"
#include "solarsys/ui/risesetgraph.h"
#include "tests/support/chart_target.h"

namespace {

void BM_YearEventSearch(benchmark::State& state) {
  currentLocation.latitude = 45.75f;
  currentLocation.longitude = -4.85f;
  currentLocation.gmtOffset = 60;
  for (auto _ : state) {
    FreeEventList();
    SearchPlanetEvents(2014, 1, 1, 12);
    benchmark::DoNotOptimize(eventCount);
  }
  FreeEventList();
}
BENCHMARK(BM_YearEventSearch)->Unit(benchmark::kMillisecond);

void BM_PlanetGraph720(benchmark::State& state) {
  platform::SetDisplayMetrics(platform::DisplayMetrics{320, 240, 96, 96});
  DrawWindow* target = charttarget::Open(platform::UtcDateTime{2024, 3, 5, 21, 30, 0}, charttarget::BuildResourceDir());
  platform::SetDisplayMetrics(platform::DisplayMetrics{320, 240, 96, 96});
  currentLocation.latitude = 45.75f;
  currentLocation.gmtOffset = 60;
  for (auto _ : state) {
    DrawRiseSetGraph("Jupiter", 0, 0, 0.0f, 0.0f, 5, 2024, 3, 0);
    benchmark::DoNotOptimize(riseSetColumnsDrawn);
  }
  state.counters["columns"] = riseSetColumnsDrawn;
  charttarget::Close(target);
}
BENCHMARK(BM_PlanetGraph720)->Unit(benchmark::kMillisecond);

}  // namespace
