// The criteria form and the observing list through the real program, with the
// data folder built from the real packages, at Lyon: the night trip started in
// daylight, and the screenshots of both forms.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/base/globals.h"
#include "app/base/prefs.h"
#include "app/controls.h"
#include "app/forms.h"
#include "app/home.h"
#include "catalog/search.h"
#include "catalog/selection.h"
#include "catalog/tables.h"
#include "catalog/ui/criteria_form.h"
#include "catalog/ui/tripper_form.h"
#include "chart/view.h"
#include "ephem/sun.h"
#include "mkdata_real_fixture.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/support/forms/harness.h"

namespace {

using namespace platform;

struct RealData : MkdataReal {
  using MkdataReal::built;
  using MkdataReal::home;
  using MkdataReal::SetUpTestSuite;
};

class SearchForms : public ProgramTest {
 protected:
  static void SetUpTestSuite() { RealData::SetUpTestSuite(); }
  void SetUp() override {
    if (RealData::home.empty()) GTEST_SKIP() << "the source packages are not installed (run scripts/setup.sh)";
    ASSERT_TRUE(RealData::built);
    ProgramTest::SetUp();
    std::filesystem::create_directory_symlink(RealData::home + "/data", Path("home/data"));
    UsePreset("lyon");
    prefs.maxSelectedItems = 10;  // 500 objects
    prefs.chartType = 0;          // Sky Map: the selections keep what is up
  }
};

// Each selection button of the home form, at Lyon on a March evening: a list
// of its kinds only, and the chart centred on its first entry. The Cave Nebula
// (C9) and the Hyades (C41) are Caldwell objects the object database holds
// under the Caldwell catalog: they come as their Caldwell entries, not as the
// entries after them (NGC 663, an open cluster; NGC 7006, a globular).
TEST_F(SearchForms, EveryHomeSelectionButtonListsItsKindsAndCentresTheChartOnTheFirst) {
  const struct {
    int button, group, kind;
    const char* listed;
  } buttons[] = {
      {homeSky, 0, 0, "M42"},
      {homePlanets, kGroupPlanet, 27, "Jupiter"},
      {homeGalaxies, kGroupGalaxy, 0, "M81"},
      {homeNebulae, kGroupNebula, 0, "C9"},
      {homeGlobulars, kGroupCluster, 2, "M3"},
      {homeOpenClusters, kGroupCluster, 6, "C41"},
  };
  StartProgram();
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.button);
    formtest::Open(kHomeFormId);
    selectionListCount = selectionRecordCount = 0;  // the Sky button searches only for an empty list
    formtest::Tap(b.button);
    ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
    ASSERT_GT(selectionRecordCount, 0);
    bool listed = false;
    for (int i = 0; i < selectionRecordCount; ++i) {
      const SelectionRecord& r = selectionPtr[i];
      listed = listed || std::string(r.label) == b.listed;
      ASSERT_TRUE(r.kind >= 0 && r.kind < kObjectKindCount) << i;
      if (b.group != 0) EXPECT_EQ(objectKindTable[r.kind].group, b.group) << i << " " << r.label;
      if (b.kind != 0) EXPECT_EQ(r.kind, b.kind) << i << " " << r.label;
    }
    EXPECT_TRUE(listed) << b.listed;
    EXPECT_FLOAT_EQ(chartObject.ra, selectionPtr[0].ra);
    EXPECT_FLOAT_EQ(chartObject.dec, selectionPtr[0].dec);
  }
}

TEST_F(SearchForms, ANightTripInDaylightMovesToSunset) {
  SetClock({2024, 3, 5, 12, 0, 0});
  StartProgram();
  formtest::Open(kSelectionCriteriaFormId);
  formtest::Tap(kCritNightTrip);
  RunUntilIdle();
  EXPECT_EQ(GetActiveFormId(), kVazevOzerperFormId);
  double rise = 0, transit = 0, set = 0, dusk = 0;
  SunRiseSet(2024, 3, 5, &rise, &transit, &set, &dusk);
  const int minutes = static_cast<int>(set * 60.0);
  EXPECT_EQ(selectionCriteria.hour, minutes / 60);
  EXPECT_EQ(selectionCriteria.minute, minutes % 60);
  EXPECT_GT(selectionRecordCount, 0);
}

TEST_F(SearchForms, Screenshots) {
  formtest::Screenshot("criteria", "form", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    formtest::Open(kSelectionCriteriaFormId);
  });
  formtest::Screenshot("tripper", "list", [&](const formtest::ScreenMode& mode, const formtest::Shoot& shoot) {
    StartIn(mode);
    formtest::Open(kSelectionCriteriaFormId);
    formtest::Tap(kCritNew);
    RunUntilIdle();
    tripperTimeView = 0;
    shoot("list");
    formtest::Tap(kTripTimeView);
    RunUntilIdle();
    shoot("time");
  });
}

}  // namespace

namespace {

TEST(TripperTexts, SizesPeriodsShowerDatesAndTimeViewColours) {
  char out[kTripTextSize];
  FormatTripperSize(out, 12.5f, 6.25f, 0);
  EXPECT_STREQ(out, "12'30x6'15");
  FormatTripperSize(out, 0.5f, 0.5f, 1);
  EXPECT_STREQ(out, "0'30");
  FormatCometPeriod(out, 33, 8.0f);
  EXPECT_STREQ(out, "3.3 years");
  FormatCometPeriod(out, 0, 8.0f);
  EXPECT_STREQ(out, "-");
  FormatShowerDate(out, 0, 0);
  EXPECT_STREQ(out, "Var.");
  FormatShowerDate(out, 4, 2);
  EXPECT_STREQ(out, "04-Fev");
  const struct {
    int part, r, g, b, level;
  } colours[] = {{kTimeTwilight, 60, 60, 120, 120}, {kTimeDark, 0, 0, 30, 30}, {kTimeBar, 240, 240, 255, 100},
                 {kTimeGrid, 100, 100, 100, 200}};
  for (const auto& c : colours) {
    const RgbColor day = TimeViewColor(c.part, 0), night = TimeViewColor(c.part, 1);
    EXPECT_EQ(day.red, c.r);
    EXPECT_EQ(day.green, c.g);
    EXPECT_EQ(day.blue, c.b);
    EXPECT_EQ(night.red, c.level);
    EXPECT_EQ(night.green, 0);
  }
}

}  // namespace
