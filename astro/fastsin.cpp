#include "astro/fastsin.h"

#include <new>

#include "astro/fixtrig.h"

int16_t* fastCosTable = nullptr;
int16_t* fastSinTable = nullptr;

namespace {

// atan(2^-i) x 2048, cut.
constexpr int32_t kAngles12[12] = {1608, 949, 501, 254, 127, 63, 31, 15, 7, 3, 1, 1};
// 2048 divided by the circular gain.
constexpr int32_t kStartX12 = 1243;

int allocFailure = 0;      // test switch
int tablesUnavailable = 0;  // set after a failed build until the tables are released

inline int32_t ReduceFast(int32_t angle) {
  int32_t a = angle % kFastFullTurn;
  if (a < 0) a += kFastFullTurn;
  return a;
}

inline int16_t Cut16(int32_t v) { return static_cast<int16_t>(v); }

}  // namespace

void CordicRotate12(int32_t x, int32_t y, int32_t z) {
  for (int i = 0; i < 12; i++) {
    const int32_t dx = y >> i, dy = x >> i;
    if (z < 0) {
      x = static_cast<int32_t>(static_cast<int64_t>(x) + dx);
      y = static_cast<int32_t>(static_cast<int64_t>(y) - dy);
      z = static_cast<int32_t>(static_cast<int64_t>(z) + kAngles12[i]);
    } else {
      x = static_cast<int32_t>(static_cast<int64_t>(x) - dx);
      y = static_cast<int32_t>(static_cast<int64_t>(y) + dy);
      z = static_cast<int32_t>(static_cast<int64_t>(z) - kAngles12[i]);
    }
  }
  cordicX = x;
  cordicZ = z;
  cordicY = y;
}

void SinCos16(int32_t angle, int16_t* cos, int16_t* sin) {
  const int32_t a = ReduceFast(angle);
  if (a < kFastQuarterTurn) {
    CordicRotate12(kStartX12, 0, a);
    *cos = Cut16(cordicX);
    *sin = Cut16(cordicY);
  } else if (a < kFastHalfTurn) {
    CordicRotate12(kStartX12, 0, kFastHalfTurn - a);
    *cos = Cut16(-cordicX);
    *sin = Cut16(cordicY);
  } else if (a < kFastThreeQuarterTurn) {
    CordicRotate12(kStartX12, 0, kFastThreeQuarterTurn - a);
    *cos = Cut16(-cordicY);
    *sin = Cut16(-cordicX);
  } else {
    CordicRotate12(kStartX12, 0, kFastFullTurn - a);
    *cos = Cut16(cordicX);
    *sin = Cut16(-cordicY);
  }
}

void FreeSinCosTables() {
  delete[] fastCosTable;
  delete[] fastSinTable;
  fastCosTable = nullptr;
  fastSinTable = nullptr;
  tablesUnavailable = 0;
}

int BuildSinCosTables() {
  delete[] fastCosTable;
  delete[] fastSinTable;
  fastCosTable = nullptr;
  fastSinTable = nullptr;
  if (allocFailure) return 0;
  int16_t* c = new (std::nothrow) int16_t[kFastTableSize];
  int16_t* s = new (std::nothrow) int16_t[kFastTableSize];
  if (!c || !s) {
    delete[] c;
    delete[] s;
    return 0;
  }
  for (int k = 0; k < kFastTableSize; k++) SinCos16(k, &c[k], &s[k]);
  fastCosTable = c;
  fastSinTable = s;
  return 1;
}

int FastSinCos(int32_t angle, int16_t* cos, int16_t* sin) {
  int status = 0;
  if (!fastCosTable && !tablesUnavailable && !BuildSinCosTables()) {
    tablesUnavailable = 1;
    status = 1;
  }
  const int32_t a = ReduceFast(angle);
  int32_t k;
  int quadrant;
  if (a < kFastQuarterTurn) {
    k = a;
    quadrant = 0;
  } else if (a < kFastHalfTurn) {
    k = kFastHalfTurn - a;
    quadrant = 1;
  } else if (a < kFastThreeQuarterTurn) {
    k = kFastThreeQuarterTurn - a;
    quadrant = 2;
  } else {
    k = kFastFullTurn - a;
    quadrant = 3;
  }
  int16_t c, s;
  if (fastCosTable) {
    c = fastCosTable[k];
    s = fastSinTable[k];
  } else {
    // Without tables the entry is computed as the build would have: the same
    // values, only slower.
    SinCos16(k, &c, &s);
  }
  switch (quadrant) {
    case 0:
      *cos = c;
      *sin = s;
      break;
    case 1:
      *cos = Cut16(-c);
      *sin = s;
      break;
    case 2:
      *cos = Cut16(-s);
      *sin = Cut16(-c);
      break;
    default:
      *cos = c;
      *sin = Cut16(-s);
      break;
  }
  return status;
}

void SetFastTablesAllocFailure(int fail) { allocFailure = fail; }
