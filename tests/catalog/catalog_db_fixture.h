// Small databases for the catalog tests, written record by record through the
// record serialisers, and a test base with its own program folder.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "state/prefs.h"
#include "catalog/damage.h"
#include "catalog/dbfile.h"
#include "catalog/opendb.h"
#include "catalog/stars.h"
#include "catalog/tables.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"
#include "temp_folder.h"

// A database file: header, then count records of `size` bytes filled by fill(i, bytes).
inline std::vector<uint8_t> DbImage(uint32_t version, uint32_t type, uint32_t size, uint32_t count,
                                    const std::function<void(uint32_t, uint8_t*)>& fill) {
  std::vector<uint8_t> b(16 + size_t(count) * size, 0);
  DbHeaderToBytes({version, type, count, size}, b.data());
  if (fill)
    for (uint32_t i = 0; i < count; ++i) fill(i, b.data() + 16 + size_t(i) * size);
  return b;
}

// A packed star at (raHours, decDeg), rounded to whole seconds and arcseconds.
inline PackedStar MakeStar(uint32_t id, double raHours, double decDeg, uint8_t mag16 = 80, int8_t colour = 5) {
  PackedStar s;
  s.id = id;
  long ra = std::lround(raHours * 3600.0);
  s.raHours = int8_t(ra / 3600);
  s.raMinutes = int8_t(ra / 60 % 60);
  s.raSeconds = int8_t(ra % 60);
  long dec = std::lround(std::fabs(decDeg) * 3600.0);
  int sign = decDeg < 0 ? -1 : 1;
  s.decDegrees = int8_t(sign * (dec / 3600));
  s.decMinutes = int8_t(sign * (dec / 60 % 60));
  s.decSeconds = int8_t(sign * (dec % 60));
  s.magnitude = mag16;
  s.colour = colour;
  return s;
}

// A star catalog: stars in file order, perRecord (42 or 80) to a record.
inline std::vector<uint8_t> StarCatalogImage(const std::vector<PackedStar>& stars, int perRecord) {
  uint32_t records = uint32_t((stars.size() + perRecord - 1) / perRecord);
  return DbImage(0, DbTypeCode("pl02"), uint32_t(perRecord * kPackedStarSize), records, [&](uint32_t r, uint8_t* p) {
    for (int i = 0; i < perRecord; ++i) {
      size_t n = size_t(r) * perRecord + i;
      if (n < stars.size()) PackedStarToBytes(stars[n], p + i * kPackedStarSize);
    }
  });
}

class CatalogTest : public ::testing::Test {
 protected:
  TempFolder home;
  PrefsBlock savedPrefs;
  CatalogEntry savedCatalogs[kCatalogCount];
  void SetUp() override {
    platform::SetProgramFolder(home.path);
    platform::SetBoxEcho(false);
    platform::ClearRecordedBoxes();
    ForgetDamagedFiles();
    savedPrefs = prefs;
    std::copy(std::begin(catalogTable), std::end(catalogTable), savedCatalogs);
    platform::MakeFolder(home / "data");
  }
  void TearDown() override {
    CloseAllDatabases();
    databasesOpen = 0;
    starsPerRecord = 0;
    defaultStarsLoaded = 0;
    brightStarNameCount = -1;
    prefs = savedPrefs;
    std::copy(std::begin(savedCatalogs), std::end(savedCatalogs), catalogTable);
    platform::SetProgramFolder("");
  }
  void Write(const std::string& rel, const std::vector<uint8_t>& bytes) { WriteBytes(home / rel, bytes); }
  std::vector<std::string> Boxes() {
    std::vector<std::string> r;
    for (auto& b : platform::RecordedBoxes()) r.push_back(b.text);
    platform::ClearRecordedBoxes();
    return r;
  }
};
