// Chart colour values and sky-field colours per background, line colour and
// night mode; the Moon icon; the compass and field-of-view texts; the phase
// outline.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "state/globals.h"
#include "app/helpers_draw.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "chart/colors.h"
#include "chart/helpers.h"
#include "chart_fixture.h"
#include "platform/gfx/image.h"
#include "platform/gfx/surface.h"

using charttest::ChartTest;
using platform::MakeColorRef;

namespace {

struct Rgb {
  int r, g, b;
};
bool Same(const RgbColor& c, Rgb v) { return c.red == v.r && c.green == v.g && c.blue == v.b; }

class ChartColours : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    platform::SetResourceDir(std::string(NOCT_BINARY_DIR) + "/res");
  }
  void TearDown() override {
    platform::SetResourceDir("");
    ChartTest::TearDown();
  }
};

}  // namespace

TEST_F(ChartColours, ChartValuesByBackgroundLineColourAndNight) {
  struct Case {
    int background, line, night;
    platform::ColorRef back, star, label, text, grid, lines;
    int radiant;
  } cases[] = {
      {0, 0, 0, MakeColorRef(0, 0, 0), MakeColorRef(255, 255, 255), MakeColorRef(102, 102, 102),
       MakeColorRef(187, 187, 153), MakeColorRef(51, 51, 102), MakeColorRef(102, 0, 204), 4107},
      {1, 1, 0, MakeColorRef(21, 21, 70), MakeColorRef(255, 255, 255), MakeColorRef(255, 255, 255),
       MakeColorRef(187, 187, 153), MakeColorRef(51, 51, 102), MakeColorRef(140, 0, 0), 4107},
      {2, 3, 0, MakeColorRef(255, 255, 255), MakeColorRef(0, 0, 0), MakeColorRef(0, 0, 0), MakeColorRef(0, 0, 0),
       MakeColorRef(130, 130, 130), MakeColorRef(0, 0, 0), 4108},
      // Night 1 (L = 102): dim (52,0,0), grid (32,0,0), text (102,0,0), lines dark red.
      {0, 2, 1, MakeColorRef(0, 0, 0), MakeColorRef(255, 255, 255), MakeColorRef(52, 0, 0), MakeColorRef(102, 0, 0),
       MakeColorRef(32, 0, 0), MakeColorRef(140, 0, 0), 4107},
      // A white chart at night takes the dark-background colours.
      {2, 0, 1, MakeColorRef(0, 0, 0), MakeColorRef(255, 255, 255), MakeColorRef(52, 0, 0), MakeColorRef(102, 0, 0),
       MakeColorRef(32, 0, 0), MakeColorRef(140, 0, 0), 4107},
      // Above 3: black chart, white stars.
      {7, 9, 0, MakeColorRef(0, 0, 0), MakeColorRef(255, 255, 255), MakeColorRef(102, 102, 102),
       MakeColorRef(0, 0, 0), MakeColorRef(130, 130, 130), MakeColorRef(102, 0, 204), 4107},
  };
  for (const Case& c : cases) {
    prefs.chartBackground = c.background;
    prefs.lineColor = c.line;
    prefs.nightMode = c.night;
    radiantBitmapId = 4107;
    SetChartColourValues();
    const std::string at = std::to_string(c.background) + "/" + std::to_string(c.line) + "/" + std::to_string(c.night);
    EXPECT_EQ(chartBackColor, c.back) << at;
    EXPECT_EQ(chartStarColor, c.star) << at;
    EXPECT_EQ(chartLabelColor, c.label) << at;
    EXPECT_EQ(chartTextColor, c.text) << at;
    EXPECT_EQ(chartGridColor, c.grid) << at;
    EXPECT_EQ(chartLineColor, c.lines) << at;
    EXPECT_EQ(radiantBitmapId, c.radiant) << at;
  }
}

