// The chart's speed targets with the shipped data, on a headless 240 x 320
// screen unless said otherwise:
// - a full Sky Map redraw at the widest zoom level (180 degrees) with the
//   Hipparcos catalog chosen under 0.3 ms;
// - a steady redraw at zoom level 10 (2.5 degrees) with the largest star
//   catalog (Tycho-2, 1.87 million stars) under 0.5 ms, looking at no more
//   than three times the stars it draws (the counters catalog_stars and
//   stars_scanned);
// - every zoom step, in or out, the first of a run as every later one: the
//   level set (its catalog opened) and the chart drawn together at most 5
//   times a steady redraw of the level reached, or 2 ms where that is more
//   (BM_ZoomStepColdShipped: its counter over_goal stays at or below 1;
//   BM_ZoomStepWarmShipped the same for a step to levels shown before);
// - the zoom-7 redraw at 192 dpi with the names on at most 1.5 times the same
//   redraw with them off (BM_SkyMapZoom7Names192/1 against /0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "state/moment.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/startup.h"
#include "catalog/damage.h"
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
    // The catalog preference is the user's, read before the start-up opens
    // its catalog.
    prefs.starCatalog = starCatalog;
    if (OpenDatabases() != 0 || LoadDefaultStars(0) != 1) {
      state.SkipWithError(("the databases in " + home + "/data did not open").c_str());
      return false;
    }
    prefs.chartType = chartSkyMap;
    prefs.chartStarsMode = 0;
    prefs.chartObjNames = 1;
    SetProgramMoment(2025, 1, 15, 22, 0, 0);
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

// Steady redraws of the Tycho-2 levels, the level shown once before (the
// zoom steps are measured by BM_ZoomStepColdShipped).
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

// The zoom levels from the widest field to the deepest and back: step s of
// kZoomSweepSteps goes from SweepFrom(s) to SweepTo(s).
constexpr int kZoomSweepSteps = 2 * (kZoomLevels - 1);
int SweepFrom(int s) { return s < kZoomLevels - 1 ? s : kZoomSweepSteps - s; }
int SweepTo(int s) { return s < kZoomLevels - 1 ? s + 1 : kZoomSweepSteps - s - 1; }

// A new run: the program's per-run state of the catalogs (the zone indexes
// and the damage checks kept per file) is forgotten, as at a new start with
// the files in the system's file cache.
void ForgetRun() {
  CloseAllDatabases();
  ForgetStarZones();
  ForgetDamagedFiles();
}

