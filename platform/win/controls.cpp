// Push buttons and check boxes, static texts and the single-line edit.
#include "platform/win/controls.h"

#include <algorithm>
#include <cctype>

#include "platform/win/internal.h"

namespace platform {
namespace winsys {

LRESULT ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);  // listview.cpp

namespace {

template <typename T>
T* StateOf(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? dynamic_cast<T*>(w->control.get()) : nullptr;
}

Font* WindowFont(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? w->font : nullptr;
}

void NotifyParent(HWND hwnd, unsigned code) {
  HWND parent = GetParent(hwnd);
  if (parent) SendMessage(parent, WM_COMMAND, MakeWParam(static_cast<unsigned>(GetDlgCtrlID(hwnd)), code),
                          reinterpret_cast<LPARAM>(hwnd));
}

bool PenInside(HWND hwnd, LPARAM lParam) {
  return PointInRect(GetClientRect(hwnd), GetXLParam(lParam), GetYLParam(lParam));
}

uint32_t StyleOf(HWND hwnd) { return static_cast<uint32_t>(GetWindowLongPtr(hwnd, GWL_STYLE)); }

// ---- buttons ----------------------------------------------------------------------------
struct ButtonState : ControlState {
  unsigned check = BST_UNCHECKED;
  bool pushed = false;
  bool tracking = false;
  bool focused = false;
};

void ButtonClick(HWND hwnd) {
  ButtonState* s = StateOf<ButtonState>(hwnd);
  if (s == nullptr) return;
  uint32_t type = StyleOf(hwnd) & BS_TYPEMASK;
  if (type == BS_AUTOCHECKBOX) {
    s->check = s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    InvalidateRect(hwnd, nullptr, true);
  } else if (type == BS_AUTORADIOBUTTON) {
    s->check = BST_CHECKED;
    InvalidateRect(hwnd, nullptr, true);
  }
  NotifyParent(hwnd, BN_CLICKED);
}

void PaintButton(HWND hwnd, Dc* dc, const ButtonState* s) {
  Rect client = GetClientRect(hwnd);
  uint32_t style = StyleOf(hwnd);
  uint32_t type = style & BS_TYPEMASK;
  bool enabled = IsWindowEnabled(hwnd);
  std::string text = GetWindowTextString(hwnd);
  SelectFont(dc, WindowFont(hwnd));
  SetBkMode(dc, BkMode::Transparent);
  if (type == BS_OWNERDRAW) {
    DrawItemStruct di;
    di.CtlType = ODT_BUTTON;
    di.CtlID = static_cast<unsigned>(GetDlgCtrlID(hwnd));
    di.itemAction = ODA_DRAWENTIRE;
    di.itemState = (s->pushed ? ODS_SELECTED : 0u) | (s->focused ? ODS_FOCUS : 0u);
    di.hwndItem = hwnd;
    di.hDC = dc;
    di.rcItem = client;
    SendMessage(GetParent(hwnd), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
    return;
  }
  if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
    FillRectColor(dc, client, GetSysColor(kColorStatic));
    int box = std::min(std::max(6, ScaleY(13)), std::max(1, RectHeight(client)));
    int top = (RectHeight(client) - box) / 2;
    Rect r{0, top, box, top + box};
    Brush* fill = CreateSolidBrush(GetSysColor(s->pushed ? kColorBtnFace : kColorWindow));
    Pen* pen = CreatePen(PenStyle::Solid, 1, GetSysColor(kColorWindowFrame));
    Brush* oldBrush = SelectBrush(dc, fill);
    Pen* oldPen = SelectPen(dc, pen);
    bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    if (radio)
      DrawEllipse(dc, r.left, r.top, r.right, r.bottom);
    else
      DrawRectangle(dc, r.left, r.top, r.right, r.bottom);
    if (s->check == BST_CHECKED) {
      ColorRef mark = GetSysColor(enabled ? kColorWindowText : kColorGrayText);
      if (radio) {
        Rect dot{r.left + box / 4, r.top + box / 4, r.right - box / 4, r.bottom - box / 4};
        Brush* b = CreateSolidBrush(mark);
        Pen* p = CreatePen(PenStyle::Solid, 1, mark);
        SelectBrush(dc, b);
        SelectPen(dc, p);
        DrawEllipse(dc, dot.left, dot.top, dot.right, dot.bottom);
        SelectBrush(dc, fill);
        SelectPen(dc, pen);
        DeleteBrush(b);
        DeletePen(p);
      } else {
        Pen* p = CreatePen(PenStyle::Solid, std::max(1, box / 7), mark);
        SelectPen(dc, p);
        MoveTo(dc, r.left + box * 2 / 10, r.top + box / 2);
        LineTo(dc, r.left + box * 4 / 10, r.top + box * 7 / 10);
        LineTo(dc, r.left + box * 8 / 10, r.top + box * 25 / 100);
        SelectPen(dc, pen);
        DeletePen(p);
      }
    }
    SelectBrush(dc, oldBrush);
    SelectPen(dc, oldPen);
    DeleteBrush(fill);
    DeletePen(pen);
    SetTextColor(dc, GetSysColor(enabled ? kColorStaticText : kColorGrayText));
    Rect tr{box + std::max(2, ScaleX(4)), 0, client.right, client.bottom};
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &tr, kDtLeft | kDtVCenter | kDtSingleLine);
    return;
  }
  // Push button: a framed face, inverted while pushed.
  FillRectColor(dc, client, GetSysColor(s->pushed ? kColorHighlight : kColorBtnFace));
  FrameRect(dc, client, GetSysColorBrush(kColorWindowFrame));
  if (type == BS_DEFPUSHBUTTON && RectWidth(client) > 4 && RectHeight(client) > 4) {
    Rect inner{1, 1, client.right - 1, client.bottom - 1};
    FrameRect(dc, inner, GetSysColorBrush(kColorWindowFrame));
  }
  SetTextColor(dc, GetSysColor(!enabled ? kColorGrayText : s->pushed ? kColorHighlightText : kColorBtnText));
  Rect tr = client;
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &tr, kDtCenter | kDtVCenter | kDtSingleLine);
}

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ButtonState* s = StateOf<ButtonState>(hwnd);
  switch (msg) {
    case WM_CREATE:
      if (Window* w = Find(hwnd)) w->control = std::make_unique<ButtonState>();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      PaintWindow(hwnd, [&](Dc* dc) {
        if (s) PaintButton(hwnd, dc, s);
      });
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (s == nullptr) return 0;
      s->tracking = true;
      s->pushed = true;
      SetFocus(hwnd);
      InvalidateRect(hwnd, nullptr, true);
      return 0;
    case WM_MOUSEMOVE:
      if (s && s->tracking && s->pushed != PenInside(hwnd, lParam)) {
        s->pushed = !s->pushed;
        InvalidateRect(hwnd, nullptr, true);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s && s->tracking) {
        s->tracking = false;
        s->pushed = false;
        InvalidateRect(hwnd, nullptr, true);
        if (PenInside(hwnd, lParam)) ButtonClick(hwnd);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == static_cast<WPARAM>(VK_SPACE)) ButtonClick(hwnd);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (s) s->focused = msg == WM_SETFOCUS;
      InvalidateRect(hwnd, nullptr, true);
      return 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, true);
      return r;
    }
    case BM_GETCHECK:
      return s ? s->check : 0;
    case BM_SETCHECK:
      if (s && s->check != static_cast<unsigned>(wParam)) {
        s->check = static_cast<unsigned>(wParam);
        InvalidateRect(hwnd, nullptr, true);
      }
      return 0;
    case BM_GETSTATE:
      return s ? (s->check | (s->pushed ? BST_PUSHED : 0u) | (s->focused ? BST_FOCUS : 0u)) : 0;
    case BM_SETSTATE:
      if (s && s->pushed != (wParam != 0)) {
        s->pushed = wParam != 0;
        InvalidateRect(hwnd, nullptr, true);
      }
      return 0;
    case BM_CLICK:
      ButtonClick(hwnd);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// ---- statics ------------------------------------------------------------------------------
LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PaintWindow(hwnd, [&](Dc* dc) {
        Rect client = GetClientRect(hwnd);
        FillRectColor(dc, client, GetSysColor(kColorStatic));
        uint32_t style = StyleOf(hwnd);
        unsigned align = (style & 0x3) == SS_CENTER ? kDtCenter : (style & 0x3) == SS_RIGHT ? kDtRight : kDtLeft;
        SelectFont(dc, WindowFont(hwnd));
        SetBkMode(dc, BkMode::Transparent);
        SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? kColorStaticText : kColorGrayText));
        std::string text = GetWindowTextString(hwnd);
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &client, align | kDtWordBreak);
      });
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
      return 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, true);
      return r;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// ---- single-line edit ------------------------------------------------------------------------
struct EditState : ControlState {
  int anchor = 0;  // selection from anchor to caret
  int caret = 0;
  int scrollX = 0;
  int limit = 30000;
  bool focused = false;
  bool tracking = false;
};

int Margin() { return std::max(1, ScaleX(2)); }

int TextWidth(HWND hwnd, const std::string& text, int count) {
  if (count <= 0) return 0;
  Dc* dc = CreateDc(nullptr);
  SelectFont(dc, WindowFont(hwnd));
  int w = GetTextExtent(dc, text.c_str(), count).cx;
  DeleteDc(dc);
  return w;
}

