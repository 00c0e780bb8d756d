// A location database of the tests' own places, written where the program
// reads it (home/data/noctivane_location.ppc of the test's program folder).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/locchooser.h"
#include "catalog/dbfile.h"
#include "catalog/records.h"
#include "tests/support/forms/harness.h"

inline void WriteLocationDatabase(const std::string& path, const std::vector<LocationRecord>& places) {
  std::vector<uint8_t> bytes(kDbHeaderSize + places.size() * kLocationRecordSize);
  DbFileHeader h;
  h.version = 1;
  h.type = kLocationDbType;
  h.recordCount = static_cast<uint32_t>(places.size());
  h.recordSize = kLocationRecordSize;
  DbHeaderToBytes(h, bytes.data());
  for (size_t i = 0; i < places.size(); ++i)
    LocationRecordToBytes(places[i], bytes.data() + kDbHeaderSize + i * kLocationRecordSize);
  WriteFile(path, bytes);
}
