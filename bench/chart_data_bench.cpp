// The chart's speed targets with the shipped data, on a headless 240 x 320
// screen unless said otherwise:
// - a full Sky Map redraw at the widest zoom level (180 degrees) with the
//   Hipparcos catalog chosen under 0.3 ms;
// - a steady redraw at zoom level 10 (2.5 degrees) with the largest star
//   catalog (Tycho-2, 1.87 million stars) under 0.5 ms, looking at no more
//   than three times the stars it draws (the counters catalog_stars and
//   stars_scanned);
// - a zoom step into and out of the Tycho-2 levels (9 -> 10, 10 -> 9: the
//   level's catalog opened and the chart drawn) at most 5 times the steady
//   redraw of the level reached (BM_SkyMapZoom10Tycho/0, BM_SkyMapZoom9Tycho);
// - the zoom-7 redraw at 192 dpi with the names on at most 1.5 times the same
//   redraw with them off (BM_SkyMapZoom7Names192/1 against /0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "state/globals.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/startup.h"
#include "catalog/opendb.h"
#include "catalog/records.h"
#include "catalog/selection.h"
#include "catalog/stars.h"
#include "chart/catalogplot.h"
#include "chart/draworder.h"
#include "chart/projection.h"
#include "chart/stars.h"
#include "chart/view.h"
#include "platform/fs/fs.h"
#include "platform/gfx/image.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "tests/support/chart_target.h"

namespace {

constexpr int kCatalogHip110k = 4;
constexpr int kCatalogTycho2500k = 6;

std::string DataHome() {
  const char* env = std::getenv("NOCTIVANE_DATA");
  std::string home = env != nullptr && env[0] != 0 ? env : std::string(NOCT_BINARY_DIR) + "/tests/mkdata/real";
  std::error_code ec;
  if (!std::filesystem::exists(home + "/data/noctivane_default_stars.ppc", ec)) return std::string();
  return home;
}

std::string ResourceDir() {
  const char* env = std::getenv("NOCTIVANE_RES");
  return env != nullptr && env[0] != 0 ? env : std::string(NOCT_BINARY_DIR) + "/res";
}

// Chart centres: Orion's belt (17 degrees off the Milky Way) and the
// Rosette field in Monoceros, on the galactic plane, where Tycho-2 is densest
// among the fields that are up.
struct Centre {
  float ra, dec;
};
constexpr Centre kCentres[] = {{5.6036f, -1.2019f}, {6.5333f, 4.95f}};

// The chart multiplies its zoom scales by the screen density once, at its
// first drawing (the program's screen keeps its density): each benchmark
// starts again from the scales before any drawing.
struct ZoomScales {
  int32_t at[kZoomLevels];
  ZoomScales() { std::copy(std::begin(zoomPixelScale), std::end(zoomPixelScale), at); }
  void Restore() const { std::copy(std::begin(at), std::end(at), zoomPixelScale); }
};
const ZoomScales unscaledZoom;

// A headless chart with the shipped databases open: 2025 January 15, 22:00
// at 48 N 2 E (zone +1 h).
class ShippedChart {
 public:
  bool Open(benchmark::State& state, int starCatalog, int zoom, Centre at, int dpi = 96) {
    const std::string home = DataHome();
    if (home.empty()) {
      state.SkipWithError(
          "no shipped data: set NOCTIVANE_DATA to a program folder holding data/, or run test_mkdata "
          "(MkdataReal) to build tests/mkdata/real");
      return false;
    }
    SetDefaultPrefs();
    platform::SetProgramFolder(home);
    target_ = charttarget::Open({2025, 1, 15, 22, 0, 0}, ResourceDir());
    if (dpi != 96) {
      // A screen of the same shape with dpi / 96 pixels per point.
      platform::SetDisplayMetrics(platform::DisplayMetrics{240 * dpi / 96, 320 * dpi / 96, dpi, dpi});
      screenScaleInt = -1;
      ComputeScreenScale();
      GetDisplayExtent(&chartWidth, &chartHeight);
      window_ = CreateDibWindow(chartWidth, chartHeight, 16, nullptr);
      SetDrawWindow(window_);
    }
    FreeStarSprites();  // loaded again at this screen's scale
    unscaledZoom.Restore();
    SetLocationLatitude(48.0f);
    currentLocation.longitude = -2.0f;
    currentLocation.gmtOffset = 60;
    if (OpenDatabases() != 0 || LoadDefaultStars(0) != 1) {
      state.SkipWithError(("the databases in " + home + "/data did not open").c_str());
      return false;
    }
    prefs.starCatalog = starCatalog;
    prefs.chartType = chartSkyMap;
    prefs.chartStarsMode = 0;
    prefs.chartObjNames = 1;
    prefs.timeUpdate = 1;
    SetCurrentDateTime(2025, 1, 15, 22, 0, 0);
    chartClockTick = 0;
    chartLst = 0.0f;
    UpdateChartClock(1);
    ObjectRecord centre{};
    centre.ra = at.ra;
    centre.dec = at.dec;
    centre.magnitude = 1.7f;
    SetChartObject(&centre);
    currentSelection = -1;
    chartZoom = SetChartZoom(zoom);
    if (chartZoom != zoom || (starCatalog != 0 && zoom > 3 && openStarCatalogRow < 0)) {
      state.SkipWithError("the star catalog of the zoom level did not open");
      return false;
    }
    return true;
  }
  ~ShippedChart() {
    CloseAllDatabases();
    FreeStarSprites();
    if (window_ != nullptr) {
      SetDrawWindow(target_);
      DeleteDrawWindow(window_);
    }
    if (target_ != nullptr) charttarget::Close(target_);
    platform::SetProgramFolder("");
  }

