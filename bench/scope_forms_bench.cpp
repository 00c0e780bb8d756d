// The telescope forms' speed targets on a headless 240 x 320 screen: a
// read-out redraw of the scope control form (its text and its sky field)
// under 5 ms, the N-star form's drawing with 20 stars (both error plots and
// the sky field) under 5 ms, and the polar finder chart (four reticles)
// under 2 ms.
#include <benchmark/benchmark.h>

#include <cmath>

#include "state/moment.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "drawing/colors.h"
#include "scope/align.h"
#include "scope/nstar.h"
#include "scope/ui/nstar_form.h"
#include "scope/ui/polar.h"
#include "scope/ui/scope_control.h"
#include "platform/gfx/image.h"
#include "tests/support/chart_target.h"

namespace {

// A headless screen at 2024-03-20 22:30 at 45.75 N 4.85 E (zone +1 h).
class Screen {
 public:
  Screen() {
    SetDefaultPrefs();
    target_ = charttarget::Open({2024, 3, 20, 22, 30, 0}, charttarget::BuildResourceDir());
    SetLocationLatitude(45.75f);
    currentLocation.longitude = -4.85f;
    currentLocation.gmtOffset = 60;
    SetProgramMoment(2024, 3, 20, 22, 30, 0);
  }
  ~Screen() { charttarget::Close(target_); }

 private:
  DrawWindow* target_ = nullptr;
};

void BM_ScopeReadout(benchmark::State& state) {
  Screen screen;
  scopeChartRect = Rectangle{0, 24, 240, 320 - 2 - 105};
  scopeSpeed = 2;
  double ra = 5.58;
  for (auto _ : state) {
    ra = ra > 6.0 ? 5.58 : ra + 0.001;  // the telescope moves a little between reads
    DrawScopePosition(ra, -5.4, 1);
  }
}
BENCHMARK(BM_ScopeReadout)->Unit(benchmark::kMillisecond);

void BM_NStarPlots20(benchmark::State& state) {
  Screen screen;
  AlignStar set[kAlignStarMax];
  alignStarListPtr = set;
  for (int i = 0; i < kAlignStarMax; ++i) {
    AlignStar& s = set[i];
    s.ra = 18.0 * i;
    s.dec = 60.0 * std::sin(i);
    s.readAxis1 = s.ra;
    s.readAxis2 = s.dec;
    s.axis1 = s.ra + 0.5 * std::cos(i);
    s.axis2 = s.dec + 0.5 * std::sin(2.0 * i);
    s.corrAxis1 = s.ra + 0.05 * std::cos(i);
    s.corrAxis2 = s.dec + 0.05 * std::sin(2.0 * i);
    s.siderealTime = 10.0;
  }
  alignStarCount = kAlignStarMax;
  nstarSelected = 7;
  nstarLeftScaleIndex = 3;
  nstarRightScaleIndex = 5;
  nstarPlotLeft = 73;
  nstarPlotTop = 130;
  nstarPlotSize = 83;
  for (auto _ : state) NStarDrawPlotsAndField();
  alignStarListPtr = nullptr;
  alignStarCount = 0;
}
BENCHMARK(BM_NStarPlots20)->Unit(benchmark::kMillisecond);

void BM_PolarChart(benchmark::State& state) {
  Screen screen;
  const int date[6] = {2024, 3, 20, 22, 30, 0};
  for (auto _ : state) {
    for (int i = 0; i < 6; ++i) polarDate[i] = date[i];
    DrawPolarScopeChart();
  }
}
BENCHMARK(BM_PolarChart)->Unit(benchmark::kMicrosecond);

}  // namespace
