// Object resolution and selection-list sorting.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "state/globals.h"
#include "state/prefs.h"
#include "catalog/database.h"
#include "catalog/dbfile.h"
#include "catalog/object.h"
#include "catalog/records.h"
#include "catalog/selection.h"
#include "catalog/tables.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"

namespace {

// A deep-sky database of the small edition: IC in records 0..71, NGC after.
struct DeepSkyFolder {
  std::string home;
  DeepSkyFolder() {
    char tmpl[] = "/tmp/noct-bench-sel-XXXXXX";
    home = mkdtemp(tmpl);
    platform::SetProgramFolder(home);
    platform::MakeFolder(home + "/data");
    platform::SetBoxEcho(false);
    const uint32_t count = 1130;
    std::vector<uint8_t> file(kDbHeaderSize + size_t(count) * kObjectStoredSize, 0);
    DbHeaderToBytes({26, DbTypeCode("pl00"), count, uint32_t(kObjectStoredSize)}, file.data());
    for (uint32_t r = 0; r < count; ++r) {
      ObjectRecord o;
      o.catalog = r < 72 ? kCatIc : kCatNgc;
      o.number = r < 72 ? int32_t(1000 + r) : int32_t(105 + (r - 72) * 7);
      o.kind = 16;
      o.ra = 1.0f + r * 0.01f;
      o.dec = 10.0f;
      ObjectRecordToBytes(o, file.data() + kDbHeaderSize + r * kObjectStoredSize, kObjectStoredSize);
    }
    platform::WriteFileAtomic(home + "/data/obj.ppc", file.data(), file.size());
    DbOpen(&objectDatabasePtr, DbTypeCode("pl00"), kCreatorQRW1, kDbReadOnly, "data\\", "obj.ppc");
    ResetCatalogRangesForSmallDatabase(NumObjects());
  }
  ~DeepSkyFolder() {
    DbClose(&objectDatabasePtr);
    std::filesystem::remove_all(home);
    platform::SetProgramFolder("");
  }
};

// A full list of 500 objects spread over the sky.
void FillSelection500() {
  prefs.maxSelectedItems = 10;
  AllocSelection();
  selectionListCount = 0;
  for (int i = 0; i < 500; ++i) {
    ObjectRecord o;
    o.catalog = kCatNgc;
    o.number = (i * 7919) % 10000;
    o.kind = 16;
    o.ra = float((i * 37) % 240) / 10.0f;
    o.dec = float((i * 53) % 170) - 85.0f;
    o.magnitude = float((i * 13) % 150) / 10.0f;
    if (AddSelectionRecord(0, o.number, kCategoryOther, selectionPtr, &o)) ++selectionListCount;
  }
  selectionRecordCount = selectionListCount;
}

}  // namespace

// Target: < 5 us for a deep-sky object found by its number.
static void BM_ResolveDeepSkyByNumber(benchmark::State& state) {
  DeepSkyFolder folder;
  ObjectRecord o;
  char text[32];
  int32_t number = 105 + 500 * 7;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ResolveObject(kCatNgc, number, &o, text, nullptr, 0, nullptr));
  }
}
BENCHMARK(BM_ResolveDeepSkyByNumber)->Unit(benchmark::kMicrosecond);

// Target: < 200 us to sort a 500-entry selection (the list is shuffled back
// into the same start order before each sort, outside the timing).
template <SelectionCompare compare>
static void BM_SortSelection500(benchmark::State& state) {
  FillSelection500();
  std::vector<SelectionRecord> start(selectionPtr, selectionPtr + selectionRecordCount);
  SetLocationLatitude(50.0f);
  searchSunRise = 5.0;
  searchSunSet = 20.0;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(selectionPtr, start.data(), start.size() * sizeof start[0]);
    state.ResumeTiming();
    SortSelectionWith(compare);
  }
  FreeSelection();
}
BENCHMARK_TEMPLATE(BM_SortSelection500, CompareSelectionByMagnitude)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SortSelection500, CompareSelectionByNightTime)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SortSelection500, CompareSelectionByAltitude)->Unit(benchmark::kMicrosecond);
