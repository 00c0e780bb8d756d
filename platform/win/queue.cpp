// The message queue: posted messages, input from the front end, generated
// WM_PAINT and WM_TIMER, the key and pen state, accelerators and timers.
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/hooks.h"
#include "platform/win/controls.h"
#include "platform/win/internal.h"

namespace platform {
namespace winsys {
namespace {

// The difference is read as signed, so order holds across clock wrap: a=5, b=0xFFFFFFF0 gives 21,
// so a is later. This is valid while the two times lie less than 2^31 ms apart.
bool Before(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }
bool NotAfter(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) <= 0; }

// Guards posted, quitPosted and quitCode, the only queue state that PostMessage touches from other
// threads.
std::mutex postMutex;
std::deque<MSG> posted;
bool quitPosted = false;
int quitCode = 0;
// The UI thread is the first thread that calls PumpInput, GetMessage or PeekMessage.
bool uiThreadKnown = false;
std::thread::id uiThread;

struct PendingInput {
  InputEvent event;
  bool applied = false;  // its effect on the held-key state is in `hardware`
};
// Front-end events in time order, kept so by QueueInput; their times may still lie in the future.
std::deque<PendingInput> rawInput;
std::deque<MSG> inputMsgs;
uint32_t lastInputTime = 0;
bool anyInputQueued = false;
uint32_t timerOnlyWaited = 0;  // clock time blocking waits moved on for timers alone

// Held keys as the hardware reports them now, and as of the last message made.
bool hardware[256];
// Updated only when an event becomes a message, so GetKeyState matches the message being handled,
// while hardware moves on as soon as an event's time passes.
bool atMessage[256];
Point hardwareCursor, messageCursor;

// The window that took the last pen down; later moves and the up go to it when nothing has
// captured the pen.
uintptr_t penTarget = 0;
uint32_t lastDownTime = 0;
Point lastDownPos;
uintptr_t lastDownTarget = 0;
// Set after a double tap so that a third quick tap is a plain down again.
bool lastWasDouble = false;

struct Timer {
  uintptr_t hwnd;
  uintptr_t id;
  uint32_t elapse;
  uint32_t due;
  TimerProc proc;
};
std::vector<Timer> timers;

FrontEnd frontEnd;
// -1 means not seen yet: the first TakePaint only records the count and invalidates nothing.
int seenSysColorChanges = -1;

void NoteUiThread() {
  if (!uiThreadKnown) {
    uiThreadKnown = true;
    uiThread = std::this_thread::get_id();
  }
}

// Key codes are masked to 0..255. A move leaves the button state unchanged, and Char changes no
// state.
void ApplyState(bool* keys, Point* cursor, const InputEvent& e) {
  switch (e.kind) {
    case InputKind::PenDown:
    case InputKind::PenMove:
      if (e.kind == InputKind::PenDown) keys[VK_LBUTTON] = true;
      *cursor = Point{e.x, e.y};
      break;
    case InputKind::PenUp:
      keys[VK_LBUTTON] = false;
      *cursor = Point{e.x, e.y};
      break;
    case InputKind::KeyDown:
      keys[e.key & 0xFF] = true;
      break;
    case InputKind::KeyUp:
      keys[e.key & 0xFF] = false;
      break;
    case InputKind::Char:
      break;
    case InputKind::Wheel:
      *cursor = Point{e.x, e.y};
      break;
  }
}

// Stops at the first event not yet due, because rawInput is in time order; the applied flag keeps
// ConvertOne from applying an event twice.
void ApplyDueHardware() {
  uint32_t now = TickCountMs();
  for (PendingInput& p : rawInput) {
    if (!NotAfter(p.event.time, now)) break;
    if (!p.applied) {
      ApplyState(hardware, &hardwareCursor, p.event);
      p.applied = true;
    }
  }
}

bool FilterOk(HWND filter, HWND hwnd) {
  if (filter == nullptr) return true;
  // A filter admits only itself and its descendants, never a null window.
  return hwnd != nullptr && (hwnd == filter || IsChild(filter, hwnd));
}
bool RangeOk(UINT first, UINT last, UINT msg) {
  // A range of 0..0 means every message.
  return (first == 0 && last == 0) || (msg >= first && msg <= last);
}

// Turns the next due raw event into a message (or into nothing). False when
// no raw event is due.
bool ConvertOne() {
  ApplyDueHardware();
  if (rawInput.empty() || !NotAfter(rawInput.front().event.time, TickCountMs())) return false;
  InputEvent e = rawInput.front().event;
  if (!rawInput.front().applied) ApplyState(hardware, &hardwareCursor, e);
  rawInput.pop_front();
  // Input arrived, so the count of waits moved on by timers alone starts again.
  timerOnlyWaited = 0;
  ApplyState(atMessage, &messageCursor, e);
  MSG m;
  m.time = e.time;
  m.pt = messageCursor;
  HWND target = nullptr;
  switch (e.kind) {
    case InputKind::PenDown: {
      target = GetCapture() ? GetCapture() : WindowFromPoint(Point{e.x, e.y});
      // Cleared first so that a down with no target leaves nothing to route moves to; returning
      // true there consumes the event without a message.
      penTarget = 0;
      if (target == nullptr) return true;
      HWND top = GetTopLevel(target);
      if (!IsWindowEnabled(top)) return true;  // the owner of a modal dialog takes no input
      if (GetActiveWindow() != top) SetActiveWindow(top);
      // Activation can destroy the target.
      if (!IsWindow(target)) return true;
      int slop = std::max(2, ScaleX(4));
      Window* w = Find(target);
      // Same window, within kDoubleTapMs, within slop pixels (at least 2) both ways, the class
      // asks for CS_DBLCLKS, and the previous down was not a double. Taps at (10,10) and (12,11)
      // with slop 4 make a double; a third quick tap is a plain down.
      bool dbl = !lastWasDouble && lastDownTarget == Id(target) && static_cast<uint32_t>(e.time - lastDownTime) <= kDoubleTapMs &&
                 std::abs(e.x - lastDownPos.x) <= slop && std::abs(e.y - lastDownPos.y) <= slop &&
                 (w->cls->style & CS_DBLCLKS) != 0;
      lastWasDouble = dbl;
      lastDownTime = e.time;
      lastDownPos = Point{e.x, e.y};
      lastDownTarget = Id(target);
      penTarget = Id(target);
      m.message = dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
      m.wParam = MK_LBUTTON;
      break;
    }
    case InputKind::PenMove:
    case InputKind::PenUp: {
      target = GetCapture();
      if (target == nullptr && FindId(penTarget)) target = Handle(penTarget);
      // An up ends routing to the pen target.
      if (e.kind == InputKind::PenUp) penTarget = 0;
      if (target == nullptr) return true;
      m.message = e.kind == InputKind::PenMove ? WM_MOUSEMOVE : WM_LBUTTONUP;
      m.wParam = e.kind == InputKind::PenMove ? MK_LBUTTON : 0;
      break;
    }
    case InputKind::KeyDown:
    case InputKind::KeyUp:
    case InputKind::Char: {
      target = GetFocus() ? GetFocus() : GetActiveWindow();
      if (target == nullptr || !IsWindowEnabled(GetTopLevel(target))) return true;
      m.message = e.kind == InputKind::KeyDown ? WM_KEYDOWN : e.kind == InputKind::KeyUp ? WM_KEYUP : WM_CHAR;
      m.wParam = static_cast<WPARAM>(e.key & 0xFF);
      // Win32 keystroke layout: bit 0 is a repeat count of 1, bit 30 marks the key already down
      // (repeats and ups), bit 31 marks release, so a key up is 0xC0000001.
      uint32_t flags = 1;
      if (e.kind == InputKind::KeyDown && e.repeat) flags |= 1u << 30;
      if (e.kind == InputKind::KeyUp) flags |= (1u << 30) | (1u << 31);
      m.lParam = static_cast<LPARAM>(static_cast<int32_t>(flags));
      break;
    }
    case InputKind::Wheel: {
      // To the window under the pointer (a list scrolls without being focused first).
      target = WindowFromPoint(Point{e.x, e.y});
      if (target == nullptr || !IsWindowEnabled(GetTopLevel(target))) return true;
      m.message = WM_MOUSEWHEEL;
      // Notches times 120 in the high word; -1 becomes -120, stored as 0xFFFF88 truncated to
      // 0xFF88.
      m.wParam = MakeWParam(0, static_cast<unsigned>(static_cast<uint16_t>(e.key * 120)));
      m.lParam = MakeLParam(e.x, e.y);
      break;
    }
  }
  m.hwnd = target;
  // Pen messages carry the target's client coordinates; a wheel message keeps screen coordinates.
  if (e.kind == InputKind::PenDown || e.kind == InputKind::PenMove || e.kind == InputKind::PenUp) {
    Point c = ScreenToClient(target, Point{e.x, e.y});
    m.lParam = MakeLParam(c.x, c.y);
  }
  inputMsgs.push_back(m);
  return true;
}

// When the system colour change count moves, every top-level window is invalidated with erase. The
// message is made, not dequeued: the update stays pending until BeginPaint or DispatchOnly clears
// it, so a peek without removal sees it again.
bool TakePaint(MSG* msg, HWND filter) {
  int changes = SysColorChangeCount();
  if (changes != seenSysColorChanges) {
    if (seenSysColorChanges >= 0)
      for (uintptr_t t : TopLevelOrder()) InvalidateRect(Handle(t), nullptr, true);
    seenSysColorChanges = changes;
  }
  std::vector<uintptr_t> order;
  CollectPaintOrder(&order);
  for (uintptr_t id : order) {
    Window* w = FindId(id);
    if (w == nullptr || !w->hasUpdate) continue;
    HWND h = Handle(id);
    if (!IsWindowVisible(h) || !FilterOk(filter, h) || HeldForDrawing(h)) continue;
    *msg = MSG{};
    msg->hwnd = h;
    msg->message = WM_PAINT;
    msg->time = TickCountMs();
    msg->pt = messageCursor;
    return true;
  }
  return false;
}

// Takes the earliest due timer that passes the filter and is not held. Removal reschedules from
// now, not from the old due time, so a late timer fires once rather than in a burst.
bool TakeTimer(MSG* msg, HWND filter, bool remove) {
  uint32_t now = TickCountMs();
  Timer* best = nullptr;
  for (Timer& t : timers) {
    if (!NotAfter(t.due, now) || !FilterOk(filter, Handle(t.hwnd)) || HeldForDrawing(Handle(t.hwnd))) continue;
    if (best == nullptr || Before(t.due, best->due)) best = &t;
  }
  if (best == nullptr) return false;
  *msg = MSG{};
  msg->hwnd = Handle(best->hwnd);
  msg->message = WM_TIMER;
  msg->wParam = best->id;
  msg->lParam = reinterpret_cast<LPARAM>(best->proc);
  msg->time = now;
  msg->pt = messageCursor;
  if (remove) best->due = now + best->elapse;
  return true;
}

// Order: posted messages, then the quit flag, then converted input, then newly converted raw
// events, then paint, then timers. anyQuit returns WM_QUIT whatever the range. Raw events that do
// not match are still converted and wait in inputMsgs, and each conversion adds at most one
// message at the back.
bool TryTake(MSG* msg, HWND filter, UINT first, UINT last, bool remove, bool anyQuit) {
  {
    std::lock_guard<std::mutex> lock(postMutex);
    for (auto it = posted.begin(); it != posted.end(); ++it) {
      if (!RangeOk(first, last, it->message)) continue;
      if (filter != nullptr && !FilterOk(filter, it->hwnd)) continue;
      *msg = *it;
      if (remove) posted.erase(it);
      return true;
    }
    if (quitPosted && (anyQuit || RangeOk(first, last, WM_QUIT))) {
      *msg = MSG{};
      msg->message = WM_QUIT;
      msg->wParam = static_cast<WPARAM>(quitCode);
      if (remove) quitPosted = false;
      return true;
    }
  }
  auto matches = [&](const MSG& m) { return RangeOk(first, last, m.message) && FilterOk(filter, m.hwnd); };
  for (auto it = inputMsgs.begin(); it != inputMsgs.end(); ++it) {
    if (!matches(*it)) continue;
    *msg = *it;
    if (remove) inputMsgs.erase(it);
    return true;
  }
  while (ConvertOne()) {
    if (!inputMsgs.empty() && matches(inputMsgs.back())) {
      *msg = inputMsgs.back();
      if (remove) inputMsgs.pop_back();
      return true;
    }
  }
  if (RangeOk(first, last, WM_PAINT) && TakePaint(msg, filter)) return true;
  if (RangeOk(first, last, WM_TIMER) && TakeTimer(msg, filter, remove)) return true;
  return false;
}

// Counts GetMessage calls that gave up because the wait said nothing would come.
int starvedCount = 0;
}  // namespace

void QueueInput(const InputEvent& event) {
  InputEvent e = event;
  // Clamped to the last queued time so rawInput stays in order.
  if (anyInputQueued && Before(e.time, lastInputTime)) e.time = lastInputTime;
  anyInputQueued = true;
  lastInputTime = e.time;
  rawInput.push_back(PendingInput{e, false});
}

uint32_t LastInputTime() {
  uint32_t now = TickCountMs();
  // The later of now and the last queued input time.
  return anyInputQueued && Before(now, lastInputTime) ? lastInputTime : now;
}

bool NextFutureInput(uint32_t* time) {
  uint32_t now = TickCountMs();
  for (const PendingInput& p : rawInput)
    if (Before(now, p.event.time)) {
      *time = p.event.time;
      return true;
    }
  return false;
}

bool NextFutureTimer(uint32_t* time) {
  uint32_t now = TickCountMs();
  bool found = false;
  for (const Timer& t : timers) {
    // Only timers not yet due; the earliest of them is reported.
    if (!Before(now, t.due)) continue;
    if (!found || Before(t.due, *time)) *time = t.due;
    found = true;
  }
  return found;
}

bool HasDeliverableWork() {
  MSG m;
  // Looks without removing, counting a pending quit as work.
  return TryTake(&m, nullptr, 0, 0, false, true);
}

void SetFrontEnd(const FrontEnd& fe) { frontEnd = fe; }

// A blocking wait with nothing due moves the clock to the next injected event
// or timer. Without input to come, timers alone carry a wait through at most
// kTimerOnlyWaitMs of clock time; then the wait gives up (no hang in a loop
// that waits for input that will never come).
constexpr uint32_t kTimerOnlyWaitMs = 10000;

// With no input to come: if timers alone have moved the clock 9800 ms and the next is due in 300,
// 10100 > 10000, so the wait gives up and the count restarts. With input coming, it sleeps to the
// earlier of the next input and the next timer; a wait at or below zero returns at once.
bool DefaultWait() {
  uint32_t input = 0, timer = 0;
  bool hasInput = NextFutureInput(&input);
  bool hasTimer = NextFutureTimer(&timer);
  uint32_t now = TickCountMs();
  if (!hasInput) {
    if (!hasTimer || timerOnlyWaited + (timer - now) > kTimerOnlyWaitMs) {
      timerOnlyWaited = 0;
      return false;  // nothing will come
    }
    timerOnlyWaited += timer - now;
    SleepMs(timer - now);
    return true;
  }
  uint32_t target = input;
  if (hasTimer && Before(timer, target)) target = timer;
  int32_t wait = static_cast<int32_t>(target - now);
  if (wait > 0) SleepMs(static_cast<uint32_t>(wait));
  return true;
}

// Drops the window's timers and its posted and converted messages, and clears the pen and
// double-tap targets; raw events not yet converted stay.
void ForgetWindowInQueue(uintptr_t id) {
  timers.erase(std::remove_if(timers.begin(), timers.end(), [id](const Timer& t) { return t.hwnd == id; }),
               timers.end());
  {
    std::lock_guard<std::mutex> lock(postMutex);
    posted.erase(std::remove_if(posted.begin(), posted.end(), [id](const MSG& m) { return Id(m.hwnd) == id; }),
                 posted.end());
  }
  inputMsgs.erase(
      std::remove_if(inputMsgs.begin(), inputMsgs.end(), [id](const MSG& m) { return Id(m.hwnd) == id; }),
      inputMsgs.end());
  if (penTarget == id) penTarget = 0;
  if (lastDownTarget == id) lastDownTarget = 0;
}

// Returns the queue to its starting state except for the recorded UI thread.
void ResetQueue() {
  {
    std::lock_guard<std::mutex> lock(postMutex);
    posted.clear();
    quitPosted = false;
    quitCode = 0;
  }
  rawInput.clear();
  inputMsgs.clear();
  timers.clear();
  anyInputQueued = false;
  lastInputTime = 0;
  std::fill(std::begin(hardware), std::end(hardware), false);
  std::fill(std::begin(atMessage), std::end(atMessage), false);
  hardwareCursor = messageCursor = Point{};
  penTarget = lastDownTarget = 0;
  lastWasDouble = false;
  timerOnlyWaited = 0;
  seenSysColorChanges = -1;
  starvedCount = 0;
}

int StarvedCount() { return starvedCount; }

}  // namespace winsys

