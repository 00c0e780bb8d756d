// The window system the program's forms run on: windows with window
// procedures, a posted-message queue and synchronous send, timers per window,
// invalidation and paint, focus and activation, show/hide/move, subclassing,
// nested message loops, and the pen and key state.
//
// It keeps the shapes the program's code is written in (handles, WndProc(hwnd,
// msg, wParam, lParam), WM_* ids, SendMessage/PostMessage, SetTimer/KillTimer,
// InvalidateRect/BeginPaint/EndPaint, GetDC, GetAsyncKeyState).
//
// Model:
// - A window has no frame: its client area is its whole rectangle. A child's
//   rectangle is in its parent's client coordinates, a top-level window's in
//   screen coordinates. A top-level window may have an owner; owned windows stay
//   above their owner.
// - Every top-level window keeps its own picture (a 16-bit surface of its size);
//   its children draw into it. The screen is made by laying the visible
//   top-level windows over each other, bottom to top (ComposeScreen).
// - The pen is the left mouse button: pen messages go to the window under the
//   pen, and the window that got the pen down keeps getting moves and the pen up
//   until the pen is lifted (or to the capture window when one is set).
//   Keys go to the focus window, else to the active window.
// - GetMessage takes, in this order: posted messages, input (pen and keys),
//   WM_PAINT for windows with an update area, WM_TIMER for due timers. When the
//   queue holds WM_QUIT and nothing posted before it, it returns false.
// - Handles are never reused: a handle of a destroyed window is simply not a
//   window any more (IsWindow false, every call on it does nothing).
// - User-interface thread only, except PostMessage, which any thread may call.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/dc.h"
#include "platform/gfx/surface.h"

