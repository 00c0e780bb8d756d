// The orbit assistant's speed targets: the Brightest list over the shipped
// comet and asteroid database (3,768 records) under 40 ms, and one frame of a
// 3D-view drag (the diagram turned and drawn, copied to the screen) under
// 3 ms on a headless 240 x 320 screen.
//
// The database is data/noctivane_comet.ppc of the program folder named by
// NOCTIVANE_DATA, else of the one the mkdata checks build under the build tree
// (tests/mkdata/real). Without it the list benchmark reports an error.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "drawing/draw.h"
#include "assist/orbitcalc.h"
#include "assist/ui/orbit_form.h"
#include "astro/calendar.h"
#include "catalog/dbfile.h"
#include "catalog/records.h"
#include "platform/fs/fs.h"
#include "platform/gfx/image.h"
#include "tests/support/chart_target.h"

namespace {

std::vector<CometRecord> ShippedComets() {
  const char* env = std::getenv("NOCTIVANE_DATA");
  const std::string home = env != nullptr && env[0] != 0 ? env : std::string(NOCT_BINARY_DIR) + "/tests/mkdata/real";
  std::vector<uint8_t> bytes;
  std::vector<CometRecord> records;
  if (!platform::ReadWholeFile(home + "/data/noctivane_comet.ppc", &bytes) || bytes.size() < kDbHeaderSize)
    return records;
  const DbFileHeader h = DbHeaderFromBytes(bytes.data());
  if (h.recordSize != kCometRecordSize || kDbHeaderSize + size_t(h.recordCount) * h.recordSize > bytes.size())
    return records;
  records.resize(h.recordCount);
  for (uint32_t i = 0; i < h.recordCount; ++i)
    CometRecordFromBytes(bytes.data() + kDbHeaderSize + size_t(i) * kCometRecordSize, &records[i]);
  return records;
}

void BM_BrightestListShippedDatabase(benchmark::State& state) {
  const std::vector<CometRecord> records = ShippedComets();
  if (records.empty()) {
    state.SkipWithError("no shipped comet database: set NOCTIVANE_DATA or run test_mkdata (MkdataReal)");
    return;
  }
  size_t listed = 0;
  for (auto _ : state) {
    const std::vector<CometMagEntry> list = BuildBrightestList(records, OrbitDate{2025, 1, 15, 22, 0});
    listed = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["records"] = static_cast<double>(records.size());
  state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_BrightestListShippedDatabase)->Unit(benchmark::kMillisecond);

void BM_Orbit3DDragFrame(benchmark::State& state) {
  DrawWindow* screen = charttarget::Open({2025, 1, 15, 22, 0, 0}, charttarget::BuildResourceDir());
  int width = 0, height = 0;
  GetDisplayExtent(&width, &height);
  DrawWindow* offscreen = CreateDibWindow(width, height, 16, nullptr);
  CometRecord encke;
  encke.kind = kKindComet;
  std::strcpy(encke.name, "2P/Encke");
  encke.perihelionYear = 2023, encke.perihelionMonth = 10, encke.perihelionDay = 22.5f;
  encke.q = 0.339f, encke.e = 0.847f, encke.peri = 187.0f, encke.node = 334.0f, encke.incl = 11.4f;
  float planets[11][3] = {};
  for (int i = 2; i <= 10; ++i) planets[i][0] = 0.4f * static_cast<float>(i);
  Orbit3DObject objects[kOrbit3DCount];
  BuildOrbit3DScene(&encke, DateTimeToJD(2025, 1, 15, 22, 0, 0, 0), planets, 5, objects);
  const Rectangle rect{0, 46, width, height - 68};
  int angle = 0;
  for (auto _ : state) {
    angle = (angle + 2) % 360;
    DrawOrbitDiagram(offscreen, &rect, objects, kOrbit3DCount, angle, 0, (angle * 3) % 360, 5);
  }
  DeleteDrawWindow(offscreen);
  charttarget::Close(screen);
}
BENCHMARK(BM_Orbit3DDragFrame)->Unit(benchmark::kMillisecond);

}  // namespace
