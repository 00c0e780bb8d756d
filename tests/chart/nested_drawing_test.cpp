// The chart's clock and its drawing meet a box or a dialog, through the real
// program with the desktop's real boxes (their own message loops): the date
// box with its text entry left up for two minutes, and a damaged catalog's
// notice raised while the chart first draws with its timer running. Neither
// draws the chart inside its own drawing, says a developer's message or
// leaves a box open.
#include <gtest/gtest.h>

#include <cstdio>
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
#include "chart/catalogplot.h"
#include "chart/chartform.h"
#include "chart/view.h"
#include "catalog/selection.h"
#include "catalog/tables.h"
#include "state/prefs.h"
#include "tests/chart/chart_choice.h"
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

// The deep-sky database cut short (and no small one), so none opens: the
// chart draws without the deep-sky objects (their index alone would give
// marks no tap can read), and taps where they stood, with the drawings after
// them, raise the database's "isn't open" box at most once.
TEST_F(ChartUnderBoxes, WithoutTheDeepSkyDatabaseTheChartDrawsNoObjectsAndSaysItAtMostOnce) {
  PutDamagedCatalogs(Path("home"));
  ASSERT_FALSE(std::filesystem::exists(Path("home/data/") + kObjectFileSmall));
  ForgetOpenDatabases();
  prefs.chartType = chartWholeSky;
  // The chart on M65 in Leo, where the fixture's objects lie; the list's
  // entry goes again, so that taps fall on the drawn objects.
  auto chartOnM65 = [] {
    formtest::Open(kSkyChartFormId);
    ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
    const int n = selectionRecordCount;
    SelectionRecord& m65 = selectionPtr[n];
    m65 = SelectionRecord{};
    m65.catalog = kCatMessier;
    m65.category = kCategoryMessier;
    m65.index = 64;
    m65.number = 65;
    m65.kind = 6;
    m65.ra = 11.3f;
    m65.dec = 13.1f;
    std::snprintf(m65.label, sizeof m65.label, "M65");
    selectionListIndexPtr[n] = n;
    selectionRecordCount = n + 1;
    chartListProjected = 0;
    charttest::Choose(chartZoomTrigger, chartZoomList, 0);  // the whole sky: M65 on the chart
    ApplyChartListCommand();
    ASSERT_GE(charttest::ListPositionOf("M65"), 0);
    charttest::Choose(chartObjTrigger, chartObjList, charttest::ListPositionOf("M65"));
    charttest::Choose(chartZoomTrigger, chartZoomList, 5);
    charttest::Choose(chartObjTrigger, chartObjList, charttest::ListPositionOf("M65"));
    selectionRecordCount = n;
    ApplyChartListCommand();
  };
  // Where the objects stand with the database whole: marks well inside the
  // chart, clear of its bars.
  StartProgram();
  chartOnM65();
  std::vector<ObjectMarkView> marks;
  for (int i = 0; i < CountObjectMarks(); ++i) {
    const ObjectMarkView m = GetObjectMark(i);
    if (m.x > chartLeft + 30 && m.x < chartRight - 30 && m.y > chartTop + 40 && m.y < chartBottom - 40)
      marks.push_back(m);
  }
  ASSERT_GE(marks.size(), 1u);
  StopProgram();

  std::vector<uint8_t> bytes = ReadFile(Path("home/data/") + kObjectFileLarge);
  ASSERT_GT(bytes.size(), 16u + 44u * 3);
  bytes.resize(16 + 44 * 2 + 20);  // two records and a part of the third
  WriteFile(Path("home/data/") + kObjectFileLarge, bytes);
  ForgetOpenDatabases();
  StartProgram();
  chartOnM65();
  EXPECT_EQ(CountObjectMarks(), 0);
  formtest::ClearAlerts();
  for (int tap = 0; tap < 3; ++tap) {
    const ObjectMarkView& m = marks[static_cast<size_t>(tap) % marks.size()];
    formtest::TapAt(m.x, m.y);
    InvalidateRect(GetActiveForm(), nullptr, true);
    RunUntilIdle();
    AdvanceTime(3000);
    ASSERT_EQ(GetActiveFormId(), kSkyChartFormId) << "tap " << tap << " at " << m.x << "," << m.y;
  }
  int said = 0;
  for (const std::string& text : formtest::Alerts()) said += text.find("Object database isn't open!") != std::string::npos;
  EXPECT_LE(said, 1);
}

}  // namespace
