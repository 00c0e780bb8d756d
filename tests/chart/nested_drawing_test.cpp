// The chart's clock and its drawing meet a box or a dialog, through the real
// program with the desktop's real boxes (their own message loops): the date
// box with its text entry left up for two minutes, and a damaged catalog's
// notice raised while the chart first draws with its timer running. Neither
// draws the chart inside its own drawing, says a developer's message or
// leaves a box open.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "state/alert.h"
#include "app/customctl.h"
#include "app/datetime.h"
#include "app/forms.h"
#include "app/startup.h"
#include "catalog/damage.h"
#include "catalog/opendb.h"
#include "chart/chartform.h"
#include "chart_catalog_fixture.h"
#include "platform/win/dialog.h"
#include "tests/support/forms/harness.h"
#include "tests/support/forms/ui_fixture.h"

namespace {

using namespace platform;

// The databases and what the damage check kept, forgotten: a start after this opens them again.
void ForgetOpenDatabases() {
  charttest::ChartCatalogTest::ForgetDatabases();
  ForgetDamagedFiles();
}

class ChartUnderBoxes : public ProgramTest {
 protected:
  void TearDown() override {
    UseWindowedMessageBoxes(false);
    ProgramTest::TearDown();
    ForgetOpenDatabases();
  }
};

TEST_F(ChartUnderBoxes, TheClockTicksOnUnderTheDateBoxAndItsTextEntryWithoutReachingIntoThem) {
  StartProgram();
  formtest::Open(kSkyChartFormId);
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  HWND chart = GetActiveForm();
  UseWindowedMessageBoxes(true);
  const int reports = InternalReportCount();
  bool dateBoxSeen = false, entrySeen = false;
  std::unique_ptr<uitest::ModalProbe> entryProbe;
  uitest::ModalProbe dateProbe([&] {
    HWND date = GetActiveForm();
    if (!dateTimeFormModal || date == nullptr || date == chart) return;
    dateBoxSeen = true;
    entryProbe = std::make_unique<uitest::ModalProbe>([&, date] {
      HWND box = GetActiveWindow();
      if (box == nullptr || box == date || GetDlgItem(box, IDCANCEL) == nullptr) return;
      entrySeen = true;
      // Two minutes and ten seconds with the JD entry up (the chart's clock
      // comes due under it), then Cancel there and on the date box.
      InjectTapOn(GetDlgItem(box, IDCANCEL), 130000);
      InjectTapOn(GetDlgItem(date, dtCancelButton), 1000);
    });
    InjectTapOn(GetDlgItem(date, dtJdField));
  });
  formtest::Tap(chartClockButton);
  RunUntilIdle();
  EXPECT_TRUE(dateBoxSeen);
  EXPECT_TRUE(entrySeen);
  EXPECT_EQ(OpenMessageBoxWindow(), nullptr);
  EXPECT_EQ(InternalReportCount(), reports);
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  EXPECT_EQ(GetActiveForm(), chart);
  // The clock goes on after the box, on the chart itself.
  AdvanceTime(70000);
  EXPECT_EQ(GetActiveForm(), chart);
  EXPECT_EQ(InternalReportCount(), reports);
  EXPECT_EQ(StarvedWaits(), 0);
}

// The default stars with one record pointing far outside the sky.
void PutDamagedCatalogs(const std::string& home) {
  const std::string from = charttest::ChartCatalogFolder() + "/data/";
  std::filesystem::create_directories(home + "/data");
  for (const auto& entry : std::filesystem::directory_iterator(from))
    std::filesystem::copy_file(entry.path(), home + "/data/" + entry.path().filename().string(),
                               std::filesystem::copy_options::overwrite_existing);
  std::vector<uint8_t> stars = ReadFile(home + "/data/" + kDefaultStarFile);
  ASSERT_GT(stars.size(), 16u + 44u);
  stars[16 + 11] = 0x43;  // 328 degrees of declination
  WriteFile(home + "/data/" + kDefaultStarFile, stars);
}

TEST_F(ChartUnderBoxes, ADamagedCatalogsNoticeDuringTheFirstDrawingComesAfterItWhileTheClockRuns) {
  PutDamagedCatalogs(Path("home"));
  ForgetOpenDatabases();
  StartProgram();
  UseWindowedMessageBoxes(true);
  const int reports = InternalReportCount();
  // The notice is left up 12 s (the chart's timer comes due under it), then
  // answered with Escape.
  static bool noticeSeen;
  noticeSeen = false;
  SetTimer(mainWindow, 78, 100, [](HWND owner, UINT, uintptr_t id, uint32_t) {
    if (OpenMessageBoxWindow() == nullptr) return;
    KillTimer(owner, id);
    noticeSeen = true;
    InjectKey(VK_ESCAPE, 12000);
  });
  SwitchToForm(kSkyChartFormId);
  RunUntilIdle();
  KillTimer(mainWindow, 78);
  EXPECT_TRUE(noticeSeen);
  EXPECT_EQ(OpenMessageBoxWindow(), nullptr);
  ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  EXPECT_EQ(InternalReportCount(), reports);
  AdvanceTime(30000);
  EXPECT_EQ(GetActiveFormId(), kSkyChartFormId);
  EXPECT_EQ(InternalReportCount(), reports);
}

}  // namespace
