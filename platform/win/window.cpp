// The window tree: classes, creation and destruction, window words, placement,
// Z-order, visibility, activation and focus, and the default procedure.
#include <algorithm>
#include <cstring>
#include <strings.h>
#include <unordered_map>

#include "platform/win/controls.h"
#include "platform/win/dialog.h"
#include "platform/win/internal.h"

namespace platform {
namespace winsys {

void RegisterDialogClass();  // dialog.cpp

namespace {
// Owns every Window by id. Erasing an entry destroys the Window, and its destructor frees the
// backing surface. Every other list (topOrder, children, activeId, focusId, captureId) holds bare
// ids, so a stale id simply makes FindId return null.
std::unordered_map<uintptr_t, std::unique_ptr<Window>> windows;
// Ids only grow and are never handed out twice, and ResetWindows leaves this counter alone. A
// handle to a destroyed window therefore stays invalid.
uintptr_t nextWindowId = 0x100;
// Only top-level ids live here. The last element is the topmost, so hit-testing walks it from the
// end and painting walks it from the start.
std::vector<uintptr_t> topOrder;  // bottom first
std::vector<std::unique_ptr<ClassInfo>> classes;
bool classesReady = false;
// Zero means none. These can go stale, so their getters check FindId before returning a handle.
uintptr_t activeId = 0, focusId = 0, captureId = 0;

// The flag is set before the built-ins register. A RegisterClass call made while they register
// comes back here and returns at once instead of registering them again.
void EnsureClasses() {
  if (classesReady) return;
  classesReady = true;
  RegisterBuiltinControls();
  RegisterDialogClass();
}

void RemoveFromVector(std::vector<uintptr_t>& v, uintptr_t id) {
  v.erase(std::remove(v.begin(), v.end(), id), v.end());
}

// Walks up the parent links from id and is true when root is id itself or one of its ancestors.
// Owner links are not followed, so an owned window is not in its owner's subtree.
bool InSubtree(uintptr_t root, uintptr_t id) {
  for (Window* w = FindId(id); w != nullptr; w = FindId(w->parent))
    if (w->id == root) return true;
  return false;
}

// Pre-order: a window comes before all of its descendants. DestroyWindow relies on this and erases
// in reverse, so children go before their parents.
void CollectSubtree(uintptr_t id, std::vector<uintptr_t>* out) {
  Window* w = FindId(id);
  if (w == nullptr) return;
  out->push_back(id);
  for (uintptr_t c : w->children) CollectSubtree(c, out);
}

// A parent gets WM_DESTROY before its children. The window is looked up again after the send, and
// the child list is copied, because the procedure may destroy windows or change the list.
void SendDestroy(uintptr_t id) {
  if (FindId(id) == nullptr) return;
  SendMessage(Handle(id), WM_DESTROY, 0, 0);
  Window* w = FindId(id);
  if (w == nullptr) return;
  std::vector<uintptr_t> kids = w->children;
  for (uintptr_t c : kids) SendDestroy(c);
}

// Raises a top-level window and, above it, the windows it owns.
void RaiseTopLevel(uintptr_t id) {
  // Raising works recursively. For example, if A owns B and B owns C, raising A leaves the tail of
  // topOrder as A, B, C.
  RemoveFromVector(topOrder, id);
  topOrder.push_back(id);
  std::vector<uintptr_t> owned;
  for (uintptr_t t : topOrder) {
    Window* w = FindId(t);
    if (w && w->owner == id) owned.push_back(t);
  }
  for (uintptr_t o : owned) RaiseTopLevel(o);
}

// Activation goes first to the preferred window (the owner) when it is visible, top-level and not
// the one leaving. Otherwise it goes to the topmost visible window that is not being destroyed. If
// neither exists, activeId is cleared without sending any WM_ACTIVATE.
void ActivateSomeOther(uintptr_t leaving, uintptr_t preferred) {
  Window* p = FindId(preferred);
  if (p && p->id != leaving && p->visible && IsTopLevel(p)) {
    SetActiveWindow(Handle(p->id));
    return;
  }
  for (auto it = topOrder.rbegin(); it != topOrder.rend(); ++it) {
    Window* w = FindId(*it);
    if (w && w->id != leaving && w->visible && !w->destroying) {
      SetActiveWindow(Handle(w->id));
      return;
    }
  }
  activeId = 0;
}
}  // namespace

Window::~Window() { DestroySurface(backing); }

Window* FindId(uintptr_t id) {
  auto it = windows.find(id);
  return it == windows.end() ? nullptr : it->second.get();
}
Window* Find(HWND hwnd) { return FindId(Id(hwnd)); }
// A window with an owner but without WS_CHILD still counts as top-level.
bool IsTopLevel(const Window* w) { return w != nullptr && (w->style & WS_CHILD) == 0; }

// Searches linearly and ignores case; a null name finds nothing.
const ClassInfo* FindClass(const char* name) {
  EnsureClasses();
  if (name == nullptr) return nullptr;
  for (auto& c : classes)
    if (strcasecmp(c->name.c_str(), name) == 0) return c.get();
  return nullptr;
}

// Returns the live vector, which changes whenever a window is created, raised, lowered or
// destroyed.
const std::vector<uintptr_t>& TopLevelOrder() { return topOrder; }

namespace {
// The front of a children vector is the topmost sibling, so walking it in reverse emits the bottom
// sibling first. Each child is followed at once by its own descendants, so a higher sibling's
// whole subtree paints over lower ones.
void CollectChildrenPaint(const Window* w, std::vector<uintptr_t>* out) {
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    Window* c = FindId(*it);
    if (c == nullptr) continue;
    out->push_back(c->id);
    CollectChildrenPaint(c, out);
  }
}
}  // namespace

// Emits each top-level window bottom first, followed by its descendants. Drawing in this order
// leaves the topmost window on top. Hidden windows are not skipped here.
void CollectPaintOrder(std::vector<uintptr_t>* out) {
  out->clear();
  for (uintptr_t t : topOrder) {
    Window* w = FindId(t);
    if (w == nullptr) continue;
    out->push_back(t);
    CollectChildrenPaint(w, out);
  }
}

// Finds w's origin in its top-level's client coordinates and the part of w left after clipping by
// every ancestor. Example: grandchild B at (90,5), size 30x30, inside child A at (10,20), size
// 100x50. The offset is (100,25) and vis starts as {100,25,130,55}. Clipping by A ({10,20,110,70})
// gives {100,25,110,55}.
void ClientPlacement(const Window* w, Point* offset, Rect* visibleInTop) {
  Point off{0, 0};
  bool shown = true;
  std::vector<const Window*> chain;
  for (const Window* a = w; a != nullptr; a = FindId(a->parent)) {
    chain.push_back(a);
    if (!a->visible) shown = false;
    if (IsTopLevel(a)) break;
  }
  // chain: w .. top-level. Offsets of everything below the top-level add up.
  for (const Window* a : chain)
    if (!IsTopLevel(a)) {
      off.x += a->rect.left;
      off.y += a->rect.top;
    }
  Rect vis{off.x, off.y, off.x + RectWidth(w->rect), off.y + RectHeight(w->rect)};
  // Intersect with each ancestor's client area, in top-level coordinates.
  Point aoff = off;
  for (size_t i = 0; i + 1 < chain.size(); ++i) {
    const Window* child = chain[i];
    const Window* parent = chain[i + 1];
    aoff.x -= child->rect.left;
    aoff.y -= child->rect.top;
    Rect pr{aoff.x, aoff.y, aoff.x + RectWidth(parent->rect), aoff.y + RectHeight(parent->rect)};
    vis = IntersectRects(vis, pr);
  }
  // The visible part is empty when any window in the chain is hidden or when the parent links do
  // not reach a top-level window.
  if (!shown || chain.empty() || !IsTopLevel(chain.back())) vis = Rect{};
  if (offset) *offset = off;
  if (visibleInTop) *visibleInTop = vis;
}

// Only top-level windows own a surface, and it is at least 1x1 so that a zero-size window still
// has one. On a resize the overlapping top-left block is copied at cw*2 bytes per row. If
// CreateSurface fails, the old surface stays at its old size.
void ResizeBacking(Window* w) {
  if (!IsTopLevel(w)) return;
  int width = std::max(1, RectWidth(w->rect)), height = std::max(1, RectHeight(w->rect));
  if (w->backing && w->backing->width == width && w->backing->height == height) return;
  Surface* s = CreateSurface(width, height, false);
  if (s == nullptr) return;
  if (w->backing) {
    int cw = std::min(width, w->backing->width), ch = std::min(height, w->backing->height);
    for (int y = 0; y < ch; ++y)
      std::memcpy(SurfaceRow(s, y), SurfaceRow(w->backing, y), static_cast<size_t>(cw) * 2);
    DestroySurface(w->backing);
  }
  w->backing = s;
}

// Integer arithmetic truncates: at 120 dpi, 10 design pixels give 1200/96 = 12.
int ScaleX(int designPixels) { return designPixels * GetDisplayMetrics().dpiX / 96; }
int ScaleY(int designPixels) { return designPixels * GetDisplayMetrics().dpiY / 96; }

// Returns the id the next created window will receive, without using it up.
uintptr_t NextWindowId() { return nextWindowId; }

void ResetWindows() {
  ResetDrawings();
  std::vector<uintptr_t> tops = topOrder;
  // Works on a copy because DestroyWindow edits topOrder, and destroys from the topmost down.
  // Owned windows are also reached through their owners.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) DestroyWindow(Handle(*it));
  windows.clear();
  topOrder.clear();
  activeId = focusId = captureId = 0;
}

}  // namespace winsys