// The median of some steady redraws of the level shown, in milliseconds.
double SteadyRedrawMs() {
  double times[9];
  for (double& t : times) {
    const auto start = std::chrono::steady_clock::now();
    DrawAgain();
    t = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  std::sort(std::begin(times), std::end(times));
  return times[4];
}

// The figures of one zoom step beside the steady redraw of the level reached,
// and how the step stands against its goal (5 times that redraw, or 2 ms).
void ReportStep(benchmark::State& state, int step, double steadyMsSum, double stepMsSum) {
  const double n = static_cast<double>(state.iterations());
  if (n <= 0) return;
  const double steady = steadyMsSum / n, stepMs = stepMsSum / n;
  state.counters["steady_ms"] = steady;
  state.counters["step_over_steady"] = stepMs / steady;
  state.counters["over_goal"] = stepMs / std::max(5.0 * steady, 2.0);
  state.counters["catalog_stars"] = CountStarMarks();
  state.SetLabel(std::to_string(SweepFrom(step)) + " -> " + std::to_string(SweepTo(step)) +
                 (state.range(1) == 0 ? " Orion" : " Rosette"));
  if (!platform::RecordedBoxes().empty()) state.SkipWithError("the drawing showed a message box");
}

// One zoom step of the sweep from the widest level (0) to the deepest (13)
// and back, cold: each round starts a new run with the shipped catalogs (the
// largest, Tycho-2, chosen; the start-up opens it) at level 0, takes the
// steps before this one untimed and then times this one, as the zoom list
// makes it: the level set (its star catalog opened, any index built) and the
// first draw of the chart after it. Arguments: the step (0..25: 0 is 0 -> 1,
// 12 is 12 -> 13, 13 is 13 -> 12, 25 is 1 -> 0) and the centre (0 Orion's
// belt, 1 the Rosette on the galactic plane). The counter steady_ms is the
// steady redraw of the level reached, measured after the step.
void BM_ZoomStepColdShipped(benchmark::State& state) {
  const int step = static_cast<int>(state.range(0));
  const Centre at = kCentres[state.range(1)];
  double steadySum = 0, stepSum = 0, levelSum = 0;
  long long indexed = 0;
  std::unique_ptr<ShippedChart> chart;
  for (auto _ : state) {
    state.PauseTiming();
    chart.reset();
    ForgetRun();
    chart = std::make_unique<ShippedChart>();
    if (!chart->Open(state, kCatalogTycho2500k, 0, at)) {
      state.ResumeTiming();
      break;
    }
    DrawAgain();
    for (int s = 0; s < step; ++s) StepTo(SweepTo(s));
    const long long indexedBefore = starsIndexedByZone;
    const auto start = std::chrono::steady_clock::now();
    state.ResumeTiming();
    chartZoom = SetChartZoom(SweepTo(step));
    const auto set = std::chrono::steady_clock::now();
    DrawAgain();
    state.PauseTiming();
    const auto end = std::chrono::steady_clock::now();
    stepSum += std::chrono::duration<double, std::milli>(end - start).count();
    levelSum += std::chrono::duration<double, std::milli>(set - start).count();
    indexed = starsIndexedByZone - indexedBefore;
    steadySum += SteadyRedrawMs();
    state.ResumeTiming();
  }
  ReportStep(state, step, steadySum, stepSum);
  // Of the step, the part spent setting the level (opening its catalog).
  if (state.iterations() > 0) state.counters["set_level_ms"] = levelSum / static_cast<double>(state.iterations());
  // The catalog stars the step sorted into zones (the bands its field asked for first).
  state.counters["stars_indexed"] = static_cast<double>(indexed);
  chart.reset();
}
BENCHMARK(BM_ZoomStepColdShipped)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kZoomSweepSteps - 1, 1), {0, 1}})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// The same steps warm: the sweep has been made once in this run (every
// level shown before), then each round steps back to the level before
// untimed and times the step again, with the steady redraw of the level
// reached beside it.
void BM_ZoomStepWarmShipped(benchmark::State& state) {
  const int step = static_cast<int>(state.range(0));
  ForgetRun();
  ShippedChart chart;
  if (!chart.Open(state, kCatalogTycho2500k, 0, kCentres[state.range(1)])) return;
  DrawAgain();
  for (int s = 0; s < kZoomSweepSteps; ++s) StepTo(SweepTo(s));
  double steadySum = 0, stepSum = 0;
  for (auto _ : state) {
    state.PauseTiming();
    StepTo(SweepFrom(step));
    const auto start = std::chrono::steady_clock::now();
    state.ResumeTiming();
    StepTo(SweepTo(step));
    state.PauseTiming();
    stepSum += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    steadySum += SteadyRedrawMs();
    state.ResumeTiming();
  }
  ReportStep(state, step, steadySum, stepSum);
}
BENCHMARK(BM_ZoomStepWarmShipped)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kZoomSweepSteps - 1, 1), {0, 1}})
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

// What the kept zone indexes cost at most: a new run with the shipped
// catalogs opens each of the seven star catalogs of the zoom levels in turn
// and indexes every band of it (as a user panning over the whole sky at every
// level would), timed together. The counter index_mb is the memory of the
// seven whole indexes; sweep_index_mb that after one sweep of the zoom levels
// in and out over Orion's belt (the bands that field asked for).
void BM_StarZonesWholeCatalogs(benchmark::State& state) {
  double sweepBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ForgetRun();
    ShippedChart chart;
    if (!chart.Open(state, kCatalogTycho2500k, 0, kCentres[0])) {
      state.ResumeTiming();
      break;
    }
    DrawAgain();
    for (int s = 0; s < kZoomSweepSteps; ++s) StepTo(SweepTo(s));
    sweepBytes = static_cast<double>(KeptStarZoneBytes());
    ForgetStarZones();
    uint8_t halves[2][kRaMinuteZones] = {};
    std::fill(halves[0], halves[0] + kRaMinuteZones / 2, 1);
    std::fill(halves[1] + kRaMinuteZones / 2, halves[1] + kRaMinuteZones, 1);
    std::vector<uint32_t> numbers;
    const long long indexedBefore = starsIndexedByZone;
    state.ResumeTiming();
    int lastRow = -1;
    for (int zoom = 0; zoom < kZoomLevels; ++zoom) {
      if (!OpenStarCatalog(zoom) || openStarCatalogRow == lastRow) continue;
      lastRow = openStarCatalogRow;
      // Half the circle each time: every band is indexed by zone.
      for (const uint8_t* half : halves) StarNumbersInZones(0, 1 << 30, half, &numbers);
    }
    state.PauseTiming();
    state.counters["index_mb"] = static_cast<double>(KeptStarZoneBytes()) / 1e6;
    state.counters["stars_indexed"] = static_cast<double>(starsIndexedByZone - indexedBefore);
    state.ResumeTiming();
  }
  state.counters["sweep_index_mb"] = sweepBytes / 1e6;
  ForgetRun();
}
BENCHMARK(BM_StarZonesWholeCatalogs)->Iterations(3)->Unit(benchmark::kMillisecond);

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
