// Messages, timers, nested loops and input of the window system.
#include <gtest/gtest.h>

#include "platform/win/headless.h"
#include "tests/win/win_fixture.h"

using namespace platform;

namespace {
constexpr UINT kMsgA = WM_USER + 1, kMsgB = WM_USER + 2, kMsgC = WM_USER + 3;
std::vector<UINT> handled;

LRESULT OrderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= WM_USER) handled.push_back(msg);
  if (msg == kMsgA) {
    PostMessage(hwnd, kMsgC, 0, 0);  // later, after this handler
    SendMessage(hwnd, kMsgB, 0, 0);  // now, inside this handler
    handled.push_back(kMsgA + 100);    // end of A's handler
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
}  // namespace

TEST_F(WinTest, SentMessagesRunAtOncePostedOnesQueueInOrder) {
  HWND w = MakeWindowOfClass("OrderTest", OrderProc, WS_VISIBLE, 0, 0, 10, 10);
  handled.clear();
  PostMessage(w, kMsgA, 0, 0);
  PostMessage(w, kMsgB, 0, 0);
  EXPECT_TRUE(handled.empty());  // nothing runs before the loop takes it
  RunUntilIdle();
  std::vector<UINT> want = {kMsgA, kMsgB, kMsgA + 100, kMsgB, kMsgC};
  EXPECT_EQ(handled, want);
  // A message posted to a destroyed window is never delivered.
  PostMessage(w, kMsgA, 0, 0);
  DestroyWindow(w);
  handled.clear();
  RunUntilIdle();
  EXPECT_TRUE(handled.empty());
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(SendMessage(w, kMsgA, 0, 0), 0);
}

TEST_F(WinTest, TimersReachOnlyTheirOwnWindow) {
  HWND a = MakeRecorder(nullptr, 0, 0, 50, 50, false);
  HWND b = MakeRecorder(nullptr, 60, 0, 50, 50, false);
  SetTimer(a, 1, 300, nullptr);
  SetTimer(b, 1, 1000, nullptr);
  SetTimer(b, 2, 250, nullptr);
  AdvanceTime(249);
  EXPECT_TRUE(SeenOf(WM_TIMER).empty());
  AdvanceTime(1751);  // now 2000 ms
  auto ta = SeenOf(WM_TIMER, a), tb = SeenOf(WM_TIMER, b);
  EXPECT_EQ(ta.size(), 6u);  // 300, 600, .. 1800
  for (const Seen& s : ta) EXPECT_EQ(s.wParam, 1u);
  int b1 = 0, b2 = 0;
  for (const Seen& s : tb) (s.wParam == 1 ? b1 : b2)++;
  EXPECT_EQ(b1, 2);
  EXPECT_EQ(b2, 8);
  // Killing a timer and destroying a window stop their messages.
  SeenMessages().clear();
  EXPECT_TRUE(KillTimer(b, 2));
  EXPECT_FALSE(KillTimer(b, 2));
  DestroyWindow(a);
  AdvanceTime(1000);
  EXPECT_TRUE(SeenOf(WM_TIMER, a).empty());
  auto later = SeenOf(WM_TIMER, b);
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0].wParam, 1u);
}

namespace {
std::vector<Point> trackedMoves;
bool trackEndedWithUp = false;

// A pen-tracking loop inside the pen-down handler, as charts and maps run it.
LRESULT TrackerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDOWN) {
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0)) {
      if (m.message == WM_MOUSEMOVE) trackedMoves.push_back(Point{GetXLParam(m.lParam), GetYLParam(m.lParam)});
      if (m.message == WM_LBUTTONUP) {
        trackEndedWithUp = true;
        break;
      }
      DispatchMessage(&m);
    }
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
}  // namespace

TEST_F(WinTest, NestedLoopInAHandlerReceivesInjectedPenEvents) {
  HWND w = MakeWindowOfClass("Tracker", TrackerProc, WS_VISIBLE, 20, 30, 100, 100);
  trackedMoves.clear();
  trackEndedWithUp = false;
  // Moves come later in time: the nested loop waits for them, and the pen
  // stays with the window even when it leaves it.
  InjectPenDown(30, 40);
  InjectPenMove(35, 45, 100);
  InjectPenMove(200, 300, 100);
  InjectPenUp(200, 300, 100);
  RunUntilIdle();
  ASSERT_TRUE(trackEndedWithUp);
  ASSERT_EQ(trackedMoves.size(), 2u);
  EXPECT_EQ(trackedMoves[0].x, 15);  // client coordinates of the window
  EXPECT_EQ(trackedMoves[0].y, 15);
  EXPECT_EQ(trackedMoves[1].x, 180);
  EXPECT_EQ(TickCountMs(), 300u);
  // With no more input to come, a nested loop ends instead of hanging.
  int starved = StarvedWaits();
  InjectPenDown(30, 40);
  RunUntilIdle();
  EXPECT_EQ(StarvedWaits(), starved + 1);
  EXPECT_TRUE(IsWindow(w));
}