using namespace winsys;

// ---- classes ----------------------------------------------------------------------
bool RegisterClass(const WindowClass& wc) {
  // Built-ins are registered first, so a caller's class cannot take a built-in name. An empty
  // name, a null procedure or a name that differs only in case from an existing one is refused.
  EnsureClasses();
  if (wc.name == nullptr || wc.name[0] == 0 || wc.proc == nullptr) return false;
  for (auto& c : classes)
    if (strcasecmp(c->name.c_str(), wc.name) == 0) return false;
  auto info = std::make_unique<ClassInfo>();
  info->name = wc.name;
  info->proc = wc.proc;
  info->style = wc.style;
  info->background = wc.background;
  info->backgroundSysColor = wc.backgroundSysColor;
  info->noBackground = wc.noBackground;
  classes.push_back(std::move(info));
  return true;
}

// ---- creation and destruction ---------------------------------------------------------
HWND CreateWindow(const char* className, const char* text, uint32_t style, int x, int y, int width,
                  int height, HWND parent, int id, void* createParams) {
  // A non-null parent must exist, and WS_CHILD requires one. For a top-level window the parent
  // becomes its owner.
  const ClassInfo* cls = FindClass(className);
  if (cls == nullptr) return nullptr;
  bool child = (style & WS_CHILD) != 0;
  Window* pw = Find(parent);
  if (parent != nullptr && pw == nullptr) return nullptr;
  if (child && pw == nullptr) return nullptr;
  auto w = std::make_unique<Window>();
  w->id = nextWindowId++;
  w->cls = cls;
  w->proc = cls->proc;
  w->rect = Rect{x, y, x + std::max(0, width), y + std::max(0, height)};
  // Visibility and the disabled state live in the visible and enabled flags, not in style;
  // GWL_STYLE adds them back. The window starts hidden, and WS_VISIBLE is acted on only at the
  // end.
  w->style = style & ~(WS_VISIBLE | WS_DISABLED);
  w->enabled = (style & WS_DISABLED) == 0;
  w->text = text ? text : "";
  w->ctlId = child ? id : 0;
  uintptr_t wid = w->id;
  if (child) {
    w->parent = pw->id;
    // A new child goes to the end of the list, which is the bottom of its siblings. A new
    // top-level window goes to the end of topOrder, which is the top.
    pw->children.push_back(wid);
  } else {
    w->owner = pw ? pw->id : 0;
    topOrder.push_back(wid);
  }
  Window* raw = w.get();
  // The window must be in the map before any message, because SendMessage resolves handles through
  // it.
  windows.emplace(wid, std::move(w));
  ResizeBacking(raw);
  HWND h = Handle(wid);
  CreateStruct cs{createParams, parent, id, x, y, width, height, style, text, className};
  // A WM_CREATE result of -1 destroys the window and fails the call. The IsWindow checks catch a
  // procedure that destroyed its own window.
  if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  if (!IsWindow(h)) return nullptr;
  SendMessage(h, WM_SIZE, 0, MakeLParam(std::max(0, width), std::max(0, height)));
  SendMessage(h, WM_MOVE, 0, MakeLParam(x, y));
  // Children are shown with SW_SHOWNA, so they neither raise nor activate. Top-level windows use
  // SW_SHOW, which does both.
  if (style & WS_VISIBLE) ShowWindow(h, child ? SW_SHOWNA : SW_SHOW);
  return IsWindow(h) ? h : nullptr;
}

