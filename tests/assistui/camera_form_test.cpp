// The camera control form worked through the real program, its release on a
// pseudo-terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "state/moment.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/forms.h"
#include "app/home.h"
#include "assist/camera.h"
#include "assist/ui/camera_form.h"
#include "platform/hooks.h"
#include "platform/serial/serial_port.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "scope/serial.h"
#include "tests/assistui/obslog_fixture.h"
#include "tests/support/pty_peer.h"

using namespace platform;

namespace {

// Each test gets a pseudo-terminal that the program opens as COM4, the camera's port. TearDown
// puts the camera log, the global sequencer and the serial path mappings back, so no series,
// record or device carries over to the next test.
class CameraFormTest : public AssistFormTest {
 protected:
  // Its slave side stands in for the camera release's serial device; SlaveClosed tells whether the
  // program has let it go.
  PtyPeer peer;
  void SetUp() override {
    AssistFormTest::SetUp();
    // Return before using the peer, so a skipped or failed base setup adds no assertion of its
    // own.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(peer.Ok());
    SetSerialDevicePath("COM4:", peer.SlavePath());
    prefs.cameraPort = 4;
  }
  void TearDown() override {
    // The log is closed before its memory is freed; the sequencer goes back to its
    // default-constructed state, in case a series was still running.
    CloseCameraLog();
    CameraLogFree();
    camera = CameraSequencer{};
    ClearSerialDevicePaths();
    AssistFormTest::TearDown();
  }
  // False both when the form has no such control and when it is hidden.
  static bool Visible(int id) {
    HWND c = formtest::Control(id);
    return c != nullptr && IsWindowVisible(c);
  }
  static void OpenCamera() {
    // Entry 4 of the home form's telescope list opens the camera control form.
    formtest::Pick(homeScopeTrigger, homeScopeList, 4);
    ASSERT_EQ(GetActiveFormId(), kCameraControlFormId);
  }
  // CameraLogUpdate with -1 adds a new record: after StoreRecords(4) the form lists four rows,
  // named "Series 0" to "Series 3", with 1 to 4 shots and the year 2000.
  static void StoreRecords(int n) {
    ASSERT_EQ(OpenCameraLog(), 1);
    for (int i = 0; i < n; ++i) {
      CameraLogRecord r;
      r.year = 2000;
      r.shots = i + 1;
      std::snprintf(r.fileName, sizeof r.fileName, "Series %d", i);
      CameraLogUpdate(-1, &r);
    }
  }
  static void ChooseRow(int row) {
    SetListSelection(kCamList, row);
    // The WM_COMMAND with the list's id makes the form react as to a tap on that row.
    SendMessage(GetActiveForm(), WM_COMMAND, kCamList, 0);
    RunUntilIdle();
  }
  // The 500 ms timer until the series is over (at most two minutes).
  static void RunSeries() {
    // 240 ticks of 500 ms give the two-minute cap. The loop also waits for doneShown to clear, not
    // only for the series to end.
    for (int i = 0; i < 240 && (camera.seriesRunning || camera.doneShown); ++i) {
      AdvanceManualClock(500);
      RunUntilIdle();
    }
  }
};

}  // namespace

TEST_F(CameraFormTest, ASeriesRunsFromStartAndItsSettingsGoToTheCameraLog) {
  StartProgram();
  StoreRecords(4);
  OpenCamera();
  EXPECT_TRUE(Visible(kCamStart));
  EXPECT_FALSE(Visible(kCamStop));
  EXPECT_EQ(GetListItemCount(kCamList), 4);

  formtest::Type(kCamShots, "2");
  formtest::Type(kCamExposure, "5");
  // The trailing "x" checks that Start keeps only the number.
  formtest::Type(kCamDelay, "3x");
  ClearPlayedSounds();
  formtest::Tap(kCamStart);
  EXPECT_EQ(formtest::Text(kCamDelay), "3");
  EXPECT_TRUE(camera.exposing);
  EXPECT_TRUE(Visible(kCamStop));
  EXPECT_FALSE(Visible(kCamStart));
  // Start takes the device clock, shown as now; the program's time stays
  // its own (here the clock's).
  EXPECT_EQ(formtest::Text(kCamTime), "21:30 LT");
  EXPECT_TRUE(ProgramMomentIsNow());
  RunSeries();
  EXPECT_FALSE(camera.seriesRunning);
  EXPECT_TRUE(Visible(kCamStart));
  EXPECT_FALSE(Visible(kCamStop));
  const std::vector<std::string>& sounds = PlayedSounds();
  // Two shots, each with one start and one stop sound.
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "startTimer"), 2);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "stopTimer"), 2);

  // A record shown, then saved: the series' date, the next name, a fifth row.
  // A stored time is not now.
  ChooseRow(1);
  EXPECT_EQ(formtest::Text(kCamFileName), "Series 1");
  // Past the five characters of "HH:MM", a stored time ends in " set" rather than " LT".
  EXPECT_EQ(formtest::Text(kCamTime).substr(5), " set");
  EXPECT_EQ(formtest::Text(kCamShots), "2");
  // With the name left empty, Save names the new fifth record (index 4) "Shot 4".
  formtest::Type(kCamFileName, "");
  formtest::Tap(kCamSave);
  ASSERT_EQ(NumCameraLogs(), 5);
  EXPECT_EQ(GetListItemCount(kCamList), 5);
  ASSERT_EQ(CameraLogEdit(4), 1);
  EXPECT_STREQ(cameraLog->fileName, "Shot 4");
  // The saved record takes the series' year, 2024, not the chosen record's 2000.
  EXPECT_EQ(cameraLog->year, 2024);
  EXPECT_EQ(cameraLog->shots, 2);

  // Del removes the chosen record; again, with no row chosen, nothing.
  SetListSelection(kCamList, 0);
  formtest::Tap(kCamDel);
  EXPECT_EQ(NumCameraLogs(), 4);
  EXPECT_EQ(GetListItemCount(kCamList), 4);
  formtest::Tap(kCamDel);
  EXPECT_EQ(NumCameraLogs(), 4);
}

