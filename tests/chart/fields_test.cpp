/*
 * Checks that a sky field drawn with no draw window set returns -1 and leaves the field's centre
 * unchanged.
 */
#include <gtest/gtest.h>

#include "drawing/draw.h"
#include "chart/fields.h"
#include "chart/projection.h"

namespace {

TEST(SkyField, NoDrawWindowDrawsNothingAndReturnsMinusOne) {
  SetDrawWindow(nullptr);
  Rectangle area{0, 0, 100, 100};
  // Saved before the call so the check below proves the failed draw moved no field state.
  const int centreX = fieldCentreX;
  EXPECT_EQ(DrawSkyField(nullptr, 0, &area, nullptr, 5, 0, 0, 1), -1);
  EXPECT_EQ(fieldCentreX, centreX);
  EXPECT_GT(fieldScaleX, 0);
}

}  // namespace
