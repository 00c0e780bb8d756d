// The object search and the observing list's time view with the shipped
// data: a search with a visibility criterion ("Easy") over the whole object
// database (about 18 000 records, every one judged) under 100 ms, and a
// redraw of the time view (its 19 visible rows) under 5 ms, on a headless
// 240 x 320 screen.
//
// The data folder is the program folder named by NOCTIVANE_DATA (it holds
// data/), else the one the mkdata checks build under the build tree
// (tests/mkdata/real). Without either the benchmarks report an error.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/prefs.h"
#include "drawing/draw.h"
#include "catalog/criteria.h"
#include "catalog/database.h"
#include "catalog/opendb.h"
#include "catalog/search.h"
#include "catalog/selection.h"
#include "catalog/stars.h"
#include "catalog/ui/tripper_form.h"
#include "platform/fs/fs.h"
#include "platform/gfx/image.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "tests/support/chart_target.h"

namespace {

std::string DataHome() {
  const char* env = std::getenv("NOCTIVANE_DATA");
  std::string home = env != nullptr && env[0] != 0 ? env : std::string(NOCT_BINARY_DIR) + "/tests/mkdata/real";
  std::error_code ec;
  if (!std::filesystem::exists(home + "/data/noctivane_default_stars.ppc", ec)) return std::string();
  return home;
}

// The shipped databases open on a headless screen, at Lyon on 2024 March 5,
// 21:30, the criteria at that moment and nothing else.
class ShippedSearch {
 public:
  bool Open(benchmark::State& state) {
    const std::string home = DataHome();
    if (home.empty()) {
      state.SkipWithError(
          "no shipped data: set NOCTIVANE_DATA to a program folder holding data/, or run test_mkdata "
          "(MkdataReal) to build tests/mkdata/real");
      return false;
    }
    SetDefaultPrefs();
    platform::SetProgramFolder(home);
    target_ = charttarget::Open({2024, 3, 5, 21, 30, 0}, charttarget::BuildResourceDir());
    SetLocationLatitude(45.75f);
    currentLocation.longitude = -4.85f;
    currentLocation.gmtOffset = 60;
    if (OpenDatabases() != 0 || LoadDefaultStars(0) != 1 || NumObjects() < 10000) {
      state.SkipWithError(("the databases in " + home + "/data did not open").c_str());
      return false;
    }
    prefs.maxSelectedItems = 10;  // 500 entries
    SetProgramMoment(2024, 3, 5, 21, 30, 0);
    selectionCriteria = SelectionCriteria{};
    InitSelectionContext(0, 0, 0);
    selectionCriteria.elevation = 0;
    ComputeCriteriaSinLimit();
    return true;
  }
  ~ShippedSearch() {
    CloseAllDatabases();
    if (target_ != nullptr) charttarget::Close(target_);
    platform::SetProgramFolder("");
  }

 private:
  DrawWindow* target_ = nullptr;
};

// "Easy" over every catalog: the fixed lists, then every database record.
void BM_SearchEasyObjectsOverTheShippedDatabase(benchmark::State& state) {
  ShippedSearch search;
  if (!search.Open(state)) return;
  selectionCriteria.visibility = 2;
  for (auto _ : state) {
    selectionListCount = 0;
    selectionRecordCount = 0;
    SearchObjects();
  }
  state.counters["records"] = NumObjects();
  state.counters["listed"] = selectionRecordCount;
  if (selectionRecordCount >= GetMaxSelectedItems()) state.SkipWithError("the list filled up: not every record was judged");
}
BENCHMARK(BM_SearchEasyObjectsOverTheShippedDatabase)->Unit(benchmark::kMillisecond);

// The time view's visible rows drawn again, as after a scroll: the list of
// the evening's bright objects, 19 rows of 240 x 16 pixels.
void BM_TimeViewRedraw(benchmark::State& state) {
  ShippedSearch search;
  if (!search.Open(state)) return;
  selectionCriteria.magnitude = 4;  // < 6
  selectionListCount = 0;
  SearchObjects();
  SetListMoment(CivilTime{2024, 3, 5, 0, 0, 0});  // the time view's day
  constexpr int kRows = 19, kRowHeight = 16;
  if (selectionListCount < kRows) {
    state.SkipWithError("fewer entries than the view's rows");
    return;
  }
  for (auto _ : state)
    for (int row = 0; row < kRows; ++row) {
      const Rectangle bounds{0, 40 + row * kRowHeight, 240, kRowHeight};
      DrawTripperTimeRow(static_cast<int16_t>(row), &bounds, 0);
    }
  state.counters["rows"] = kRows;
}
BENCHMARK(BM_TimeViewRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