bool IsWindow(HWND hwnd) { return Find(hwnd) != nullptr; }

bool DestroyWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) return false;
  // A call made again while the window is being destroyed, for example from a WM_DESTROY handler,
  // returns true without acting.
  if (w->destroying) return true;
  uintptr_t id = w->id;
  // Owned windows go first.
  std::vector<uintptr_t> owned;
  for (uintptr_t t : topOrder) {
    Window* o = FindId(t);
    if (o && o->owner == id) owned.push_back(t);
  }
  // Each owned window is fully destroyed on its own first. The window is then looked up again,
  // since those procedures may already have destroyed it.
  for (uintptr_t o : owned) DestroyWindow(Handle(o));
  w = FindId(id);
  if (w == nullptr || w->destroying) return true;
  std::vector<uintptr_t> subtree;
  CollectSubtree(id, &subtree);
  for (uintptr_t s : subtree)
    if (Window* sw = FindId(s)) sw->destroying = true;
  bool top = IsTopLevel(w);
  uintptr_t parentId = w->parent, ownerId = w->owner;
  // A child's rect is in its parent's client coordinates, so that area of the parent is repainted.
  if (!top && w->visible) {
    Rect r = w->rect;
    InvalidateRect(Handle(parentId), &r, true);
  }
  bool wasActive = false;
  for (uintptr_t s : subtree) {
    if (s == focusId) focusId = 0;
    if (s == captureId) captureId = 0;
    if (s == activeId) wasActive = true;
    ForgetWindowInQueue(s);
  }
  SendDestroy(id);
  // Things the procedures did during WM_DESTROY may have added references.
  for (uintptr_t s : subtree) {
    if (s == focusId) focusId = 0;
    if (s == captureId) captureId = 0;
    ForgetWindowInQueue(s);
  }
  if (Window* p = FindId(parentId)) RemoveFromVector(p->children, id);
  RemoveFromVector(topOrder, id);
  // Reverse pre-order erases descendants before ancestors; each erase frees the Window and its
  // surface.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) windows.erase(*it);
  // Activation moves on if it was inside the subtree or already pointed at a missing window, with
  // the owner preferred.
  if (wasActive || FindId(activeId) == nullptr) {
    activeId = 0;
    ActivateSomeOther(id, ownerId);
  }
  MarkScreenChanged();
  return true;
}

