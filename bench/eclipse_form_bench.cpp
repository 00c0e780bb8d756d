// The eclipse form's drawings that follow the stylus: the limits and central
// path of 2024 April 8 over the globe of the Diagram page (each drag's end
// draws it again), the Moon's horizons of a lunar eclipse on its map, and
// the Map page of 2024 April 8: its shadow track (made once per selection,
// under 50 ms) and one frame of a scroll (the map composed from the land
// masks and the stored track drawn, under 8 ms).
#include <benchmark/benchmark.h>

#include "drawing/colors.h"
#include "drawing/draw.h"
#include "astro/deltat.h"
#include "eclipse/besselian.h"
#include "eclipse/eclipselist.h"
#include "eclipse/ui/eclipse_form.h"
#include "ephem/eclipsectx.h"
#include "platform/gfx/image.h"
#include "platform/win/headless.h"
#include "tests/support/chart_target.h"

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

// 2024 April 8 selected on the Map page of a page of that size and dpi.
class MapPage {
 public:
  MapPage(int width, int height, int dpi) {
    platform::HeadlessStart(platform::HeadlessOptions{});
    platform::SetResourceDir(charttarget::BuildResourceDir());
    platform::SetDisplayMetrics(platform::DisplayMetrics{width, height, dpi, dpi});
    screenScaleInt = -1;
    ComputeScreenScale();
    CreateColorSet();
    window_ = CreateDibWindow(width, height, 16, nullptr);
    SetDrawWindow(window_);
    eclipseCount = BuildEclipseList(&eclipseList, 12, 2024, 1, 1, 0);
    eclipseForm = EclipseFormState{};
    eclipseForm.selected = 1;  // 2024 April 8, total
    eclipseForm.page = 3;
    eclipseForm.pageWidth = width;
    eclipseForm.pageHeight = height;
    eclipseForm.mapRect = Rectangle{0, static_cast<int>(24 * screenScaleY), width,
                                    height - static_cast<int>(46 * screenScaleY)};
    BesselianPolynomials(&besselianSet, 2024, 4, 8, 18);
    EclipseResetContext(1);
  }
  ~MapPage() {
    EclipseClose();
    SetDrawWindow(nullptr);
    DeleteDrawWindow(window_);
    ReleaseDrawWindow();
    platform::SetResourceDir("");
    platform::HeadlessStop();
  }
  bool Selected() const { return eclipseCount > 1 && eclipseList[1].body == 1; }

 private:
  DrawWindow* window_ = nullptr;
};

void BM_MapShadowTrack(benchmark::State& state) {
  MapPage page(240, 320, 96);
  if (!page.Selected()) {
    state.SkipWithError("no eclipse list");
    return;
  }
  ShadowTrackEntry track[kShadowTrackSize];
  int n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(n = EclipseComputeTrack(eclipseList[1], track, kShadowTrackSize, false));
  state.counters["entries"] = n;
}
BENCHMARK(BM_MapShadowTrack)->Unit(benchmark::kMillisecond);

// One frame of a drag: the offset moves by 7 pixels and the page is drawn.
void BM_MapScrollFrame(benchmark::State& state) {
  const int dpi = static_cast<int>(state.range(0));
  MapPage page(240 * dpi / 96, 320 * dpi / 96, dpi);
  if (!page.Selected() || EclipseDrawMap(1, eclipseForm.mapRect) < 0 || EclipseTrackCount() == 0) {
    state.SkipWithError("no map");
    return;
  }
  for (auto _ : state) {
    eclipseForm.mapOffsetX += 7;
    eclipseForm.mapOffsetY -= 3;
    benchmark::DoNotOptimize(EclipseDrawMap(1, eclipseForm.mapRect));
  }
}
BENCHMARK(BM_MapScrollFrame)->Arg(96)->Arg(192)->Unit(benchmark::kMillisecond);

}  // namespace
