// The field of view of a camera sensor against the textbook formulas.
#include "assist/ccd_fov.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CcdFov, Canon350DAtAMetre) {
  const CcdCamera& c = ccdCameraTable[1];
  ASSERT_STREQ(c.name, "Canon 350D");
  const CcdFov f = ComputeCcdField(c.width, c.height, c.pixelWidth, c.pixelHeight, 1000);
  EXPECT_NEAR(f.width, 1.272, 0.001);
  EXPECT_NEAR(f.height, 0.848, 0.001);
  EXPECT_NEAR(f.diagonal, 1.529, 0.001);
  // 206.265" x 6.42 um / 1000 mm = 1.324"; the shown value is cut to hundredths.
  EXPECT_NEAR(f.pixelWidth, 1.324, 0.01);
  EXPECT_DOUBLE_EQ(f.pixelWidth, 1.32);
  // Rectangular pixels: each side its own angle.
  const CcdCamera& st4 = ccdCameraTable[3];
  const CcdFov g = ComputeCcdField(st4.width, st4.height, st4.pixelWidth, st4.pixelHeight, 500);
  EXPECT_NEAR(g.pixelWidth, 5.66, 0.005);
  EXPECT_NEAR(g.pixelHeight, 6.59, 0.005);
}

TEST(CcdFov, TypedValuesToHundredths) {
  struct Case {
    double typed;
    int hundredths;
  } cases[] = {{10.05, 1005}, {3.97, 397}, {22.2, 2220}, {0.29, 29}, {6.42, 642}, {0, 0}, {12.345, 1234}};
  for (const Case& c : cases) EXPECT_EQ(CcdHundredths(c.typed), c.hundredths) << c.typed;
}

}  // namespace
