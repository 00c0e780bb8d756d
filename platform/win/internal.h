// Shared state of the window system's own source files (not for the program).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/win.h"

namespace platform::winsys {

// Per-window state of a built-in control or of a dialog.
struct ControlState {
  virtual ~ControlState() = default;
};

struct DialogState {
  DlgProc proc = nullptr;
  intptr_t result = 0;
  intptr_t msgResult = 0;
  intptr_t user = 0;
  bool modal = false;
  bool ended = false;
};

struct ClassInfo {
  std::string name;
  WndProc proc = nullptr;
  uint32_t style = 0;
  ColorRef background = 0;
  int backgroundSysColor = -1;
  bool noBackground = false;
};

struct Window {
  uintptr_t id = 0;
  const ClassInfo* cls = nullptr;
  WndProc proc = nullptr;
  uintptr_t parent = 0;  // children only
  uintptr_t owner = 0;   // top-level windows only
  std::vector<uintptr_t> children;  // top of the Z-order first
  Rect rect;             // parent's client coordinates, or the screen's for top-level windows
  uint32_t style = 0;
  int ctlId = 0;
  std::string text;
  intptr_t userData = 0;
  bool visible = false;
  bool enabled = true;
  bool hasUpdate = false;
  bool erase = false;
  Rect update;
  bool destroying = false;
  uint64_t paintCount = 0;  // BeginPaint calls, so dispatch can tell a WM_PAINT that never painted
  Font* font = nullptr;
  Surface* backing = nullptr;  // top-level windows only
  std::unique_ptr<ControlState> control;
  std::unique_ptr<DialogState> dialog;
  ~Window();
};

inline uintptr_t Id(HWND h) { return reinterpret_cast<uintptr_t>(h); }
inline HWND Handle(uintptr_t id) { return reinterpret_cast<HWND>(id); }
Window* Find(HWND hwnd);
Window* FindId(uintptr_t id);
bool IsTopLevel(const Window* w);
const ClassInfo* FindClass(const char* name);

// Top-level windows, bottom of the Z-order first.
const std::vector<uintptr_t>& TopLevelOrder();
// Every live window in painting order (top-level bottom to top, each followed
// by its children, bottom child first).
void CollectPaintOrder(std::vector<uintptr_t>* out);

// Position of a window's client area inside its top-level window's picture,
// and its visible part there (empty when it or an ancestor is hidden).
void ClientPlacement(const Window* w, Point* offset, Rect* visibleInTop);

// The window system changed something that shows (drawing, moves, Z-order).
void MarkScreenChanged();
void ResizeBacking(Window* w);

// Forget timers, queued messages and capture/focus references of a window
// being destroyed.
void ForgetWindowInQueue(uintptr_t id);
void ResetQueue();
void ResetWindows();
// The id the next window will get (ids only grow).
uintptr_t NextWindowId();

// A message loop inside a drawing (BeginPaint to EndPaint) holds back WM_PAINT
// and WM_TIMER of the windows that were there before the drawing began.
bool HeldForDrawing(HWND hwnd);
// The drawings still open are forgotten (every window went).
void ResetDrawings();
// Runs what waited for the drawings to end, when none is open.
void RunAfterDrawing();
// DispatchMessage without running what waits for the drawings to end (a
// paint sent from inside the program's own code).
LRESULT DispatchOnly(const MSG* msg);

// Raw input as the front ends report it, in screen pixels.
enum class InputKind { PenDown, PenMove, PenUp, KeyDown, KeyUp, Char, Wheel };
struct InputEvent {
  InputKind kind = InputKind::PenDown;
  uint32_t time = 0;  // TickCountMs when it happens
  int x = 0, y = 0;
  int key = 0;        // virtual key, the character byte, or the wheel's notches (up > 0)
  bool repeat = false;
};
void QueueInput(const InputEvent& event);
// The time of the last queued input event (so scripts can follow on).
uint32_t LastInputTime();
// Earliest input event still to come after now: false when none.
bool NextFutureInput(uint32_t* time);
bool NextFutureTimer(uint32_t* time);
bool HasDeliverableWork();  // posted, input due, paint or a due timer

// The front end behind GetMessage's wait and GetAsyncKeyState.
struct FrontEnd {
  // Waits until something may be ready; false: nothing will ever come (headless).
  bool (*wait)() = nullptr;
  // Delivers what the desktop has reported, without waiting.
  void (*pump)() = nullptr;
  // Another thread posted a message.
  void (*wake)() = nullptr;
};
void SetFrontEnd(const FrontEnd& frontEnd);
bool DefaultWait();
// Blocking waits that ended because no more input could come.
int StarvedCount();

// Registers a built-in class that paints its own background.
void RegisterSelfPaintedClass(const char* name, WndProc proc, uint32_t style);

// Dialog background colour and the scale of one design pixel.
int ScaleX(int designPixels);
int ScaleY(int designPixels);

}  // namespace platform::winsys
