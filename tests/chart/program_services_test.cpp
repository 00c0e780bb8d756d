// What the program's own start-up plugs into the frame, the catalog and the
// telescope layer for the chart and the Finder, and what each does once the
// program runs: a GoTo from a chart that follows the telescope stays on the
// chart, the Finder opens its form, and a new observing place reaches the
// chart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/formids.h"
#include "state/globals.h"
#include "drawing/draw.h"
#include "app/services.h"
#include "assist/camera.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/forms.h"
#include "app/home.h"
#include "app/location.h"
#include "app/startup.h"
#include "catalog/object.h"
#include "chart/chartform.h"
#include "chart/helpers.h"
#include "chart/scopeactions.h"
#include "chart/view.h"
#include "chart_program_fixture.h"
#include "platform/hooks.h"
#include "platform/serial/serial_port.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "scope/align.h"
#include "scope/dispatch.h"
#include "scope/serial.h"
#include "solarsys/services.h"
#include "solarsys/ui/planetassist_form.h"
#include "tests/support/lx200_peer.h"
#include "tests/support/scope_sim.h"

using namespace platform;

namespace {

class ProgramServices : public charttest::ChartProgramTest {
 protected:
  void SetUp() override {
    // Nothing left from an earlier test of this process: only the start-up fills them.
    ResetAllServices();
    ChartProgramTest::SetUp();
  }
  static void OpenChart() {
    SwitchToForm(kSkyChartFormId);
    RunUntilIdle();
    ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
  }
};

// The start-up's self-check finds every entry filled: each module's install
// gives the layers below it what they ask for.
TEST_F(ProgramServices, TheStartUpFillsEveryService) {
  EXPECT_EQ(EmptyServices(), std::vector<std::string>{});
  // What this program wires now, by name.
  EXPECT_NE(scopeFrame.chartTracking, nullptr);
  EXPECT_NE(chartServices.freeScopeBoxBitmaps, nullptr);
  EXPECT_NE(chartServices.centreOn, nullptr);
  EXPECT_NE(selectionServices.finderSwitchToForm, nullptr);
  EXPECT_NE(selectionServices.savePrefs, nullptr);
  EXPECT_NE(selectionServices.openEphemeris, nullptr);
  EXPECT_NE(selectionServices.showObjectImage, nullptr);
  EXPECT_NE(solarsysServices.drawJupiterMoons, nullptr);
  EXPECT_NE(solarsysServices.drawSaturnMoons, nullptr);
  EXPECT_NE(solarsysServices.recolorPicture, nullptr);
  EXPECT_NE(formServices.cameraLogFree, nullptr);
}

// The self-check names an entry of every table, the solar-system one too.
TEST_F(ProgramServices, TheSelfCheckNamesAnEmptyEntryOfEveryTable) {
  const auto keep = solarsysServices;
  solarsysServices.drawJupiterMoons = nullptr;
  formServices.cameraLogFree = nullptr;
  const std::vector<std::string> empty = EmptyServices();
  solarsysServices = keep;
  EXPECT_EQ(empty, (std::vector<std::string>{"formServices.cameraLogFree", "solarsysServices.drawJupiterMoons"}));
}

// What the forms made is let go: closing the compass chart releases the
// picture it shares with the planet assistant, and the program's stop frees
// the camera log's record that the camera form made.
TEST_F(ProgramServices, CompassCloseAndTheStopFreeWhatTheFormsMade) {
  int error = 0;
  dateCursorSave = CreateDibWindow(16, 16, 16, &error);
  ASSERT_NE(dateCursorSave, nullptr);
  SwitchToForm(kCompassChartFormId);
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kCompassChartFormId);
  SwitchToForm(kHomeFormId);
  RunUntilIdle();
  EXPECT_EQ(dateCursorSave, nullptr);

  SwitchToForm(kCameraControlFormId);
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kCameraControlFormId);
  EXPECT_NE(cameraLog, nullptr);
  StopProgram();
  EXPECT_EQ(cameraLog, nullptr);
}

// An LX200 on a pseudo-terminal takes the slew; the chart that follows the
// telescope stays open, one that does not gives way to the Scope Control form.
TEST_F(ProgramServices, GotoFromAChartFollowingTheTelescopeStaysOnTheChart) {
  ScopeSim sim;
  ASSERT_TRUE(sim.Ok());
  lx200peer::Connect(sim, "+22\xDF" "01:00#");
  prefs.alignMethod = 0;
  // An identity two-star solution: the GoTo goes straight to the mount.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) alignMatrix[r][c] = r == c ? 1.0 : 0.0;
  alignValid = 1;
  alignRefTime = 0;

  OpenChart();
  // The chart opened on the evening's planets, the Sun first on a chart of
  // the whole sky: the GoTo aims at a point of the sky instead.
  chartObject = ObjectRecord{};
  chartObject.ra = 5.5f;
  chartObject.dec = 22.0f;
  const struct {
    int tracking, request, form;
  } cases[] = {{1, 0, kSkyChartFormId}, {0, kScopeControlFormId, kScopeControlFormId}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tracking);
    chartScopeTracking = c.tracking;
    ClearScopeFormRequest();
    const std::size_t slews = sim.Commands().size();
    GotoChartObject(&chartObject);
    RunUntilIdle();
    sim.WaitUntilAnswered();
    const auto commands = sim.Commands();
    ASSERT_GT(commands.size(), slews);
    EXPECT_EQ(commands.back(), "#:MS#");
    EXPECT_EQ(LastScopeFormRequest(), c.request);
    EXPECT_EQ(GetActiveFormId(), c.form);
  }
  chartScopeTracking = 0;
  ClearAlignment();
  lx200peer::Disconnect();
}

TEST_F(ProgramServices, LoadOpensTheFinderForm) {
  OpenFinder(kHomeFormId, -1);
  RunUntilIdle();
  EXPECT_EQ(GetActiveFormId(), kFinderFormId);
}

// Lyon -> Sydney through the location form: the Moon's tilt on the chart is
// computed for the new place, though its date and hour stay the same.
TEST_F(ProgramServices, NewPlaceReachesTheChart) {
  OpenChart();
  const int lyonTilt = moonLimbAngle;
  SwitchToForm(kLocationFormId);
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kLocationFormId);
  SetField(kLocLatField, "33.87S");
  SetField(kLocLonField, "-151.21");
  LocationApplyFields();
  SendMessage(currentFormWnd, WM_COMMAND, kLocOkButton, 0);
  RunUntilIdle();
  ASSERT_NEAR(currentLocation.latitude, -33.87f, 1e-3);
  EXPECT_NE(moonLimbAngle, lyonTilt);
  const int sydneyTilt = moonLimbAngle;
  moonIconInputs[0] = -1;  // the same place computed afresh
  GetMoonBitmap(curYear, curMonth, curDay, curHour);
  EXPECT_EQ(moonLimbAngle, sydneyTilt);
}

}  // namespace