TEST_F(ChartColours, FieldColoursByBackgroundAndNight) {
  prefs.chartBackground = 2;
  prefs.lineColor = 1;
  SetChartColours();
  EXPECT_TRUE(Same(fieldBackColor, {255, 255, 255}));
  EXPECT_TRUE(Same(fieldTextColor, {0, 0, 0}));
  EXPECT_TRUE(Same(fieldHorizonColor, {0, 0, 0}));
  EXPECT_TRUE(Same(fieldLineColor, {102, 0, 0}));  // not the chart's (140, 0, 0)
  EXPECT_TRUE(Same(fieldGridColor, {153, 153, 153}));
  EXPECT_EQ(radiantBitmapId, 4108);

  prefs.nightMode = 2;
  SetChartColours();
  EXPECT_TRUE(Same(fieldBackColor, {0, 0, 0}));
  EXPECT_TRUE(Same(fieldWhiteColor, {255, 0, 0}));
  EXPECT_TRUE(Same(fieldTextColor, {203, 0, 0}));
  EXPECT_TRUE(Same(fieldGreyColor, {153, 0, 0}));
  EXPECT_TRUE(Same(fieldRedColor, {153, 0, 0}));
  EXPECT_EQ(radiantBitmapId, 4107);

  // Back to day on black: red restored; a background of 3 leaves the
  // background record as it was.
  prefs.nightMode = 0;
  prefs.chartBackground = 0;
  SetChartColours();
  EXPECT_TRUE(Same(fieldRedColor, {255, 0, 0}));
  EXPECT_TRUE(Same(fieldTextColor, {187, 187, 153}));
  prefs.chartBackground = 3;
  SetChartColours();
  EXPECT_TRUE(Same(fieldBackColor, {0, 0, 0}));
  EXPECT_TRUE(Same(fieldTextColor, {187, 187, 153}));
}

// Moon phases of January 2024 (UT, zone 0): last quarter on the 4th 03:30,
// first quarter on the 18th 03:53, full Moon on the 25th 17:54.
TEST_F(ChartColours, MoonIconIdFollowsPhaseAndWaxing) {
  screenScaleInt = 2;
  struct Case {
    int day, hour, id;
  } cases[] = {{4, 3, 6060}, {18, 4, 6053}, {11, 12, 6050}};
  for (const Case& c : cases) EXPECT_EQ(GetMoonBitmap(2024, 1, c.day, c.hour), c.id) << c.day;
  const int fullId = GetMoonBitmap(2024, 1, 25, 18);
  EXPECT_TRUE(fullId == 6056 || fullId == 6057) << fullId;  // just waxing or just waning at full
  // The same four inputs never compute again.
  moonIconId = 1234;
  EXPECT_EQ(GetMoonBitmap(2024, 1, 25, 18), 1234);
  // Hour 23 compares with hour 22; at a density of 1 the id is kept.
  screenScaleInt = 1;
  moonAgeDays = -1;
  EXPECT_EQ(GetMoonBitmap(2024, 1, 18, 23), 1234);
  EXPECT_GE(moonAgeDays, 0);
  screenScaleInt = -1;
}

TEST_F(ChartColours, CompassDegreeTexts) {
  struct Case {
    FixAngle az, alt;
    int azDeg, altDeg;
  } cases[] = {{-26353500, 0, 270, 0}, {26353589, 0, 89, 0}, {26353600, 26353600, 90, 90},
               {0, -146408, 0, -1}};  // -0.5 degrees of altitude shows -1
  for (const Case& c : cases) {
    int az, alt;
    CompassDegrees(c.az, c.alt, &az, &alt);
    EXPECT_EQ(az, c.azDeg) << c.az;
    EXPECT_EQ(alt, c.altDeg) << c.alt;
  }
}

// The compass box where the chart's corner puts it (its place 10 + 20 units
// above the chart's bottom): its dials end on the chart's last rows, nothing
// of them below, at both densities.
TEST_F(ChartColours, CompassDialsEndOnTheChartsLastRows) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    screenScaleX = screenScaleY = static_cast<float>(scale);
    screenScaleInt = scale;
    FreeCompassWindow();
    const int bottom = 320 * scale;
    DrawWindow* w = CreateDibWindow(240 * scale, bottom + 40 * scale, 16, nullptr);
    DrawWindow* previous = SetDrawWindow(w);
    DrawAzAltCompass(0, bottom - 10 * scale - 20 * scale, 0, 26353600 / 4);  // north, 22.5 degrees up
    SetDrawWindow(previous);
    const int boxWidth = 55 * scale;
    std::vector<uint16_t> below, dialRow;
    for (int y = bottom; y < bottom + 10 * scale; ++y)
      for (int x = 0; x < boxWidth; ++x) below.push_back(platform::GetSurfacePixel(w->bitmap, x, y));
    for (int y = bottom - 2 * scale; y < bottom; ++y)
      for (int x = 0; x < boxWidth; ++x) dialRow.push_back(platform::GetSurfacePixel(w->bitmap, x, y));
    const uint16_t back = platform::GetSurfacePixel(w->bitmap, boxWidth - 1, bottom + 5 * scale);
    EXPECT_EQ(std::count(below.begin(), below.end(), back), static_cast<long>(below.size()))
        << "the dials run past the chart's bottom";
    EXPECT_GT(std::count_if(dialRow.begin(), dialRow.end(), [&](uint16_t p) { return p != back; }), 2)
        << "the dials end well above the chart's bottom";
    DeleteDrawWindow(w);
  }
  FreeCompassWindow();
  screenScaleX = screenScaleY = 1.0f;
  screenScaleInt = -1;
}

