// The observing assistants' speed targets on the shipped data, through the
// program's own start-up on a headless 240 x 320 screen at 96 dpi: showing
// M31 on the object information form (its resolution, fill and finder chart)
// under 15 ms, and a 12-row Rise/Set table of Jupiter, each row placed anew,
// under 5 ms; Saturn's page with its drawing below the fields for comparison.
//
// The data folder is the program folder named by NOCTIVANE_DATA (it holds
// data/), else the one the mkdata checks build under the build tree
// (tests/mkdata/real). Without either the benchmarks report an error.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/customctl.h"
#include "app/forms.h"
#include "app/prefs_store.h"
#include "app/startup.h"
#include "assist/ephemeris.h"
#include "assist/objinfo.h"
#include "assist/ui/ephemeris_form.h"
#include "assist/ui/objinfo_form.h"
#include "catalog/object.h"
#include "catalog/selection.h"
#include "catalog/tables.h"
#include "main/program.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"

namespace {

namespace fs = std::filesystem;

std::string DataHome() {
  const char* env = std::getenv("NOCTIVANE_DATA");
  std::string home = env != nullptr && env[0] != 0 ? env : std::string(NOCT_BINARY_DIR) + "/tests/mkdata/real";
  std::error_code ec;
  if (!fs::exists(home + "/data/noctivane_default_stars.ppc", ec)) return std::string();
  return home;
}

// A program folder of its own whose data/ is the shipped one, and the
// program started on it.
class RunningProgram {
 public:
  bool Start(benchmark::State& state) {
    const std::string data = DataHome();
    if (data.empty()) {
      state.SkipWithError(
          "no shipped data: set NOCTIVANE_DATA to a program folder holding data/, or run test_mkdata "
          "(MkdataReal) to build tests/mkdata/real");
      return false;
    }
    char tmpl[] = "/tmp/noct-bench-assist-XXXXXX";
    root_ = mkdtemp(tmpl) ? tmpl : "/tmp/noct-bench-assist";
    fs::create_directories(root_ + "/home/userlists");
    fs::create_directory_symlink(data + "/data", root_ + "/home/data");
    setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
    SetPrefsFilePath(root_ + "/prefs.bin");
    platform::SetProgramFolder(root_ + "/home");
    platform::SetBoxEcho(false);
    InstallModuleHooks();
    platform::HeadlessStart();
    if (!HeadlessProgramStart()) {
      state.SkipWithError("the program did not start");
      return false;
    }
    return true;
  }
  ~RunningProgram() {
    HeadlessProgramStop();
    platform::HeadlessStop();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

 private:
  std::string root_;
};

void BM_ShowM31(benchmark::State& state) {
  RunningProgram program;
  if (!program.Start(state)) return;
  ObjectRecord m31;
  m31.catalog = kCatMessier;
  m31.number = 31;
  SetInfoObject(&m31, kCategoryMessier);
  SwitchToForm(kObjectInfoFormId);
  platform::RunUntilIdle();
  if (GetActiveFormId() != kObjectInfoFormId || !objInfoValid) state.SkipWithError("M31 is not shown");
  for (auto _ : state) {
    BindFormAsDrawTarget(currentFormWnd);
    ObjInfoTitle();
    benchmark::DoNotOptimize(objInfoValid);
  }
}
BENCHMARK(BM_ShowM31)->Unit(benchmark::kMillisecond);

// Saturn's page on the same screen: the fill with the planet, its rings and
// moons drawn below the fields.
void BM_ShowSaturn(benchmark::State& state) {
  RunningProgram program;
  if (!program.Start(state)) return;
  ClearSelectedObject();
  currentSelection = -1;
  objInfoPage = objInfoPlanets;
  objInfoIndex = objInfoNumber = 7;
  SwitchToForm(kObjectInfoFormId);
  platform::RunUntilIdle();
  if (GetActiveFormId() != kObjectInfoFormId || !objInfoValid) state.SkipWithError("Saturn is not shown");
  for (auto _ : state) {
    BindFormAsDrawTarget(currentFormWnd);
    ObjInfoTitle();
    benchmark::DoNotOptimize(objInfoValid);
  }
}
BENCHMARK(BM_ShowSaturn)->Unit(benchmark::kMillisecond);

void BM_JupiterRiseSetTable(benchmark::State& state) {
  RunningProgram program;
  if (!program.Start(state)) return;
  ClearSelectedObject();
  OpenEphemeris(5, kCatPlanet, 2024, 3, 5, 21, 30);
  platform::RunUntilIdle();
  if (GetActiveFormId() != kEphemerisAssistantFormId || ephemerisRowsDrawn != 12)
    state.SkipWithError("the table of Jupiter is not shown with 12 rows");
  for (auto _ : state) {
    BindFormAsDrawTarget(currentFormWnd);
    EphemerisDraw();
    benchmark::DoNotOptimize(ephemerisRowsDrawn);
  }
}
BENCHMARK(BM_JupiterRiseSetTable)->Unit(benchmark::kMillisecond);

}  // namespace
