// Start-up to the first painted form, the stop, the single-instance test,
// the first-run rule, the restored moment and failed allocations.
#include "app/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "state/moment.h"
#include "state/alert.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "drawing/colors.h"
#include "app/helpers_draw.h"
#include "app/prefs_store.h"
#include "catalog/download.h"
#include "platform/hooks.h"
#include "catalog/damage.h"
#include "catalog/dbfile.h"
#include "catalog/opendb.h"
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

  SetProgramMoment(curYear, curMonth, curDay, 4, curMinute, 0);  // the program's moment moved on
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
        {"serial_ports.conf: 3 lines refused, the first two:\nline 3: /tmp/x is not a device under /dev/\n"
         "line 4: /dev/../tmp/x is not a device under /dev/",
         c.foreground != nullptr},
    };
    EXPECT_EQ(shown, want);
    EXPECT_TRUE(HeadlessProgramStop());
    HeadlessStop();
    headless_ = false;
  }
  ClearSerialDevicePaths();
}

// A port file of junk (many bad lines, or no text at all) is said in one
// message, with the number of refused lines and the first two, and the home
// form comes next.
TEST_F(StartupTest, APortFileFullOfBadLinesIsSaidOnceBeforeTheHomeForm) {
  std::string manyLines;
  for (int i = 0; i < 30000; ++i) manyLines += "x\n";
  std::string binary(60 * 1024, '\0');
  uint32_t seed = 12345;
  for (char& c : binary) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  const struct {
    const char* name;
    std::string text;
    const char* start;  // how the one message begins
  } cases[] = {
      {"30,000 bad lines", manyLines,
       "serial_ports.conf: 30000 lines refused, the first two:\nline 1: x is not a port name (COM1: to COM9:)\n"
       "line 2: x is not a port name"},
      {"a binary file", binary, "serial_ports.conf: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StoreLocation(45.75f, -4.85f, {2023, 11, 2, 23, 45});
    { std::ofstream(Path("home/serial_ports.conf"), std::ios::binary) << c.text; }
    ClearRecordedBoxes();
    StartHeadless();
    ASSERT_EQ(HeadlessProgramStart(), 1);
    EXPECT_EQ(GetActiveFormId(), 1950);
    const std::vector<std::string> said = Alerts();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].substr(0, std::strlen(c.start)), c.start);
    EXPECT_NE(said[0].find(" lines refused"), std::string::npos);
    EXPECT_LE(said[0].size(), 511u);
    for (unsigned char ch : said[0]) EXPECT_TRUE(ch >= 0x20 || ch == '\n');
    EXPECT_TRUE(HeadlessProgramStop());
    HeadlessStop();
    headless_ = false;
  }
  std::filesystem::remove(Path("home/serial_ports.conf"));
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

namespace {

// A database file of count records of size bytes (the header may promise more).
std::vector<uint8_t> Database(const char* type, uint32_t promised, uint32_t size, uint32_t held) {
  std::vector<uint8_t> bytes(16 + static_cast<size_t>(held) * size, 0);
  const uint32_t code = uint32_t(uint8_t(type[0])) << 24 | uint32_t(uint8_t(type[1])) << 16 |
                        uint32_t(uint8_t(type[2])) << 8 | uint8_t(type[3]);
  DbHeaderToBytes({24, code, promised, size}, bytes.data());
  return bytes;
}

}  // namespace

