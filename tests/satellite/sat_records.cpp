// Stored satellite records: the element conversion reads their lines within
// the 71-byte slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "catalog/records.h"
#include "sat_fixtures.h"
#include "satellite/tle.h"

namespace satfix {

SatelliteRecord MakeRecord(const char* name, const char* line1, const char* line2) {
  SatelliteRecord rec{};
  std::strncpy(rec.nameLine, name, sizeof rec.nameLine - 1);
  std::strncpy(rec.line1, line1, sizeof rec.line1 - 1);
  std::strncpy(rec.line2, line2, sizeof rec.line2 - 1);
  return rec;
}

SatelliteRecord* NoonEpochRecord() {
  static SatelliteRecord rec;
  rec = SatelliteRecord{};
  std::strncpy(rec.nameLine, "ISS (ZARYA)", sizeof rec.nameLine - 1);
  std::string l1 = kLine1_ISS;
  l1.replace(18, 14, "08264.50000000");
  std::strncpy(rec.line1, l1.c_str(), sizeof rec.line1 - 1);
  std::strncpy(rec.line2, kLine2_ISS, sizeof rec.line2 - 1);
  return &rec;
}

}  // namespace satfix

namespace {

TEST(SatelliteRecordLines, ReadWithinTheirSlots) {
  SatElements good{};
  ConvertTLEToElements(satfix::NoonEpochRecord(), &good);
  EXPECT_DOUBLE_EQ(good.epochJd, 2454730.0);

  // Slots filled to the last byte, no terminator anywhere: the reader stays
  // inside the record (the sanitizer build checks this) and still converts.
  SatelliteRecord full;
  std::fill(std::begin(full.nameLine), std::end(full.nameLine), '7');
  std::copy(satfix::kLine1_ISS, satfix::kLine1_ISS + 69, full.line1);
  std::fill(full.line1 + 69, std::end(full.line1), '7');
  std::copy(satfix::kLine2_ISS, satfix::kLine2_ISS + 69, full.line2);
  std::fill(full.line2 + 69, std::end(full.line2), '7');
  SatElements el{};
  ConvertTLEToElements(&full, &el);
  EXPECT_NEAR(el.epochJd, 2454730.01782528, 1e-8);
  EXPECT_NEAR(el.eccentricity, 0.0006703, 1e-12);
}

}  // namespace