namespace platform {

struct HWND__;
using HWND = HWND__*;
using UINT = unsigned;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using WndProc = LRESULT (*)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// A dialog procedure has the same shape; it answers non-zero for a message it
// handled (and the dialog's default handling is then skipped).
using DlgProc = WndProc;

constexpr unsigned LoWord(uintptr_t v) { return static_cast<unsigned>(v & 0xFFFF); }
constexpr unsigned HiWord(uintptr_t v) { return static_cast<unsigned>((v >> 16) & 0xFFFF); }
constexpr WPARAM MakeWParam(unsigned low, unsigned high) {
  return static_cast<WPARAM>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
// Pen positions travel as two signed 16-bit numbers: x in the low word.
constexpr LPARAM MakeLParam(int low, int high) {
  return static_cast<LPARAM>(static_cast<int32_t>((static_cast<uint32_t>(low) & 0xFFFF) |
                                                  ((static_cast<uint32_t>(high) & 0xFFFF) << 16)));
}
constexpr int GetXLParam(LPARAM l) { return static_cast<int16_t>(static_cast<uint32_t>(l) & 0xFFFF); }
constexpr int GetYLParam(LPARAM l) { return static_cast<int16_t>((static_cast<uint32_t>(l) >> 16) & 0xFFFF); }

// ---- messages ---------------------------------------------------------------------
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;         // lParam: CreateStruct*; answer -1 to refuse
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;           // lParam: new x, y
constexpr UINT WM_SIZE = 0x0005;           // lParam: new width, height
constexpr UINT WM_ACTIVATE = 0x0006;       // wParam low: WA_*; lParam: the other window
constexpr UINT WM_SETFOCUS = 0x0007;       // wParam: the window that lost the focus
constexpr UINT WM_KILLFOCUS = 0x0008;      // wParam: the window that gets the focus
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;        // lParam: const char*
constexpr UINT WM_GETTEXT = 0x000D;        // wParam: buffer size; lParam: char*; -> length copied
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;     // wParam: Dc*; answer non-zero when erased
constexpr UINT WM_SHOWWINDOW = 0x0018;     // wParam: shown
constexpr UINT WM_SETTINGCHANGE = 0x001A;  // wParam 0x3002 (kSettingScreenRotated): the screen changed size
constexpr UINT WM_DRAWITEM = 0x002B;       // wParam: control id; lParam: DrawItemStruct*
constexpr UINT WM_MEASUREITEM = 0x002C;    // wParam: control id; lParam: MeasureItemStruct*
constexpr UINT WM_SETFONT = 0x0030;        // wParam: Font*; lParam: redraw
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_NOTIFY = 0x004E;         // wParam: control id; lParam: NmHdr*
constexpr UINT WM_KEYDOWN = 0x0100;        // wParam: virtual key; lParam bit 30: repeat
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;           // wParam: Windows-1252 byte
constexpr UINT WM_KEYLAST = 0x0108;
constexpr UINT WM_INITDIALOG = 0x0110;     // wParam: control to focus; lParam: init parameter
constexpr UINT WM_COMMAND = 0x0111;        // wParam: id | code << 16; lParam: control
constexpr UINT WM_TIMER = 0x0113;          // wParam: timer id; lParam: TimerProc or 0
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;      // pen move; wParam MK_LBUTTON; lParam: client x, y
constexpr UINT WM_LBUTTONDOWN = 0x0201;    // pen down
constexpr UINT WM_LBUTTONUP = 0x0202;      // pen up
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;  // second pen down of a double tap (classes with CS_DBLCLKS)
constexpr UINT WM_MOUSEWHEEL = 0x020A;     // wParam: notches x 120 << 16 (up > 0); lParam: screen x, y
constexpr UINT WM_MOUSELAST = 0x020D;
constexpr UINT WM_USER = 0x0400;

constexpr WPARAM kSettingScreenRotated = 0x3002;
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr unsigned WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2;

// ---- styles -----------------------------------------------------------------------
constexpr uint32_t WS_POPUP = 0x80000000u;
constexpr uint32_t WS_CHILD = 0x40000000u;
constexpr uint32_t WS_VISIBLE = 0x10000000u;
constexpr uint32_t WS_DISABLED = 0x08000000u;
constexpr uint32_t WS_BORDER = 0x00800000u;
constexpr uint32_t WS_VSCROLL = 0x00200000u;
constexpr uint32_t WS_TABSTOP = 0x00010000u;

// Class styles.
constexpr uint32_t CS_VREDRAW = 0x0001;
constexpr uint32_t CS_HREDRAW = 0x0002;
constexpr uint32_t CS_DBLCLKS = 0x0008;

// ---- window classes and windows -------------------------------------------------------
struct WindowClass {
  const char* name = nullptr;          // compared without regard to case
  WndProc proc = nullptr;
  uint32_t style = 0;                  // CS_*
  ColorRef background = 0;             // WM_ERASEBKGND of DefWindowProc fills with it...
  int backgroundSysColor = -1;         // ...or with this system colour when 0 or more
  bool noBackground = false;           // ...or leaves the background alone
};
// False when the name is empty or already registered. The classes "BUTTON",
// "STATIC", "EDIT", "SysListView32" and "#32770" (dialogs) are built in.
bool RegisterClass(const WindowClass& windowClass);

struct CreateStruct {
  void* createParams;
  HWND parent;
  int id;
  int x, y, cx, cy;
  uint32_t style;
  const char* name;
  const char* className;
};

// A child (WS_CHILD) gets parent as its parent and id as its control id; any
// other window is top-level, owned by parent (which may be null). The window
// gets WM_CREATE (-1 refuses: it is destroyed and null returned), then WM_SIZE
// and, with WS_VISIBLE, is shown. A new top-level window goes above the others.
HWND CreateWindow(const char* className, const char* text, uint32_t style, int x, int y, int width,
                  int height, HWND parent, int id, void* createParams);
// Destroys owned windows first, then sends WM_DESTROY to the window and to each
// descendant (parents first), kills their timers and drops focus, capture and
// activation held by them. False when hwnd is not a window.
bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WndProc proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Window words (GetWindowLongPtr / SetWindowLongPtr).
constexpr int GWL_WNDPROC = -4;
constexpr int GWL_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_USERDATA = -21;
constexpr int DWL_MSGRESULT = 0;  // dialogs only
constexpr int DWL_DLGPROC = 4;
constexpr int DWL_USER = 8;
intptr_t GetWindowLongPtr(HWND hwnd, int index);
intptr_t SetWindowLongPtr(HWND hwnd, int index, intptr_t value);  // -> previous value
// Subclassing: puts proc in place of the window's procedure and returns the old
// one, which the new procedure hands on to with CallWindowProc.
WndProc SubclassWindow(HWND hwnd, WndProc proc);
WndProc GetWindowProc(HWND hwnd);

HWND GetParent(HWND hwnd);  // the parent of a child, the owner of a top-level window
HWND GetOwner(HWND hwnd);   // null for a child
HWND GetTopLevel(HWND hwnd);
int GetDlgCtrlID(HWND hwnd);
HWND GetDlgItem(HWND parent, int id);  // the first child with that id (not deeper)
bool IsChild(HWND parent, HWND hwnd);  // hwnd lies anywhere below parent
// The children of a window, top of the Z-order first; count is the total.
int GetChildren(HWND hwnd, HWND* out, int max);
std::string GetClassName(HWND hwnd);
// A top-level window of that class (null = any) and title (null = any).
HWND FindWindow(const char* className, const char* title);

// Texts (Windows-1252). GetWindowText copies at most size - 1 bytes and a NUL
// and returns the number of bytes copied.
bool SetWindowText(HWND hwnd, const char* text);
int GetWindowText(HWND hwnd, char* buffer, int size);
int GetWindowTextLength(HWND hwnd);
std::string GetWindowTextString(HWND hwnd);

// ---- placement, visibility, Z-order ------------------------------------------------------
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5, SW_SHOWNA = 8;
// -> whether it was visible before. Showing a top-level window with SW_SHOW or
// SW_SHOWNORMAL activates it and brings it to the top.
bool ShowWindow(HWND hwnd, int command);
bool IsWindowVisible(HWND hwnd);  // it and all its ancestors are shown
bool EnableWindow(HWND hwnd, bool enable);  // -> whether it was disabled before
bool IsWindowEnabled(HWND hwnd);
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint);

constexpr uint32_t SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004, SWP_NOREDRAW = 0x0008,
                   SWP_NOACTIVATE = 0x0010, SWP_SHOWWINDOW = 0x0040, SWP_HIDEWINDOW = 0x0080;
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(static_cast<uintptr_t>(1));
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, uint32_t flags);
bool BringWindowToTop(HWND hwnd);

