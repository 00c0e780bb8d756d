// Jupiter's central meridian and Red Spot transits, and the Galilean moons:
// the textbook example, the event codes and the turned picture's frame.
#include <gtest/gtest.h>

#include <cmath>

#include "state/prefs.h"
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
  EXPECT_NEAR(cm - 360.0 * std::floor(cm / 360.0), 72.25, 0.3);  // the IAU model with light time
  platform::UseManualClock({1992, 12, 16, 20, 0, 0});
  int h[3], m[3];
  JupiterCentralMeridian(1992, 12, 16, h, m);
  // The spot at 173 degrees, 100.75 degrees after the meridian of 72.25:
  // 2.778 h, then a rotation (9.928 h) apart.
  EXPECT_EQ(h[0] * 100 + m[0], 246);
  EXPECT_EQ(h[1] * 100 + m[1], 1242);
  EXPECT_EQ(h[2] * 100 + m[2], 2238);
  // The spot on the meridian at midnight: the first transit is at 00h00,
  // and the third of a late first transit falls on the next day.
  RedSpotTransitTimes(100.0, 100.0, h, m);
  EXPECT_EQ(h[0] * 100 + m[0], 0);
  RedSpotTransitTimes(0.0, 300.0, h, m);
  EXPECT_GE(h[2], 24);
}

// The IAU rotation model of System II (W = 43.3 + 870.27 d in dynamical
// time less the light time, the pole of the IAU report) seen along PyEphem
// 4.1.4's astrometric place of Jupiter, one date in each four years
// 1950-2050. The mean elements of the computation leave a few tenths.
TEST(JupiterMeridian, FollowsTheIauModelEveryYear) {
  struct Case {
    double jd, cm;
  };
  const Case cases[] = {
      {2450719.05556, 13.23},  {2433293.05539, 42.23},  {2434817.28059, 164.77}, {2436339.86013, 297.94},
      {2437858.42909, 165.12}, {2439385.37333, 116.06}, {2440903.64746, 112.21}, {2442414.97726, 186.35},
      {2443948.18098, 195.44}, {2445458.20980, 199.69}, {2446982.44868, 318.26}, {2448509.16420, 84.01},
      {2450052.09219, 295.54}, {2451559.44658, 144.09}, {2453083.27563, 272.93}, {2454616.27211, 104.41},
      {2456137.58715, 195.76}, {2457649.52705, 75.01},  {2459161.27641, 160.03}, {2460691.94809, 123.42},
      {2462208.89746, 23.78},  {2463748.73291, 44.75},  {2465242.87292, 260.69}, {2466774.97502, 51.34},
      {2468306.25304, 201.21},
  };
  for (const Case& c : cases) {
    const double diff = std::remainder(JupiterCentralMeridianAt(c.jd) - c.cm, 360.0);
    EXPECT_LT(std::fabs(diff), 1.5) << c.jd;
  }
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
