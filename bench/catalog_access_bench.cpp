// Star catalog access on the largest catalog.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "state/prefs.h"
#include "catalog/database.h"
#include "catalog/dbfile.h"
#include "catalog/opendb.h"
#include "catalog/stars.h"
#include "platform/fs/fs.h"

namespace {

// Writes a 2.5-million-star catalog (31250 records of 80 stars, sorted by
// declination) into a temporary program folder and opens it.
struct LargeCatalog {
  std::string home;
  LargeCatalog() {
    char tmpl[] = "/tmp/noct-bench-stars-XXXXXX";
    home = mkdtemp(tmpl);
    platform::SetProgramFolder(home);
    platform::MakeFolder(home + "/data");
    const uint32_t records = 31250, perRecord = 80, size = perRecord * kPackedStarSize;
    const uint32_t stars = records * perRecord;
    std::vector<uint8_t> file(16 + size_t(records) * size, 0);
    DbHeaderToBytes({0, DbTypeCode("pl02"), records, size}, file.data());
    for (uint32_t n = 0; n < stars; ++n) {
      double dec = -90.0 + 180.0 * n / stars;
      long arcsec = std::lround(std::fabs(dec) * 3600.0);
      int sign = dec < 0 ? -1 : 1;
      PackedStar s;
      s.id = n + 1;
      s.raHours = int8_t(n % 24);
      s.decDegrees = int8_t(sign * (arcsec / 3600));
      s.decMinutes = int8_t(sign * (arcsec / 60 % 60));
      s.decSeconds = int8_t(sign * (arcsec % 60));
      s.magnitude = 160;
      PackedStarToBytes(s, file.data() + 16 + size_t(n) * kPackedStarSize);
    }
    platform::WriteFileAtomic(home + "/data/" + starCatalogFiles[6], file.data(), file.size());
    prefs.starCatalog = 6;
    OpenStarCatalog(10);
  }
  ~LargeCatalog() {
    CloseAllDatabases();
    std::filesystem::remove_all(home);
    platform::SetProgramFolder("");
  }
};

}  // namespace

// Target: one declination search on the 2.5-million-star file in < 20 us warm.
static void BM_FindStarRecordByDec(benchmark::State& state) {
  LargeCatalog catalog;
  if (NumStars() != 2500000) {
    state.SkipWithError("catalog not open");
    return;
  }
  const float decs[] = {-89.5f, -45.25f, -12.0f, 0.1f, 23.44f, 51.5f, 66.6f, 88.9f};
  for (float d : decs) FindStarRecordByDec(d);  // warm the page cache
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindStarRecordByDec(decs[i]));
    i = (i + 1) % (sizeof decs / sizeof decs[0]);
  }
}
BENCHMARK(BM_FindStarRecordByDec)->Unit(benchmark::kMicrosecond);

// For comparison: the same search right after the catalog was (re)opened, when
// every probe reads its record from the file.
static void BM_FindStarRecordByDecCold(benchmark::State& state) {
  LargeCatalog catalog;
  if (NumStars() != 2500000) {
    state.SkipWithError("catalog not open");
    return;
  }
  float dec = -80.0f;
  for (auto _ : state) {
    ForgetStarCatalogKeys();
    benchmark::DoNotOptimize(FindStarRecordByDec(dec));
    dec = dec > 80.0f ? -80.0f : dec + 7.3f;
  }
}
BENCHMARK(BM_FindStarRecordByDecCold)->Unit(benchmark::kMicrosecond);
