// The lit Moon: darkening of 5-5-5 pixels, the night side for the four
// quarters' colongitudes, and the colongitude at published phase dates.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "astro/calendar.h"
#include "ephem/moon_seleno.h"
#include "solarsys/moon_picture.h"

namespace {

constexpr uint16_t kGrey = 20 << 10 | 20 << 5 | 20;
constexpr uint16_t kDim = 15 << 10 | 15 << 5 | 15;

TEST(MoonPicture, DimmingTakesFiveFromEachChannelDownToZero) {
  uint16_t px[] = {kGrey, static_cast<uint16_t>(3 << 10 | 31 << 5 | 5), 0};
  DimMoonPixels(px, 2);
  EXPECT_EQ(px[0], kDim);
  EXPECT_EQ(px[1], 0 << 10 | 26 << 5 | 0);
  EXPECT_EQ(px[2], 0);
}

// Share of dimmed pixels inside the disc, left and right of the centre column.
struct Halves {
  double left, right;
};
Halves DarkShare(double c0, double b0, bool bottomUp) {
  const int size = 64, half = 32;
  std::vector<uint16_t> px(size * size, kGrey);
  uint16_t* top = bottomUp ? px.data() + (size - 1) * size : px.data();
  ShadeMoonPicture(top, bottomUp ? -size : size, size, b0, c0);
  int dark[2] = {}, all[2] = {};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double dx = x + 0.5 - half, dy = y + 0.5 - half;
      if (dx * dx + dy * dy > (half - 2) * (half - 2)) continue;
      const uint16_t p = bottomUp ? px[(size - 1 - y) * size + x] : px[y * size + x];
      ++all[x >= half];
      dark[x >= half] += p != kGrey;
    }
  return {double(dark[0]) / all[0], double(dark[1]) / all[1]};
}

TEST(MoonPicture, NightSideForTheQuarters) {
  struct Case {
    double c0;
    double left, right;  // expected dark share
  } cases[] = {{0, 1, 0}, {180, 0, 1}, {270, 1, 1}, {90, 0, 0}};
  for (const Case& c : cases) {
    for (bool bottomUp : {false, true}) {
      SCOPED_TRACE(c.c0);
      const Halves h = DarkShare(c.c0, 0.0, bottomUp);
      EXPECT_NEAR(h.left, c.left, 0.05);
      EXPECT_NEAR(h.right, c.right, 0.05);
    }
  }
  // Full Moon: only a thin strip at the left limb is dark.
  const int size = 64;
  std::vector<uint16_t> px(size * size, kGrey);
  ShadeMoonPicture(px.data(), size, size, 1.5, 90.0);
  EXPECT_NE(px[32 * size + 0], kGrey);
  EXPECT_EQ(px[32 * size + 4], kGrey);
}

TEST(MoonPicture, ColongitudeAtPublishedPhases) {
  // First quarter 2014-01-08 03:39 UT and full Moon 2014-01-16 04:52 UT.
  struct Case {
    int day, hour, minute;
    double c0;
  } cases[] = {{8, 3, 39, 0}, {16, 4, 52, 90}};
  for (const Case& c : cases) {
    double l0, b0, c0;
    MoonSelenographicSun(DateTimeToJD(2014, 1, c.day, c.hour, c.minute, 0, 0), &l0, &b0, &c0);
    EXPECT_LT(std::fabs(std::remainder(c0 - c.c0, 360.0)), 10.0) << c.day;
  }
}

}  // namespace