Rect GetWindowRect(HWND hwnd);  // in screen coordinates
Rect GetClientRect(HWND hwnd);  // {0, 0, width, height}
Point ClientToScreen(HWND hwnd, Point p);
Point ScreenToClient(HWND hwnd, Point p);
// The deepest visible window under a screen point (null: none).
HWND WindowFromPoint(Point screen);

// ---- activation and focus --------------------------------------------------------------
HWND SetActiveWindow(HWND hwnd);  // a top-level window; -> the previous one
HWND GetActiveWindow();
HWND GetForegroundWindow();       // the active window
bool SetForegroundWindow(HWND hwnd);  // activates and brings to the top
HWND SetFocus(HWND hwnd);         // -> the previous focus window
HWND GetFocus();
HWND SetCapture(HWND hwnd);       // pen messages go to it until ReleaseCapture
bool ReleaseCapture();
HWND GetCapture();

// ---- messages and the queue ------------------------------------------------------------------
struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  uint32_t time = 0;  // TickCountMs when it was queued
  Point pt;           // pen position in screen coordinates
};

// Calls the window's procedure at once (0 when hwnd is not a window).
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Queues the message. hwnd null is a message for the thread (GetMessage gives it
// with hwnd null; DispatchMessage drops it). Any thread may post.
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// filter: only messages of that window or its descendants (null = all);
// first..last: only message ids in that range (both 0 = all).
// GetMessage waits for a message. It returns false for WM_QUIT, and also when
// the headless driver has no more input to give (message WM_NULL): a nested
// loop then ends; only a WM_QUIT is to be posted again with PostQuitMessage.
bool GetMessage(MSG* msg, HWND filter, UINT first, UINT last);
constexpr UINT PM_NOREMOVE = 0, PM_REMOVE = 1;
bool PeekMessage(MSG* msg, HWND filter, UINT first, UINT last, UINT removeFlags);
// Lets the front end deliver what it has (desktop events) without waiting.
void PumpInput();
// WM_KEYDOWN of Return, Escape, Backspace and Tab also queue the matching WM_CHAR
// (other characters come from the front end as WM_CHAR). -> true when it queued one.
bool TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
// Runs the message loop of the program until WM_QUIT; -> its exit code.
int RunMessageLoop();

// Accelerator table entries: Ctrl (FCONTROL) + key gives WM_COMMAND cmd.
constexpr unsigned FVIRTKEY = 0x01, FSHIFT = 0x04, FCONTROL = 0x08;
struct Accelerator {
  unsigned flags;
  int key;  // virtual key
  int cmd;
};
// When msg is a key down that matches an entry, sends WM_COMMAND (cmd | 1 << 16)
// to hwnd and returns true.
bool TranslateAccelerator(HWND hwnd, const Accelerator* table, int count, const MSG* msg);

// ---- timers ------------------------------------------------------------------------
using TimerProc = void (*)(HWND hwnd, UINT msg, uintptr_t id, uint32_t tickMs);
// Starts or restarts timer id of hwnd: WM_TIMER (id) reaches that window every
// elapse ms of platform::TickCountMs (a window's procedure sees only its own
// timers; with proc set, DispatchMessage calls proc instead). -> id, or 0 when
// hwnd is not a window.
uintptr_t SetTimer(HWND hwnd, uintptr_t id, uint32_t elapseMs, TimerProc proc);
bool KillTimer(HWND hwnd, uintptr_t id);

// ---- painting ------------------------------------------------------------------------
// Adds rect (null: the whole client area) to the window's update area; erase
// asks for WM_ERASEBKGND at BeginPaint. Visible children overlapping it are
// invalidated too, so they paint after their parent.
bool InvalidateRect(HWND hwnd, const Rect* rect, bool erase);
bool ValidateRect(HWND hwnd, const Rect* rect);  // null: all
bool GetUpdateRect(HWND hwnd, Rect* rect);       // -> whether it has an update area
bool UpdateWindow(HWND hwnd);                    // sends WM_PAINT now when there is something to paint

struct PaintStruct {
  Dc* hdc = nullptr;
  bool erase = false;
  Rect rcPaint;
};
// The context is clipped to the update area; the update area is emptied.
Dc* BeginPaint(HWND hwnd, PaintStruct* ps);
bool EndPaint(HWND hwnd, const PaintStruct* ps);
// One WM_PAINT: paint(dc) runs between BeginPaint and EndPaint when the
// window gives a context.
template <typename Paint>
void PaintWindow(HWND hwnd, Paint&& paint) {
  PaintStruct ps;
  if (Dc* dc = BeginPaint(hwnd, &ps)) paint(dc);
  EndPaint(hwnd, &ps);
}
// A drawing runs from BeginPaint to EndPaint. While one is open, a message
// loop that runs inside it (a box, a dialog) gives the windows that were there
// before it began no WM_PAINT and no WM_TIMER: they wait, and come when the
// drawing has ended, so no window draws inside its own drawing. The windows
// made during the drawing (the box) paint as usual.
bool InDrawing();
// fn runs once, from the first message dispatched by a message loop after the
// open drawings have ended (never inside a drawing); the same fn asked for
// twice runs once.
void AfterDrawing(void (*fn)());
// A context over the window's client area (clipped to its ancestors; nothing
// is drawn while the window is hidden). GetDC(nullptr) draws on the screen
// picture itself. Release it with ReleaseDC.
Dc* GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, Dc* dc);
// Whether anything was drawn or moved since the last ComposeScreen.
bool ScreenChanged();
// Lays the visible top-level windows over each other on the screen picture
// (display size of DisplayMetrics, black where no window is) and returns it.
const Surface* ComposeScreen();

