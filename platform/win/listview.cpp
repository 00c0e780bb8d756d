// The list view: report style, one column, one selected row, rows drawn by a
// bound painter, by the parent (owner-draw) or from their texts, virtual rows
// for owner-data lists, and a vertical scroll bar that works with the pen.
#include <algorithm>
#include <cctype>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/controls.h"
#include "platform/win/internal.h"
#include "platform/hooks.h"

namespace platform {
namespace winsys {
namespace {

// One stored row of a list without LVS_OWNERDATA. When callback is set the text is not kept here
// but is asked of the parent through LVN_GETDISPINFO each time it is needed. param is handed back
// to the parent as lParam or as the owner-draw itemData.
struct Item {
  std::string text;
  bool callback = false;
  LPARAM param = 0;
};

// All indexes are row numbers, and -1 means none. Only one row can be selected. top is the first
// row shown. virtualCount is the row count only when the window has LVS_OWNERDATA; otherwise
// items.size() is the count. The bkSet, textSet and textBkSet flags tell whether the matching
// colour was set, so the system colour is used until it is.
struct ListState : ControlState {
  std::vector<Item> items;
  int virtualCount = 0;
  int selected = -1, focused = -1, mark = -1;
  int top = 0;
  bool bkSet = false, textSet = false, textBkSet = false;
  ColorRef bk = 0, text = 0, textBk = 0;
  uint32_t exStyle = 0;
  int columnWidth = 0;
  ListDrawFunc draw = nullptr;
  intptr_t drawUser = 0;
  bool dragThumb = false;
  int grabOffset = 0;
  // measuredHeight is filled once, on WM_CREATE.
  int measuredHeight = 0;  // rows' height from the parent's WM_MEASUREITEM, 0 for the default
  TypeAhead typed;
};

ListState* StateOf(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? dynamic_cast<ListState*>(w->control.get()) : nullptr;
}
// The style is read fresh on every call, so a style changed after creation takes effect at once.
uint32_t StyleOf(HWND hwnd) { return static_cast<uint32_t>(GetWindowLongPtr(hwnd, GWL_STYLE)); }
bool OwnerData(HWND hwnd) { return (StyleOf(hwnd) & LVS_OWNERDATA) != 0; }

int Count(HWND hwnd, const ListState* s) {
  return OwnerData(hwnd) ? s->virtualCount : static_cast<int>(s->items.size());
}

// The row height is the font height plus one pixel per 96 dpi, and at least one pixel. For
// example, a 13-pixel font gives 14 at 96 dpi and 15 at 192 dpi.
int DefaultRowHeight(HWND hwnd) {
  Window* w = Find(hwnd);
  int font = (w && w->font) ? GetFontDesc(w->font).height : DefaultFontHeight();
  return font + std::max(1, GetDisplayMetrics().dpiY / 96);
}

int RowHeight(HWND hwnd) {
  const ListState* s = StateOf(hwnd);
  return s && s->measuredHeight > 0 ? s->measuredHeight : DefaultRowHeight(hwnd);
}

// An owner-drawn list asks its parent for the height of its rows.
void MeasureRows(HWND hwnd, ListState* s) {
  HWND parent = GetParent(hwnd);
  // Only LVS_OWNERDRAWFIXED lists with a parent ask. The default height is offered, so a parent
  // that leaves itemHeight alone still gets it back.
  if (s == nullptr || parent == nullptr || !(StyleOf(hwnd) & LVS_OWNERDRAWFIXED)) return;
  MeasureItemStruct mi;
  mi.CtlType = ODT_LISTVIEW;
  mi.CtlID = static_cast<unsigned>(GetDlgCtrlID(hwnd));
  mi.itemWidth = static_cast<unsigned>(std::max(0, RectWidth(GetClientRect(hwnd))));
  mi.itemHeight = static_cast<unsigned>(DefaultRowHeight(hwnd));
  // The answer is taken only when the parent returns nonzero and the height lies between 1 and
  // 4095. Any other answer leaves measuredHeight at 0, which means the default height.
  if (SendMessage(parent, WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi)) != 0 && mi.itemHeight > 0 &&
      mi.itemHeight < 4096)
    s->measuredHeight = static_cast<int>(mi.itemHeight);
}

// Only whole rows count, and the result is at least 1. For example, a client area 100 pixels high
// with 14-pixel rows gives 7.
int PerPage(HWND hwnd) { return std::max(1, RectHeight(GetClientRect(hwnd)) / RowHeight(hwnd)); }
int MaxTop(HWND hwnd, const ListState* s) { return std::max(0, Count(hwnd, s) - PerPage(hwnd)); }
// The scroll bar shows only when the rows do not fit in one page and LVS_NOSCROLL is clear. When
// it shows, it takes SM_CXVSCROLL pixels from the right of the rows.
bool HasBar(HWND hwnd, const ListState* s) {
  return !(StyleOf(hwnd) & LVS_NOSCROLL) && Count(hwnd, s) > PerPage(hwnd);
}
int RowsWidth(HWND hwnd, const ListState* s) {
  int w = RectWidth(GetClientRect(hwnd));
  return HasBar(hwnd, s) ? std::max(0, w - GetSystemMetrics(SM_CXVSCROLL)) : w;
}

struct BarGeometry {
  int left, width, arrow, trackTop, trackLen, thumbTop, thumbLen;
};
// The arrows take at most a third of the height each, and the track lies between them. The thumb
// length is proportional to page/count, with a small minimum. Its position is proportional to
// top/maxTop. For example, with height 160, width 16, 10 rows per page, 40 rows and top 15: arrow
// 16, track 128, thumb 32, maxTop 30, thumbTop 16 + 96*15/30 = 64.
BarGeometry Bar(HWND hwnd, const ListState* s) {
  Rect c = GetClientRect(hwnd);
  BarGeometry g{};
  g.width = GetSystemMetrics(SM_CXVSCROLL);
  g.left = c.right - g.width;
  g.arrow = std::min(g.width, RectHeight(c) / 3);
  g.trackTop = g.arrow;
  g.trackLen = std::max(0, RectHeight(c) - 2 * g.arrow);
  int count = std::max(1, Count(hwnd, s));
  int minThumb = std::min(g.trackLen, std::max(4, g.width / 2));
  g.thumbLen = std::clamp(g.trackLen * PerPage(hwnd) / count, minThumb, g.trackLen);
  int maxTop = MaxTop(hwnd, s);
  g.thumbTop = g.trackTop + (maxTop > 0 ? (g.trackLen - g.thumbLen) * s->top / maxTop : 0);
  return g;
}

// Every scroll goes through here. It clamps top to 0..MaxTop and repaints only when the top row
// really changes.
void SetTop(HWND hwnd, ListState* s, int top) {
  top = std::clamp(top, 0, MaxTop(hwnd, s));
  if (top != s->top) {
    s->top = top;
    InvalidateRect(hwnd, nullptr, true);
  }
}

// A row above top gets a negative y. Such a rectangle may lie outside the client area, which only
// makes the invalidation empty.
Rect RowRect(HWND hwnd, const ListState* s, int index) {
  int h = RowHeight(hwnd);
  int y = (index - s->top) * h;
  return Rect{0, y, RowsWidth(hwnd, s), y + h};
}

void InvalidateRow(HWND hwnd, const ListState* s, int index) {
  if (index < 0) return;
  Rect r = RowRect(hwnd, s, index);
  InvalidateRect(hwnd, &r, true);
}

// The parent's notification is sent synchronously through WM_NOTIFY. uChanged is set only for
// LVN_ITEMCHANGED.
void Notify(HWND hwnd, int code, int item, unsigned newState, unsigned oldState) {
  HWND parent = GetParent(hwnd);
  if (parent == nullptr) return;
  NmListView nm;
  nm.hdr.hwndFrom = hwnd;
  nm.hdr.idFrom = static_cast<uintptr_t>(GetDlgCtrlID(hwnd));
  nm.hdr.code = code;
  nm.iItem = item;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = code == LVN_ITEMCHANGED ? LVIF_STATE : 0;
  SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// Selecting the row that is already selected only moves the focus and sends nothing. Otherwise
// both rows are repainted, the old row is reported as losing selection and focus, and then the new
// row is reported as gaining them. The second notification is skipped if the parent's handling of
// the first destroyed the list.
void Select(HWND hwnd, ListState* s, int index) {
  int old = s->selected;
  if (index == old) {
    s->focused = index;
    return;
  }
  s->selected = index;
  s->focused = index;
  InvalidateRow(hwnd, s, old);
  InvalidateRow(hwnd, s, index);
  if (old >= 0) Notify(hwnd, LVN_ITEMCHANGED, old, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (index >= 0 && IsWindow(hwnd)) Notify(hwnd, LVN_ITEMCHANGED, index, LVIS_SELECTED | LVIS_FOCUSED, 0);
}

// The list scrolls by the least amount needed. A row above the page becomes the top row, and a row
// below it becomes the last whole row. For example, with 7 rows per page and top 0, row 10 makes
// top 4.
void EnsureVisible(HWND hwnd, ListState* s, int index) {
  if (index < 0 || index >= Count(hwnd, s)) return;
  int per = PerPage(hwnd);
  if (index < s->top)
    SetTop(hwnd, s, index);
  else if (index >= s->top + per)
    SetTop(hwnd, s, index - per + 1);
}

// This is called after the row count or the size changes. Indexes past the end are dropped to -1,
// and top is pulled back so that the last page stays full.
void ClampIndexes(HWND hwnd, ListState* s) {
  int n = Count(hwnd, s);
  if (s->selected >= n) s->selected = -1;
  if (s->focused >= n) s->focused = -1;
  if (s->mark >= n) s->mark = -1;
  s->top = std::clamp(s->top, 0, MaxTop(hwnd, s));
}

// The text of a row: its own, or asked of the parent.
std::string RowText(HWND hwnd, const ListState* s, int index) {
  // A row's text is asked of the parent for every row of an owner-data list, and for stored rows
  // marked callback.
  bool ask = OwnerData(hwnd) || (index < static_cast<int>(s->items.size()) && s->items[static_cast<size_t>(index)].callback);
  if (!ask) return index < static_cast<int>(s->items.size()) ? s->items[static_cast<size_t>(index)].text : std::string();
  char buffer[260] = {0};
  NmLvDispInfo info;
  info.hdr.hwndFrom = hwnd;
  info.hdr.idFrom = static_cast<uintptr_t>(GetDlgCtrlID(hwnd));
  info.hdr.code = LVN_GETDISPINFO;
  info.item.mask = LVIF_TEXT;
  info.item.iItem = index;
  info.item.pszText = buffer;
  // The parent may write into the 260-byte buffer or point pszText at text of its own. A null
  // pointer or LPSTR_TEXTCALLBACK gives an empty string.
  info.item.cchTextMax = sizeof(buffer);
  if (index < static_cast<int>(s->items.size())) info.item.lParam = s->items[static_cast<size_t>(index)].param;
  SendMessage(GetParent(hwnd), WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
  if (info.item.pszText == nullptr || info.item.pszText == LPSTR_TEXTCALLBACK) return std::string();
  if (info.item.pszText == buffer) {
    // The last byte is forced to zero in case the parent filled the buffer to the end.
    buffer[sizeof(buffer) - 1] = 0;
    return std::string(buffer);
  }
  return std::string(info.item.pszText);
}

// Drawing is clipped to the row and the previous clip is restored afterwards, so no drawer can
// paint over its neighbours. A bound painter wins over LVS_OWNERDRAWFIXED, which wins over the
// built-in text drawing.
void DrawRow(HWND hwnd, ListState* s, Dc* dc, int index, const Rect& r) {
  bool selected = index == s->selected;
  Rect saved = GetClipRect(dc);
  IntersectClipRect(dc, r);
  if (s->draw) {
    s->draw(hwnd, dc, index, r, selected, s->drawUser);
  } else if (StyleOf(hwnd) & LVS_OWNERDRAWFIXED) {
    DrawItemStruct di;
    di.CtlType = ODT_LISTVIEW;
    di.CtlID = static_cast<unsigned>(GetDlgCtrlID(hwnd));
    di.itemID = static_cast<unsigned>(index);
    di.itemAction = ODA_DRAWENTIRE;
    di.itemState = (selected ? ODS_SELECTED : 0u) | (index == s->focused ? ODS_FOCUS : 0u);
    di.hwndItem = hwnd;
    di.hDC = dc;
    di.rcItem = r;
    if (index < static_cast<int>(s->items.size())) di.itemData = static_cast<uintptr_t>(s->items[static_cast<size_t>(index)].param);
    SendMessage(GetParent(hwnd), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
  } else {
    // An unselected row uses the text background colour first, then the list background, then the
    // window colour. A selected row always uses the highlight colours.
    ColorRef back = selected ? GetSysColor(kColorHighlight)
                             : s->textBkSet ? s->textBk : s->bkSet ? s->bk : GetSysColor(kColorWindow);
    ColorRef fore = selected ? GetSysColor(kColorHighlightText) : s->textSet ? s->text : GetSysColor(kColorWindowText);
    FillRectColor(dc, r, back);
    std::string text = RowText(hwnd, s, index);
    Window* w = Find(hwnd);
    SelectFont(dc, w ? w->font : nullptr);
    SetBkMode(dc, BkMode::Transparent);
    SetTextColor(dc, fore);
    // The text is inset from the left by ScaleX(2) pixels, and by at least 1.
    Rect tr{r.left + std::max(1, ScaleX(2)), r.top, r.right, r.bottom};
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &tr, kDtLeft | kDtVCenter | kDtSingleLine);
  }
  SetClipRect(dc, &saved);
}

// The text typing finds a row by: its own text, or for a row drawn by a
// painter or by the parent the first line that drawing writes (the row is
// drawn into a context with no picture, which only keeps the texts).
std::string TypingText(HWND hwnd, ListState* s, int index) {
  std::string text = RowText(hwnd, s, index);
  // A row with any character other than a space uses its own text. Only blank rows of painter or
  // owner-drawn lists go on to be drawn.
  if (text.find_first_not_of(' ') != std::string::npos) return text;
  if (s->draw == nullptr && !(StyleOf(hwnd) & LVS_OWNERDRAWFIXED)) return text;
  const Rect client = GetClientRect(hwnd);
  // The row is drawn at the column width, or at the client width when no column width was set, so
  // the drawer lays out its text as on screen.
  const Rect r{0, 0, std::max(1, s->columnWidth > 0 ? s->columnWidth : client.right), std::max(1, RowHeight(hwnd))};
  Dc* dc = CreateDcForArea(nullptr, 0, 0, r.right, r.bottom);
  if (dc == nullptr) return text;
  std::string written;
  dc->textSink = &written;
  Window* w = Find(hwnd);
  SelectFont(dc, w ? w->font : nullptr);
  DrawRow(hwnd, s, dc, index, r);
  DeleteDc(dc);
  size_t start = 0;
  // The captured text is split at line breaks, and the first line that is not all spaces is
  // returned. If no such line exists, the blank row text is returned.
  while (start < written.size()) {
    size_t end = written.find('\n', start);
    if (end == std::string::npos) end = written.size();
    std::string line = written.substr(start, end - start);
    if (line.find_first_not_of(' ') != std::string::npos) return line;
    start = end + 1;
  }
  return text;
}

void DrawArrow(Dc* dc, const Rect& r, bool up) {
  FillRectColor(dc, r, GetSysColor(kColorBtnFace));
  FrameRect(dc, r, GetSysColorBrush(kColorWindowFrame));
  int cx = (r.left + r.right) / 2, half = std::max(1, RectWidth(r) / 4);
  int cy = (r.top + r.bottom) / 2;
  ColorRef c = GetSysColor(kColorBtnText);
  for (int i = 0; i <= half; ++i) {
    int y = up ? cy - half / 2 + i : cy + half / 2 - i;
    FillRectColor(dc, Rect{cx - i, y, cx + i + 1, y + 1}, c);
  }
}

// Rows are drawn from top until the bottom of the client area; the last row may be cut off. The
// strip below the last row is filled with the list background, the bar is drawn over its right
// strip, and the border is framed last so it lies over everything.
void Paint(HWND hwnd, ListState* s, Dc* dc) {
  Rect client = GetClientRect(hwnd);
  int count = Count(hwnd, s);
  int rowsW = RowsWidth(hwnd, s);
  int h = RowHeight(hwnd);
  ColorRef back = s->bkSet ? s->bk : GetSysColor(kColorWindow);
  int y = 0;
  for (int i = s->top; i < count && y < client.bottom; ++i, y += h) DrawRow(hwnd, s, dc, i, Rect{0, y, rowsW, y + h});
  if (y < client.bottom) FillRectColor(dc, Rect{0, y, rowsW, client.bottom}, back);
  if (HasBar(hwnd, s)) {
    BarGeometry g = Bar(hwnd, s);
    FillRectColor(dc, Rect{g.left, 0, client.right, client.bottom}, GetSysColor(kColorScrollbar));
    DrawArrow(dc, Rect{g.left, 0, client.right, g.arrow}, true);
    DrawArrow(dc, Rect{g.left, client.bottom - g.arrow, client.right, client.bottom}, false);
    Rect thumb{g.left, g.thumbTop, client.right, g.thumbTop + g.thumbLen};
    FillRectColor(dc, thumb, GetSysColor(kColorBtnFace));
    FrameRect(dc, thumb, GetSysColorBrush(kColorWindowFrame));
  }
  if (StyleOf(hwnd) & WS_BORDER) FrameRect(dc, client, GetSysColorBrush(kColorWindowFrame));
}

// Points over the scroll bar, outside the client area, or below the last row give -1.
int HitRow(HWND hwnd, const ListState* s, int x, int y) {
  Rect c = GetClientRect(hwnd);
  if (x < 0 || x >= RowsWidth(hwnd, s) || y < 0 || y >= c.bottom) return -1;
  int row = s->top + y / RowHeight(hwnd);
  return row < Count(hwnd, s) ? row : -1;
}

// Keyboard moves, clicks and typing all go through here. The target is clamped into range, then
// selected, made the selection mark and scrolled into view. An empty list is left alone.
void MoveSelection(HWND hwnd, ListState* s, int index) {
  int n = Count(hwnd, s);
  if (n == 0) return;
  index = std::clamp(index, 0, n - 1);
  Select(hwnd, s, index);
  s->mark = index;
  EnsureVisible(hwnd, s, index);
}

constexpr int kWheelRows = 3;  // rows a wheel notch scrolls, as desktop lists do

}  // namespace



LRESULT ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListState* s = StateOf(hwnd);
  // Until WM_CREATE has attached the state, every message goes to the default procedure.
  if (s == nullptr && msg != WM_CREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE:
      if (Window* w = Find(hwnd)) {
        w->control = std::make_unique<ListState>();
        MeasureRows(hwnd, StateOf(hwnd));
      }
      return 0;
    case WM_ERASEBKGND:
      // Returning 1 skips the default erase, because Paint fills the area itself.
      return 1;
    case WM_PAINT:
      PaintWindow(hwnd, [&](Dc* dc) { Paint(hwnd, s, dc); });
      return 0;
    case WM_SIZE:
      // A new size changes the rows per page, so top may now be past MaxTop.
      ClampIndexes(hwnd, s);
      InvalidateRect(hwnd, nullptr, true);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(hwnd);
      int x = GetXLParam(lParam), y = GetYLParam(lParam);
      // A press on the bar is tested in order against the up arrow, the down arrow, the track
      // above the thumb (one page up), the track below it (one page down), and finally the thumb.
      // The thumb starts a drag. Bar presses never select a row.
      if (HasBar(hwnd, s) && x >= RowsWidth(hwnd, s)) {
        BarGeometry g = Bar(hwnd, s);
        int per = PerPage(hwnd);
        if (y < g.arrow)
          SetTop(hwnd, s, s->top - 1);
        else if (y >= g.trackTop + g.trackLen)
          SetTop(hwnd, s, s->top + 1);
        else if (y < g.thumbTop)
          SetTop(hwnd, s, s->top - per);
        else if (y >= g.thumbTop + g.thumbLen)
          SetTop(hwnd, s, s->top + per);
        else {
          s->dragThumb = true;
          // The grab offset keeps the thumb from jumping so that its top meets the pen.
          s->grabOffset = y - g.thumbTop;
        }
        return 0;
      }
      int row = HitRow(hwnd, s, x, y);
      if (row >= 0) {
        MoveSelection(hwnd, s, row);
        // The selection notifications may have destroyed the list, so NM_CLICK or NM_DBLCLK is
        // sent only to a live window.
        if (!IsWindow(hwnd)) return 0;
        Notify(hwnd, msg == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_CLICK, row, 0, 0);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->dragThumb) {
        BarGeometry g = Bar(hwnd, s);
        int range = g.trackLen - g.thumbLen;
        // The thumb position along the free track is mapped to a top row, rounded to the nearest
        // row. For example, with range 100 and maxTop 10, pos 45 gives (900+100)/200 = 5 and pos
        // 44 gives 980/200 = 4. SetTop clamps positions beyond the track.
        int pos = GetYLParam(lParam) - s->grabOffset - g.trackTop;
        int maxTop = MaxTop(hwnd, s);
        if (range > 0) SetTop(hwnd, s, (pos * maxTop * 2 + range) / (2 * range));
      }
      return 0;
    case WM_LBUTTONUP:
      s->dragThumb = false;
      return 0;
    case WM_KEYDOWN: {
      int n = Count(hwnd, s);
      if (n == 0) return 0;
      // Keys move from the focused row, or from the selected row when no row has focus. With
      // neither, Down gives row 0, and Next with 7 rows per page gives row 6.
      int cur = s->focused >= 0 ? s->focused : s->selected;
      int per = PerPage(hwnd);
      switch (static_cast<int>(wParam)) {
        case VK_UP: MoveSelection(hwnd, s, cur < 0 ? 0 : cur - 1); break;
        case VK_DOWN: MoveSelection(hwnd, s, cur + 1); break;
        case VK_PRIOR: MoveSelection(hwnd, s, cur < 0 ? 0 : cur - per); break;
        case VK_NEXT: MoveSelection(hwnd, s, cur + per); break;
        case VK_HOME: MoveSelection(hwnd, s, 0); break;
        case VK_END: MoveSelection(hwnd, s, n - 1); break;
        default: break;
      }
      return 0;
    }
    case WM_CHAR: {
      // Typing jumps to the first row that starts with the letters typed.
      if (!s->typed.Add(static_cast<unsigned char>(wParam & 0xFF))) return 0;
      int cur = s->focused >= 0 ? s->focused : s->selected;
      int row = FindRowByPrefix(Count(hwnd, s), cur, s->typed, [&](int i) { return TypingText(hwnd, s, i); });
      // The list does not move when no row matches or the match is already current.
      if (row >= 0 && row != cur) MoveSelection(hwnd, s, row);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // The signed high word of wParam is the wheel delta, in 120 per notch. A partial notch gives
      // 0. For example, +240 is two notches up, which moves top back 6 rows. A list with no bar
      // passes the wheel on to the default procedure.
      int notches = static_cast<int16_t>(HiWord(wParam)) / 120;
      if (!HasBar(hwnd, s)) return DefWindowProc(hwnd, msg, wParam, lParam);
      SetTop(hwnd, s, s->top - notches * kWheelRows);
      return 0;
    }
    case LVM_GETBKCOLOR:
      return s->bkSet ? s->bk : GetSysColor(kColorWindow);
    case LVM_SETBKCOLOR:
      s->bkSet = true;
      // Only the low 24 bits of the colour are kept.
      s->bk = static_cast<ColorRef>(lParam) & 0xFFFFFF;
      InvalidateRect(hwnd, nullptr, true);
      return 1;
    case LVM_SETTEXTCOLOR:
      s->textSet = true;
      s->text = static_cast<ColorRef>(lParam) & 0xFFFFFF;
      InvalidateRect(hwnd, nullptr, true);
      return 1;
    case LVM_SETTEXTBKCOLOR:
      s->textBkSet = true;
      s->textBk = static_cast<ColorRef>(lParam) & 0xFFFFFF;
      InvalidateRect(hwnd, nullptr, true);
      return 1;
    case LVM_GETITEMCOUNT:
      return Count(hwnd, s);
    case LVM_SETITEMCOUNT:
      // The count of a list without LVS_OWNERDATA comes from its stored rows, so this only
      // revalidates the indexes there.
      if (OwnerData(hwnd)) s->virtualCount = std::max(0, static_cast<int>(wParam));
      ClampIndexes(hwnd, s);
      InvalidateRect(hwnd, nullptr, true);
      return 1;
    case LVM_INSERTITEM: {
      const LvItem* it = reinterpret_cast<const LvItem*>(lParam);
      if (it == nullptr || OwnerData(hwnd)) return -1;
      // The insert position is clamped to 0..size. For example, index 99 in a 3-row list appends
      // at 3, and a negative index inserts at 0. The actual position is returned. Owner-data lists
      // store no rows and return -1.
      int index = std::clamp(it->iItem, 0, static_cast<int>(s->items.size()));
      Item item;
      if (it->mask & LVIF_TEXT) {
        if (it->pszText == LPSTR_TEXTCALLBACK)
          item.callback = true;
        else if (it->pszText)
          item.text = it->pszText;
      }
      if (it->mask & LVIF_PARAM) item.param = it->lParam;
      s->items.insert(s->items.begin() + index, item);
      // Indexes at or after the insert point move down one row, so they keep naming the same rows.
      for (int* p : {&s->selected, &s->focused, &s->mark})
        if (*p >= index) ++*p;
      if ((it->mask & LVIF_STATE) && (it->stateMask & it->state & LVIS_SELECTED)) Select(hwnd, s, index);
      InvalidateRect(hwnd, nullptr, true);
      return index;
    }
    case LVM_DELETEITEM: {
      int index = static_cast<int>(wParam);
      if (OwnerData(hwnd) || index < 0 || index >= static_cast<int>(s->items.size())) return 0;
      s->items.erase(s->items.begin() + index);
      // An index that named the deleted row is cleared, and any later index moves up one row.
      for (int* p : {&s->selected, &s->focused, &s->mark}) {
        if (*p == index) *p = -1;
        else if (*p > index) --*p;
      }
      ClampIndexes(hwnd, s);
      InvalidateRect(hwnd, nullptr, true);
      return 1;
    }
    // This empties both stores, so an owner-data list also drops to zero rows.
    case LVM_DELETEALLITEMS:
      s->items.clear();
      s->virtualCount = 0;
      s->selected = s->focused = s->mark = -1;
      s->top = 0;
      InvalidateRect(hwnd, nullptr, true);
      return 1;
    case LVM_GETITEM:
    case LVM_GETTYPINGTEXT: {
      // lParam is a std::string to fill with the row's typing text. An index out of range returns
      // 0 and leaves the string untouched.
      auto* out = reinterpret_cast<std::string*>(lParam);
      const int index = static_cast<int>(wParam);
      if (out == nullptr || index < 0 || index >= Count(hwnd, s)) return 0;
      *out = TypingText(hwnd, s, index);
      return 1;
    }
    case LVM_GETITEMTEXT: {
      LvItem* it = reinterpret_cast<LvItem*>(lParam);
      if (it == nullptr) return 0;
      int index = msg == LVM_GETITEM ? it->iItem : static_cast<int>(wParam);
      if (index < 0 || index >= Count(hwnd, s)) return 0;
      int copied = 0;
      if ((msg == LVM_GETITEMTEXT || (it->mask & LVIF_TEXT)) && it->pszText && it->cchTextMax > 0) {
        std::string t = RowText(hwnd, s, index);
        // At most cchTextMax-1 bytes are copied, always followed by a terminator, and the count
        // copied is returned. For example, "Hello" into 4 bytes gives "Hel" and returns 3.
        copied = std::min(it->cchTextMax - 1, static_cast<int>(t.size()));
        std::memcpy(it->pszText, t.data(), static_cast<size_t>(copied));
        it->pszText[copied] = 0;
      }
      if (msg == LVM_GETITEMTEXT) return copied;
      if (it->mask & LVIF_PARAM) it->lParam = index < static_cast<int>(s->items.size()) ? s->items[static_cast<size_t>(index)].param : 0;
      if (it->mask & LVIF_STATE)
        it->state = ((index == s->selected ? LVIS_SELECTED : 0u) | (index == s->focused ? LVIS_FOCUSED : 0u)) & it->stateMask;
      return 1;
    }
    case LVM_SETITEM:
    case LVM_SETITEMTEXT: {
      const LvItem* it = reinterpret_cast<const LvItem*>(lParam);
      if (it == nullptr) return 0;
      int index = msg == LVM_SETITEM ? it->iItem : static_cast<int>(wParam);
      // Only stored rows can be changed, so an owner-data list always returns 0 here.
      if (index < 0 || index >= static_cast<int>(s->items.size())) return 0;
      Item& item = s->items[static_cast<size_t>(index)];
      if (msg == LVM_SETITEMTEXT || (it->mask & LVIF_TEXT)) {
        // Setting LPSTR_TEXTCALLBACK makes the row ask the parent from then on. Setting real text
        // ends that.
        item.callback = it->pszText == LPSTR_TEXTCALLBACK;
        item.text = item.callback || it->pszText == nullptr ? std::string() : std::string(it->pszText);
      }
      if (msg == LVM_SETITEM && (it->mask & LVIF_PARAM)) item.param = it->lParam;
      InvalidateRow(hwnd, s, index);
      return 1;
    }
    case LVM_SETITEMSTATE: {
      const LvItem* it = reinterpret_cast<const LvItem*>(lParam);
      if (it == nullptr) return 0;
      int index = static_cast<int>(static_cast<intptr_t>(wParam));
      unsigned mask = it->stateMask, state = it->state;
      // Index -1 stands for all rows. Because at most one row is selected, clearing the selection
      // there means selecting none.
      if (index < -1 || index >= Count(hwnd, s)) return 0;
      if (mask & LVIS_SELECTED) {
        if (index < 0) {
          if (!(state & LVIS_SELECTED)) Select(hwnd, s, -1);
        } else if (state & LVIS_SELECTED) {
          // Select also moves the focus. The old focus is put back unless the caller's mask covers
          // LVIS_FOCUSED, in which case the focus part below decides.
          int keepFocus = s->focused;
          Select(hwnd, s, index);
          if (!(mask & LVIS_FOCUSED)) s->focused = keepFocus;
        } else if (s->selected == index) {
          int keepFocus = s->focused;
          Select(hwnd, s, -1);
          s->focused = keepFocus;
        }
      }
      if (mask & LVIS_FOCUSED) {
        if (index < 0) {
          if (!(state & LVIS_FOCUSED)) s->focused = -1;
        } else if (state & LVIS_FOCUSED) {
          s->focused = index;
        } else if (s->focused == index) {
          s->focused = -1;
        }
      }
      InvalidateRect(hwnd, nullptr, true);
      return 1;
    }
    case LVM_GETITEMSTATE: {
      int index = static_cast<int>(wParam);
      // The index >= 0 tests keep -1 from matching a selected or focused value of -1.
      unsigned st = (index == s->selected && index >= 0 ? LVIS_SELECTED : 0u) |
                    (index == s->focused && index >= 0 ? LVIS_FOCUSED : 0u);
      return st & static_cast<unsigned>(lParam);
    }
    case LVM_GETNEXTITEM: {
      int start = static_cast<int>(static_cast<intptr_t>(wParam));
      unsigned flags = static_cast<unsigned>(lParam);
      int n = Count(hwnd, s);
      // With one selected and one focused row, the search returns that row when it comes after
      // start, or -1. A start of -1 therefore finds it anywhere. Without flags, the search returns
      // the next row.
      if (flags & LVNI_SELECTED) return s->selected > start && s->selected >= 0 ? s->selected : -1;
      if (flags & LVNI_FOCUSED) return s->focused > start && s->focused >= 0 ? s->focused : -1;
      return start + 1 < n ? start + 1 : -1;
    }
    case LVM_GETITEMRECT: {
      Rect* r = reinterpret_cast<Rect*>(lParam);
      int index = static_cast<int>(wParam);
      if (r == nullptr || index < 0 || index >= Count(hwnd, s)) return 0;
      *r = RowRect(hwnd, s, index);
      return 1;
    }
    case LVM_HITTEST: {
      LvHitTestInfo* info = reinterpret_cast<LvHitTestInfo*>(lParam);
      if (info == nullptr) return -1;
      info->iItem = HitRow(hwnd, s, info->pt.x, info->pt.y);
      info->flags = info->iItem >= 0 ? LVHT_ONITEM : LVHT_NOWHERE;
      return info->iItem;
    }
    case LVM_ENSUREVISIBLE:
      EnsureVisible(hwnd, s, static_cast<int>(wParam));
      return 1;
    case LVM_SCROLL:
      // lParam is in pixels and is cut down to whole rows. For example, 30 pixels with 14-pixel
      // rows scrolls 2 rows. A drag shorter than one row does not scroll.
      SetTop(hwnd, s, s->top + static_cast<int>(lParam) / RowHeight(hwnd));
      return 1;
    case LVM_REDRAWITEMS:
      // Rows before top are skipped. The loop stops after the last row that can show, which is one
      // past the whole page because the last row may be cut off.
      for (int i = static_cast<int>(wParam); i <= static_cast<int>(lParam); ++i) {
        if (i < s->top) continue;
        if (i >= s->top + PerPage(hwnd) + 1) break;
        InvalidateRow(hwnd, s, i);
      }
      return 1;
    case LVM_INSERTCOLUMN: {
      const LvColumn* c = reinterpret_cast<const LvColumn*>(lParam);
      // Only the width of the column is kept. It sets the text width when typing text is drawn,
      // and it is what LVM_GETCOLUMNWIDTH reports.
      if (c) s->columnWidth = c->cx;
      return 0;
    }
    case LVM_SETCOLUMNWIDTH:
      s->columnWidth = static_cast<int>(lParam);
      return 1;
    case LVM_GETCOLUMNWIDTH:
      return s->columnWidth > 0 ? s->columnWidth : RowsWidth(hwnd, s);
    case LVM_GETTOPINDEX:
      return s->top;
    case LVM_GETCOUNTPERPAGE:
      return PerPage(hwnd);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      uint32_t old = s->exStyle;
      // A zero mask means every bit. The previous extended style is returned.
      uint32_t mask = wParam ? static_cast<uint32_t>(wParam) : 0xFFFFFFFFu;
      s->exStyle = (s->exStyle & ~mask) | (static_cast<uint32_t>(lParam) & mask);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return s->exStyle;
    case LVM_GETSELECTIONMARK:
      return s->mark;
    case LVM_SETSELECTIONMARK: {
      int old = s->mark;
      // The previous mark is returned, as for the extended style.
      s->mark = static_cast<int>(lParam);
      return old;
    }
    case LVM_SETDRAWFUNC:
      s->draw = reinterpret_cast<ListDrawFunc>(wParam);
      // The user value is dropped along with the painter, so a later painter never sees a stale
      // value.
      s->drawUser = s->draw ? lParam : 0;
      InvalidateRect(hwnd, nullptr, true);
      return 1;
    case LVM_GETROWHEIGHT:
      return RowHeight(hwnd);
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace winsys

// ---- helpers -----------------------------------------------------------------------------------
int ListViewGetItemCount(HWND list) { return static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0)); }
bool ListViewSetItemCount(HWND list, int count) {
  // Negative counts are sent as 0.
  return SendMessage(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(std::max(0, count)), 0) != 0;
}
int ListViewInsertItem(HWND list, int index, const char* text) {
  if (!IsWindow(list)) return -1;
  LvItem it;
  it.mask = LVIF_TEXT;
  it.iItem = index;
  // A null text inserts an empty row, not a callback row.
  it.pszText = const_cast<char*>(text ? text : "");
  return static_cast<int>(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it)));
}
bool ListViewDeleteAllItems(HWND list) { return SendMessage(list, LVM_DELETEALLITEMS, 0, 0) != 0; }
bool ListViewSetItemText(HWND list, int index, const char* text) {
  LvItem it;
  it.pszText = const_cast<char*>(text ? text : "");
  return SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&it)) != 0;
}
int ListViewGetItemText(HWND list, int index, char* buffer, int size) {
  // The buffer is emptied first, so it holds an empty string when the list refuses the request.
  if (buffer && size > 0) buffer[0] = 0;
  LvItem it;
  it.pszText = buffer;
  it.cchTextMax = size;
  return static_cast<int>(SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&it)));
}
int ListViewGetSelectionMark(HWND list) {
  return IsWindow(list) ? static_cast<int>(SendMessage(list, LVM_GETSELECTIONMARK, 0, 0)) : -1;
}
int ListViewSetSelectionMark(HWND list, int index) {
  return static_cast<int>(SendMessage(list, LVM_SETSELECTIONMARK, 0, index));
}
bool ListViewSetItemState(HWND list, int index, unsigned state, unsigned mask) {
  LvItem it;
  it.state = state;
  it.stateMask = mask;
  // The index is widened through intptr_t so that -1 (all rows) survives in WPARAM and the
  // procedure can read it back.
  return SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(static_cast<intptr_t>(index)),
                     reinterpret_cast<LPARAM>(&it)) != 0;
}
unsigned ListViewGetItemState(HWND list, int index, unsigned mask) {
  return static_cast<unsigned>(SendMessage(list, LVM_GETITEMSTATE, static_cast<WPARAM>(index), mask));
}
int ListViewGetNextItem(HWND list, int start, unsigned flags) {
  if (!IsWindow(list)) return -1;
  return static_cast<int>(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(static_cast<intptr_t>(start)), flags));
}
bool ListViewEnsureVisible(HWND list, int index, bool partialOk) {
  return SendMessage(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), partialOk ? 1 : 0) != 0;
}
int ListViewGetTopIndex(HWND list) { return static_cast<int>(SendMessage(list, LVM_GETTOPINDEX, 0, 0)); }
int ListViewGetCountPerPage(HWND list) { return static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0)); }
int ListViewHitTest(HWND list, Point client) {
  if (!IsWindow(list)) return -1;
  LvHitTestInfo info;
  info.pt = client;
  return static_cast<int>(SendMessage(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
}
bool ListViewGetItemRect(HWND list, int index, Rect* rect) {
  return SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)) != 0;
}
bool ListViewSetDrawFunc(HWND list, ListDrawFunc func, intptr_t user) {
  return SendMessage(list, LVM_SETDRAWFUNC, reinterpret_cast<WPARAM>(func), user) != 0;
}
std::string ListViewGetTypingText(HWND list, int index) {
  std::string text;
  SendMessage(list, LVM_GETTYPINGTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text));
  return text;
}
bool ListViewRedrawItems(HWND list, int first, int last) {
  return SendMessage(list, LVM_REDRAWITEMS, static_cast<WPARAM>(first), last) != 0;
}