LRESULT CallWindowProc(WndProc proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A null procedure falls back to the default handling.
  if (proc == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
  return proc(hwnd, msg, wParam, lParam);
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  // An unknown handle gets 0 and no procedure is called.
  if (w == nullptr) return 0;
  return CallWindowProc(w->proc, hwnd, msg, wParam, lParam);
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (w == nullptr) return 0;
  switch (msg) {
    case WM_SETTEXT:
      w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      return 1;
    // Copies at most size-1 characters plus a terminator and returns the count without the
    // terminator. For example, "Hello" with size 4 copies "Hel" and returns 3.
    case WM_GETTEXT: {
      char* buf = reinterpret_cast<char*>(lParam);
      int size = static_cast<int>(wParam);
      if (buf == nullptr || size <= 0) return 0;
      int n = std::min(size - 1, static_cast<int>(w->text.size()));
      std::memcpy(buf, w->text.data(), static_cast<size_t>(n));
      buf[n] = 0;
      return n;
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_MOUSEWHEEL:
      // A window that does not scroll hands the wheel to the one it lies in.
      if (HWND parent = GetParent(hwnd)) return SendMessage(parent, msg, wParam, lParam);
      return 0;
    case WM_PAINT: {
      PaintStruct ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    // wParam carries the Dc. A non-negative backgroundSysColor selects a system color; otherwise
    // the fixed background is used. Returning 1 reports the background as erased.
    case WM_ERASEBKGND: {
      if (w->cls->noBackground) return 0;
      Dc* dc = reinterpret_cast<Dc*>(wParam);
      ColorRef c = w->cls->backgroundSysColor >= 0 ? GetSysColor(w->cls->backgroundSysColor) : w->cls->background;
      FillRectColor(dc, GetClientRect(hwnd), c);
      return 1;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_ACTIVATE:
      // On activation, focus moves to the window itself unless it already lies somewhere in its
      // subtree, so a focused control keeps its focus.
      if (LoWord(wParam) != WA_INACTIVE && !(focusId != 0 && InSubtree(w->id, focusId))) SetFocus(hwnd);
      return 0;
    case WM_SETFONT:
      // Only the pointer is stored; the font is not owned. A nonzero lParam repaints the window.
      w->font = reinterpret_cast<Font*>(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, true);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(w->font);
    default:
      return 0;
  }
}

// ---- window words ---------------------------------------------------------------------
intptr_t GetWindowLongPtr(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (w == nullptr) return 0;
  switch (index) {
    case GWL_WNDPROC:
      return reinterpret_cast<intptr_t>(w->proc);
    case GWL_ID:
      return w->ctlId;
    case GWL_STYLE:
      // Rebuilds the visible and disabled bits from the flags, since style never stores them.
      return static_cast<intptr_t>(w->style | (w->visible ? WS_VISIBLE : 0u) | (w->enabled ? 0u : WS_DISABLED));
    case GWL_USERDATA:
      return w->userData;
    case DWL_MSGRESULT:
      // Dialog words read as 0 on a window without dialog data.
      return w->dialog ? w->dialog->msgResult : 0;
    case DWL_DLGPROC:
      return w->dialog ? reinterpret_cast<intptr_t>(w->dialog->proc) : 0;
    case DWL_USER:
      return w->dialog ? w->dialog->user : 0;
    default:
      return 0;
  }
}

intptr_t SetWindowLongPtr(HWND hwnd, int index, intptr_t value) {
  Window* w = Find(hwnd);
  if (w == nullptr) return 0;
  // The old value is read through the getter, so for GWL_STYLE it includes the visible and
  // disabled bits.
  intptr_t old = GetWindowLongPtr(hwnd, index);
  switch (index) {
    case GWL_WNDPROC:
      w->proc = reinterpret_cast<WndProc>(value);
      break;
    case GWL_ID:
      w->ctlId = static_cast<int>(value);
      break;
    case GWL_STYLE:
      // Those bits are stripped here, so this call cannot show, hide, enable or disable a window;
      // ShowWindow and EnableWindow do that.
      w->style = static_cast<uint32_t>(value) & ~(WS_VISIBLE | WS_DISABLED);
      break;
    case GWL_USERDATA:
      w->userData = value;
      break;
    case DWL_MSGRESULT:
      if (w->dialog) w->dialog->msgResult = value;
      break;
    case DWL_DLGPROC:
      if (w->dialog) w->dialog->proc = reinterpret_cast<DlgProc>(value);
      break;
    case DWL_USER:
      if (w->dialog) w->dialog->user = value;
      break;
    default:
      // An unknown index changes nothing and returns 0.
      return 0;
  }
  return old;
}

// Returns the replaced procedure so that the new one can chain to it through CallWindowProc.
WndProc SubclassWindow(HWND hwnd, WndProc proc) {
  Window* w = Find(hwnd);
  if (w == nullptr) return nullptr;
  WndProc old = w->proc;
  w->proc = proc;
  return old;
}
WndProc GetWindowProc(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? w->proc : nullptr;
}

HWND GetParent(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) return nullptr;
  // For a top-level window this gives the owner, which is how an unhandled mouse wheel passes from
  // a top-level window to its owner.
  return Handle(IsTopLevel(w) ? w->owner : w->parent);
}
HWND GetOwner(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && IsTopLevel(w) ? Handle(w->owner) : nullptr;
}
HWND GetTopLevel(HWND hwnd) {
  Window* w = Find(hwnd);
  while (w && !IsTopLevel(w)) w = FindId(w->parent);
  return w ? Handle(w->id) : nullptr;
}
int GetDlgCtrlID(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? w->ctlId : 0;
}
// Searches direct children only, from the top sibling down, and returns the first match.
HWND GetDlgItem(HWND parent, int id) {
  Window* w = Find(parent);
  if (w == nullptr) return nullptr;
  for (uintptr_t c : w->children) {
    Window* cw = FindId(c);
    if (cw && cw->ctlId == id) return Handle(c);
  }
  return nullptr;
}
bool IsChild(HWND parent, HWND hwnd) {
  Window* w = Find(hwnd);
  // False for the window itself. Any depth of parent links counts, but owned windows do not.
  return w && Find(parent) && w->id != Id(parent) && InSubtree(Id(parent), w->id);
}
// Returns the full count even past max, so a caller can pass null to size its buffer. With 5
// children and max 3, it fills 3 and returns 5.
int GetChildren(HWND hwnd, HWND* out, int max) {
  Window* w = Find(hwnd);
  if (w == nullptr) return 0;
  int n = 0;
  for (uintptr_t c : w->children) {
    if (out && n < max) out[n] = Handle(c);
    ++n;
  }
  return n;
}
std::string GetClassName(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? w->cls->name : std::string();
}
// Only top-level windows are searched, bottom first, so the lowest match wins. A null argument
// matches anything. The class name ignores case; the title does not.
HWND FindWindow(const char* className, const char* title) {
  for (uintptr_t t : topOrder) {
    Window* w = FindId(t);
    if (w == nullptr) continue;
    if (className && strcasecmp(w->cls->name.c_str(), className) != 0) continue;
    if (title && w->text != title) continue;
    return Handle(t);
  }
  return nullptr;
}

// ---- texts ------------------------------------------------------------------------------
bool SetWindowText(HWND hwnd, const char* text) {
  if (!IsWindow(hwnd)) return false;
  // Going through WM_SETTEXT lets a subclassed procedure intercept the change. The result is true
  // when the procedure returns nonzero.
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}
int GetWindowText(HWND hwnd, char* buffer, int size) {
  // The buffer is emptied first so that it holds a valid string even when the call fails.
  if (buffer && size > 0) buffer[0] = 0;
  if (!IsWindow(hwnd) || buffer == nullptr || size <= 0) return 0;
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}
int GetWindowTextLength(HWND hwnd) { return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }
std::string GetWindowTextString(HWND hwnd) {
  int n = GetWindowTextLength(hwnd);
  if (n <= 0) return std::string();
  std::string s(static_cast<size_t>(n) + 1, '\0');
  int got = GetWindowText(hwnd, s.data(), n + 1);
  // Trims to what WM_GETTEXT actually copied, which can be less than the reported length.
  s.resize(static_cast<size_t>(std::max(0, got)));
  return s;
}

// ---- visibility and placement -------------------------------------------------------------
bool ShowWindow(HWND hwnd, int command) {
  Window* w = Find(hwnd);
  if (w == nullptr) return false;
  bool was = w->visible;
  // Every command except SW_HIDE shows. The previous visibility is returned.
  bool show = command != SW_HIDE;
  uintptr_t id = w->id;
  if (show != was) {
    // The flag changes before WM_SHOWWINDOW so the procedure sees the new state. The lookup that
    // follows catches a procedure that destroyed the window.
    w->visible = show;
    SendMessage(hwnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
    w = FindId(id);
    if (w == nullptr) return was;
    if (show) {
      InvalidateRect(hwnd, nullptr, true);
    } else {
      if (!IsTopLevel(w)) {
        Rect r = w->rect;
        InvalidateRect(Handle(w->parent), &r, true);
      }
      // Hiding drops focus and capture held anywhere in the subtree. A hidden active top-level
      // window passes activation on, preferring its owner.
      if (focusId && InSubtree(id, focusId)) SetFocus(nullptr);
      if (captureId && InSubtree(id, captureId)) captureId = 0;
      if (IsTopLevel(w) && activeId == id) ActivateSomeOther(id, w->owner);
    }
    MarkScreenChanged();
  }
  w = FindId(id);
  // Only SW_SHOW and SW_SHOWNORMAL raise and activate a top-level window, and they do so even when
  // it was already visible.
  if (w && show && IsTopLevel(w) && (command == SW_SHOW || command == SW_SHOWNORMAL)) {
    RaiseTopLevel(id);
    SetActiveWindow(hwnd);
  }
  return was;
}

bool IsWindowVisible(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) return false;
  // A window counts as visible only if it and every ancestor up to its top-level window are
  // visible.
  for (; w != nullptr; w = FindId(w->parent)) {
    if (!w->visible) return false;
    if (IsTopLevel(w)) return true;
  }
  return false;
}

bool EnableWindow(HWND hwnd, bool enable) {
  Window* w = Find(hwnd);
  if (w == nullptr) return false;
  // Returns true when the window was disabled before the call. Focus inside the subtree is dropped
  // before WM_ENABLE is sent.
  bool wasDisabled = !w->enabled;
  if (w->enabled != enable) {
    w->enabled = enable;
    if (!enable && focusId && InSubtree(w->id, focusId)) SetFocus(nullptr);
    SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    InvalidateRect(hwnd, nullptr, true);
  }
  return wasDisabled;
}

bool IsWindowEnabled(HWND hwnd) {
  Window* w = Find(hwnd);
  return w != nullptr && w->enabled;
}

bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, uint32_t flags) {
  Window* w = Find(hwnd);
  if (w == nullptr) return false;
  uintptr_t id = w->id;
  Rect old = w->rect;
  Rect r = old;
  // Example: old {10,10,110,60}, with x=50, y=0, width 200, height 30 and no flags. The move gives
  // {50,0,150,50} and the size then gives {50,0,250,30}. A negative width or height becomes 0.
  if (!(flags & SWP_NOMOVE)) {
    r.right = x + RectWidth(old);
    r.bottom = y + RectHeight(old);
    r.left = x;
    r.top = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    r.right = r.left + std::max(0, width);
    r.bottom = r.top + std::max(0, height);
  }
  bool moved = r.left != old.left || r.top != old.top;
  bool sized = RectWidth(r) != RectWidth(old) || RectHeight(r) != RectHeight(old);
  if (moved || sized) {
    // A visible child's old area is invalidated before the rect changes. The lookup after WM_SIZE
    // and WM_MOVE catches a procedure that destroyed the window.
    if (!IsTopLevel(w) && w->visible && !(flags & SWP_NOREDRAW)) InvalidateRect(Handle(w->parent), &old, true);
    w->rect = r;
    ResizeBacking(w);
    if (sized) SendMessage(hwnd, WM_SIZE, 0, MakeLParam(RectWidth(r), RectHeight(r)));
    if (moved) SendMessage(hwnd, WM_MOVE, 0, MakeLParam(r.left, r.top));
    w = FindId(id);
    if (w == nullptr) return false;
    if (w->visible && !(flags & SWP_NOREDRAW)) InvalidateRect(hwnd, nullptr, true);
    MarkScreenChanged();
  }
  if (!(flags & SWP_NOZORDER)) {
    // Both lists end up with the window just below insertAfter. topOrder runs bottom first, so the
    // window is inserted before insertAfter. Children run top first, so it goes after insertAfter.
    // HWND_TOP or an unknown handle raises the window, and for top-level windows its owned windows
    // too.
    if (IsTopLevel(w)) {
      if (insertAfter == HWND_BOTTOM) {
        RemoveFromVector(topOrder, id);
        topOrder.insert(topOrder.begin(), id);
      } else if (insertAfter == HWND_TOP || FindId(Id(insertAfter)) == nullptr) {
        RaiseTopLevel(id);
      } else {
        RemoveFromVector(topOrder, id);
        auto it = std::find(topOrder.begin(), topOrder.end(), Id(insertAfter));
        topOrder.insert(it, id);  // just below insertAfter
      }
    } else if (Window* p = FindId(w->parent)) {
      RemoveFromVector(p->children, id);
      if (insertAfter == HWND_BOTTOM) {
        p->children.push_back(id);
      } else if (insertAfter == HWND_TOP || FindId(Id(insertAfter)) == nullptr) {
        p->children.insert(p->children.begin(), id);
      } else {
        auto it = std::find(p->children.begin(), p->children.end(), Id(insertAfter));
        if (it != p->children.end()) ++it;
        p->children.insert(it, id);
      }
      if (w->visible) InvalidateRect(hwnd, nullptr, true);
    }
    MarkScreenChanged();
  }
  // SWP_SHOWWINDOW shows without raising; activation comes only from the check below.
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOWNA);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  w = FindId(id);
  // Activates a visible top-level window unless SWP_NOACTIVATE or SWP_HIDEWINDOW was given.
  if (w && IsTopLevel(w) && w->visible && !(flags & SWP_NOACTIVATE) && !(flags & SWP_HIDEWINDOW))
    SetActiveWindow(hwnd);
  return w != nullptr;
}

bool BringWindowToTop(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) return false;
  // A child is only moved to the top of its siblings, while a top-level window is also activated.
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | (IsTopLevel(w) ? 0u : SWP_NOACTIVATE));
}

