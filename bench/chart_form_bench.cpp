// The chart form's speed targets, on a headless 240 x 320 screen with a drawn
// Sky Map: a tap's hit test under 50 us, and one frame of a drag (the pen
// move and the shifted redraw of the chart picture) under 8 ms.
//
// The chart carries a realistic load: 300 selection entries spread over the
// sky, 1646 bright stars with 700 constellation lines between them, and full
// hit buffers (1999 catalog-star marks, 899 object marks). A small star
// catalog is open so that a tap on a catalog star reads a real star.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "state/moment.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/startup.h"
#include "astro/fixtrig.h"
#include "catalog/database.h"
#include "catalog/dbfile.h"
#include "catalog/objects.h"
#include "catalog/opendb.h"
#include "catalog/selection.h"
#include "catalog/stars.h"
#include "chart/catalogplot.h"
#include "chart/chartform.h"
#include "chart/draworder.h"
#include "chart/projection.h"
#include "chart/taps.h"
#include "chart/view.h"
#include "platform/fs/fs.h"
#include "platform/gfx/image.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "tests/support/chart_target.h"

namespace {

constexpr int kEntries = 300;
constexpr int kLines = 700;
int32_t benchLines[kLines][3];

// A small deterministic generator, so every run measures the same sky.
struct Lcg {
  uint32_t state = 12345;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  double Unit() { return Next() / 16777216.0; }
};

// A drawn Sky Map at `level` with the load described above.
class LoadedChart {
 public:
  explicit LoadedChart(int level) {
    char tmpl[] = "/tmp/noct-bench-chartform-XXXXXX";
    home_ = mkdtemp(tmpl);
    platform::SetProgramFolder(home_);
    platform::MakeFolder(home_ + "/data");
    target_ = charttarget::Open({2024, 3, 20, 22, 30, 0}, charttarget::BuildResourceDir());
    SetLocationLatitude(50.0f);
    currentLocation.longitude = 10.0f;
    currentLocation.gmtOffset = 0;
    prefs.chartType = chartSkyMap;
    prefs.chartObjNames = 1;
    prefs.chartConstLines = 1;
    prefs.chartMoreStars = 1;
    prefs.chartStarsMode = 0;
    prefs.chartRedrawMode = 1;
    prefs.starCatalog = 0;
    prefs.maxSelectedItems = 6;  // 300 entries
    FreeSelection();  // again at the new capacity
    AllocSelection();
    chartOffscreen = CreateDibWindow(chartWidth, chartHeight, 16, nullptr);
    FillBrightStars();
    FillSelection();
    SetProgramMoment(2024, 3, 20, 22, 30, 0);
    UpdateChartClock(1);
    skyChartZoom = level;
    chartZoom = level;
    chartTimeValid = chartListProjected = 0;
    DrawSkyChart();
    // A quiet spot, free of entries and bright stars, that the marks leave
    // alone too: the empty-sky tap and the lone catalog star go there.
    quietFound_ = FindEmptyPoint(ChartHitRadius(level) + 2, &quietX_, &quietY_);
    FillHitBuffers(ChartHitRadius(level) + 2);
    WriteStarCatalog();
  }
  ~LoadedChart() {
    CloseAllDatabases();
    constellationLinesPtr = nullptr;
    constellationRowCount = 0;
    DeleteDrawWindow(chartOffscreen);
    chartOffscreen = nullptr;
    charttarget::Close(target_);
    platform::SetProgramFolder("");
    std::filesystem::remove_all(home_);
    defaultStarsLoaded = 0;
  }

  // The quiet spot; false when the sky left none.
  bool QuietPoint(int* x, int* y) const {
    *x = quietX_;
    *y = quietY_;
    return quietFound_;
  }

 private:
  std::string home_;
  DrawWindow* target_ = nullptr;
  Lcg rng_;
  bool quietFound_ = false;
  int quietX_ = 0, quietY_ = 0;

  // A point of the chart area where nothing lies within the radius (every
  // finder misses), searched from the lower left.
  bool FindEmptyPoint(int radius, int* outX, int* outY) {
    const int top = chartRect.y + radius;
    for (int y = chartHeight - 40; y > top; y -= 3)
      for (int x = 20; x < chartWidth - 20; x += 3) {
        if (Occupied(x, y, radius)) continue;
        *outX = x;
        *outY = y;
        return true;
      }
    return false;
  }

