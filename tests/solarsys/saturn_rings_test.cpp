// Saturn's ring tilt and the five moons of the compact theory: the textbook
// tilt, a ring-plane crossing, the widest opening and the disk codes.
#include <gtest/gtest.h>

#include <cmath>

#include "solarsys/saturn_rings.h"

namespace {

TEST(SaturnRings, TiltAndRingCell) {
  const struct {
    int year, month, day;
    double tilt, tolerance;
    int cell;
  } cases[] = {
      // Meeus, Astronomical Algorithms, example 45.a gives +16.442; this
      // theory +16.54.
      {1992, 12, 16, 16.442, 0.2, 7},
      // The 2009 ring-plane crossing: edge-on on both sides of it.
      {2009, 9, 2, -0.047, 0.05, 0},
      {2009, 9, 3, 0.010, 0.05, 0},
      // Near the widest opening.
      {2017, 10, 16, 27.0, 0.2, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    SaturnRingScene scene;
    SaturnRingsAt(c.year, c.month, c.day, 0, 0, 0, 60.0, &scene);
    EXPECT_NEAR(scene.tilt, c.tilt, c.tolerance);
    EXPECT_EQ(SaturnRingCell(scene.tilt), c.cell);
  }
  const struct {
    double tilt;
    int cell;
  } edges[] = {{0.49, 0}, {-0.5, 1}, {3.99, 3}, {4.0, 4}, {25.49, 8}, {-25.5, 9}};
  for (const auto& e : edges) EXPECT_EQ(SaturnRingCell(e.tilt), e.cell) << e.tilt;
}

// A moon on the flattened disk is in front or behind by its phase; Titan
// comes onto the disk near a crossing.
TEST(SaturnRings, DiskCodes) {
  SaturnRingScene s{};
  s.x[0] = 0.5;
  s.y[0] = 0.7;  // 0.5, 0.776 on the flattened disk: inside
  s.phase[0] = 3.0;
  s.x[1] = 0.5;
  s.y[1] = 0.7;
  s.phase[1] = 0.5;
  s.x[2] = 0.5;
  s.y[2] = 0.8;  // 0.5, 0.887: outside once flattened
  s.phase[2] = 3.0;
  EXPECT_EQ(SaturnMoonDiskCode(s, 0), 5);
  EXPECT_EQ(SaturnMoonDiskCode(s, 1), 1);
  EXPECT_EQ(SaturnMoonDiskCode(s, 2), 0);

  // Across the weeks of the 2009 crossing Titan passes the disk.
  int titanOnDisk = 0;
  for (int day = 0; day < 32 * 24; ++day) {
    SaturnRingScene scene;
    SaturnRingsAt(2009, 8, 20 + day / 24, day % 24, 0, 0, 66.0, &scene);
    titanOnDisk += SaturnMoonDiskCode(scene, 4) != 0;
  }
  EXPECT_GT(titanOnDisk, 0);
}

}  // namespace