TEST_F(WinTest, PenAndKeyStateFollowTheClockAndFlushesKeepOtherMessages) {
  HWND w = MakeRecorder(nullptr, 0, 0, 100, 100, false);
  SetFocus(w);
  InjectKeyDown(VK_NEXT, 100);
  InjectKeyUp(VK_NEXT, 300);
  EXPECT_EQ(GetAsyncKeyState(VK_NEXT), 0);
  AdvanceManualClock(100);
  EXPECT_NE(GetAsyncKeyState(VK_NEXT) & 0x8000, 0);
  AdvanceManualClock(299);
  EXPECT_NE(GetAsyncKeyState(VK_NEXT) & 0x8000, 0);
  AdvanceManualClock(1);
  EXPECT_EQ(GetAsyncKeyState(VK_NEXT), 0);
  // Removing the waiting key messages leaves pen messages and a quit alone.
  InjectKey(VK_DOWN);
  InjectTap(10, 10);
  PostQuitMessage(3);
  MSG m;
  int keys = 0;
  while (PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYLAST, PM_REMOVE)) ++keys;
  EXPECT_EQ(keys, 4);  // two downs and two ups
  EXPECT_TRUE(PeekMessage(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_LBUTTONDOWN));
  while (PeekMessage(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(WinTest, KeysGoToTheFocusAndPenDownsToTheWindowUnderThePen) {
  HWND top = MakeRecorder(nullptr, 0, 0, 200, 200, false);
  HWND child = MakeRecorder(top, 50, 50, 40, 40, true, 7);
  HWND other = MakeRecorder(top, 100, 100, 40, 40, true, 8);
  SetFocus(other);
  SeenMessages().clear();
  InjectKey(VK_UP);
  InjectDoubleTap(60, 60);
  InjectTap(5, 5, 1000);
  AdvanceTime(2000);
  ASSERT_EQ(SeenOf(WM_KEYDOWN).size(), 1u);
  EXPECT_EQ(SeenOf(WM_KEYDOWN)[0].hwnd, other);
  EXPECT_EQ(SeenOf(WM_KEYDOWN)[0].wParam, static_cast<WPARAM>(VK_UP));
  // The second tap of a double tap arrives as WM_LBUTTONDBLCLK; a later tap
  // elsewhere is a plain pen down of the window under it.
  ASSERT_EQ(SeenOf(WM_LBUTTONDOWN, child).size(), 1u);
  ASSERT_EQ(SeenOf(WM_LBUTTONDBLCLK, child).size(), 1u);
  EXPECT_EQ(GetXLParam(SeenOf(WM_LBUTTONDBLCLK, child)[0].lParam), 10);
  EXPECT_EQ(SeenOf(WM_LBUTTONDOWN, top).size(), 1u);
  // A hidden or disabled child lets the pen through to its parent.
  ShowWindow(child, SW_HIDE);
  SeenMessages().clear();
  InjectTap(60, 60);
  RunUntilIdle();
  EXPECT_EQ(SeenOf(WM_LBUTTONDOWN, top).size(), 1u);
  EXPECT_TRUE(SeenOf(WM_LBUTTONDOWN, child).empty());
}

namespace {
WndProc baseProc = nullptr;
int subclassCalls = 0;
LRESULT SubProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kMsgA) {
    ++subclassCalls;
    return 40 + CallWindowProc(baseProc, hwnd, msg, wParam, lParam);
  }
  return CallWindowProc(baseProc, hwnd, msg, wParam, lParam);
}
LRESULT BaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kMsgA) return 2;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
}  // namespace

TEST_F(WinTest, SubclassingChainsToTheOldProcedureAndUserDataStays) {
  HWND w = MakeWindowOfClass("SubBase", BaseProc, 0, 0, 0, 10, 10);
  SetWindowLongPtr(w, GWL_USERDATA, 1234);
  baseProc = SubclassWindow(w, SubProc);
  EXPECT_EQ(baseProc, BaseProc);
  EXPECT_EQ(SendMessage(w, kMsgA, 0, 0), 42);
  EXPECT_EQ(subclassCalls, 1);
  EXPECT_EQ(GetWindowLongPtr(w, GWL_USERDATA), 1234);
  EXPECT_EQ(reinterpret_cast<WndProc>(SetWindowLongPtr(w, GWL_WNDPROC, reinterpret_cast<intptr_t>(baseProc))),
            SubProc);
  EXPECT_EQ(SendMessage(w, kMsgA, 0, 0), 2);
}

TEST_F(WinTest, DestroyReachesParentBeforeChildrenAndOwnedWindowsFirst) {
  HWND owner = MakeRecorder(nullptr, 0, 0, 100, 100, false);
  HWND kid = MakeRecorder(owner, 0, 0, 10, 10, true, 1);
  HWND grandkid = MakeRecorder(kid, 0, 0, 5, 5, true, 2);
  HWND owned = MakeRecorder(owner, 10, 10, 20, 20, false);
  SetFocus(grandkid);
  SeenMessages().clear();
  EXPECT_TRUE(DestroyWindow(owner));
  auto d = SeenOf(WM_DESTROY);
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0].hwnd, owned);
  EXPECT_EQ(d[1].hwnd, owner);
  EXPECT_EQ(d[2].hwnd, kid);
  EXPECT_EQ(d[3].hwnd, grandkid);
  for (HWND h : {owner, kid, grandkid, owned}) EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_FALSE(DestroyWindow(owner));
}

TEST_F(WinTest, AcceleratorTurnsCtrlQIntoACommand) {
  HWND w = MakeRecorder(nullptr, 0, 0, 100, 100, false);
  SetFocus(w);
  const Accelerator table[] = {{FVIRTKEY | FCONTROL, 'Q', 1}};
  InjectKeyDown(VK_CONTROL);
  InjectKey('Q');
  InjectKeyUp(VK_CONTROL);
  InjectKey('Q');
  MSG m;
  int translated = 0;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (TranslateAccelerator(m.hwnd, table, 1, &m)) {
      ++translated;
      continue;
    }
    DispatchMessage(&m);
  }
  EXPECT_EQ(translated, 1);
  auto cmds = SeenOf(WM_COMMAND, w);
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(LoWord(cmds[0].wParam), 1u);
}
