// The globe's speed targets with a 1024 x 512 Mars texture (the largest map
// the data holds): one globe of radius 155 drawn from the loaded map under
// 8 ms, and loading the JPEG with its sine and cosine tables under 40 ms.
//
// The texture is the shipped Mars map (of the data folder NOCTIVANE_DATA when
// set, else the one the mkdata checks build under the build tree,
// tests/mkdata/real) brought to 1024 x 512 in a folder of the benchmark's own.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/fs/fs.h"
#include "tools/mkdata/mkdata.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/image.h"
#include "platform/hooks.h"
#include "solarsys/sphere.h"
#include "solarsys/ui/marsview.h"
#include "tests/support/chart_target.h"

namespace {

bool UseDataHome(benchmark::State& state) {
  const char* env = std::getenv("NOCTIVANE_DATA");
  std::string home = env != nullptr && env[0] != 0 ? env : std::string(NOCT_BINARY_DIR) + "/tests/mkdata/real";
  std::error_code ec;
  static std::string folder;
  if (folder.empty()) {
    mkdata::Image shipped;
    std::string error;
    if (!std::filesystem::exists(home + "/maps/mars_map.jpg", ec) ||
        !mkdata::ReadImage(home + "/maps/mars_map.jpg", &shipped, &error)) {
      state.SkipWithError("no maps/mars_map.jpg: run the mkdata checks or set NOCTIVANE_DATA");
      return false;
    }
    const std::string made = (std::filesystem::temp_directory_path() / "noct-solarsys-bench").string();
    std::filesystem::create_directories(made + "/maps", ec);
    if (!mkdata::WriteJpeg(made + "/maps/mars_map.jpg", mkdata::ResizeImage(shipped, 1024, 512), 85, &error)) {
      state.SkipWithError(error.c_str());
      return false;
    }
    folder = made;
  }
  platform::SetProgramFolder(folder);
  platform::SetBoxEcho(false);
  return true;
}

void BM_DrawMarsGlobe(benchmark::State& state) {
  if (!UseDataHome(state)) return;
  platform::Surface* screen = platform::CreateSurface(480, 640, true);
  platform::Dc* dc = platform::CreateDc(screen);
  FreeSphereMap();
  if (LoadSphereMap(kMapMars) != 1) state.SkipWithError("the Mars map does not load");
  float meridian = 0;
  for (auto _ : state) {
    DrawSphereMap(dc, kMapMars, 240, 320, meridian, 20.0f, 15.0f, 155.0f, 1.0f);
    meridian += 7.0f;
  }
  platform::DeleteDc(dc);
  platform::DestroySurface(screen);
  FreeSphereMap();
}
BENCHMARK(BM_DrawMarsGlobe)->Unit(benchmark::kMillisecond);

void BM_LoadMarsMap(benchmark::State& state) {
  if (!UseDataHome(state)) return;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LoadSphereMap(kMapMars));
  }
  FreeSphereMap();
}
BENCHMARK(BM_LoadMarsMap)->Unit(benchmark::kMillisecond);

void BM_MarsViewPage(benchmark::State& state) {
  if (!UseDataHome(state)) return;
  const std::string folder = platform::ProgramFolder();
  DrawWindow* target = charttarget::Open(platform::UtcDateTime{2024, 3, 5, 21, 30, 0}, charttarget::BuildResourceDir());
  platform::SetProgramFolder(folder);
  FreeSphereMap();
  const platform::ColorRef colours[2] = {platform::MakeColorRef(205, 205, 40), platform::MakeColorRef(0, 40, 220)};
  int hour = 0;
  for (auto _ : state) {
    MarsViewPage(0, 24, 240, 274, 2024, 3, 5, hour, 0, colours, 0);
    hour = (hour + 1) % 24;
  }
  FreeRotatedSprite();
  FreeSphereMap();
  charttarget::Close(target);
}
BENCHMARK(BM_MarsViewPage)->Unit(benchmark::kMillisecond);

}  // namespace
