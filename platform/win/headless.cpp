/*
 * Drives the window system without a display, for tests. HeadlessStart resets every window, sets
 * the display metrics and installs a front end that only waits, optionally with a manual clock and
 * real message boxes; HeadlessStop undoes these. The Inject calls queue pen, key, character and
 * wheel input, each due a delay after winsys::LastInputTime(). RunUntilIdle and AdvanceTime then
 * deliver that input by pumping the message queue and moving the clock. The remaining calls
 * compose the screen to read its pixels or save it as a PNG.
 */
#include "platform/win/headless.h"

#include "platform/gfx/image.h"
#include "platform/win/dialog.h"
#include "platform/win/internal.h"

namespace platform {

namespace {
bool manualClockOn = false;
bool windowedBoxes = false;
bool quitSeen = false;
int quitCode = 0;

// Times are relative: each event is due delayMs after winsys::LastInputTime().
void Queue(winsys::InputKind kind, int x, int y, int key, uint32_t delayMs) {
  winsys::InputEvent e;
  e.kind = kind;
  e.time = winsys::LastInputTime() + delayMs;
  e.x = x;
  e.y = y;
  e.key = key;
  winsys::QueueInput(e);
}
}  // namespace

void HeadlessStart(const HeadlessOptions& options) {
  ResetWindowSystem();
  SetDisplayMetrics(options.display);
  winsys::FrontEnd fe;
  fe.wait = winsys::DefaultWait;
  winsys::SetFrontEnd(fe);
  manualClockOn = options.manualClock;
  // The clock starts at options.start and then moves only through AdvanceTime.
  if (manualClockOn) UseManualClock(options.start, 0);
  quitSeen = false;
  quitCode = 0;
  windowedBoxes = options.windowedMessageBoxes;
  if (windowedBoxes) {
    UseWindowedMessageBoxes(true);
    SetOwnerlessBoxHandler(ScreenMessageBox);  // as the desktop window shows them
  }
}

void HeadlessStop() {
  ResetWindowSystem();
  if (windowedBoxes) {
    UseWindowedMessageBoxes(false);
    SetOwnerlessBoxHandler(nullptr);
  }
  windowedBoxes = false;
  winsys::SetFrontEnd(winsys::FrontEnd{});
  // The clock is reset only when this run installed the manual one.
  if (manualClockOn) ResetClock();
  manualClockOn = false;
}

void InjectPenDown(int x, int y, uint32_t d) { Queue(winsys::InputKind::PenDown, x, y, 0, d); }
void InjectPenMove(int x, int y, uint32_t d) { Queue(winsys::InputKind::PenMove, x, y, 0, d); }
void InjectPenUp(int x, int y, uint32_t d) { Queue(winsys::InputKind::PenUp, x, y, 0, d); }
void InjectTap(int x, int y, uint32_t d) {
  InjectPenDown(x, y, d);
  // The pen goes up at the same point, after the default delay.
  InjectPenUp(x, y);
}
void InjectDoubleTap(int x, int y, uint32_t d) {
  InjectTap(x, y, d);
  // The second tap starts 50 ms after the first one lifts.
  InjectTap(x, y, 50);
}
void InjectTapAt(HWND hwnd, int cx, int cy, uint32_t d) {
  Point p = ClientToScreen(hwnd, Point{cx, cy});
  InjectTap(p.x, p.y, d);
}
void InjectTapOn(HWND hwnd, uint32_t d) {
  Rect r = GetClientRect(hwnd);
  // Taps the centre of the window's client area, converted to screen coordinates.
  InjectTapAt(hwnd, r.right / 2, r.bottom / 2, d);
}
void InjectKeyDown(int vk, uint32_t d) { Queue(winsys::InputKind::KeyDown, 0, 0, vk, d); }
void InjectKeyUp(int vk, uint32_t d) { Queue(winsys::InputKind::KeyUp, 0, 0, vk, d); }
void InjectKey(int vk, uint32_t d) {
  InjectKeyDown(vk, d);
  InjectKeyUp(vk);
}
void InjectChar(unsigned char c, uint32_t d) { Queue(winsys::InputKind::Char, 0, 0, c, d); }
void InjectWheel(int x, int y, int notches, uint32_t d) { Queue(winsys::InputKind::Wheel, x, y, notches, d); }
void InjectText(const char* text, uint32_t d) {
  if (text == nullptr) return;
  // Only the first character waits d; the rest follow with no added delay.
  for (const char* p = text; *p; ++p) InjectChar(static_cast<unsigned char>(*p), p == text ? d : 0);
}

// Dispatches queued messages until the queue is empty or maxMessages have been handled, and
// returns the count. WM_QUIT is not dispatched: it is recorded for QuitSeen and QuitCode and stops
// the pump.
int RunUntilIdle(int maxMessages) {
  int n = 0;
  MSG msg;
  while (n < maxMessages && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quitSeen = true;
      quitCode = static_cast<int>(msg.wParam);
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    ++n;
  }
  return n;
}

// With the real clock it pumps, sleeps ms and pumps again. With the manual clock it moves time in
// steps to the nearest of the target, the next timer and the next queued input, pumping after each
// step, so every due event runs at its own time. Going from 0 to 1000 with a timer at 300, the
// clock stops at 300 and then at 1000. The signed differences keep this right across tick-count
// wraparound. It stops early once WM_QUIT is seen and returns the number of messages handled.
int AdvanceTime(uint32_t ms) {
  int n = RunUntilIdle();
  if (!manualClockOn) {
    SleepMs(ms);
    return n + RunUntilIdle();
  }
  uint32_t target = TickCountMs() + ms;
  for (;;) {
    uint32_t now = TickCountMs();
    uint32_t next = target, t = 0;
    if (winsys::NextFutureTimer(&t) && static_cast<int32_t>(t - next) < 0) next = t;
    if (winsys::NextFutureInput(&t) && static_cast<int32_t>(t - next) < 0) next = t;
    if (static_cast<int32_t>(next - now) > 0) AdvanceManualClock(next - now);
    n += RunUntilIdle();
    if (quitSeen || static_cast<int32_t>(TickCountMs() - target) >= 0) break;
  }
  return n;
}

bool QuitSeen() { return quitSeen; }
int QuitCode() { return quitCode; }

// Each call composes the screen afresh.
const Surface* Framebuffer() { return ComposeScreen(); }
uint16_t ScreenPixel(int x, int y) { return GetSurfacePixel(ComposeScreen(), x, y); }
bool WriteScreenshot(const std::string& path) {
  const Surface* s = ComposeScreen();
  return s != nullptr && WritePng(s, path);
}
int StarvedWaits() { return winsys::StarvedCount(); }

}  // namespace platform
