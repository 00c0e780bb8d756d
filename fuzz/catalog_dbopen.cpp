// A damaged database file: opened read-only and as a writable copy, every
// record read, one appended and one removed; then read as the chart reads
// its catalogs, with their range checks: deep-sky objects, a star catalog
// and an object index, each searched by declination.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "catalog/damage.h"
#include "catalog/database.h"
#include "catalog/dbfile.h"
#include "catalog/objects.h"
#include "catalog/opendb.h"
#include "catalog/stars.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string home;
  if (home.empty()) {
    // Every round writes the file through a synced rename.
    home = FuzzScratchFolder("db");
    platform::SetProgramFolder(home);
    platform::MakeFolder(home + "/data");
    platform::SetBoxEcho(false);
  }
  platform::WriteFileAtomic(home + "/data/f.ppc", data, size);
  std::remove((home + "/usercatalogs/data/f.ppc").c_str());
  for (int mode = 0; mode < 2; ++mode) {
    DbSlotPair pair;
    if (!DbOpen(&pair, DbTypeCode("pl13"), kCreatorQRW1, mode, "data\\", "f.ppc")) continue;
    uint8_t rec[300];
    uint32_t n = DbNumRecords(&pair, 1);
    for (uint32_t i = 0; i < n && i < 4096; ++i) DbReadRecord(&pair, static_cast<uint16_t>(i), rec, sizeof rec);
    if (mode == 1) {
      DbWriteRecord(&pair, kDbAppend, rec, 8);
      DbDeleteRecord(&pair, 0, 1);
    }
    if (mode == 0) CheckObjectDatabase(&pair);
    DbClose(&pair);
  }
  if (DbOpen(&starCatalogDatabasePtr, DbTypeCode("pl02"), kCreatorQRW1, 0, "data\\", "f.ppc")) {
    const uint32_t size = starCatalogDatabasePtr.fileSlot->recordSize;
    starsPerRecord = size == 42 * kPackedStarSize ? 42 : (size == 80 * kPackedStarSize ? 80 : 0);
    PackedStar stars[kMaxStarsPerRecord];
    int r = 0;
    while (r < 4096 && ReadStarRecord(r, stars) >= 0) ++r;
    FindStarRecordByDec(12.5f);
    DbClose(&starCatalogDatabasePtr);
    starsPerRecord = 0;
    ForgetStarCatalogKeys();
  }
  if (DbOpen(&objectIndexDatabasePtr, DbTypeCode("pl90"), kCreatorQRW1, 0, "data\\", "f.ppc")) {
    ObjectIndexRecord index;
    int r = 0;
    while (r < 4096 && ReadObjectIndexRecord(r, &index)) ++r;
    FindObjectIndexByDec(1000000);
    DbClose(&objectIndexDatabasePtr);
  }
  // Every round is another file: each may be said again.
  ForgetDamagedFiles();
  platform::ClearRecordedBoxes();
  return 0;
}
