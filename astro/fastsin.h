// Fast sine and cosine of modest precision for drawings that need very many
// of them (globe textures, eclipse paths): FastAngle units of 1/2048 radian
// (full turn 12868) and Q11 results (1.0 = 2048), from two quarter-wave
// tables built once by a 12-step CORDIC.
#pragma once

#include <cstdint>

constexpr int32_t kFastFullTurn = 12868;
constexpr int32_t kFastQuarterTurn = 3217;
constexpr int32_t kFastHalfTurn = 6434;
constexpr int32_t kFastThreeQuarterTurn = 9651;
constexpr int kFastTableSize = 3227;

// The tables, absent (null) until built.
extern int16_t* fastCosTable;
extern int16_t* fastSinTable;

// 12-step rotation of (x, y) by z: results in cordicX, cordicZ, cordicY
// (fixtrig.h).
void CordicRotate12(int32_t x, int32_t y, int32_t z);
// Q11 cosine and sine of any angle by CordicRotate12.
void SinCos16(int32_t angle, int16_t* cos, int16_t* sin);
// Releases any old tables, creates and fills both. 1 on success, 0 when memory
// is short.
int BuildSinCosTables();
// Q11 cosine and sine of any angle from the tables, built on first use. When
// they cannot be built, the values are computed directly until the tables are
// released and tried again. Status: 0, or +1 on the call whose build failed
// (the caller says "Fail to alloc sin/cos cache").
int FastSinCos(int32_t angle, int16_t* cos, int16_t* sin);
// Releases both tables; the next FastSinCos builds them again. May be called twice.
void FreeSinCosTables();

// For tests: while set, creating the tables fails as when memory is short.
void SetFastTablesAllocFailure(int fail);
