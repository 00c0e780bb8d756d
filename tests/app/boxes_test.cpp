// Every box of the program is in its desktop window: also what no window of
// the program can own (said before its first window exists, or more alerts
// than the open box keeps) is the program's own box, drawn over the window,
// not a box of the display's own in the middle of the screen. The program
// runs through its own main on the desktop front end (SDL's dummy display)
// and a user answers the boxes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/forms.h"
#include "app/prefs_store.h"
#include "app/startup.h"
#include "main/program.h"
#include "platform/win/dialog.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "state/alert.h"
#include "state/formids.h"
#include "state/prefs.h"
#include "tests/support/forms/harness.h"
#include "tests/support/program_user.h"

namespace {

using namespace platform;

// A box seen by the user: its text's first line, its owner and whether it
// lies inside the screen the desktop window shows.
struct SeenBox {
  std::string title;
  HWND owner = nullptr;
  bool inside = false;
};

SeenBox Look(HWND box) {
  SeenBox seen;
  char title[64] = "";
  GetWindowText(box, title, sizeof title);
  seen.title = title;
  seen.owner = GetOwner(box);
  const Rect r = GetWindowRect(box);
  const DisplayMetrics screen = GetDisplayMetrics();
  seen.inside = r.left >= 0 && r.top >= 0 && r.right <= screen.width && r.bottom <= screen.height &&
                r.right > r.left && r.bottom > r.top;
  return seen;
}

class BoxesInTheDesktopWindow : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
    SetPrefsFilePath("");
    ResetClock();  // the desktop window runs on the system's clock
  }
  void TearDown() override {
    unsetenv("NOCTIVANE_FAULT");
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("XDG_CONFIG_HOME");
    SetPrefsFilePath(prefsPath_);
    ResetProgramState();
    AppTest::TearDown();
  }
  // A user's kept preferences with a place: the program opens its home form.
  void StorePlace() {
    LoadPrefsFromBytes(nullptr, 0);
    std::strcpy(currentLocation.name, "Lyon");
    SetLocationLatitude(45.75f);
    currentLocation.longitude = -4.85f;
    currentLocation.gmtOffset = 60;
    ASSERT_TRUE(SavePrefs());
    firstRunPending = 0;  // a stored value, not a first run
  }
  int RunProgram() {
    std::string homeArg = Path("home");
    char* argv[] = {const_cast<char*>("noctivane"), const_cast<char*>("--home"), homeArg.data(), nullptr};
    return NoctivaneMain(3, argv);
  }
};

// The main window cannot be made: "Can't Create window" is the program's own
// box in the desktop window, which the user closes; the start ends with 1.
TEST_F(BoxesInTheDesktopWindow, TheBoxOfAStartWithoutItsWindowIsDrawnInTheDesktopWindow) {
  setenv("NOCTIVANE_FAULT", "window", 1);
  SeenBox seen;
  uitest::User user({{"the box", [] { return OpenMessageBoxWindow() != nullptr; },
                      [&] {
                        seen = Look(OpenMessageBoxWindow());
                        InjectKey(VK_RETURN);
                      }}});
  EXPECT_EQ(RunProgram(), 1);
  EXPECT_TRUE(user.Done()) << "no box of the program's own came";
  EXPECT_EQ(seen.title, "Information");
  EXPECT_TRUE(seen.inside);
}

// Alerts that keep coming while a box is open wait their turn, five of them;
// the next is shown at once, in a box over the open one that the open one
// waits for, on the program's screen.
TEST_F(BoxesInTheDesktopWindow, AnAlertBeyondTheFiveThatWaitIsABoxOverTheOpenOne) {
  StorePlace();
  HWND first = nullptr;
  SeenBox over;
  bool overSeen = false, firstDisabled = false, alertsGiven = false;
  int answered = 0;
  uitest::User user({
      {"the home form",
       [] {
         if (OpenMessageBoxWindow() != nullptr) {  // what the start says
           InjectKey(VK_RETURN);
           return false;
         }
         return GetActiveFormId() == kHomeFormId && IsWindow(currentFormWnd);
       },
       [] { ShowAlert("The first alert", ""); }},
      // Inside the first box, as a form's paint or timer would, six more.
      {"the first box", [&] { return OpenMessageBoxWindow() != nullptr; },
       [&] {
         first = OpenMessageBoxWindow();
         for (int i = 2; i <= 7; ++i) ShowAlert(("Alert " + std::to_string(i)).c_str(), "");
         alertsGiven = true;
       }},
      {"the box over it", [&] { return OpenMessageBoxWindow() != first || alertsGiven; },
       [&] {
         if (OpenMessageBoxWindow() == first) return;  // none came
         overSeen = true;
         over = Look(OpenMessageBoxWindow());
         firstDisabled = !IsWindowEnabled(first);
         InjectKey(VK_RETURN);
       }},
      {"every other box answered",
       [&] {
         if (OpenMessageBoxWindow() != nullptr) {
           ++answered;
           InjectKey(VK_RETURN);
           return false;
         }
         return alertsGiven;
       },
       [] { PostMessage(mainWindow, WM_COMMAND, static_cast<WPARAM>(cmdQuit), 0); }},
  });
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(user.Done()) << "the user still waits for " << user.Waiting();
  EXPECT_EQ(answered, 6);  // the first and the five that waited
  ASSERT_TRUE(overSeen) << "the seventh alert had no box of the program's own";
  EXPECT_EQ(over.title, "Information");
  EXPECT_EQ(over.owner, first);
  EXPECT_TRUE(firstDisabled);
  EXPECT_TRUE(over.inside);
}

}  // namespace
