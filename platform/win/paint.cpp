// Invalidation, painting and device contexts over the windows' pictures, and
// the composition of the screen.
#include <algorithm>
#include <cstring>

#include "platform/win/internal.h"

namespace platform {
namespace winsys {
namespace {
// Starts true so the first ScreenChanged query reports a change before any composition; GetDC sets
// it and only ComposeScreen clears it.
bool screenChanged = true;
// Owned here and sized to the display; ComposeScreen recreates it when the display size changes,
// and GetDC(nullptr) hands out a context over it.
Surface* screen = nullptr;

// Bounding box of both rectangles, e.g. {0,0,10,10} and {5,5,20,8} give {0,0,20,10}; an empty
// input is not treated specially, so callers pass only rectangles that hold something.
Rect UnionRects(const Rect& a, const Rect& b) {
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// The drawings open now (BeginPaint without its EndPaint yet), by context.
// A box or dialog that runs its message loop inside one must not let the
// window's own paint or timer run again there: that nested drawing would end
// its paint and free the context the outer drawing still draws with.
std::vector<Dc*> openDrawings;
uintptr_t heldBelowId = 0;  // windows older than the outermost open drawing
std::vector<void (*)()> afterDrawing;
}  // namespace

void MarkScreenChanged() { screenChanged = true; }

// Compares the id of the window's top-level window (or its own id when it has none) with the
// threshold taken at the outermost BeginPaint, so a whole window tree is held or free together.
bool HeldForDrawing(HWND hwnd) {
  if (openDrawings.empty() || hwnd == nullptr) return false;
  HWND top = GetTopLevel(hwnd);
  return Id(top != nullptr ? top : hwnd) < heldBelowId;
}

// Drops the open drawings without releasing their contexts and drops the waiting callbacks without
// running them.
void ResetDrawings() {
  openDrawings.clear();
  afterDrawing.clear();
}

// Runs callbacks first in, first out, removing each before it runs; openDrawings is checked again
// each time, so a callback that leaves a drawing open stops the loop and the rest wait for a later
// dispatch.
void RunAfterDrawing() {
  while (openDrawings.empty() && !afterDrawing.empty()) {
    void (*fn)() = afterDrawing.front();
    afterDrawing.erase(afterDrawing.begin());
    fn();
  }
}
}  // namespace winsys

using namespace winsys;

// A null hwnd invalidates every top-level window. Otherwise the rectangle is clipped to the client
// area, merged into the pending update, and the part over each visible child is passed down in the
// child's own coordinates: r {0,0,100,50} over a child at {20,10,60,30} gives the child
// {0,0,40,20}.
bool InvalidateRect(HWND hwnd, const Rect* rect, bool erase) {
  if (hwnd == nullptr) {
    for (uintptr_t t : TopLevelOrder()) InvalidateRect(Handle(t), nullptr, erase);
    return true;
  }
  Window* w = Find(hwnd);
  if (w == nullptr) return false;
  Rect client = GetClientRect(hwnd);
  Rect r = rect ? IntersectRects(*rect, client) : client;
  if (RectEmpty(r)) return true;
  w->update = w->hasUpdate ? UnionRects(w->update, r) : r;
  w->hasUpdate = true;
  // Erasing stays asked for once any invalidation wanted it, until the paint takes it.
  w->erase = w->erase || erase;
  // Iterates a copy, so the loop does not rely on the child list staying the same during the
  // nested calls.
  std::vector<uintptr_t> kids = w->children;
  for (uintptr_t c : kids) {
    Window* cw = FindId(c);
    if (cw == nullptr || !cw->visible) continue;
    Rect part = IntersectRects(r, cw->rect);
    if (RectEmpty(part)) continue;
    Rect local{part.left - cw->rect.left, part.top - cw->rect.top, part.right - cw->rect.left,
               part.bottom - cw->rect.top};
    InvalidateRect(Handle(c), &local, erase);
  }
  return true;
}

// Clears the update only when rect is null or covers the whole pending update; a partial rectangle
// leaves it unchanged and still returns true.
bool ValidateRect(HWND hwnd, const Rect* rect) {
  Window* w = Find(hwnd);
  if (w == nullptr) return false;
  if (rect == nullptr || (rect->left <= w->update.left && rect->top <= w->update.top &&
                          rect->right >= w->update.right && rect->bottom >= w->update.bottom)) {
    w->hasUpdate = false;
    w->erase = false;
  }
  return true;
}

bool GetUpdateRect(HWND hwnd, Rect* rect) {
  Window* w = Find(hwnd);
  if (w == nullptr) return false;
  // With no update pending, an empty rectangle is written; rect may be null.
  if (rect) *rect = w->hasUpdate ? w->update : Rect{};
  return w->hasUpdate;
}

// Sends WM_PAINT at once through DispatchOnly rather than the queue, so the drawing hold still
// applies but after-drawing callbacks do not run here.
bool UpdateWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) return false;
  if (w->hasUpdate && IsWindowVisible(hwnd)) {
    MSG m;
    m.hwnd = hwnd;
    m.message = WM_PAINT;
    DispatchOnly(&m);
  }
  return true;
}