TEST_F(ChartColours, PhaseOutlineDarkensTheRightSide) {
  int left[10], right[10];
  ComputePhaseOutline(0.0, left, right, 10);  // full Moon: nothing dark
  for (int i = 0; i < 10; ++i) EXPECT_EQ(left[i] + right[i], 0);
  ComputePhaseOutline(0.25, left, right, 10);  // right half dark
  EXPECT_EQ(left[0], 10);
  EXPECT_EQ(right[0], 20);
  ComputePhaseOutline(0.5, left, right, 10);  // whole row dark
  EXPECT_EQ(left[0], 0);
  EXPECT_EQ(right[0], 20);
  ComputePhaseOutline(0.75, left, right, 10);  // left half dark
  EXPECT_EQ(left[0], 0);
  EXPECT_EQ(right[0], 10);
}

TEST_F(ChartColours, FovLabelTexts) {
  char a[32], b[32];
  ASSERT_EQ(FormatFovLabel(10, a, sizeof a, b, sizeof b), 1);
  EXPECT_STREQ(a, "FOV 2.5\xB0");
  ASSERT_EQ(FormatFovLabel(3, a, sizeof a, b, sizeof b), 1);
  EXPECT_STREQ(a, "FOV 90\xB0");
  EXPECT_TRUE(std::string(b).rfind("All, S<", 0) == 0 || std::string(b).rfind("O<", 0) == 0) << b;
  // The closest level too: its legend was missing.
  ASSERT_EQ(FormatFovLabel(13, a, sizeof a, b, sizeof b), 1);
  EXPECT_STREQ(a, "FOV 0.5\xB0");
  EXPECT_EQ(FormatFovLabel(14, a, sizeof a, b, sizeof b), 0);
}

namespace {

// A drawn chart over a copy of the resource pictures that the test can take away.
class KeptChartPictures : public charttest::ChartTargetTest {
 protected:
  void SetUp() override {
    charttest::ChartTargetTest::SetUp();
    char tmpl[] = "/tmp/noct-chart-res-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder = tmpl;
    std::filesystem::copy(std::string(NOCT_BINARY_DIR) + "/res", folder);
    platform::SetResourceDir(folder);
    FreeIconStrips();
  }
  void TearDown() override {
    FreeIconStrips();
    std::filesystem::remove_all(folder);
    charttest::ChartTargetTest::TearDown();
  }
  std::vector<uint16_t> Redraw() {
    chartTimeValid = chartListProjected = 0;
    DrawSkyChart();
    std::vector<uint16_t> pixels;
    for (int y = 0; y < target->height; ++y)
      for (int x = 0; x < target->width; ++x) pixels.push_back(platform::GetSurfacePixel(target->bitmap, x, y));
    return pixels;
  }
  std::string folder;
};

}  // namespace

// The symbol strip and the chart's markers are decoded at the first redraw
// only: with the picture files gone the next redraws still have them and
// draw the same picture. A switch to night mode decodes them again (and now
// finds nothing to decode).
TEST_F(KeptChartPictures, TwoRedrawsDecodeOnceANightSwitchDecodesAgain) {
  Redraw();
  ASSERT_NE(symbolStrip, nullptr);
  for (const auto& file : std::filesystem::directory_iterator(folder)) std::filesystem::remove(file.path());
  const std::vector<uint16_t> second = Redraw();
  EXPECT_NE(symbolStrip, nullptr) << "the second redraw decoded the symbol strip again";
  EXPECT_NE(KeptResourcePicture(1686), nullptr);  // the cursor mark of a dark chart
  EXPECT_TRUE(Redraw() == second);

  prefs.nightMode = 1;
  Redraw();
  EXPECT_EQ(symbolStrip, nullptr);
  EXPECT_EQ(KeptResourcePicture(1686), nullptr);
  prefs.nightMode = 0;
}