bool TypeAhead::Add(unsigned char c) {
  // Control characters and DEL are refused, so Enter, Backspace and Tab never change the prefix.
  if (c < 0x20 || c == 0x7F) return false;
  uint32_t now = TickCountMs();
  // A pause longer than kTypeAheadPauseMs starts a new word. The unsigned difference stays correct
  // when the tick counter wraps.
  if (prefix.empty() || now - at > kTypeAheadPauseMs) prefix.clear();
  at = now;
  // The same letter again steps through the rows that start with it.
  if (prefix.size() == 1 && static_cast<unsigned char>(prefix[0]) == c) {
    repeated = true;
    return true;
  }
  repeated = false;
  prefix.push_back(static_cast<char>(c));
  return true;
}

bool StartsWithFolded(const std::string& text, const std::string& prefix) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;  // rows padded with spaces still match
  // i never passes text.size(), so the subtraction cannot wrap. Text shorter than the prefix after
  // its leading spaces cannot match.
  if (text.size() - i < prefix.size()) return false;
  for (size_t k = 0; k < prefix.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(text[i + k])) != std::tolower(static_cast<unsigned char>(prefix[k])))
      return false;
  return true;
}

int FindRowByPrefix(int count, int current, const TypeAhead& typed, const std::function<std::string(int)>& rowText) {
  if (count <= 0 || typed.prefix.empty()) return -1;
  // A new word is looked for from the first row; a longer prefix may still
  // fit the current row; the one letter typed again moves on to the next row
  // with it.
  const int start = current < 0 ? 0 : typed.repeated ? current + 1 : typed.prefix.size() == 1 ? 0 : current;
  // The search wraps around once over every row. For example, with 5 rows, current 3 and a
  // repeated letter, it looks at rows 4, 0, 1, 2 and 3, so the current row is found again only
  // when it is the only match.
  for (int k = 0; k < count; ++k) {
    int row = (start + k) % count;
    // A row known by several names (a place by its town and its country)
    // gives them separated by tabs: any of them may be typed.
    const std::string text = rowText(row);
    // Running to text.size() inclusive also tests the empty text and the empty name after a
    // trailing tab. These never match, because the prefix is never empty here.
    for (size_t from = 0; from <= text.size();) {
      size_t tab = text.find('\t', from);
      if (tab == std::string::npos) tab = text.size();
      if (StartsWithFolded(text.substr(from, tab - from), typed.prefix)) return row;
      from = tab + 1;
    }
  }
  return -1;
}

}  // namespace platform
