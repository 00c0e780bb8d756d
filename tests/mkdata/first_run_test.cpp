// A new user's first hour, with the shipped data: the real program starts from
// a fresh program folder, the welcome alert is closed with Return, a place is
// typed into the Location form and confirmed with its title, the home form
// comes back, its settings list is opened, and one SIGTERM ends the program
// (a stop must not wait for the list). The next start is not a
// first run and keeps the place. Once in the desktop window (SDL's dummy
// video driver) through the program's own main, once headless, each at 96 and
// 192 dpi.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "state/prefs.h"
#include "app/forms.h"
#include "app/home.h"
#include "app/location.h"
#include "app/prefs_store.h"
#include "app/startup.h"
#include "main/program.h"
#include "mkdata_real_fixture.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"
#include "platform/win/dialog.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/support/program_user.h"

namespace {

using namespace platform;
using uitest::User;

bool FormOpen(int id) { return GetActiveFormId() == id && IsWindow(currentFormWnd) && OpenMessageBoxWindow() == nullptr; }
HWND EntryBox() {
  HWND box = GetActiveWindow();
  return box != nullptr && box != currentFormWnd && GetDlgItem(box, 137) != nullptr ? box : nullptr;
}

// Tapping a field of the Location form opens the text entry box: the old text
// goes with End and Backspace, the new one is typed, OK closes the box.
void TypeInto(std::vector<User::Step>* steps, int field, const char* text) {
  steps->push_back({"the Location form", [] { return FormOpen(kLocationFormId) && EntryBox() == nullptr; },
                    [field] { InjectTapOn(GetDlgItem(currentFormWnd, field)); }});
  steps->push_back({"the text entry box", [] { return EntryBox() != nullptr; }, [text] {
                      HWND box = EntryBox();
                      InjectTapOn(GetDlgItem(box, 137));
                      InjectKey(VK_END);
                      for (int i = 0; i < 16; ++i) InjectKey(VK_BACK);
                      InjectText(text);
                      InjectTapOn(GetDlgItem(box, IDOK));
                    }});
}

std::vector<User::Step> FirstHour(std::function<void()> stop) {
  std::vector<User::Step> steps;
  steps.push_back({"the welcome alert", [] { return OpenMessageBoxWindow() != nullptr; },
                   [] { InjectKey(VK_RETURN); }});
  TypeInto(&steps, kLocNameField, "Lyon");
  TypeInto(&steps, kLocLatField, "45 45'00 N");
  TypeInto(&steps, kLocLonField, "004 50'00 E");
  // The title confirms the form.
  steps.push_back({"the typed place", [] { return FormOpen(kLocationFormId) && EntryBox() == nullptr; },
                   [] { InjectTapAt(currentFormWnd, 10, 6); }});
  steps.push_back({"the home form", [] { return FormOpen(kHomeFormId); }, stop});
  return steps;
}

class FirstRun : public MkdataReal, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    MkdataReal::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    namespace fs = std::filesystem;
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
      if (c == '/') c = '_';
    root_ = std::string(NOCT_BINARY_DIR) + "/tests/mkdata/first_run_" + name;
    std::error_code ec;
    fs::remove_all(root_, ec);
    // A fresh program folder holds the shipped data only, as the run command
    // leaves it; no preferences exist yet.
    fs::create_directories(root_ + "/home");
    fs::create_directories(root_ + "/config");
    fs::create_directories(root_ + "/run");
    fs::permissions(root_ + "/run", fs::perms::owner_all, ec);
    for (const char* d : {"data", "maps", "img"})
      if (fs::exists(home + "/" + d)) fs::create_directory_symlink(home + "/" + d, root_ + "/home/" + d);
    setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
    SetPrefsFilePath("");
    ClearRecordedBoxes();
    SetBoxEcho(false);
  }
  void TearDown() override { SetBoxEcho(true); }

  // The second start: headless, to the home form and back. Not a first run,
  // the typed place kept.
  void ExpectSecondStartKeepsThePlace() {
    ClearRecordedBoxes();
    std::string homeArg = root_ + "/home";
    char* argv[] = {const_cast<char*>("noctivane"), const_cast<char*>("--home"), homeArg.data(),
                    const_cast<char*>("--headless"), nullptr};
    EXPECT_EQ(NoctivaneMain(4, argv), 0);
    for (const RecordedBox& b : RecordedBoxes())
      EXPECT_EQ(b.text.find(kHomeFirstRunText), std::string::npos) << "a second first run: " << b.text;
    ASSERT_EQ(LoadPrefs(), 2096);
    EXPECT_STREQ(currentLocation.name, "Lyon");
    EXPECT_NEAR(currentLocation.latitude, 45.75, 1e-3);
    EXPECT_NEAR(currentLocation.longitude, -4.8333, 1e-3);
  }

  std::string root_;
};