TEST_F(CameraFormTest, StopEndsTheSeriesAndOkGoesBack) {
  StartProgram();
  OpenCamera();
  formtest::Type(kCamShots, "3");
  formtest::Type(kCamExposure, "30");
  formtest::Tap(kCamStart);
  ASSERT_TRUE(camera.exposing);
  formtest::Tap(kCamStop);
  EXPECT_FALSE(camera.seriesRunning);
  EXPECT_FALSE(camera.exposing);
  EXPECT_TRUE(Visible(kCamStart));
  // No shot is taken afterwards.
  ClearPlayedSounds();
  // A minute is longer than one 30 s exposure, so a shot would have sounded if the timer still
  // ran.
  AdvanceManualClock(60000);
  RunUntilIdle();
  EXPECT_TRUE(PlayedSounds().empty());
  formtest::Tap(kCamOk);
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);
}

TEST_F(CameraFormTest, AReleaseNamedInThePortFileHoldsThatDevice) {
  PtyPeer cable;
  ASSERT_TRUE(cable.Ok());
  // The file is written before StartProgram, so the program reads the COM6 mapping at start.
  std::ofstream(Path("home/serial_ports.conf")) << "COM6: " << cable.SlavePath() << "\n";
  prefs.cameraPort = 6;
  StartProgram();
  OpenCamera();
  formtest::Type(kCamShots, "1");
  formtest::Type(kCamExposure, "2");
  formtest::Tap(kCamStart);
  EXPECT_TRUE(camera.exposing);
  // While the shot is exposing, the release holds the cable's device open.
  EXPECT_FALSE(cable.SlaveClosed());
  RunSeries();
  EXPECT_FALSE(camera.seriesRunning);
  EXPECT_TRUE(cable.SlaveClosed());  // the shot's end let the cable's port go
  EXPECT_TRUE(RecordedBoxes().empty());
}

TEST(SerialCameraRelease, RefusesPortsItMayNotUseAndWorksAPseudoTerminal) {
  // This test does not use the fixture, so it sets up the preferences, boxes and serial timings
  // itself and puts them back at the end.
  SetDefaultPrefs();
  SetBoxEcho(false);
  ClearRecordedBoxes();
  SetSerialSettleMs(0);
  auto boxes = [] {
    std::vector<std::string> r;
    for (auto& b : RecordedBoxes()) r.push_back(b.text);
    return r;
  };
  auto release = MakeSerialCameraRelease();
  // Port 0 is no port: the first recorded box.
  EXPECT_FALSE(release->Open(0));
  prefs.scopeDrive = 3;
  prefs.scopePort = 2;
  // With a telescope drive set, the camera may not take the telescope's port 2: the second box.
  EXPECT_FALSE(release->Open(2));
  // Without a drive the port preference names nothing in use, but the port
  // the telescope's connection holds open stays its own.
  PtyPeer scope;
  ASSERT_TRUE(scope.Ok());
  SetSerialDevicePath("COM5:", scope.SlavePath());
  prefs.scopeDrive = 0;
  prefs.scopePort = 0;
  // The telescope's own connection holds COM5, so the camera is refused that port too: the third
  // box.
  ASSERT_EQ(OpenSerialPort(5, 9600), 1);
  EXPECT_FALSE(release->Open(5));
  CloseSerialPort();
  const std::string refused = "The camera can't use the telescope port.\nPlease select another camera port.";
  EXPECT_EQ(boxes(), (std::vector<std::string>{"No camera port selected.\n", refused, refused}));

  PtyPeer peer;
  ASSERT_TRUE(peer.Ok());
  SetSerialDevicePath("COM4:", peer.SlavePath());
  ClearRecordedBoxes();
  ASSERT_TRUE(release->Open(4));
  // Hold, Drop and Close on an opened release raise no message box.
  EXPECT_TRUE(release->Hold());
  release->Drop();
  release->Close();
  EXPECT_TRUE(boxes().empty());
  // The port is free again: it opens once more.
  EXPECT_TRUE(release->Open(4));
  release->Close();
  EXPECT_TRUE(peer.SlaveClosed());
  ResetSerialTimings();
  ClearSerialDevicePaths();
  SetDefaultPrefs();
}

TEST_F(CameraFormTest, Screens) {
  formtest::Screenshot("camera", "idle", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    OpenCamera();
  });
  formtest::Screenshot("camera", "running", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    OpenCamera();
    formtest::Type(kCamShots, "3");
    formtest::Type(kCamExposure, "30");
    formtest::Type(kCamDelay, "5");
    formtest::Tap(kCamStart);
    AdvanceManualClock(2000);
    RunUntilIdle();
  });
  // The "running" shot leaves a series going, so the sequencer is reset here.
  camera = CameraSequencer{};
}