using namespace winsys;

// On the UI thread a non-null hwnd that is not a window is refused; other threads skip that check
// and wake the front end. Null-window messages are queued, and DispatchOnly ignores them, which
// suits the WM_NULL wake-ups used for after-drawing callbacks.
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  bool otherThread;
  {
    std::lock_guard<std::mutex> lock(postMutex);
    if (hwnd != nullptr && uiThreadKnown && std::this_thread::get_id() == uiThread && !IsWindow(hwnd)) return false;
    MSG m;
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = TickCountMs();
    posted.push_back(m);
    otherThread = uiThreadKnown && std::this_thread::get_id() != uiThread;
  }
  if (otherThread && frontEnd.wake) frontEnd.wake();
  return true;
}

// A flag rather than a queued message: one quit at a time, a later call replaces the code, and it
// comes after all posted messages.
void PostQuitMessage(int exitCode) {
  std::lock_guard<std::mutex> lock(postMutex);
  quitPosted = true;
  quitCode = exitCode;
}

void PumpInput() {
  NoteUiThread();
  if (frontEnd.pump) frontEnd.pump();
}

// False on WM_QUIT, or with WM_NULL when the wait reports that nothing more will come.
bool GetMessage(MSG* msg, HWND filter, UINT first, UINT last) {
  NoteUiThread();
  for (;;) {
    PumpInput();
    if (TryTake(msg, filter, first, last, true, true)) return msg->message != WM_QUIT;
    bool more = frontEnd.wait ? frontEnd.wait() : DefaultWait();
    if (!more) {
      *msg = MSG{};
      msg->message = WM_NULL;
      ++starvedCount;
      return false;
    }
  }
}