  bool Occupied(int x, int y, int r) {
    for (int i = 0; i < selectionRecordCount; ++i) {
      const SelectionRecord& e = selectionPtr[i];
      if (!e.offChart && std::abs(e.screenX - x) <= r && std::abs(e.screenY - y) <= r) return true;
    }
    for (const BrightStar& s : brightStarList)
      if (s.hidden == 0 && std::abs(s.screenX - x) <= r && std::abs(s.screenY - y) <= r) return true;
    return FindObjectMarkAt(x, y, r) >= 0 || FindStarMarkAt(x, y, r) >= 0;
  }

  // 1646 stars uniform on the sphere, magnitudes -1 .. 6.5, and lines
  // between neighbours in the list.
  void FillBrightStars() {
    for (int i = 0; i < kBrightStarListSize; ++i) {
      BrightStar& s = brightStarList[i];
      s = BrightStar{};
      if (i >= kDefaultStarCount) {
        s.hidden = -1;
        continue;
      }
      s.hr = static_cast<int16_t>(i + 1);
      s.ra = static_cast<FixAngle>(rng_.Unit() * 24.0 * hourToFix);
      s.dec = static_cast<FixAngle>(std::asin(2.0 * rng_.Unit() - 1.0) * 180.0 / M_PI * degToFix);
      s.magnitude = static_cast<int16_t>((-1.0 + 7.5 * rng_.Unit()) * 16.0);
      s.colour = static_cast<int16_t>(rng_.Next() % 8);
    }
    defaultStarsLoaded = 1;
    for (int i = 0; i < kLines; ++i) {
      benchLines[i][0] = 0;
      benchLines[i][1] = 2 * i;
      benchLines[i][2] = 2 * i + 1;
    }
    constellationLinesPtr = benchLines;
    constellationRowCount = kLines;
  }

  void FillSelection() {
    for (int i = 0; i < kEntries; ++i) {
      SelectionRecord& e = selectionPtr[i];
      e = SelectionRecord{};
      std::snprintf(e.label, sizeof e.label, "NGC %d", 100 + i);
      e.number = 100 + i;
      e.catalog = 42;
      e.kind = static_cast<int16_t>(1 + i % 12);
      e.category = static_cast<int16_t>(i % 5 == 0 ? 2 : 3);
      e.ra = static_cast<float>(rng_.Unit() * 24.0);
      e.dec = static_cast<float>(std::asin(2.0 * rng_.Unit() - 1.0) * 180.0 / M_PI);
      e.magnitude = static_cast<int16_t>(40 + rng_.Next() % 80);
      selectionListIndexPtr[i] = i;
      selectionListPtr[i] = &e;
    }
    selectionRecordCount = selectionListCount = kEntries;
    selectionCategory = 0;
    currentSelection = -1;
  }

  // A random point of the chart area outside the quiet spot.
  void MarkPoint(int quiet, int* x, int* y) {
    const int top = chartRect.y, w = chartWidth, h = chartHeight - top;
    do {
      *x = static_cast<int>(rng_.Next() % w);
      *y = top + static_cast<int>(rng_.Next() % h);
    } while (quietFound_ && std::abs(*x - quietX_) <= quiet && std::abs(*y - quietY_) <= quiet);
  }

  void FillHitBuffers(int quiet) {
    int x = 0, y = 0;
    for (int i = 0; i < kStarMarkSlots - 1; ++i) {
      MarkPoint(quiet, &x, &y);
      WriteStarMark(i, static_cast<uint32_t>(i), x, y);
    }
    WriteStarMark(kStarMarkSlots - 1, 20000000, 0, 0);
    for (int i = 0; i < kObjectMarkSlots - 1; ++i) {
      ObjectMarkView m{};
      m.record = static_cast<int16_t>(i);
      m.kind = static_cast<uint16_t>(1 + i % 12);
      MarkPoint(quiet, &x, &y);
      m.x = static_cast<int16_t>(x);
      m.y = static_cast<int16_t>(y);
      WriteObjectMark(i, m);
    }
    ObjectMarkView end{};
    end.record = 30000;
    WriteObjectMark(kObjectMarkSlots - 1, end);
  }