Rect GetWindowRect(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) return Rect{};
  // ClientToScreen of (0,0) includes the window's own origin, so this is the window's place on
  // screen. There is no frame, so its size equals the client size.
  Point o = ClientToScreen(hwnd, Point{0, 0});
  return Rect{o.x, o.y, o.x + RectWidth(w->rect), o.y + RectHeight(w->rect)};
}
Rect GetClientRect(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) return Rect{};
  return Rect{0, 0, RectWidth(w->rect), RectHeight(w->rect)};
}
Point ClientToScreen(HWND hwnd, Point p) {
  // Adds the origins of the window and each ancestor, up to and including the top-level window.
  // Example: a top-level window at (100,50) with a child at (10,20) maps the child's (0,0) to
  // (110,70).
  for (Window* w = Find(hwnd); w != nullptr; w = IsTopLevel(w) ? nullptr : FindId(w->parent)) {
    p.x += w->rect.left;
    p.y += w->rect.top;
  }
  return p;
}
Point ScreenToClient(HWND hwnd, Point p) {
  Point o = ClientToScreen(hwnd, Point{0, 0});
  return Point{p.x - o.x, p.y - o.y};
}

namespace {
// The top sibling is tested first and the first hit wins. Hidden or disabled children are skipped,
// so a point over a disabled child falls to its parent.
HWND ChildFromPoint(Window* w, Point local) {
  for (uintptr_t c : w->children) {
    Window* cw = FindId(c);
    if (cw == nullptr || !cw->visible || !cw->enabled) continue;
    if (PointInRect(cw->rect, local.x, local.y))
      return ChildFromPoint(cw, Point{local.x - cw->rect.left, local.y - cw->rect.top});
  }
  return Handle(w->id);
}
}  // namespace