TEST_P(FirstRun, InTheDesktopWindow) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string homeArg = root_ + "/home", dpiArg = std::to_string(GetParam());
  char* argv[] = {const_cast<char*>("noctivane"), const_cast<char*>("--home"), homeArg.data(),
                  const_cast<char*>("--dpi"), dpiArg.data(), nullptr};
  // Back on the home form the user opens the settings list; one SIGTERM comes
  // while it is open. The list's loop takes no timers, so the test watches
  // the list itself (its paint) and the signal comes from outside. A user who
  // has not got through within two minutes stops the program the same way.
  static std::atomic<bool> listShown;
  static WndProc listProc;
  listShown = false;
  std::atomic<bool> ended{false};
  User user(FirstHour([] {
    HWND list = GetDlgItem(currentFormWnd, homeSettingsList);
    listProc = SubclassWindow(list, [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == WM_PAINT && IsWindowVisible(h)) listShown = true;
      return CallWindowProc(listProc, h, m, w, l);
    });
    InjectTapOn(GetDlgItem(currentFormWnd, homeSettingsTrigger));
  }));
  std::thread signaller([&] {
    const auto start = std::chrono::steady_clock::now();
    while (!listShown && !ended && std::chrono::steady_clock::now() - start < std::chrono::minutes(2))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ended) return;
    kill(getpid(), SIGTERM);
    for (int i = 0; i < 3000 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!ended) {
      std::fprintf(stderr, "the program did not end within a minute of one SIGTERM\n");
      std::abort();
    }
  });
  const int code = NoctivaneMain(5, argv);
  ended = true;
  signaller.join();
  unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(user.Done()) << "the program stopped while the user waited for " << user.Waiting();
  EXPECT_TRUE(listShown) << "the stop came before the settings list was open";
  ASSERT_TRUE(std::filesystem::exists(root_ + "/config/noctivane/prefs.bin"));
  ExpectSecondStartKeepsThePlace();
}

TEST_P(FirstRun, Headless) {
  InstallModuleHooks();
  HeadlessOptions options;
  options.display.width = 240 * GetParam() / 96;
  options.display.height = 320 * GetParam() / 96;
  options.display.dpiX = options.display.dpiY = GetParam();
  options.start = UtcDateTime{2025, 1, 15, 22, 0, 0};
  options.windowedMessageBoxes = true;
  HeadlessStart(options);
  SetProgramFolder(root_ + "/home");
  bool stop = false;
  User user(FirstHour([&stop] { stop = true; }));
  ASSERT_EQ(HeadlessProgramStart(), 1);
  for (int i = 0; i < 600 && !stop; ++i) AdvanceTime(100);
  EXPECT_TRUE(user.Done()) << "the user still waits for " << user.Waiting();
  EXPECT_EQ(StarvedWaits(), 0);
  EXPECT_TRUE(HeadlessProgramStop());
  HeadlessStop();
  ASSERT_TRUE(std::filesystem::exists(root_ + "/config/noctivane/prefs.bin"));
  ExpectSecondStartKeepsThePlace();
}

INSTANTIATE_TEST_SUITE_P(Dpi, FirstRun, ::testing::Values(96, 192),
                         [](const ::testing::TestParamInfo<int>& p) { return std::to_string(p.param) + "dpi"; });

}  // namespace