// Catalog files that are there but cannot be used are said, once per file
// per run, with the reason: damaged ones (empty, cut short, a header that
// does not fit), and the comet and satellite databases whose writable copy
// cannot be made because the program folder cannot take it.
TEST_F(StartupTest, CatalogFilesRefusedAtOpenAreSaidOncePerFile) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"damaged files",
       [&] {
         WriteFile(Path("home/data/noctivane_mars.ppc"), {});
         WriteFile(Path("home/data/noctivane_comet.ppc"), Database("pl11", 5, 128, 2));
         WriteFile(Path("home/data/noctivane_obj_1k_idx.ppc"), Database("pl90", 3, 0, 0));
         std::vector<uint8_t> cut = Database("pl12", 4, 213, 3);
         cut.resize(cut.size() - 100);  // the last record cut in the middle
         WriteFile(Path("home/data/noctivane_satellites.ppc"), cut);
       },
       {"noctivane_mars.ppc is damaged: it is empty or shorter than its header.\nThe file was not opened.",
        "noctivane_comet.ppc is damaged: it is cut short (5 records promised, 2 there).\nThe file was not opened.",
        "noctivane_satellites.ppc is damaged: it is cut short (4 records promised, 2 there).\n"
        "The file was not opened.",
        "noctivane_obj_1k_idx.ppc is damaged: its header is not valid.\nThe file was not opened."}},
      {"no room for the writable copies",
       [&] {
         WriteFile(Path("home/data/noctivane_comet.ppc"), Database("pl11", 1, 128, 1));
         WriteFile(Path("home/data/noctivane_satellites.ppc"), Database("pl12", 1, 213, 1));
         // usercatalogs\data cannot be made: a file stands in its place.
         WriteFile(Path("home/usercatalogs/data"), {1});
       },
       {"The database noctivane_comet.ppc could not be prepared in usercatalogs/data/: Not a directory.\n"
        "It is not opened until there is room and the folder can be written.",
        "The database noctivane_satellites.ppc could not be prepared in usercatalogs/data/: Not a directory.\n"
        "It is not opened until there is room and the folder can be written."}},
      {"no regular files: a pipe, a link to a device",
       [&] {
         ASSERT_EQ(mkfifo(Path("home/data/noctivane_mars.ppc").c_str(), 0600), 0);
         ASSERT_EQ(symlink("/dev/zero", Path("home/data/noctivane_comet.ppc").c_str()), 0);
       },
       {"noctivane_mars.ppc can't be opened: it is not a regular file (a device or a pipe).\n"
        "The file was not opened.",
        "noctivane_comet.ppc can't be opened: it is not a regular file (a device or a pipe).\n"
        "The file was not opened."}},
  };
  alarm(60);  // a start that waits for a pipe's writer ends the test program
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetDamagedFiles();  // a new run
    std::filesystem::remove_all(Path("home/usercatalogs"));
    for (const char* f : {"noctivane_mars.ppc", "noctivane_comet.ppc", "noctivane_obj_1k_idx.ppc",
                          "noctivane_satellites.ppc"})
      std::filesystem::remove(Path(std::string("home/data/") + f));
    StoreLocation(45.75f, -4.85f, {2023, 11, 2, 23, 45});
    c.prepare();
    ClearRecordedBoxes();
    StartHeadless();
    ASSERT_EQ(HeadlessProgramStart(), 1);
    EXPECT_EQ(GetActiveFormId(), 1950);
    EXPECT_EQ(Alerts(), c.said);
    // Opened again in the same run: nothing more is said.
    ClearRecordedBoxes();
    InitDatabases(1);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_TRUE(HeadlessProgramStop());
    HeadlessStop();
    headless_ = false;
  }
  alarm(0);
}

// Preferences that cannot be written are said, with the path and why, once
// until a save works again; the stop says it when it is the first to fail.
TEST_F(StartupTest, PreferencesThatCannotBeSavedAreSaidWithThePath) {
  StoreLocation(45.75f, -4.85f, {2023, 11, 2, 23, 45});
  StartHeadless();
  ASSERT_EQ(HeadlessProgramStart(), 1);
  // The folder of the preference file cannot be made: a file stands in its place.
  const std::string blocked = Path("blocked");
  WriteFile(blocked, {1});
  SetPrefsFilePath(blocked + "/noctivane/prefs.bin");
  ClearRecordedBoxes();
  // The stop saves while its windows stand: the program's own box says it,
  // and standard error keeps it.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(HeadlessProgramStop());
  const std::string onStderr = testing::internal::GetCapturedStderr();
  const std::string said = "The preferences could not be saved to " + blocked +
                           "/noctivane/prefs.bin: Not a directory.\nNo preferences were saved before: the next "
                           "start uses the defaults.";
  EXPECT_EQ(Alerts(), std::vector<std::string>{said});
  EXPECT_NE(onStderr.find("noctivane: The preferences could not be saved to " + blocked + "/noctivane/prefs.bin"),
            std::string::npos)
      << onStderr;
  // While it keeps failing it is said once; a save that works ends that.
  ClearRecordedBoxes();
  EXPECT_FALSE(SavePrefs());
  EXPECT_TRUE(Alerts().empty());
  SetPrefsFilePath(prefsPath_);
  EXPECT_TRUE(SavePrefs());
  SetPrefsFilePath(blocked + "/noctivane/prefs.bin");
  EXPECT_FALSE(SavePrefs());
  EXPECT_EQ(Alerts(), std::vector<std::string>{said});
  SetPrefsFilePath(prefsPath_);
}