HWND WindowFromPoint(Point screen) {
  // Top-level windows are tested topmost first, for visibility only, not for being enabled.
  for (auto it = topOrder.rbegin(); it != topOrder.rend(); ++it) {
    Window* w = FindId(*it);
    if (w == nullptr || !w->visible) continue;
    if (PointInRect(w->rect, screen.x, screen.y))
      return ChildFromPoint(w, Point{screen.x - w->rect.left, screen.y - w->rect.top});
  }
  return nullptr;
}

// ---- activation and focus -----------------------------------------------------------------
HWND SetActiveWindow(HWND hwnd) {
  HWND top = GetTopLevel(hwnd);
  HWND old = Handle(activeId);
  // The request is resolved to the top-level window, and nothing changes if that window is already
  // active.
  if (top == nullptr || Id(top) == activeId) return old;
  uintptr_t oldId = activeId;
  // activeId changes before any message is sent, and focus outside the new window is dropped.
  // WM_ACTIVATE with WA_ACTIVE goes out only if no deactivation handler has moved activation
  // elsewhere.
  activeId = Id(top);
  if (focusId && !InSubtree(activeId, focusId)) SetFocus(nullptr);
  if (FindId(oldId)) SendMessage(Handle(oldId), WM_ACTIVATE, MakeWParam(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(top));
  if (activeId == Id(top))
    SendMessage(top, WM_ACTIVATE, MakeWParam(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(Handle(oldId)));
  return FindId(oldId) ? Handle(oldId) : nullptr;
}
HWND GetActiveWindow() { return FindId(activeId) ? Handle(activeId) : nullptr; }
HWND GetForegroundWindow() { return GetActiveWindow(); }
bool SetForegroundWindow(HWND hwnd) {
  HWND top = GetTopLevel(hwnd);
  if (top == nullptr) return false;
  // Raises the window together with everything it owns, then activates it.
  RaiseTopLevel(Id(top));
  MarkScreenChanged();
  SetActiveWindow(top);
  return true;
}

HWND SetFocus(HWND hwnd) {
  HWND old = FindId(focusId) ? Handle(focusId) : nullptr;
  // A null handle clears focus and sends WM_KILLFOCUS with no successor.
  if (hwnd == nullptr) {
    focusId = 0;
    if (old) SendMessage(old, WM_KILLFOCUS, 0, 0);
    return old;
  }
  Window* w = Find(hwnd);
  // A missing or disabled window gets null, and focus is left unchanged.
  if (w == nullptr || !w->enabled) return nullptr;
  if (w->id == focusId) return old;
  HWND top = GetTopLevel(hwnd);
  // Activating first may already move focus through the default WM_ACTIVATE, so the old focus is
  // read again and the same-target check is repeated.
  if (Id(top) != activeId) SetActiveWindow(top);
  if (!IsWindow(hwnd)) return nullptr;
  old = FindId(focusId) ? Handle(focusId) : nullptr;
  if (Id(hwnd) == focusId) return old;
  // focusId is set before WM_KILLFOCUS. WM_SETFOCUS is sent only if that handler did not move
  // focus elsewhere.
  focusId = Id(hwnd);
  if (old) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (focusId == Id(hwnd)) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}
HWND GetFocus() { return FindId(focusId) ? Handle(focusId) : nullptr; }
HWND SetCapture(HWND hwnd) {
  HWND old = GetCapture();
  // An invalid handle clears the capture; the previous capture is returned either way.
  captureId = IsWindow(hwnd) ? Id(hwnd) : 0;
  return old;
}
bool ReleaseCapture() {
  captureId = 0;
  return true;
}
HWND GetCapture() { return FindId(captureId) ? Handle(captureId) : nullptr; }

int GetSystemMetrics(int index) {
  DisplayMetrics m = GetDisplayMetrics();
  switch (index) {
    case SM_CXSCREEN:
      return m.width;
    case SM_CYSCREEN:
      return m.height;
    case SM_CXVSCROLL:
      // 13 design pixels, rounded to the nearest pixel, with a minimum of 4. At 96 dpi:
      // (1248+48)/96 = 13. At 144 dpi: 1920/96 = 20. At 20 dpi: 308/96 = 3, raised to 4.
      return std::max(4, (13 * m.dpiX + 48) / 96);
    case SM_CYHSCROLL:
      return std::max(4, (13 * m.dpiY + 48) / 96);
    default:
      return 0;
  }
}

void NotifyDisplayChanged(const DisplayMetrics& metrics) {
  SetDisplayMetrics(metrics);
  MarkScreenChanged();
  HWND active = GetActiveWindow();
  // The notice is posted, not sent, and only to the active window.
  if (active) PostMessage(active, WM_SETTINGCHANGE, kSettingScreenRotated, 0);
}

void ResetWindowSystem() {
  // Windows are destroyed before ResetQueue runs.
  ResetWindows();
  ResetQueue();
}

}  // namespace platform
