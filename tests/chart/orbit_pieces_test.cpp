// The orbit diagram's pieces against plane geometry: a circle, an ellipse and
// a parabola seen face-on or tilted pass through the pixels their equations
// give, a large circle stays within a pixel of the curve between the chord
// ends, and the part turned away from the viewer takes the first colour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/draw.h"
#include "astro/fixtrig.h"
#include "chart/helpers.h"
#include "chart_fixture.h"
#include "platform/gfx/surface.h"

using charttest::ChartTest;

namespace {

const platform::ColorRef kFar = platform::MakeColorRef(255, 0, 0);
const platform::ColorRef kNear = platform::MakeColorRef(0, 255, 0);

class OrbitPieces : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    int error = 0;
    window = CreateDibWindow(kSize, kSize, 16, &error);
    ASSERT_NE(window, nullptr);
    previous = SetDrawWindow(window);
    Clear();
  }
  void Clear() {
    SetForeColor(platform::MakeColorRef(0, 0, 0));
    const Rectangle all{0, 0, kSize, kSize};
    FillRectangle(&all, 0);
  }
  bool Blank() const {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (platform::GetSurfacePixel(window->bitmap, x, y) != 0) return false;
    return true;
  }
  void TearDown() override {
    SetDrawWindow(previous);
    DeleteDrawWindow(window);
    ChartTest::TearDown();
  }
  // The colour drawn at (x, y) or at one of its eight neighbours: kFar, kNear or 0.
  platform::ColorRef Near(double x, double y) const {
    const int px = static_cast<int>(std::lround(x)), py = static_cast<int>(std::lround(y));
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const uint16_t p = platform::GetSurfacePixel(window->bitmap, px + dx, py + dy);
        if (p == platform::ColorRefToPixel(kFar)) return kFar;
        if (p == platform::ColorRefToPixel(kNear)) return kNear;
      }
    return 0;
  }
  static constexpr int kSize = 1000;
  DrawWindow* window = nullptr;
  DrawWindow* previous = nullptr;
};

// A turn by deg degrees about the x axis, Q24: the orbit plane's y axis goes
// down the screen and away from the viewer.
std::vector<int32_t> TiltAboutX(double deg) {
  const double c = std::cos(deg * M_PI / 180.0), s = std::sin(deg * M_PI / 180.0);
  auto q = [](double v) { return static_cast<int32_t>(std::lround(v * kQ24One)); };
  return {q(1), 0, 0, 0, q(c), q(-s), 0, q(s), q(c)};
}

}  // namespace

TEST_F(OrbitPieces, ShapesPassThroughTheirPoints) {
  struct Case {
    const char* what;
    double tilt;  // degrees about x
    int kind;     // 0 ellipse (a, b pixels), 1 circle (radius a), 2 parabola (q = a)
    int a, b;
    std::vector<std::pair<double, double>> points;  // offsets from the centre or focus
  };
  const double c60 = 0.5;
  const std::vector<Case> cases = {
      {"circle face-on", 0, 1, 60, 0, {{60, 0}, {-60, 0}, {0, 60}, {0, -60}, {42.43, 42.43}}},
      {"ellipse 2:1 face-on", 0, 0, 80, 40, {{80, 0}, {-80, 0}, {0, 40}, {0, -40}}},
      {"ellipse tilted 60 degrees", 60, 0, 80, 40, {{80, 0}, {-80, 0}, {0, 40 * c60}, {0, -40 * c60}}},
      {"circle tilted 60 degrees", 60, 1, 100, 0, {{100, 0}, {-100, 0}, {0, 100 * c60}, {0, -100 * c60}}},
      // Perihelion q from the focus; the ends of the latus rectum at 2q either side.
      {"parabola face-on", 0, 2, 30, 0, {{30, 0}, {0, 60}, {0, -60}}},
  };
  const int cx = 500, cy = 500;
  for (const Case& c : cases) {
    Clear();
    const std::vector<int32_t> m = TiltAboutX(c.tilt);
    if (c.kind == 0) DrawOrbitEllipse(m.data(), cx, cy, c.a, c.b, 0, 0, 0, 0, kFar, kNear);
    if (c.kind == 1) DrawOrbitCircle(m.data(), cx, cy, int64_t{c.a} << 12, 0, 0, 0, 0, kFar, kNear);
    if (c.kind == 2) DrawOrbitParabola(m.data(), cx, cy, int64_t{c.a} << 12, 0, 0, 0, 0, kFar, kNear);
    for (const auto& [dx, dy] : c.points)
      EXPECT_NE(Near(cx + dx, cy + dy), 0u) << c.what << " misses (" << dx << ", " << dy << ")";
    EXPECT_EQ(Near(cx, cy), 0u) << c.what << " crosses its centre";
  }
}

// A circle of 700 pixels at 12-degree chords would stand 3 pixels inside the
// curve half-way between two chord ends.
TEST_F(OrbitPieces, ALargeCircleStaysOnTheCurve) {
  const int32_t identity[9] = {kQ24One, 0, 0, 0, kQ24One, 0, 0, 0, kQ24One};
  DrawOrbitCircle(identity, 0, 0, int64_t{700} << 12, 0, 0, 0, 0, kFar, kNear);
  for (double deg : {45.0, 51.0, 57.0, 63.0, 69.0, 75.0})
    EXPECT_NE(Near(700 * std::cos(deg * M_PI / 180.0), 700 * std::sin(deg * M_PI / 180.0)), 0u) << deg;
}

TEST_F(OrbitPieces, TheHalfTurnedAwayTakesTheFirstColour) {
  const std::vector<int32_t> m = TiltAboutX(60);
  DrawOrbitCircle(m.data(), 500, 500, int64_t{100} << 12, 0, 0, 0, 0, kFar, kNear);
  EXPECT_EQ(Near(500, 550), kFar);   // the plane's +y: down the screen and away
  EXPECT_EQ(Near(500, 450), kNear);  // its -y: up and towards the viewer
  Clear();
  DrawOrbitParabola(m.data(), 500, 500, int64_t{30} << 12, 0, 0, 0, 0, kFar, kNear);
  EXPECT_EQ(Near(500, 530), kFar);
  EXPECT_EQ(Near(500, 470), kNear);
}

TEST_F(OrbitPieces, DegenerateSizesDrawNothing) {
  const int32_t identity[9] = {kQ24One, 0, 0, 0, kQ24One, 0, 0, 0, kQ24One};
  DrawOrbitEllipse(identity, 500, 500, 0, 40, 0, 0, 0, 0, kFar, kNear);
  DrawOrbitEllipse(identity, 500, 500, 300000, 40, 0, 0, 0, 0, kFar, kNear);  // beyond 32-bit Q24 products
  DrawOrbitCircle(identity, 500, 500, 0, 0, 0, 0, 0, kFar, kNear);
  DrawOrbitParabola(identity, 500, 500, -5, 0, 0, 0, 0, kFar, kNear);
  EXPECT_TRUE(Blank());
}