int CaretFromX(HWND hwnd, const EditState* s, int x) {
  std::string text = GetWindowTextString(hwnd);
  int target = x - Margin() + s->scrollX;
  int best = 0, bestDist = 1 << 30;
  for (int i = 0; i <= static_cast<int>(text.size()); ++i) {
    int d = std::abs(TextWidth(hwnd, text, i) - target);
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

void EnsureCaretVisible(HWND hwnd, EditState* s) {
  std::string text = GetWindowTextString(hwnd);
  int cx = TextWidth(hwnd, text, s->caret);
  int visible = std::max(1, RectWidth(GetClientRect(hwnd)) - 2 * Margin());
  if (cx - s->scrollX > visible - 1) s->scrollX = cx - visible + 1;
  if (cx < s->scrollX) s->scrollX = cx;
  if (s->scrollX < 0) s->scrollX = 0;
}

void ClampSelection(HWND hwnd, EditState* s) {
  int len = GetWindowTextLength(hwnd);
  s->anchor = std::clamp(s->anchor, 0, len);
  s->caret = std::clamp(s->caret, 0, len);
}

// Replaces the selection with text; false when the limit forbids it.
bool ReplaceSelection(HWND hwnd, EditState* s, const std::string& insert) {
  Window* w = Find(hwnd);
  if (w == nullptr) return false;
  int a = std::min(s->anchor, s->caret), b = std::max(s->anchor, s->caret);
  int newLength = static_cast<int>(w->text.size()) - (b - a) + static_cast<int>(insert.size());
  if (!insert.empty() && newLength > s->limit) {
    NotifyParent(hwnd, EN_MAXTEXT);
    return false;
  }
  w->text.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), insert);
  s->anchor = s->caret = a + static_cast<int>(insert.size());
  EnsureCaretVisible(hwnd, s);
  InvalidateRect(hwnd, nullptr, true);
  NotifyParent(hwnd, EN_CHANGE);
  return true;
}

// The whole text selected, the caret at its end (so the end shows).
void SelectAll(HWND hwnd, EditState* s) {
  s->anchor = 0;
  s->caret = GetWindowTextLength(hwnd);
  EnsureCaretVisible(hwnd, s);
  InvalidateRect(hwnd, nullptr, true);
}

