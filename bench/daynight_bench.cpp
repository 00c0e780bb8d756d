// The day and night and compass drawings' speed targets on a headless screen:
// a full day and night redraw (map, table, sky view) under 10 ms at 192 dpi,
// the fast map of a held date key under 3 ms, a compass redraw under 5 ms.
#include <benchmark/benchmark.h>

#include "state/moment.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "drawing/colors.h"
#include "assist/ui/compass_form.h"
#include "assist/ui/daynight_form.h"
#include "assist/ui/daynight_map.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/image.h"
#include "tests/support/chart_target.h"

namespace {

// A headless screen at 2024-03-20 22:30 at 45.75 N 4.85 E (zone +1 h), of
// that size and dpi.
class Screen {
 public:
  Screen(int width, int height, int dpi) {
    SetDefaultPrefs();
    target_ = charttarget::Open({2024, 3, 20, 22, 30, 0}, charttarget::BuildResourceDir());
    platform::SetDisplayMetrics(platform::DisplayMetrics{width, height, dpi, dpi});
    screenScaleInt = -1;
    ComputeScreenScale();
    window_ = CreateDibWindow(width, height, 16, nullptr);
    SetDrawWindow(window_);
    SetLocationLatitude(45.75f);
    currentLocation.longitude = -4.85f;
    currentLocation.gmtOffset = 60;
    SetProgramMoment(2024, 3, 20, 22, 30, 0);
  }
  ~Screen() {
    SetDrawWindow(target_);
    DeleteDrawWindow(window_);
    charttarget::Close(target_);
  }

 private:
  DrawWindow* target_ = nullptr;
  DrawWindow* window_ = nullptr;
};

void BM_DayNightFullRedraw192(benchmark::State& state) {
  Screen screen(480, 800, 192);
  dayNightWidth = 480;
  dayNightHeight = 800;
  for (auto _ : state) DayNightDraw();
  if (dayNightSkyPlace != DayNightSkyPlace::kBelowTable) state.SkipWithError("no sky view drawn");
}
BENCHMARK(BM_DayNightFullRedraw192)->Unit(benchmark::kMillisecond);

void BM_DayNightFastMap192(benchmark::State& state) {
  Screen screen(480, 800, 192);
  dayNightFastDraw = 1;
  int day = 0;
  for (auto _ : state) {
    day = day % 28 + 1;
    DrawDayNightShadow(0, 48, 2024, 3, day, 22, 30, 0);
  }
  dayNightFastDraw = 0;
}
BENCHMARK(BM_DayNightFastMap192)->Unit(benchmark::kMillisecond);

void BM_CompassRedraw(benchmark::State& state) {
  Screen screen(240, 320, 96);
  compassObjectRa = 5.58f;
  compassObjectDec = -5.4f;
  compassObjectKind = 1;
  compassHighlight = 2;
  for (auto _ : state) CompassDraw();
}
BENCHMARK(BM_CompassRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
