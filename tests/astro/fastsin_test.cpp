#include <gtest/gtest.h>

#include <cmath>

#include "astro/fastsin.h"
#include "astro/fixtrig.h"
#include "platform/hooks.h"

namespace {

struct Q11 {
  int16_t cos, sin;
};

Q11 Fast(int32_t angle) {
  Q11 r{};
  FastSinCos(angle, &r.cos, &r.sin);
  return r;
}

class FastSinCosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetBoxEcho(false);
    platform::ClearRecordedBoxes();
    SetFastTablesAllocFailure(0);
    FreeSinCosTables();
  }
  void TearDown() override {
    SetFastTablesAllocFailure(0);
    FreeSinCosTables();
  }
};

TEST_F(FastSinCosTest, KnownValues) {
  struct Case {
    int32_t angle;
    int16_t cos, sin;
  } cases[] = {
      {0, 2046, 3},     {3217, -5, 2048},  {1072, 1776, 1023}, {-3217, 5, -2048},
      {9651, 5, -2048}, {12868, 2046, 3},  {6434, -2048, -5},  {-12868 * 3 + 1072, 1776, 1023},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    const Q11 r = Fast(c.angle);
    EXPECT_EQ(r.cos, c.cos);
    EXPECT_EQ(r.sin, c.sin);
  }
  EXPECT_TRUE(platform::RecordedBoxes().empty());
}

TEST_F(FastSinCosTest, AccurateAndPeriodicOverSeveralTurns) {
  for (int32_t a = -40000; a <= 40000; a += 7) {
    const Q11 r = Fast(a);
    // Twelve truncating CORDIC steps from a rounded start value leave up to
    // about 8 Q11 units (0.004); 10 allowed.
    const double rad = a / 2048.0;
    ASSERT_NEAR(r.cos, std::cos(rad) * 2048, 10.0) << a;
    ASSERT_NEAR(r.sin, std::sin(rad) * 2048, 10.0) << a;
    const Q11 next = Fast(a + 12868);
    ASSERT_EQ(r.cos, next.cos) << a;
    ASSERT_EQ(r.sin, next.sin) << a;
  }
}

TEST_F(FastSinCosTest, TablesHoldTheRotationValuesAndRebuildAfterRelease) {
  ASSERT_EQ(fastCosTable, nullptr);
  const Q11 before = Fast(5000);
  ASSERT_NE(fastCosTable, nullptr);
  for (int k = 0; k < kFastTableSize; k++) {
    int16_t c, s;
    SinCos16(k, &c, &s);
    ASSERT_EQ(fastCosTable[k], c) << k;
    ASSERT_EQ(fastSinTable[k], s) << k;
  }
  FreeSinCosTables();
  FreeSinCosTables();
  EXPECT_EQ(fastCosTable, nullptr);
  const Q11 after = Fast(5000);
  EXPECT_NE(fastCosTable, nullptr);
  EXPECT_EQ(before.cos, after.cos);
  EXPECT_EQ(before.sin, after.sin);
  EXPECT_EQ(BuildSinCosTables(), 1);
}

TEST_F(FastSinCosTest, WithoutMemoryWarnsOnceAndStillAnswers) {
  Q11 expect[12868];
  for (int32_t a = 0; a < 12868; a++) expect[a] = Fast(a);
  FreeSinCosTables();

  SetFastTablesAllocFailure(1);
  EXPECT_EQ(BuildSinCosTables(), 0);
  int16_t c, s;
  EXPECT_EQ(FastSinCos(0, &c, &s), 1);  // the call whose build failed
  EXPECT_EQ(FastSinCos(0, &c, &s), 0);
  for (int32_t a = 0; a < 12868; a++) {
    const Q11 r = Fast(a);
    ASSERT_EQ(r.cos, expect[a].cos) << a;
    ASSERT_EQ(r.sin, expect[a].sin) << a;
  }
  EXPECT_EQ(fastCosTable, nullptr);
  EXPECT_TRUE(platform::RecordedBoxes().empty());  // the caller says "Fail to alloc sin/cos cache"

  // Once released, the next call tries again.
  SetFastTablesAllocFailure(0);
  FreeSinCosTables();
  EXPECT_EQ(FastSinCos(1, &c, &s), 0);
  EXPECT_NE(fastCosTable, nullptr);
}

TEST(CordicRotate12, TwelveStepRotation) {
  // 1243 is 2048 over the gain: rotating by 1072 units (~30 degrees).
  CordicRotate12(1243, 0, 1072);
  EXPECT_EQ(cordicX, 1776);
  EXPECT_EQ(cordicY, 1023);
  EXPECT_LE(std::abs(cordicZ), 1);
}

}  // namespace
