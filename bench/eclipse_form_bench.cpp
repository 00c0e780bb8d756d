// The eclipse form's drawings that follow the stylus: the limits and central
// path of 2024 April 8 over the globe of the Diagram page (each drag's end
// draws it again), and the Moon's horizons of a lunar eclipse on its map.
#include <benchmark/benchmark.h>

#include "app/draw/colors.h"
#include "app/draw/draw.h"
#include "astro/deltat.h"
#include "eclipse/besselian.h"
#include "eclipse/eclipselist.h"
#include "eclipse/ui/eclipse_form.h"
#include "platform/win/headless.h"

namespace {

struct Target {
  DrawWindow* window = nullptr;
  Target() {
    platform::HeadlessStart(platform::HeadlessOptions{});
    screenScaleInt = -1;
    ComputeScreenScale();
    CreateColorSet();
    window = CreateDibWindow(240, 320, 16, nullptr);
    SetDrawWindow(window);
  }
  ~Target() {
    SetDrawWindow(nullptr);
    DeleteDrawWindow(window);
    ReleaseDrawWindow();
    platform::HeadlessStop();
  }
};

void BM_DiagramPathOverlay(benchmark::State& state) {
  Target target;
  BesselianPolynomialSet set{};
  BesselianPolynomials(&set, 2024, 4, 8, 18);
  const double dT = DeltaT(2024, 4, 8);
  for (auto _ : state) benchmark::DoNotOptimize(EclipseComputePath(&set, 120, 180, 104, 25, 80, dT));
}
BENCHMARK(BM_DiagramPathOverlay)->Unit(benchmark::kMillisecond);

void BM_LunarHorizons(benchmark::State& state) {
  Target target;
  EclipseRecord rec{0, kEclipseTotal, 2025, 3, 14, 6, 58, 43, 0, -1};
  LunarEclipseData data{};
  if (!LunarEclipseOf(rec, &data)) {
    state.SkipWithError("no eclipse");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(EclipseVisibility(rec, data, 0, 40, 240, 120));
}
BENCHMARK(BM_LunarHorizons)->Unit(benchmark::kMillisecond);

}  // namespace