bool PeekMessage(MSG* msg, HWND filter, UINT first, UINT last, UINT removeFlags) {
  NoteUiThread();
  PumpInput();
  MSG m;
  // Removal follows PM_REMOVE; WM_QUIT is returned only when the range covers it; msg may be null.
  if (!TryTake(&m, filter, first, last, (removeFlags & PM_REMOVE) != 0, false)) return false;
  if (msg) *msg = m;
  return true;
}

bool TranslateMessage(const MSG* msg) {
  if (msg == nullptr || msg->message != WM_KEYDOWN) return false;
  int vk = static_cast<int>(msg->wParam);
  // Only Return, Escape, Backspace and Tab make WM_CHAR, with the virtual key as the character and
  // the key-down lParam.
  if (vk != VK_RETURN && vk != VK_ESCAPE && vk != VK_BACK && vk != VK_TAB) return false;
  return PostMessage(msg->hwnd, WM_CHAR, static_cast<WPARAM>(vk), msg->lParam);
}

LRESULT DispatchMessage(const MSG* msg) {
  LRESULT r = DispatchOnly(msg);
  // Callbacks waiting for drawings to end run after each dispatch.
  RunAfterDrawing();
  return r;
}

// The order matters: Escape and Return go to the top-level window; a held paint or timer is
// dropped, with the timer made due again; a timer with a procedure calls it directly; a paint
// whose procedure never called BeginPaint has its update cleared.
LRESULT winsys::DispatchOnly(const MSG* msg) {
  if (msg == nullptr || msg->hwnd == nullptr) return 0;
  // Escape and Return belong to the window a control lies in, as a desktop
  // dialog has them: a box's Cancel and OK, a form's way back.
  if (msg->message == WM_KEYDOWN && (msg->wParam == static_cast<WPARAM>(VK_ESCAPE) ||
                                     msg->wParam == static_cast<WPARAM>(VK_RETURN))) {
    HWND top = GetTopLevel(msg->hwnd);
    if (top != nullptr && top != msg->hwnd) return SendMessage(top, msg->message, msg->wParam, msg->lParam);
  }
  if ((msg->message == WM_TIMER || msg->message == WM_PAINT) && HeldForDrawing(msg->hwnd)) {
    // Taken before the drawing began and handed over inside it: the paint
    // stays asked for, the timer comes again as soon as the drawing ends.
    if (msg->message == WM_TIMER) {
      for (Timer& t : timers)
        if (t.hwnd == Id(msg->hwnd) && t.id == msg->wParam) t.due = TickCountMs();
    }
    return 0;
  }
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    TimerProc proc = reinterpret_cast<TimerProc>(msg->lParam);
    if (IsWindow(msg->hwnd)) proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  Window* w = Find(msg->hwnd);
  if (w == nullptr) return 0;
  if (msg->message == WM_PAINT) {
    uint64_t before = w->paintCount;
    LRESULT r = SendMessage(msg->hwnd, WM_PAINT, 0, 0);
    // A procedure that never begins painting would be asked again forever.
    w = Find(msg->hwnd);
    if (w && w->paintCount == before) {
      w->hasUpdate = false;
      w->erase = false;
    }
    return r;
  }
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

int RunMessageLoop() {
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // The quit code, or 0 when GetMessage gave up on an empty wait.
  return msg.message == WM_QUIT ? static_cast<int>(msg.wParam) : 0;
}

bool TranslateAccelerator(HWND hwnd, const Accelerator* table, int count, const MSG* msg) {
  if (table == nullptr || msg == nullptr || msg->message != WM_KEYDOWN || !IsWindow(hwnd)) return false;
  // Modifier state as of the message. Control and shift must both match the table entry exactly,
  // alt is not looked at, and the first matching entry sends WM_COMMAND with 1 in the high word.
  bool ctrl = atMessage[VK_CONTROL], shift = atMessage[VK_SHIFT];
  for (int i = 0; i < count; ++i) {
    const Accelerator& a = table[i];
    if (static_cast<WPARAM>(a.key) != msg->wParam) continue;
    if (((a.flags & FCONTROL) != 0) != ctrl || ((a.flags & FSHIFT) != 0) != shift) continue;
    SendMessage(hwnd, WM_COMMAND, MakeWParam(static_cast<unsigned>(a.cmd), 1), 0);
    return true;
  }
  return false;
}

uintptr_t SetTimer(HWND hwnd, uintptr_t id, uint32_t elapseMs, TimerProc proc) {
  if (!IsWindow(hwnd)) return 0;
  // At least 10 ms. Setting an existing (window, id) pair again replaces its interval, due time
  // and procedure.
  uint32_t elapse = std::max<uint32_t>(elapseMs, 10);
  uint32_t due = TickCountMs() + elapse;
  for (Timer& t : timers)
    if (t.hwnd == Id(hwnd) && t.id == id) {
      t.elapse = elapse;
      t.due = due;
      t.proc = proc;
      return id;
    }
  timers.push_back(Timer{Id(hwnd), id, elapse, due, proc});
  return id;
}

bool KillTimer(HWND hwnd, uintptr_t id) {
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const Timer& t) { return t.hwnd == Id(hwnd) && t.id == id; });
  if (it == timers.end()) return false;
  timers.erase(it);
  return true;
}

// Only the down bit (0x8000) is ever set, from the state as of the last message made.
int16_t GetKeyState(int virtualKey) { return atMessage[virtualKey & 0xFF] ? static_cast<int16_t>(0x8000) : 0; }

// Pumps and applies due events first, so it can be ahead of the messages being handled.
int16_t GetAsyncKeyState(int virtualKey) {
  PumpInput();
  ApplyDueHardware();
  return hardware[virtualKey & 0xFF] ? static_cast<int16_t>(0x8000) : 0;
}

Point GetCursorPos() {
  PumpInput();
  ApplyDueHardware();
  return hardwareCursor;
}

}  // namespace platform
