// Screens of every view of the satellites form, day and night, 96 and 192 dpi.
#include <gtest/gtest.h>

#include "app/draw/formstyle.h"
#include "platform/gfx/image.h"
#include "platform/win/headless.h"
#include "tests/satui/sat_fixture.h"

namespace sattest {
namespace {

TEST_F(SatTest, ScreenshotsOfEveryView) {
  // The Iridium set flares over the site: the Flare page has its row.
  const std::vector<SatelliteRecord> records = {Iss(), FlaringIridium()};
  struct Page {
    const char* name;
    int view;
  } pages[] = {{"info", kSatViewInfo}, {"pass", kSatViewPass},       {"next", kSatViewNext},
               {"flare", kSatViewFlare}, {"transit", kSatViewTransit}, {"data", kSatViewData},
               {"globe", kSatViewGlobe}, {"sky", kSatViewSky}};
  for (const Page& page : pages) {
    formtest::Screenshot("satellites", page.name, [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
      if (running_) StopProgram();
      prefs.nightMode = mode.night ? 1 : 0;
      satelliteViewMode = 0;
      passCount = 0;
      Start(records, mode.dpi);
      OpenForm();
      if (page.view != kSatViewInfo) ChooseView(page.view);
    });
  }
}

// The Globe view puts the chart's compass box at the right edge for the
// satellite's direction, drawn on the chart's white background, and leaves
// the user's chart background as it was.
TEST_F(SatTest, TheGlobeShowsTheCompassBoxAndKeepsTheChartBackground) {
  auto rightEdge = [](std::vector<uint16_t>* out) {
    const platform::Surface* screen = platform::Framebuffer();
    ASSERT_NE(screen, nullptr);
    out->clear();
    for (int y = SY(40); y < screen->height - SY(30); ++y)
      for (int x = screen->width - SX(60); x < screen->width; ++x) out->push_back(platform::GetSurfacePixel(screen, x, y));
  };
  std::vector<uint16_t> hidden, shown;
  for (int hide : {1, 0}) {
    if (running_) StopProgram();
    Start({Iss()});
    prefs.chartBackground = 1;
    prefs.chartHideCompass = hide;
    OpenForm();
    ChooseView(kSatViewGlobe);
    EXPECT_EQ(prefs.chartBackground, 1);
    rightEdge(hide ? &hidden : &shown);
  }
  prefs.chartHideCompass = 0;
  ASSERT_EQ(hidden.size(), shown.size());
  int differing = 0;
  for (size_t i = 0; i < hidden.size(); ++i) differing += hidden[i] != shown[i];
  EXPECT_GT(differing, SX(20) * SY(20) / 4);  // a box of about 30 x 20 pixels
}

}  // namespace
}  // namespace sattest
