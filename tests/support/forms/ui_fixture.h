// Shared set-up of the control and dialog tests: a headless 240 x 320 screen,
// the generated bitmap resources, the colour set, and a small test form made
// from its own template whose procedure records the commands it receives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "state/arrays.h"
#include "state/prefs.h"
#include "app/customctl.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/forms.h"
#include "platform/gfx/image.h"
#include "platform/gfx/surface.h"
#include "platform/hooks.h"
#include "platform/win/controls.h"
#include "platform/win/dialog.h"
#include "platform/win/headless.h"
#include "tests/support/forms/harness.h"

namespace uitest {

// Template id of the test form; the control ids below are its items' ids.
constexpr int kFormId = 9700;
constexpr int kTitle = 10, kField = 20, kTrigger = 30, kPopupList = 31, kList = 40, kTextButton = 50,
              kPictureButton = 51, kLabel = 60, kCheck = 70, kEmptyTrigger = 80, kEmptyList = 81;

// One message the test form's procedure kept: its kind and its wParam.
struct Received {
  platform::UINT msg;
  platform::WPARAM wParam;
};
// A function-local static, so the record outlives each test in the process; Start clears it at the
// beginning of every test.
inline std::vector<Received>& ReceivedMessages() {
  static std::vector<Received> seen;
  return seen;
}
// Counts only WM_COMMAND entries whose wParam equals the given one exactly, so the caller must
// build wParam the way the control sends it.
inline int CountCommands(platform::WPARAM wParam) {
  int n = 0;
  for (const Received& r : ReceivedMessages())
    if (r.msg == platform::WM_COMMAND && r.wParam == wParam) ++n;
  return n;
}

// Records commands and label taps in arrival order; WM_INITDIALOG is the only message it answers
// with 1.
inline platform::LRESULT TestFormProc(platform::HWND, platform::UINT msg, platform::WPARAM wParam,
                                      platform::LPARAM) {
  if (msg == platform::WM_COMMAND || msg == msgLabelTap) ReceivedMessages().push_back({msg, wParam});
  return msg == platform::WM_INITDIALOG ? 1 : 0;
}

inline const platform::DialogTemplate* TestFormTemplate() {
  using namespace platform;
  // Report-style single-selection lists without a header; the popup lists kPopupList and
  // kEmptyList lack WS_VISIBLE and lie over their triggers, kList alone is shown.
  constexpr uint32_t list = LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS;
  static const DialogItem items[] = {
      {kStaticClass, "", kTitle, WS_VISIBLE, 0, 0, 40, 15},
      {kEditClass, "", kField, WS_VISIBLE | WS_BORDER, 2, 20, 60, 11},
      {kButtonClass, "", kTrigger, WS_VISIBLE, 2, 40, 60, 11},
      {kListViewClass, "", kPopupList, list, 2, 40, 60, 60},
      {kListViewClass, "", kList, WS_VISIBLE | list, 70, 40, 60, 60},
      {kButtonClass, "Go", kTextButton, WS_VISIBLE, 2, 110, 30, 13},
      {kButtonClass, "", kPictureButton, WS_VISIBLE, 40, 110, 10, 10},
      {kStaticClass, "Tap me", kLabel, WS_VISIBLE, 2, 130, 60, 10},
      {kButtonClass, "Check", kCheck, WS_VISIBLE | BS_AUTOCHECKBOX, 70, 130, 40, 10},
      {kButtonClass, "", kEmptyTrigger, WS_VISIBLE, 70, 20, 60, 11},
      {kListViewClass, "", kEmptyList, list, 70, 20, 60, 40},
  };
  // Static, so the returned pointer stays valid; the item count is derived from the array, 11
  // here.
  static const DialogTemplate form{kFormId, 0, 0, 0, 137, 180, "", items, sizeof items / sizeof items[0]};
  return &form;
}

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(96); }
  void TearDown() override { Stop(); }

  // The display scales with dpi: at 192 dpi, 240 * 192 / 96 = 480 wide and 320 * 192 / 96 = 640
  // high.
  void Start(int dpi) {
    ForgetProgramStop();  // a program stopped by an earlier test
    platform::HeadlessOptions o;
    o.display.dpiX = o.display.dpiY = dpi;
    o.display.width = 240 * dpi / 96;
    o.display.height = 320 * dpi / 96;
    platform::HeadlessStart(o);
    platform::ClearRecordedBoxes();
    platform::SetBoxEcho(false);
    platform::SetResourceDir(std::string(NOCT_BINARY_DIR) + "/res");
    // Night mode is cleared and the drawing state reset before the scale and colour set are made,
    // so fonts, scale and colours belong to this display in day mode.
    prefs.nightMode = 0;
    ResetDrawingState();
    ComputeScreenScale();
    CreateColorSet();
    // The form manager is emptied so that no control or form of an earlier test is still seen.
    controlRegistry.count = 0;
    activeFormPtr = nullptr;
    currentFormWnd = nullptr;
    ReceivedMessages().clear();
  }
  // Tears down in reverse: the form goes while the headless screen still runs, then the draw
  // window, then the front end.
  void Stop() {
    if (currentFormWnd != nullptr) platform::DestroyWindow(currentFormWnd);
    currentFormWnd = nullptr;
    activeFormPtr = nullptr;
    controlRegistry.count = 0;
    ReleaseDrawWindow();
    platform::HeadlessStop();
    platform::SetResourceDir("");
    platform::ClearRecordedBoxes();
    prefs.nightMode = 0;
    ResetDrawingState();
  }

  // The test form, open and active, with its title made.
  platform::HWND OpenForm() {
    // RunUntilIdle below lets the messages of showing and titling the form be handled before the
    // test acts.
    platform::RegisterDialogTemplate(TestFormTemplate());
    platform::HWND form = platform::CreateDialogFromTemplate(kFormId, nullptr, TestFormProc, 0);
    platform::ShowWindow(form, platform::SW_SHOW);
    InitTitle(form, kTitle, "Test form");
    platform::RunUntilIdle();
    return form;
  }

  // Screen centre of row of a list view.
  static platform::Point RowPoint(platform::HWND list, int row) {
    platform::Rect r;
    platform::ListViewGetItemRect(list, row, &r);
    return platform::ClientToScreen(list, platform::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  // GetWindowRect already gives screen coordinates, so no conversion is needed.
  static platform::Point Centre(platform::HWND hwnd) {
    platform::Rect r = platform::GetWindowRect(hwnd);
    return platform::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  // Compares whole box texts; a partial text does not match.
  static bool BoxShown(const std::string& text) {
    for (const auto& b : platform::RecordedBoxes())
      if (b.text == text) return true;
    return false;
  }
};

// UiTest drawing into a white Width x Height offscreen (16 bits a pixel),
// the draw target for the length of the test.
template <int Width, int Height>
class OffscreenTest : public UiTest {
 protected:
  DrawWindow* target = nullptr;
  DrawWindow* previous = nullptr;
  void SetUp() override {
    UiTest::SetUp();
    target = CreateDibWindow(Width, Height, 16, nullptr);
    platform::FillSurface(target->bitmap, 0x7FFF);
    // The previous target is kept so TearDown can restore it.
    previous = SetDrawWindow(target);
  }
  void TearDown() override {
    // The old target is restored before the offscreen is deleted, so the draw target never names a
    // deleted window.
    SetDrawWindow(previous);
    DeleteDrawWindow(target);
    UiTest::TearDown();
  }
};

// Runs a function once from inside a modal loop: a timer on a hidden helper
// window fires as the loop waits for the next injected event.
class ModalProbe {
 public:
  // The action lives in one static slot, so a later probe replaces a pending one's action; the
  // window class is registered once per process, and timer 1 fires after 20 ms.
  explicit ModalProbe(std::function<void()> action) {
    Action() = std::move(action);
    static bool registered = false;
    if (!registered) {
      platform::WindowClass c;
      c.name = "ModalProbe";
      c.proc = Proc;
      platform::RegisterClass(c);
      registered = true;
    }
    window_ = platform::CreateWindow("ModalProbe", "", 0, 0, 0, 1, 1, nullptr, 0, nullptr);
    platform::SetTimer(window_, 1, 20, nullptr);
  }
  ~ModalProbe() { platform::DestroyWindow(window_); }

 private:
  static std::function<void()>& Action() {
    static std::function<void()> action;
    return action;
  }
  static platform::LRESULT Proc(platform::HWND hwnd, platform::UINT msg, platform::WPARAM w, platform::LPARAM l) {
    if (msg == platform::WM_TIMER) {
      // The timer is killed first so the action runs once; the action is moved out and the slot
      // cleared before the call, so the action may itself create another probe.
      platform::KillTimer(hwnd, 1);
      std::function<void()> action = std::move(Action());
      Action() = nullptr;
      if (action) action();
      return 0;
    }
    return platform::DefWindowProc(hwnd, msg, w, l);
  }
  platform::HWND window_;
};

}  // namespace uitest