void PaintEdit(HWND hwnd, Dc* dc, const EditState* s) {
  Rect client = GetClientRect(hwnd);
  uint32_t style = StyleOf(hwnd);
  bool readOnly = (style & ES_READONLY) != 0;
  FillRectColor(dc, client, GetSysColor(readOnly ? kColorStatic : kColorWindow));
  if (style & WS_BORDER) FrameRect(dc, client, GetSysColorBrush(kColorWindowFrame));
  int m = Margin();
  Rect inner{m, 0, client.right - m, client.bottom};
  IntersectClipRect(dc, inner);
  SelectFont(dc, WindowFont(hwnd));
  std::string text = GetWindowTextString(hwnd);
  TextMetrics tm = GetTextMetrics(dc);
  int y = (RectHeight(client) - tm.height) / 2;
  int x = m - s->scrollX;
  int a = std::min(s->anchor, s->caret), b = std::max(s->anchor, s->caret);
  ColorRef textColor = GetSysColor(IsWindowEnabled(hwnd) ? kColorWindowText : kColorGrayText);
  SetBkMode(dc, BkMode::Transparent);
  SetTextColor(dc, textColor);
  TextOut(dc, x, y, text.c_str(), a);
  int xa = x + TextWidth(hwnd, text, a);
  if (b > a) {
    int xb = x + TextWidth(hwnd, text, b);
    FillRectColor(dc, Rect{xa, y, xb, y + tm.height}, GetSysColor(kColorHighlight));
    SetTextColor(dc, GetSysColor(kColorHighlightText));
    TextOut(dc, xa, y, text.c_str() + a, b - a);
    SetTextColor(dc, textColor);
    TextOut(dc, xb, y, text.c_str() + b, static_cast<int>(text.size()) - b);
  } else {
    TextOut(dc, xa, y, text.c_str() + a, static_cast<int>(text.size()) - a);
    if (s->focused && !readOnly) FillRectColor(dc, Rect{xa, y, xa + 1, y + tm.height}, textColor);
  }
}

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  EditState* s = StateOf<EditState>(hwnd);
  if (s == nullptr && msg != WM_CREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
  bool readOnly = (StyleOf(hwnd) & ES_READONLY) != 0;
  switch (msg) {
    case WM_CREATE:
      if (Window* w = Find(hwnd)) w->control = std::make_unique<EditState>();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      PaintWindow(hwnd, [&](Dc* dc) { PaintEdit(hwnd, dc, s); });
      return 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      s->anchor = s->caret = 0;
      s->scrollX = 0;
      // New text in a focused field is selected whole, as at the focus.
      if (s->focused) SelectAll(hwnd, s);
      InvalidateRect(hwnd, nullptr, true);
      NotifyParent(hwnd, EN_CHANGE);
      return r;
    }
    case WM_CHAR: {
      if (readOnly) return 0;
      unsigned char c = static_cast<unsigned char>(wParam & 0xFF);
      ClampSelection(hwnd, s);
      if (c == VK_BACK) {
        if (s->anchor == s->caret && s->caret > 0) s->anchor = s->caret - 1;
        if (s->anchor != s->caret) ReplaceSelection(hwnd, s, std::string());
        return 0;
      }
      if (c < 0x20 || c == 0x7F) return 0;
      if ((StyleOf(hwnd) & ES_NUMBER) && !std::isdigit(c)) return 0;
      ReplaceSelection(hwnd, s, std::string(1, static_cast<char>(c)));
      return 0;
    }
    case WM_KEYDOWN: {
      ClampSelection(hwnd, s);
      int len = GetWindowTextLength(hwnd);
      int vk = static_cast<int>(wParam);
      bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      if (vk == 'A' && (GetKeyState(VK_CONTROL) & 0x8000)) {
        SelectAll(hwnd, s);
        return 0;
      }
      if (vk == VK_LEFT)
        s->caret = shift ? std::max(0, s->caret - 1)
                         : std::max(0, std::min(s->anchor, s->caret) - (s->anchor == s->caret ? 1 : 0));
      else if (vk == VK_RIGHT)
        s->caret = shift ? std::min(len, s->caret + 1)
                         : std::min(len, std::max(s->anchor, s->caret) + (s->anchor == s->caret ? 1 : 0));
      else if (vk == VK_HOME) s->caret = 0;
      else if (vk == VK_END) s->caret = len;
      else if (vk == VK_DELETE && !readOnly) {
        if (s->anchor == s->caret && s->caret < len) s->anchor = s->caret + 1;
        if (s->anchor != s->caret) ReplaceSelection(hwnd, s, std::string());
        return 0;
      } else {
        return 0;
      }
      if (!shift) s->anchor = s->caret;
      EnsureCaretVisible(hwnd, s);
      InvalidateRect(hwnd, nullptr, true);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The tap that brings the focus selects the whole text (typing replaces
      // it); a tap in a focused field puts the caret there; a double tap selects all.
      bool hadFocus = s->focused;
      SetFocus(hwnd);
      if (!hadFocus || msg == WM_LBUTTONDBLCLK) {
        SelectAll(hwnd, s);
        return 0;
      }
      s->anchor = s->caret = CaretFromX(hwnd, s, GetXLParam(lParam));
      s->tracking = true;
      InvalidateRect(hwnd, nullptr, true);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->tracking) {
        s->caret = CaretFromX(hwnd, s, GetXLParam(lParam));
        EnsureCaretVisible(hwnd, s);
        InvalidateRect(hwnd, nullptr, true);
      }
      return 0;
    case WM_LBUTTONUP:
      s->tracking = false;
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s->focused = msg == WM_SETFOCUS;
      if (s->focused) SelectAll(hwnd, s);
      InvalidateRect(hwnd, nullptr, true);
      NotifyParent(hwnd, s->focused ? EN_SETFOCUS : EN_KILLFOCUS);
      return 0;
    case EM_GETSEL: {
      int a = std::min(s->anchor, s->caret), b = std::max(s->anchor, s->caret);
      if (wParam) *reinterpret_cast<uint32_t*>(wParam) = static_cast<uint32_t>(a);
      if (lParam) *reinterpret_cast<uint32_t*>(lParam) = static_cast<uint32_t>(b);
      return static_cast<LRESULT>(MakeWParam(static_cast<unsigned>(a), static_cast<unsigned>(b)));
    }
    case EM_SETSEL: {
      int len = GetWindowTextLength(hwnd);
      int start = static_cast<int>(static_cast<intptr_t>(wParam));
      int end = static_cast<int>(lParam);
      if (start < 0) {
        s->anchor = s->caret;
      } else {
        s->anchor = std::min(start, len);
        s->caret = end < 0 ? len : std::min(end, len);
      }
      EnsureCaretVisible(hwnd, s);
      InvalidateRect(hwnd, nullptr, true);
      return 0;
    }
    case EM_LIMITTEXT:
      s->limit = wParam == 0 ? 30000 : static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF));
      return 0;
    case EM_GETLIMITTEXT:
      return s->limit;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace
}  // namespace winsys

using namespace winsys;

void winsys::RegisterSelfPaintedClass(const char* name, WndProc proc, uint32_t style) {
  WindowClass wc;
  wc.name = name;
  wc.proc = proc;
  wc.style = style;
  wc.noBackground = true;
  RegisterClass(wc);
}

void RegisterBuiltinControls() {
  RegisterSelfPaintedClass(kButtonClass, ButtonProc, CS_DBLCLKS);
  RegisterSelfPaintedClass(kStaticClass, StaticProc, 0);
  RegisterSelfPaintedClass(kEditClass, EditProc, CS_DBLCLKS);
  RegisterSelfPaintedClass(kListViewClass, ListViewProc, CS_DBLCLKS);
}

}  // namespace platform
