// Screens of every view of the satellites form, day and night, 96 and 192 dpi.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace sattest