// A null hwnd composes the screen and draws on that surface. For a window, the context covers the
// window's area inside its top-level window's backing, clipped to the visible part moved into the
// window's own coordinates; an empty visible part gives an empty clip. Either way the screen is
// marked changed because the caller will draw.
Dc* GetDC(HWND hwnd) {
  if (hwnd == nullptr) {
    ComposeScreen();
    MarkScreenChanged();
    return CreateDc(screen);
  }
  Window* w = Find(hwnd);
  if (w == nullptr) return nullptr;
  Window* top = Find(GetTopLevel(hwnd));
  if (top == nullptr) return nullptr;
  ResizeBacking(top);
  Point off;
  Rect vis;
  ClientPlacement(w, &off, &vis);
  Dc* dc = CreateDcForArea(top->backing, off.x, off.y, RectWidth(w->rect), RectHeight(w->rect));
  if (dc == nullptr) return nullptr;
  Rect own = RectEmpty(vis) ? Rect{} : Rect{vis.left - off.x, vis.top - off.y, vis.right - off.x, vis.bottom - off.y};
  SetClipRect(dc, &own);
  MarkScreenChanged();
  return dc;
}

int ReleaseDC(HWND hwnd, Dc* dc) {
  if (dc == nullptr) return 0;
  DeleteDc(dc);
  return 1;
}

// The update is taken and cleared before drawing, so invalidations made while painting ask for a
// new paint. paintCount tells DispatchOnly that painting began.
Dc* BeginPaint(HWND hwnd, PaintStruct* ps) {
  Window* w = Find(hwnd);
  if (w == nullptr) return nullptr;
  Rect update = w->hasUpdate ? w->update : Rect{};
  bool erase = w->erase;
  w->hasUpdate = false;
  w->erase = false;
  ++w->paintCount;
  Dc* dc = GetDC(hwnd);
  if (dc == nullptr) return nullptr;
  // Only the outermost drawing sets the threshold; nested drawings keep it.
  if (openDrawings.empty()) heldBelowId = NextWindowId();
  openDrawings.push_back(dc);
  IntersectClipRect(dc, update);
  bool erased = false;
  // A nonzero WM_ERASEBKGND result means the background was erased, so ps->erase asks the
  // procedure to erase only when it was not.
  if (erase) erased = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0;
  if (ps) {
    ps->hdc = dc;
    ps->erase = erase && !erased;
    ps->rcPaint = update;
  }
  return dc;
}

bool EndPaint(HWND hwnd, const PaintStruct* ps) {
  if (ps == nullptr) return false;
  // A context is removed from the open drawings only if it is there; it is released either way.
  auto open = std::find(openDrawings.begin(), openDrawings.end(), ps->hdc);
  if (ps->hdc != nullptr && open != openDrawings.end()) openDrawings.erase(open);
  ReleaseDC(hwnd, ps->hdc);
  // What waited for the drawing runs from the next message dispatched.
  if (openDrawings.empty() && !afterDrawing.empty()) PostMessage(nullptr, WM_NULL, 0, 0);
  return true;
}

bool InDrawing() { return !openDrawings.empty(); }

// Each function is queued at most once. With no drawing open, a posted WM_NULL makes the next
// DispatchMessage run it; otherwise EndPaint posts it when the last drawing ends.
void AfterDrawing(void (*fn)()) {
  if (fn == nullptr) return;
  if (std::find(afterDrawing.begin(), afterDrawing.end(), fn) == afterDrawing.end()) afterDrawing.push_back(fn);
  if (openDrawings.empty()) PostMessage(nullptr, WM_NULL, 0, 0);
}

bool ScreenChanged() { return screenChanged; }

// The surface is at least 1x1 pixel and is null when creation fails. Top-level windows are copied
// in TopLevelOrder, so a later window overwrites an earlier one. Each copy is clipped to the
// window rect, its backing and the screen, at two bytes per pixel: a window at left -10, 100 wide,
// on a 320-wide screen copies source pixels 10..99 to x 0..89, which is 180 bytes a row.
const Surface* ComposeScreen() {
  DisplayMetrics m = GetDisplayMetrics();
  int width = std::max(1, m.width), height = std::max(1, m.height);
  if (screen == nullptr || screen->width != width || screen->height != height) {
    DestroySurface(screen);
    screen = CreateSurface(width, height, true);
    if (screen == nullptr) return nullptr;
  }
  FillSurface(screen, 0);
  for (uintptr_t t : TopLevelOrder()) {
    Window* w = FindId(t);
    if (w == nullptr || !w->visible || w->backing == nullptr) continue;
    int ww = std::min(RectWidth(w->rect), w->backing->width);
    int wh = std::min(RectHeight(w->rect), w->backing->height);
    int x0 = std::max(0, w->rect.left), x1 = std::min(width, w->rect.left + ww);
    int y0 = std::max(0, w->rect.top), y1 = std::min(height, w->rect.top + wh);
    if (x1 <= x0) continue;
    for (int y = y0; y < y1; ++y)
      std::memcpy(SurfaceRow(screen, y) + x0, SurfaceRow(w->backing, y - w->rect.top) + (x0 - w->rect.left),
                  static_cast<size_t>(x1 - x0) * 2);
  }
  screenChanged = false;
  return screen;
}

}  // namespace platform