  // 2000 stars (25 records of 80), enough for every star mark's index.
  void WriteStarCatalog() {
    const uint32_t records = 25, perRecord = 80, size = perRecord * kPackedStarSize;
    std::vector<uint8_t> file(16 + size_t(records) * size, 0);
    DbHeaderToBytes({0, DbTypeCode("pl02"), records, size}, file.data());
    for (uint32_t n = 0; n < records * perRecord; ++n) {
      PackedStar s;
      s.id = 10000 + n;
      s.raHours = static_cast<int8_t>(n % 24);
      s.decDegrees = static_cast<int8_t>(static_cast<int>(n % 170) - 85);
      s.magnitude = 150;
      PackedStarToBytes(s, file.data() + 16 + size_t(n) * kPackedStarSize);
    }
    platform::WriteFileAtomic(home_ + "/data/" + starCatalogFiles[1], file.data(), file.size());
    prefs.starCatalog = 1;
    OpenStarCatalog(chartZoom);
  }
};

// What the tap lands on.
enum TapCase { tapEmptySky = 0, tapLastEntry = 1, tapCatalogStar = 2 };

void BM_ChartTapHitTest(benchmark::State& state) {
  const int level = 6;  // catalog stars take part above level 4
  LoadedChart chart(level);
  const int r = ChartHitRadius(level);
  int x = 0, y = 0;
  switch (static_cast<int>(state.range(0))) {
    case tapEmptySky:
      if (!chart.QuietPoint(&x, &y)) state.SkipWithError("no empty point on the chart");
      break;
    case tapLastEntry: {
      // The last entry on the chart that no earlier entry covers: the
      // selection pass walks the list up to it.
      int found = -1;
      for (int i = selectionRecordCount - 1; i >= 0 && found < 0; --i) {
        const SelectionRecord& e = selectionPtr[i];
        if (e.offChart) continue;
        bool covered = false;
        for (int j = 0; j < i && !covered; ++j) {
          const SelectionRecord& o = selectionPtr[j];
          covered = !o.offChart && std::abs(o.screenX - e.screenX) < r && std::abs(o.screenY - e.screenY) < r;
        }
        if (!covered) found = i;
      }
      if (found < 0) {
        state.SkipWithError("no entry on the chart");
        break;
      }
      x = selectionPtr[found].screenX;
      y = selectionPtr[found].screenY;
      state.counters["entry"] = found;
      break;
    }
    default:
      // A star mark near the end of the tested marks, at an empty point.
      if (!chart.QuietPoint(&x, &y)) {
        state.SkipWithError("no empty point on the chart");
        break;
      }
      WriteStarMark(kMaxTestedStarMarks - 2, 1234, x, y);
      break;
  }
  state.counters["entries"] = selectionRecordCount;
  for (auto _ : state) {
    ChartHitTest(x, y, r);
    benchmark::DoNotOptimize(chartObject);
  }
  if (state.range(0) == tapEmptySky && chartObject.kind != 0) state.SkipWithError("the empty point hit something");
  if (state.range(0) == tapCatalogStar && chartObject.number != 11234) state.SkipWithError("catalog star not hit");
}
BENCHMARK(BM_ChartTapHitTest)->Arg(tapEmptySky)->Arg(tapLastEntry)->Arg(tapCatalogStar)->Unit(benchmark::kMicrosecond);

// One frame of a drag on the Sky Map, as the form's pen-move handler runs it:
// ChartDrag takes the pen motion, the shifted redraw moves the picture.
void BM_ChartDragFrame(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  LoadedChart chart(level);
  const int x0 = chartWidth / 2, y0 = chartHeight / 2;
  chartDragging = 0;
  ChartPenDown(x0, y0);
  ChartDrag(x0 + 10, y0 + 10);  // past the threshold: the drag has begun
  int step = 0;
  for (auto _ : state) {
    const int d = (step++ % 8) * 3;
    ChartDrag(x0 + 10 + d, y0 + 10 + d / 2);
    benchmark::DoNotOptimize(ChartShiftedRedraw());
  }
  chartDragging = 0;
  chartTapStarted = 0;
}
BENCHMARK(BM_ChartDragFrame)->Arg(0)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace
