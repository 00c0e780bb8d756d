// Jupiter's central meridian and Red Spot transits, and the Galilean moons:
// the textbook example, the event codes and the turned picture's frame.
#include <gtest/gtest.h>

#include <cmath>

#include "app/base/prefs.h"
#include "platform/hooks.h"
#include "solarsys/jupiter_cm.h"
#include "solarsys/jupiter_moons.h"

namespace {

class RedSpot : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = currentLocation;
    grs_ = prefs.grsLongitude;
    currentLocation.gmtOffset = 0;
    prefs.grsLongitude = 173.0f;
  }
  void TearDown() override {
    currentLocation = saved_;
    prefs.grsLongitude = grs_;
    platform::ResetClock();
  }
  CurrentLocationRecord saved_{};
  float grs_ = 0;
};

// Three transits a rotation apart; the last of the day may pass midnight.
TEST_F(RedSpot, TransitsOfTheTextbookDay) {
  const double cm = JupiterCentralMeridianAt(2448972.5);
  EXPECT_NEAR(cm - 360.0 * std::floor(cm / 360.0), 71.61, 0.01);
  platform::UseManualClock({1992, 12, 16, 20, 0, 0});
  int h[3], m[3];
  JupiterCentralMeridian(1992, 12, 16, h, m);
  EXPECT_EQ(h[0] * 100 + m[0], 247);
  EXPECT_EQ(h[1] * 100 + m[1], 1243);
  EXPECT_EQ(h[2] * 100 + m[2], 2239);
  // The spot on the meridian at midnight: the first transit is at 00h00,
  // and the third of a late first transit falls on the next day.
  RedSpotTransitTimes(100.0, 100.0, h, m);
  EXPECT_EQ(h[0] * 100 + m[0], 0);
  RedSpotTransitTimes(0.0, 300.0, h, m);
  EXPECT_GE(h[2], 24);
}

// The spot drifts from the device clock's date on, the same rule in every
// year: the transit moves smoothly from 31 December to 1 January.
TEST_F(RedSpot, NoJumpAtTheYearBoundary) {
  platform::UseManualClock({2024, 6, 1, 12, 0, 0});
  int h1[3], m1[3], h2[3], m2[3], h3[3], m3[3];
  JupiterCentralMeridian(2024, 12, 30, h1, m1);
  JupiterCentralMeridian(2024, 12, 31, h2, m2);
  JupiterCentralMeridian(2025, 1, 1, h3, m3);
  auto minutes = [](int h, int m) { return h * 60 + m; };
  // The first transit comes back earlier by the same amount each day
  // (within the minute's rounding).
  const int step1 = (minutes(h2[0], m2[0]) - minutes(h1[0], m1[0]) + 1440 * 2) % 596;
  const int step2 = (minutes(h3[0], m3[0]) - minutes(h2[0], m2[0]) + 1440 * 2) % 596;
  EXPECT_NEAR(step1, step2, 1);
  EXPECT_DOUBLE_EQ(RedSpotLongitude(173.0, 2460676.5, 2460676.5), 173.0);
  EXPECT_NEAR(RedSpotLongitude(173.0, 2460676.5 + 365.25, 2460676.5), 173.0 + 11.625, 0.01);
}

// Meeus, Astronomical Algorithms, example 44.a: 1992 December 16 at 0h UT.
TEST(GalileanMoons, TextbookExample) {
  struct Case {
    int minute;
    double x[4], y[4], tolerance;
  };
  const double s = 1.071374;
  const Case cases[] = {
      // The textbook instant (JDE 2448972.50068) to the minute.
      {1, {-3.44, 7.44, 1.24, 7.08}, {0.21, 0.25, 0.65, 1.10}, 0.01},
      // The algorithm's own values at 0h.
      {0, {-3.456, 7.436, 1.232, 7.076}, {NAN, NAN, NAN, NAN}, 0.001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minute);
    JupiterMoonScene scene;
    JupiterMoonsAt(1992, 12, 16, 0, c.minute, 0, &scene);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(scene.moon[k].x, c.x[k], c.tolerance) << jupiterMoonNames[k];
      if (!std::isnan(c.y[k])) {
        EXPECT_NEAR(scene.moon[k].y / s, c.y[k], c.tolerance) << jupiterMoonNames[k];
      }
      EXPECT_EQ(scene.code[k], kMoonNoEvent);
      EXPECT_NE(scene.depth[k], 0);
    }
  }
}

// The classification of placed moons: behind the disk, in the shadow,
// transiting with and without the shadow.
TEST(GalileanMoons, EventCodes) {
  const double pi = 3.141592653589793;
  struct Case {
    const char* what;
    JupiterMoonPlace place;
    int code, depth, shadow;
  };
  const Case cases[] = {
      {"behind the centre", {0.0, 0.0, 0.3, 0.0, pi}, kMoonOccultation, 0, 0},
      {"in the shadow, beside the disk", {1.2, 0.0, 1.6, 0.0, 2.5}, kMoonEclipse, 0, 0},
      {"transit with its shadow", {0.2, 0.0, 0.5, 0.0, 0.1}, kMoonTransitShadow, 1, 1},
      {"shadow only", {-1.5, 0.0, -0.8, 0.0, 5.5}, kMoonShadow, 1, 1},
      {"transit, shadow off the disk", {0.2, 0.0, 1.5, 0.0, 0.1}, kMoonTransit, 1, 0},
      {"far half, clear", {5.0, 0.0, 5.5, 0.0, 2.0}, kMoonNoEvent, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JupiterMoonScene scene{};
    for (int k = 0; k < 4; ++k) scene.moon[k] = JupiterMoonPlace{20, 0, 20, 0, 1.0};
    scene.moon[0] = c.place;
    ClassifyJupiterMoons(&scene);
    EXPECT_EQ(scene.code[0], c.code);
    EXPECT_EQ(scene.depth[0], c.depth);
    EXPECT_EQ(scene.shadow[0], c.shadow);
  }
}

// The spot's frame of the turned picture; a mirrored strip mirrors it.
TEST(GalileanMoons, PictureFrame) {
  const struct {
    double dt;
    int frame;
  } cases[] = {{0.0, 11}, {-2.481986, 0}, {2.48, 22}, {4.9, 25}, {-4.9, 26}, {9.927943, 11}, {-9.927943 + 2.48, 22}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dt);
    EXPECT_EQ(JupiterFrameIndex(c.dt, 1), c.frame);
    EXPECT_EQ(JupiterFrameIndex(c.dt, -1), 28 - c.frame);
  }
}

}  // namespace