// ---- screen metrics ------------------------------------------------------------------
constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3;
// Screen size from DisplayMetrics; scroll-bar width 13 pixels at 96 dpi, scaled.
int GetSystemMetrics(int index);
// The display changed size or dots per inch: the screen picture follows; the
// active window gets WM_SETTINGCHANGE kSettingScreenRotated.
void NotifyDisplayChanged(const DisplayMetrics& metrics);

// ---- keys and pen ----------------------------------------------------------------------
constexpr int VK_LBUTTON = 0x01, VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10,
              VK_CONTROL = 0x11, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22,
              VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
              VK_DELETE = 0x2E, VK_F1 = 0x70;
// Bit 0x8000 while the key (or the pen, VK_LBUTTON) is held now, as the front
// end last reported it; headless: as the injected events up to the clock's now.
int16_t GetAsyncKeyState(int virtualKey);
// Bit 0x8000 while the key was held when the message being handled was made
// (Ctrl and Shift with a key or a character).
int16_t GetKeyState(int virtualKey);
Point GetCursorPos();  // the last pen position, in screen coordinates
constexpr uint32_t kDoubleTapMs = 500;

// ---- teardown -------------------------------------------------------------------------
// Destroys every window and forgets the queue, timers and input (tests and
// front ends call it between runs). Registered classes stay.
void ResetWindowSystem();

}  // namespace platform