// Temporary files a killed save left behind are removed at the start: ours
// only (the preferences', the databases', the lists' and memos', the observer
// logs' and their exports'), and only stale ones.
TEST_F(StartupTest, StaleTemporaryFilesOfKilledSavesAreRemovedAtTheStart) {
  StoreLocation(45.75f, -4.85f, {2023, 11, 2, 23, 45});
  const std::string config = prefsPath_.substr(0, prefsPath_.rfind('/'));
  std::filesystem::create_directories(Path("home/usercatalogs/data"));
  std::filesystem::create_directories(Path("home/userlogs"));
  std::filesystem::create_directories(Path("home/img"));
  const struct {
    std::string path;
    bool old, removed;
  } files[] = {
      {config + "/prefs.bin.tmpAb12Cd", true, true},
      {Path("home/usercatalogs/noctivane_user_objects.ppc.tmpZZ9x0q"), true, true},
      {Path("home/usercatalogs/data/noctivane_comet.ppc.tmp000000"), true, true},
      {Path("home/data/noctivane_moon.ppc.tmpQwErTy"), true, true},
      {Path("home/usercatalogs/my_sites.loc.tmpabcdef"), true, true},
      {Path("home/usercatalogs/noctivane_satellites.ppc.tmpNow123"), false, false},  // a save running now
      {Path("home/usercatalogs/notes.txt.tmpAb12Cd"), true, false},                 // not ours
      {Path("home/usercatalogs/x.ppc.tmpAb12C"), true, false},                      // not the pattern
      {Path("home/userlists/last_list.lst.tmpQw12Er"), true, true},
      {Path("home/userlists/20240305_noctimemo_2130.txt.tmp0a1B2c"), true, true},
      {Path("home/userlogs/M 42.log.tmpAb12Cd"), true, true},
      {Path("home/userlogs/logs_1.txt.tmpAb12Cd"), true, true},
      {Path("home/userlogs/M 43.log.tmpNow123"), false, false},                     // a save running now
      {Path("home/userlists/y.ppc.tmpAb12Cd"), true, false},                        // not a kind saved there
      {Path("home/img/m1.jpg.tmpAb12Cd"), true, false},                             // not one of our folders
      {config + "/other.bin.tmpAb12Cd", true, false},
  };
  for (const auto& f : files) {
    WriteFile(f.path, {1, 2, 3});
    if (f.old)
      std::filesystem::last_write_time(f.path, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
  }
  StartHeadless();
  ASSERT_EQ(HeadlessProgramStart(), 1);
  for (const auto& f : files) EXPECT_EQ(std::filesystem::exists(f.path), !f.removed) << f.path;
  EXPECT_TRUE(HeadlessProgramStop());
}

// A second start says where the running program is: on its own display it
// asks that window to the front; on another display, or beside a run without
// a window, it says on standard error and in a box of the display's own (no
// window of this start exists) that the program already runs, and where.
TEST_F(StartupTest, ASecondStartSaysWhereTheProgramAlreadyRuns) {
  const std::string pid = std::to_string(getpid());
  const std::string line2 = "Only one can run at a time: use that one, or end it and start again.";
  const struct {
    const char* holderDisplay;
    std::string box;  // "" when none
    std::string stderrLine;
  } cases[] = {
      {"headless", "", "noctivane: already running (process " + pid + ")\n"},
      {":7", "Noctivane is already running on display :7 (process " + pid + ").\n" + line2,
       "noctivane: Noctivane is already running on display :7 (process " + pid + "). " + line2 + "\n"},
  };
  static std::vector<std::string> ownerless;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holderDisplay);
    InstanceLock other;
    ASSERT_TRUE(TakeInstanceLock(runtime_, &other, c.holderDisplay));
    InstanceHolder holder;
    ASSERT_TRUE(ReadInstanceHolder(runtime_, &holder));
    EXPECT_EQ(holder.display, c.holderDisplay);
    EXPECT_EQ(holder.pid, getpid());
    StartHeadless();
    // As on the desktop before the first window: no window owns a box, the
    // display's own box shows what must be said.
    ownerless.clear();
    SetForegroundQuery([] { return false; });
    SetOwnerlessBoxHandler([](const char*, const char* text) {
      ownerless.emplace_back(text);
      return true;
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(HeadlessProgramStart(), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    SetForegroundQuery(nullptr);
    SetOwnerlessBoxHandler(nullptr);
    EXPECT_EQ(InitInstanceFailure(), 1);
    EXPECT_EQ(ownerless, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
    EXPECT_EQ(said, c.stderrLine);
    EXPECT_TRUE(TakeRaiseRequest(&other));  // asked to come forward either way
    ReleaseInstanceLock(&other);
    HeadlessStop();
    headless_ = false;
  }
}
