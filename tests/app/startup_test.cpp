// Start-up to the first painted form, the stop, the single-instance test,
// the first-run rule, the restored moment and failed allocations.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/base/alert.h"
#include "app/base/globals.h"
#include "app/base/prefs.h"
#include "app/draw/colors.h"
#include "app/helpers_draw.h"
#include "app/prefs_store.h"
#include "catalog/download.h"
#include "platform/hooks.h"
#include "catalog/dbfile.h"
#include "catalog/selection.h"
#include "platform/gfx/image.h"
#include "platform/serial/serial_port.h"
#include "platform/win/headless.h"
#include "scope/dispatch.h"
#include "tests/support/forms/harness.h"
#include "tests/support/pty_peer.h"

using namespace platform;

namespace {

class StartupTest : public AppTest {
 protected:
  // A stored value with a location set and the given saved moment.
  void StoreLocation(float latitude, float longitude, std::initializer_list<int> saved) {
    LoadPrefsFromBytes(nullptr, 0);
    std::strcpy(currentLocation.name, "Lyon");
    SetLocationLatitude(latitude);
    currentLocation.longitude = longitude;
    currentLocation.gmtOffset = 60;  // the harness clock is 21:30:17 there
    int i = 0;
    for (int v : saved) prefs.savedDateTime[i++] = v;
    prefs.timeUpdate = 1;  // manual: the home form keeps the restored moment
    SavePrefs();
    firstRunPending = 0;   // a stored value, not a first run
    // The databases the home form's first paint reports about when missing.
    const struct {
      const char* file;
      const char type[5];
      uint32_t version;
    } databases[] = {{"noctivane_default_stars.ppc", "pl01", 0},
                     {"noctivane_obj_18k.ppc", "pl00", 26},
                     {"noctivane_moon.ppc", "pl08", 24}};
    for (const auto& d : databases) {
      std::vector<uint8_t> bytes(16 + 44, 0);
      const uint32_t type = uint32_t(uint8_t(d.type[0])) << 24 | uint32_t(uint8_t(d.type[1])) << 16 |
                            uint32_t(uint8_t(d.type[2])) << 8 | uint8_t(d.type[3]);
      DbHeaderToBytes({d.version, type, 1, 44}, bytes.data());
      WriteFile(Path(std::string("home/data/") + d.file), bytes);
    }
  }
};

TEST_F(StartupTest, StartsToThePaintedHomeFormAndStopsSavingTheMoment) {
  StoreLocation(45.75f, -4.85f, {2023, 11, 2, 23, 45});
  StartHeadless();
  ASSERT_EQ(HeadlessProgramStart(), 1);
  ASSERT_TRUE(IsWindow(mainWindow));
  ASSERT_TRUE(IsWindow(currentFormWnd));
  EXPECT_EQ(GetActiveFormId(), 1950);
  EXPECT_EQ(GetWindowTextString(currentFormWnd), "Noctivane");
  EXPECT_TRUE(Alerts().empty());
  // The shared buffers with their end marks.
  ASSERT_NE(starBuffer, nullptr);
  EXPECT_EQ(starBuffer[0] | starBuffer[1] << 8 | starBuffer[2] << 16 | starBuffer[3] << 24, 20000000);
  EXPECT_EQ(objectBuffer[0] | objectBuffer[1] << 8, 30000);
  EXPECT_NE(objListNamePtr, nullptr);
  // The saved moment, at second 0.
  EXPECT_EQ(curYear, 2023);
  EXPECT_EQ(curMinute, 45);
  EXPECT_EQ(curSecond, 0);
  EXPECT_EQ(selectionCriteria.hour, 23);
  // The first paint drew the tonight panel on black.
  EXPECT_EQ(ScreenPixel(60, 250), ColorRefToPixel(0));

  curHour = 4;  // the program's moment moved on
  objListNamePtr[0] = static_cast<char*>(std::malloc(8));  // a name the stop frees
  objListNamePtr[1] = nullptr;
  EXPECT_TRUE(HeadlessProgramStop());
  EXPECT_TRUE(QuitSeen());
  EXPECT_EQ(mainWindow, nullptr);
  EXPECT_EQ(starBuffer, nullptr);
  EXPECT_EQ(objListNamePtr, nullptr);
  LoadPrefs();
  EXPECT_EQ(prefs.savedDateTime[0], 2023);
  EXPECT_EQ(prefs.savedDateTime[3], 4);
  EXPECT_STREQ(currentLocation.name, "Lyon");
}

// The start reads serial_ports.conf of the program folder and reports each
// refused line. When no window can own a box yet, the reports wait for the
// first form instead of being lost.
TEST_F(StartupTest, ThePortFileIsReadAtTheStartAndItsBadLinesReported) {
  PtyPeer peer;
  ASSERT_TRUE(peer.Ok());
  static std::vector<std::pair<std::string, bool>> shown;  // text, a form was open
  const struct {
    const char* name;
    ForegroundQuery foreground;
  } cases[] = {{"window at once", nullptr}, {"no window before the first form", [] {
                                              return currentFormWnd != nullptr;
                                            }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearSerialDevicePaths();
    StoreLocation(45.75f, -4.85f, {2023, 11, 2, 23, 45});
    {
      std::ofstream(Path("home/serial_ports.conf"))
          << "# telescope\nCOM3: " << peer.SlavePath() << "\nCOM4: /tmp/x\nCOM4: /dev/../tmp/x\nCOM10: /dev/ttyS0\n";
    }
    shown.clear();
    SetMessageBoxHandler([](const char*, const char* text, BoxButtons) {
      shown.emplace_back(text, IsWindow(currentFormWnd));
      return BoxAnswer::Ok;
    });
    SetForegroundQuery(c.foreground);
    StartHeadless();
    const int started = HeadlessProgramStart();
    SetForegroundQuery(nullptr);
    SetMessageBoxHandler(nullptr);
    ASSERT_EQ(started, 1);
    EXPECT_EQ(SerialDevicePath("COM3:"), peer.SlavePath());
    EXPECT_EQ(SerialDevicePath("COM4:"), "/dev/ttyUSB3");
    const std::vector<std::pair<std::string, bool>> want = {
        {"serial_ports.conf line 3: /tmp/x is not a device under /dev/\n", c.foreground != nullptr},
        {"serial_ports.conf line 4: /dev/../tmp/x is not a device under /dev/\n", c.foreground != nullptr},
        {"serial_ports.conf line 5: COM10: is not a port name (COM1: to COM9:)\n", c.foreground != nullptr},
    };
    EXPECT_EQ(shown, want);
    EXPECT_TRUE(HeadlessProgramStop());
    HeadlessStop();
    headless_ = false;
  }
  ClearSerialDevicePaths();
}

TEST_F(StartupTest, TheOpenFormIsReleasedBeforeTheSharedBuffersGo) {
  static bool buffersAtRelease = false;
  RegisterFormProc(2600, [](HWND form, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
    if (msg == WM_INITDIALOG) {
      currentFormWnd = form;
      SetActiveForm(form);
      return 1;
    }
    if (msg == WM_COMMAND && static_cast<int>(LoWord(wParam)) == cmdCloseForm) {
      buffersAtRelease = starBuffer != nullptr && objectBuffer != nullptr;
      currentFormWnd = nullptr;
      DestroyWindow(form);
      return 1;
    }
    return 0;
  });
  StartHeadless();
  ASSERT_EQ(HeadlessProgramStart(), 1);
  SwitchToForm(2600);
  RunUntilIdle();
  EXPECT_TRUE(HeadlessProgramStop());
  RegisterFormProc(2600, nullptr);
  EXPECT_TRUE(buffersAtRelease);
}

TEST_F(StartupTest, ObservingMomentAtStart) {
  const struct {
    std::initializer_list<int> saved;
    int year, month, day, hour, minute, second;
  } cases[] = {
      {{2023, 11, 2, 23, 45}, 2023, 11, 2, 23, 45, 0},
      {{0, 11, 2, 23, 45}, 2024, 3, 5, 21, 30, 17},   // no saved moment: the device clock
      {{2023, 13, 2, 23, 45}, 2024, 3, 5, 21, 30, 17},  // a damaged one too
      {{2023, 2, 30, 10, 0}, 2024, 3, 5, 21, 30, 17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year * 100 + c.month);
    StoreLocation(45.75f, -4.85f, c.saved);
    ASSERT_EQ(StartApplication(), 0);
    EXPECT_EQ(curYear, c.year);
    EXPECT_EQ(curMonth, c.month);
    EXPECT_EQ(curDay, c.day);
    EXPECT_EQ(curHour, c.hour);
    EXPECT_EQ(curMinute, c.minute);
    EXPECT_EQ(curSecond, c.second);
    EXPECT_EQ(selectionCriteria.year, c.year);
    StopApplication();
  }
}

// What the downloads need comes with the start: the busy indicator they
// show while waiting, and the data server's address from the preferences.
TEST_F(StartupTest, TheStartInstallsTheBusyIndicatorAndTheDataServerAddress) {
  StoreLocation(45.75f, -4.85f, {2023, 11, 2, 23, 45});
  SetDataServerAddress("http://127.0.0.1:8080/noct/");
  SavePrefs();
  SetDataServerAddress("");
  SetBusyHooks(BusyHooks{});  // nothing installed before the start
  ASSERT_EQ(StartApplication(), 0);
  EXPECT_EQ(dataServerBase, "http://127.0.0.1:8080/noct/");
  SetWaitCursorMode(0);
  ShowWaitCursor(1);
  EXPECT_EQ(busyIconShown, 1);  // the drawing indicator got the step
  HideWaitCursor(1);
  EXPECT_EQ(busyIconShown, 0);
  StopApplication();
  SetDataServerAddress("");
}

TEST_F(StartupTest, NoLocationStartsTheFirstRun) {
  StoreLocation(0.0f, 0.0f, {2023, 11, 2, 23, 45});
  firstRunPending = 0;
  ResetFormHistory();
  ASSERT_EQ(StartApplication(), 0);
  EXPECT_EQ(firstRunPending, 1);
  EXPECT_EQ(formHistory[6], 1200);
  EXPECT_EQ(formHistory[5], 1950);
  EXPECT_EQ(prefs.currentFormId, 1200);
  StopApplication();
  // The stop leaves no buffer behind and a second stop is harmless.
  EXPECT_EQ(starBuffer, nullptr);
  StopApplication();
}

TEST_F(StartupTest, ADamagedPreferenceFileIsSaidOnceAndTheNextStartSavesAsUsual) {
  // A folder where the preference file belongs.
  WriteFile(prefsPath_ + "/stray", {1});
  auto damageNotices = [this] {
    int n = 0;
    for (const std::string& text : Alerts()) n += text.find("was damaged") != std::string::npos;
    return n;
  };
  StartHeadless();
  ASSERT_EQ(HeadlessProgramStart(), 1);
  ASSERT_FALSE(Alerts().empty());
  EXPECT_EQ(Alerts()[0].rfind("The preferences file " + prefsPath_ + " was damaged", 0), 0u) << Alerts()[0];
  EXPECT_EQ(damageNotices(), 1);
  EXPECT_TRUE(HeadlessProgramStop());
  EXPECT_EQ(ReadFile(prefsPath_).size(), 2096u);
  EXPECT_EQ(ReadFile(prefsPath_ + ".bad/stray"), std::vector<uint8_t>{1});

  ClearRecordedBoxes();
  ASSERT_EQ(HeadlessProgramStart(), 1);
  EXPECT_EQ(damageNotices(), 0);
  EXPECT_TRUE(HeadlessProgramStop());
  EXPECT_EQ(ReadFile(prefsPath_).size(), 2096u);
}

TEST_F(StartupTest, AFailedAllocationEndsTheStartWithItsMessage) {
  const struct {
    int nth;
    const char* message;
  } cases[] = {
      {1, "Can't allocate memory during initialization for star buffer"},
      {2, "Can't allocate memory during initialization for object buffer"},
      {3, "Can't allocate memory during initialization for selection list index"},
      {4, "Can't allocate memory during initialization for selection\n"},
      {5, "Can't allocate memory selectionListPtr"},
      {7, "Can't allocate memory during initialization for buttonList"},
      {12, "Can't allocate memory during initialization for alignment stars"},
      {14, "Can't allocate memory objListNamePtr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nth);
    StartHeadless();
    ClearRecordedBoxes();
    SetStartupAllocFailure(c.nth);
    EXPECT_EQ(HeadlessProgramStart(), 0);
    EXPECT_EQ(InitInstanceFailure(), 3);
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_NE(Alerts()[0].find(c.message), std::string::npos);
    EXPECT_FALSE(IsWindow(mainWindow));
    EXPECT_EQ(starBuffer, nullptr);
    EXPECT_EQ(buttonList[0], nullptr);
    EXPECT_EQ(objListNamePtr, nullptr);
    EXPECT_EQ(selectionListIndexPtr, nullptr);
    EXPECT_EQ(selectionPtr, nullptr);
    SetStartupAllocFailure(0);
    HeadlessStop();
  }
}

TEST_F(StartupTest, AMainWindowThatCannotBeMadeIsSaidWithWhatWasKeptAndNothingStaysHalfMade) {
  StartHeadless();
  // No window owns a box yet: what the start had kept for one and the window's
  // failure are written to standard error, in that order, once.
  SetForegroundQuery([] { return false; });
  ShowAlertOrHold("Serial port file: bad line 3", "");
  SetStartupWindowFailure(true);
  testing::internal::CaptureStderr();
  EXPECT_EQ(InitInstance(SW_SHOW), 0);
  const std::string said = testing::internal::GetCapturedStderr();
  SetStartupWindowFailure(false);
  SetForegroundQuery(nullptr);
  EXPECT_EQ(InitInstanceFailure(), 2);
  EXPECT_EQ(said, "noctivane: Serial port file: bad line 3\nnoctivane: Can't Create window\n");
  EXPECT_TRUE(Alerts().empty());
  EXPECT_EQ(FindWindow("POCKETPC", nullptr), nullptr);
  EXPECT_EQ(starBuffer, nullptr);
  // The instance lock went with it: the next start runs.
  InstanceLock other;
  EXPECT_TRUE(TakeInstanceLock(runtime_, &other));
  ReleaseInstanceLock(&other);
  ASSERT_EQ(HeadlessProgramStart(), 1);
  EXPECT_TRUE(HeadlessProgramStop());
}

TEST_F(StartupTest, ASecondInstanceIsRefusedAndAsksTheFirstToComeForward) {
  // Another process of this user holds the lock.
  InstanceLock other;
  ASSERT_TRUE(TakeInstanceLock(runtime_, &other));
  StartHeadless();
  EXPECT_EQ(HeadlessProgramStart(), 0);
  EXPECT_EQ(InitInstanceFailure(), 1);
  EXPECT_EQ(FindWindow("POCKETPC", nullptr), nullptr);
  EXPECT_EQ(starBuffer, nullptr);
  EXPECT_TRUE(Alerts().empty());
  EXPECT_TRUE(TakeRaiseRequest(&other));
  EXPECT_FALSE(TakeRaiseRequest(&other));
  ReleaseInstanceLock(&other);

  // Once it ended, the program starts; a start beside it is refused.
  ASSERT_EQ(HeadlessProgramStart(), 1);
  HWND first = mainWindow;
  InstanceLock again;
  EXPECT_FALSE(TakeInstanceLock(runtime_, &again));
  EXPECT_TRUE(AskInstanceToRaise(runtime_));
  EXPECT_EQ(InitInstance(SW_SHOW), 0);
  EXPECT_EQ(mainWindow, first);
  EXPECT_TRUE(HeadlessProgramStop());
  // The stop gives the lock back.
  EXPECT_TRUE(TakeInstanceLock(runtime_, &again));
  ReleaseInstanceLock(&again);
}

TEST_F(StartupTest, ATapOnTheBareMainWindowBringsBackTheHomeForm) {
  StartHeadless();
  ASSERT_EQ(HeadlessProgramStart(), 1);
  SwitchToForm(4242);
  RunUntilIdle();
  ASSERT_EQ(currentFormWnd, nullptr);
  ClearRecordedBoxes();
  InjectTap(100, 150);
  RunUntilIdle();
  ASSERT_TRUE(IsWindow(currentFormWnd));
  EXPECT_EQ(GetActiveFormId(), 1950);
  EXPECT_TRUE(Alerts().empty());  // one home form, no second one closing the first
  // The telescope layer sees the open form and opens forms through the frame.
  EXPECT_EQ(scopeFrame.activeFormId(), 1950);
  scopeFrame.switchToForm(2450);
  RunUntilIdle();
  EXPECT_EQ(GetActiveFormId(), 2450);
  // A resume report changes nothing.
  HWND form = currentFormWnd;
  PostMessage(mainWindow, WM_COMMAND, cmdPowerResume, 0);
  RunUntilIdle();
  EXPECT_EQ(currentFormWnd, form);
}

TEST_F(StartupTest, TheHomeFormsDoneQuitsTheProgram) {
  StartHeadless();
  ASSERT_EQ(HeadlessProgramStart(), 1);
  // The first run opened the location form: back to the home form first.
  RunUntilIdle();
  SwitchToForm(1950);
  RunUntilIdle();
  // The home form has no title control: Done arrives as command 1.
  SendMessage(currentFormWnd, WM_COMMAND, 1, 0);
  RunUntilIdle();
  EXPECT_TRUE(QuitSeen());
  EXPECT_FALSE(IsWindow(mainWindow));
  EXPECT_TRUE(std::filesystem::exists(prefsPath_));
}

TEST_F(StartupTest, ScreenshotsOfTheFirstFormAt96And192Dpi) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    // Each a first run: the first start kept the place it showed, so the next would open the home form.
    std::filesystem::remove(prefsPath_);
    StartHeadless(dpi);
    ASSERT_EQ(HeadlessProgramStart(), 1);
    const int s = dpi / 96;
    // The title underline lies just above 24 design pixels, scaled.
    EXPECT_EQ(ScreenPixel(100 * s, 23 * s), ColorRefToPixel(GetSelBackColor()));
    EXPECT_EQ(ScreenPixel(100 * s, 25 * s), ColorRefToPixel(GetBackColor()));
    ASSERT_TRUE(formtest::WriteScreenshotOf("home", "start"));
    Surface* png = LoadPng(formtest::ScreenshotPath("home", "start", {false, dpi}));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->width, 240 * s);
    EXPECT_EQ(png->height, 320 * s);
    DestroySurface(png);
    EXPECT_TRUE(HeadlessProgramStop());
    HeadlessStop();
  }
}

}  // namespace
