// A damaged database file: opened read-only and as a writable copy, every
// record read, one appended and one removed.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "catalog/database.h"
#include "catalog/dbfile.h"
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
    DbClose(&pair);
  }
  platform::ClearRecordedBoxes();
  return 0;
}
