// A drawing (BeginPaint to EndPaint) and the message loops that run inside
// it: a box raised while a window paints lets neither that window's timer nor
// its paint run again inside the paint. A program that keeps one drawing
// target for all its drawing (as ours does) would otherwise have the nested
// drawing end its paint and free the context the outer one still draws with.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/win/dialog.h"
#include "tests/win/win_fixture.h"

using namespace platform;

namespace {

constexpr uintptr_t kTickId = 7;

// The program's way of drawing, in small: one target, set by whoever draws.
Dc* target = nullptr;
int depth = 0;       // drawings of the window open now
int deepest = 0;     // the most seen at once
int ticks = 0;       // timer redraws done
int ticksInPaint = 0;
int paints = 0;
bool boxInPaint = false;
std::vector<int> order;  // 1 paint ended, 2 tick, 3 after-drawing call

void DrawWithTarget(HWND hwnd) {
  PaintStruct ps;
  Dc* dc = BeginPaint(hwnd, &ps);
  target = dc;
  deepest = std::max(deepest, ++depth);
  if (boxInPaint) {
    boxInPaint = false;
    // The box's own loop runs here for 12 s of clock time (the tick is due
    // every second), until the Escape key comes.
    InjectKey(VK_ESCAPE, 12000);
    RunMessageBox("Information", "Star catalog is damaged: 3 stars skipped.", BoxButtons::Ok);
  }
  // The outer drawing goes on with its target.
  FillRectColor(target, Rect{0, 0, 10, 10}, 0x0000FF);
  --depth;
  EndPaint(hwnd, &ps);
}

LRESULT DrawingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      ++paints;
      DrawWithTarget(hwnd);
      order.push_back(1);
      return 0;
    case WM_TIMER:
      ++ticks;
      if (depth > 0) ++ticksInPaint;
      // The chart's clock redraw: a paint of the whole window of its own.
      InvalidateRect(hwnd, nullptr, false);
      DrawWithTarget(hwnd);
      order.push_back(2);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

void NoteAfterDrawing() { order.push_back(3); }

class DrawingTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    target = nullptr;
    depth = deepest = ticks = ticksInPaint = paints = 0;
    boxInPaint = false;
    order.clear();
    UseWindowedMessageBoxes(true);
  }
  void TearDown() override {
    UseWindowedMessageBoxes(false);
    WinTest::TearDown();
  }
};

TEST_F(DrawingTest, ATimerAndAPaintAskedForInsideAPaintWaitForItsEnd) {
  HWND chart = MakeWindowOfClass("DrawingTest", DrawingProc, WS_VISIBLE, 0, 0, 240, 320);
  ASSERT_NE(chart, nullptr);
  RunUntilIdle();
  ASSERT_EQ(paints, 1);
  order.clear();
  SetTimer(chart, kTickId, 1000, nullptr);
  boxInPaint = true;
  InvalidateRect(chart, nullptr, true);
  RunUntilIdle();  // the paint, and the box inside it until the Escape key
  EXPECT_FALSE(boxInPaint);
  EXPECT_EQ(OpenMessageBoxWindow(), nullptr);
  EXPECT_EQ(ticksInPaint, 0);
  EXPECT_EQ(deepest, 1);
  // The tick that came due under the box runs once the paint has ended.
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), 1);
  EXPECT_GE(ticks, 1);
  const int before = ticks;
  AdvanceTime(3000);
  EXPECT_GE(ticks, before + 2);
  EXPECT_EQ(deepest, 1);
  Dc* dc = GetDC(chart);
  EXPECT_EQ(GetPixel(dc, 5, 5), 0x0000FFu);
  ReleaseDC(chart, dc);
}

TEST_F(DrawingTest, WorkLeftForAfterTheDrawingRunsFromTheLoopOnceItHasEnded) {
  HWND chart = MakeWindowOfClass("DrawingTest", DrawingProc, WS_VISIBLE, 0, 0, 240, 320);
  RunUntilIdle();
  order.clear();
  EXPECT_FALSE(InDrawing());
  PaintStruct ps;
  ASSERT_NE(BeginPaint(chart, &ps), nullptr);
  EXPECT_TRUE(InDrawing());
  AfterDrawing(NoteAfterDrawing);
  AfterDrawing(NoteAfterDrawing);  // asked twice: runs once
  RunUntilIdle();
  EXPECT_TRUE(order.empty());
  EndPaint(chart, &ps);
  EXPECT_FALSE(InDrawing());
  EXPECT_TRUE(order.empty());  // not from inside EndPaint's caller
  RunUntilIdle();
  EXPECT_EQ(order, std::vector<int>{3});
}

}  // namespace