 private:
  DrawWindow* target_ = nullptr;
  DrawWindow* window_ = nullptr;
};

// The chart drawn again as after a clock step: the list and the bright stars
// are projected again, then every layer is drawn.
void DrawAgain() {
  chartListProjected = 0;
  chartTimeValid = 0;
  DrawSkyChart();
}

// A zoom step as the chart form's zoom list makes it: the level is set (its
// star catalog opened), then the chart is drawn.
void StepTo(int level) {
  chartZoom = SetChartZoom(level);
  DrawAgain();
}

// One full redraw as after a clock step: the list and the bright stars are
// projected again, then every layer is drawn.
void Redraw(benchmark::State& state) {
  int marks = 0, scanned = 0;
  for (auto _ : state) {
    DrawAgain();
    marks = CountStarMarks();
    scanned = catalogStarsScanned;
  }
  // The catalog stars drawn, and those the plotter looked at to find them.
  state.counters["catalog_stars"] = marks;
  state.counters["stars_scanned"] = scanned;
  // A message box during the drawing means a missing file or a bad record.
  if (!platform::RecordedBoxes().empty()) state.SkipWithError("the drawing showed a message box");
}

void BM_SkyMapWidestZoomHipparcos(benchmark::State& state) {
  ShippedChart chart;
  if (!chart.Open(state, kCatalogHip110k, 0, kCentres[0])) return;
  Redraw(state);
}
BENCHMARK(BM_SkyMapWidestZoomHipparcos)->Unit(benchmark::kMillisecond);

// Steady redraws of the Tycho-2 levels: the first redraw of a catalog file in
// a run, which indexes its stars by minute of right ascension, is left out
// (BM_TychoZoomStep measures the steps).
void BM_SkyMapZoom10Tycho(benchmark::State& state) {
  ShippedChart chart;
  if (!chart.Open(state, kCatalogTycho2500k, 10, kCentres[state.range(0)])) return;
  DrawAgain();
  Redraw(state);
}
BENCHMARK(BM_SkyMapZoom10Tycho)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SkyMapZoom9Tycho(benchmark::State& state) {
  ShippedChart chart;
  if (!chart.Open(state, kCatalogTycho2500k, 9, kCentres[0])) return;
  DrawAgain();
  Redraw(state);
}
BENCHMARK(BM_SkyMapZoom9Tycho)->Unit(benchmark::kMillisecond);

// One zoom step between the Tycho-2 levels, from the level of the first
// argument to that of the second: the catalog of the new level is opened and
// the chart drawn, as the user sees it after a tap on the zoom list. The way
// back is taken outside the timing. Both levels have been shown once before
// (a run's first entry builds what the run keeps).
void BM_TychoZoomStep(benchmark::State& state) {
  const int from = static_cast<int>(state.range(0)), to = static_cast<int>(state.range(1));
  ShippedChart chart;
  if (!chart.Open(state, kCatalogTycho2500k, from, kCentres[0])) return;
  DrawAgain();
  StepTo(to);
  for (auto _ : state) {
    state.PauseTiming();
    StepTo(from);
    state.ResumeTiming();
    StepTo(to);
  }
  state.counters["catalog_stars"] = CountStarMarks();
  if (!platform::RecordedBoxes().empty()) state.SkipWithError("the drawing showed a message box");
}
BENCHMARK(BM_TychoZoomStep)->Args({9, 10})->Args({10, 9})->Unit(benchmark::kMillisecond);

// The zoom-7 redraw on a 480 x 640 screen at 192 dpi, with the names of the
// stars and objects (Arg 1) or without them (Arg 0).
void BM_SkyMapZoom7Names192(benchmark::State& state) {
  ShippedChart chart;
  if (!chart.Open(state, kCatalogHip110k, 7, kCentres[0], 192)) return;
  prefs.chartObjNames = static_cast<int>(state.range(0));
  DrawAgain();
  Redraw(state);
}
BENCHMARK(BM_SkyMapZoom7Names192)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
