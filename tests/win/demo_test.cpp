// The demo form run headless, its screenshots, and the SDL2 front end on
// SDL's dummy video driver (no display needed).
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/win/controls.h"
#include "platform/win/dialog.h"
#include "platform/win/sdl_front.h"
#include "tests/support/screens/reference.h"
#include "tests/win/demo/demo_form.h"
#include "tests/win/win_fixture.h"

using namespace platform;

namespace {
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One scripted session of the demo form; writes its screenshot to path.
HWND RunDemoSession(const std::string& path) {
  HWND mainWindow = MakeRecorder(nullptr, 0, 0, 240, 320, false);
  HWND form = CreateDemoForm(mainWindow);
  EXPECT_NE(form, nullptr);
  InjectTapOn(GetDlgItem(form, kDemoCount));
  InjectTapOn(GetDlgItem(form, kDemoCount), 700);
  InjectTapOn(GetDlgItem(form, kDemoCheck), 700);
  InjectTapOn(GetDlgItem(form, kDemoEdit), 700);
  InjectText("NGC 7000");
  InjectTapAt(GetDlgItem(form, kDemoList), 20, 3 * 14 + 5, 700);
  AdvanceTime(5000);
  EXPECT_TRUE(WriteScreenshot(path));
  return form;
}
}  // namespace

TEST_F(WinTest, DemoFormRunsHeadlessAndItsScreenshotIsTheSameEachRun) {
  std::filesystem::create_directories(std::string(NOCT_BINARY_DIR) + "/screens");
  std::string first = std::string(NOCT_BINARY_DIR) + "/screens/win_demo.png";
  std::string second = std::string(NOCT_BINARY_DIR) + "/win_demo_b.png";
  HWND form = RunDemoSession(first);
  formtest::MatchesReference(first);
  EXPECT_EQ(DemoTapCount(), 2);
  EXPECT_EQ(GetWindowTextString(GetDlgItem(form, kDemoStatus)), "2 taps");
  EXPECT_EQ(IsDlgButtonChecked(form, kDemoCheck), BST_CHECKED);
  EXPECT_EQ(GetWindowTextString(GetDlgItem(form, kDemoEdit)), "NGC 7000");
  EXPECT_EQ(ListViewGetSelectionMark(GetDlgItem(form, kDemoList)), 3);
  // The selected row is drawn in the selection colour.
  Rect row;
  ASSERT_TRUE(ListViewGetItemRect(GetDlgItem(form, kDemoList), 3, &row));
  Point p = ClientToScreen(GetDlgItem(form, kDemoList), Point{row.right - 3, row.top + 1});
  EXPECT_EQ(ScreenPixel(p.x, p.y), ColorRefToPixel(GetSysColor(kColorHighlight)));
  Start(96);
  RunDemoSession(second);
  std::string a = ReadFile(first), b = ReadFile(second);
  EXPECT_GT(a.size(), 1000u);
  EXPECT_EQ(a, b);
}

namespace {
struct DummyVideo {
  DummyVideo() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
  ~DummyVideo() { unsetenv("SDL_VIDEODRIVER"); }
};
UINT settingSeen = 0;
WPARAM settingWParam = 0;
int quitCommands = 0;
std::vector<WPARAM> keysDown;
LRESULT FrontProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYDOWN) keysDown.push_back(wParam);
  if (msg == WM_SETTINGCHANGE) {
    settingSeen = msg;
    settingWParam = wParam;
  }
  if (msg == WM_COMMAND && LoWord(wParam) == kQuitCommand) ++quitCommands;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
}  // namespace

TEST_F(WinTest, SdlFrontEndTurnsResizeCloseAndSigtermIntoProgramMessages) {
  DummyVideo dummy;
  SdlOptions o;
  o.hidden = true;
  ASSERT_TRUE(SdlFrontStart(o)) << SDL_GetError();
  HWND w = MakeWindowOfClass("FrontTest", FrontProc, WS_VISIBLE, 0, 0, 240, 320);
  SdlSetStopTarget(w);
  EXPECT_TRUE(SdlPresent());
  // A resize of the desktop window is a screen rotation for the active form.
  SDL_Event ev{};
  ev.type = SDL_WINDOWEVENT;
  ev.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  ev.window.data1 = 640;
  ev.window.data2 = 480;
  SDL_PushEvent(&ev);
  // Closing the window and SIGTERM both become WM_COMMAND 1035.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  std::raise(SIGTERM);
  MSG m;
  for (int i = 0; i < 5; ++i)
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  EXPECT_EQ(settingWParam, kSettingScreenRotated);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 240);
  EXPECT_EQ(quitCommands, 2);
  // The mouse is the stylus: a click arrives as a pen down at screen pixels.
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 100;
  down.button.y = 60;
  SDL_PushEvent(&down);
  EXPECT_NE(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0);
  EXPECT_EQ(GetCursorPos().x, 50);
  // The handheld's Back key is Escape; Return and the keypad's Enter are Return.
  keysDown.clear();
  SetFocus(w);
  for (SDL_Keycode k : {SDLK_AC_BACK, SDLK_ESCAPE, SDLK_RETURN, SDLK_KP_ENTER}) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = k;
    SDL_PushEvent(&key);
  }
  for (int i = 0; i < 5; ++i)
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  EXPECT_EQ(keysDown, (std::vector<WPARAM>{VK_ESCAPE, VK_ESCAPE, VK_RETURN, VK_RETURN}));
  SdlFrontStop();
  EXPECT_FALSE(SdlFrontRunning());
}

TEST_F(WinTest, WithoutADisplayTheFrontEndSaysSoAndFails) {
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  testing::internal::CaptureStderr();
  bool started = SdlFrontStart();
  std::string err = testing::internal::GetCapturedStderr();
  unsetenv("SDL_VIDEODRIVER");
  EXPECT_FALSE(started);
  EXPECT_NE(err.find("xvfb-run -a"), std::string::npos);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}
