// The Moon's speed targets: the 960-pixel lit picture under 15 ms and the
// terminator search over all features under 5 ms, on the Moon database and
// the Moon map tiles of the build (the data folder of the mkdata checks, or
// the program folder named by NOCTIVANE_DATA).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "state/prefs.h"
#include "astro/calendar.h"
#include "catalog/database.h"
#include "catalog/opendb.h"
#include "platform/fs/fs.h"
#include "platform/gfx/image.h"
#include "solarsys/moon_features.h"
#include "solarsys/ui/moon_image.h"
#include "tests/support/chart_target.h"

namespace {

std::string DataHome() {
  const char* env = std::getenv("NOCTIVANE_DATA");
  std::string home = env != nullptr && env[0] != 0 ? env : std::string(NOCT_BINARY_DIR) + "/tests/mkdata/real";
  std::error_code ec;
  if (!std::filesystem::exists(home + "/data/noctivane_moon.ppc", ec)) return std::string();
  return home;
}

class MoonData {
 public:
  bool Open(benchmark::State& state) {
    const std::string home = DataHome();
    if (home.empty()) {
      state.SkipWithError("no Moon database: set NOCTIVANE_DATA or run test_mkdata to build tests/mkdata/real");
      return false;
    }
    SetDefaultPrefs();
    platform::SetProgramFolder(home);
    target_ = charttarget::Open({2014, 1, 8, 21, 0, 0}, charttarget::BuildResourceDir());
    if (OpenDatabases() != 0 || NumMoonFeatures() == 0) {
      state.SkipWithError("the Moon database did not open");
      return false;
    }
    return true;
  }
  ~MoonData() {
    FreeMoonImage();
    CloseAllDatabases();
    if (target_ != nullptr) charttarget::Close(target_);
    platform::SetProgramFolder("");
  }

 private:
  DrawWindow* target_ = nullptr;
};

void BM_LitMoonMap(benchmark::State& state) {
  MoonData data;
  if (!data.Open(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(DrawMoonImage(2, 2014, 1, 8, 21, 0, 0, 0));
  if (moonImageWindow == nullptr) state.SkipWithError("no picture");
}
BENCHMARK(BM_LitMoonMap)->Unit(benchmark::kMillisecond);

void BM_TerminatorSearch(benchmark::State& state) {
  MoonData data;
  if (!data.Open(state)) return;
  const double jd = DateTimeToJD(2014, 1, 8, 21, 0, 0, 60);
  int indices[kTerminatorListSize];
  int count = 0;
  for (auto _ : state) benchmark::DoNotOptimize(count = FindTerminatorFeatures(jd, indices, kTerminatorListSize, 0, 5));
  state.counters["features"] = count;
}
BENCHMARK(BM_TerminatorSearch)->Unit(benchmark::kMillisecond);

}  // namespace
