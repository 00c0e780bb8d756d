// The element update's line check: whatever the text, a line it takes makes
// a record whose elements are numbers in range.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "catalog/cometupdate.h"
#include "catalog/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const MpcFileLines lines = ParseMpcFile(reinterpret_cast<const char*>(data), size);
  for (const CometRecord& r : lines.records) {
    if (!CometRecordInRange(r) || !(r.e >= 0.0f) || r.name[0] == '\0') std::abort();
    if (r.kind == kKindComet && !(r.q > 0.0f)) std::abort();
    if (r.kind == kKindMinorPlanet && !(r.workA > 0.0f && r.e < 1.0f)) std::abort();
  }
  return 0;
}
