#include "app/customctl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "state/alert.h"
#include "state/arrays.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "drawing/colors.h"
#include "drawing/formlayout.h"
#include "app/forms.h"
#include "app/helpers_draw.h"
#include "app/startup.h"
#include "platform/win/controls.h"

using namespace platform;

HWND lastPressedButton = nullptr;

namespace {

// A button held down in repeat mode sends its command once per interval.
constexpr uint32_t kRepeatIntervalMs = 100;

int ScaleX(int v) { return static_cast<int>(v * screenScaleX); }
int ScaleY(int v) { return static_cast<int>(v * screenScaleY); }
bool NightOn() { return prefs.nightMode != 0; }

void RegisterControlId(int id) {
  if (int32_t* slot = IntArrayAt(&controlRegistry, controlRegistry.count)) *slot = id;
}

template <typename T>
T* RecordOf(HWND hwnd) {
  return reinterpret_cast<T*>(GetWindowLongPtr(hwnd, GWL_USERDATA));
}

// A control takes its record: its procedure becomes proc (the old one is kept
// in the record) and the record hangs on the window.
template <typename T>
void AttachRecord(HWND ctl, T* rec, WndProc proc) {
  rec->oldProc = SubclassWindow(ctl, proc);
  SetWindowLongPtr(ctl, GWL_USERDATA, reinterpret_cast<intptr_t>(rec));
}

// WM_DESTROY of a subclassed control: the record goes, the original procedure
// ends the window.
template <typename T>
LRESULT FreeRecordAndChain(HWND hwnd, T* rec, UINT msg, WPARAM wParam, LPARAM lParam) {
  WndProc old = rec->oldProc;
  SetWindowLongPtr(hwnd, GWL_USERDATA, 0);
  free(rec);
  return CallWindowProc(old, hwnd, msg, wParam, lParam);
}

bool InsideClient(HWND hwnd, LPARAM lParam) {
  Rect c = GetClientRect(hwnd);
  return PointInRect(c, GetXLParam(lParam), GetYLParam(lParam));
}

// Draws through a window's context for the duration of one call, leaving the
// program's drawing target as it was.
struct TemporaryTarget {
  DrawWindow target{};
  DrawWindow* previous = nullptr;
  TemporaryTarget(HWND hwnd, Dc* dc) {
    target.owner = hwnd;
    target.dc = dc;
    target.width = dc ? dc->width : 0;
    target.height = dc ? dc->height : 0;
    previous = SetDrawWindow(&target);
  }
  ~TemporaryTarget() { SetDrawWindow(previous); }
};

// The bold version of a context's font; made once per size and kept.
Font* BoldFontOf(Dc* dc) {
  static Font* cached[4] = {};
  static int heights[4] = {};
  FontDesc desc = GetFontDesc(dc && dc->font ? dc->font : GetDefaultFont());
  for (int i = 0; i < 4; ++i)
    if (cached[i] != nullptr && heights[i] == desc.height) return cached[i];
  desc.weight = 700;
  Font* font = CreateFontFromDesc(desc);
  for (int i = 0; i < 4; ++i) {
    if (cached[i] == nullptr) {
      cached[i] = font;
      heights[i] = desc.height;
      return font;
    }
  }
  DeleteFont(cached[3]);
  cached[3] = font;
  heights[3] = desc.height;
  return font;
}

// Draws a resource picture at the top-left of dc scaled by the display
// factors, leaving out key pixels when keyed. -> the picture's width in
// design pixels, 0 when it cannot be loaded.
int DrawPicture(Dc* dc, int bitmapId, bool keyed, ColorRef key) {
  DrawWindow* picture = LoadBitmapWindow16(bitmapId);
  if (picture == nullptr) return 0;
  int w = ScaleX(picture->width), h = ScaleY(picture->height);
  if (keyed) {
    // In night mode the picture was recoloured; its key colour went with it.
    if (NightOn()) key = PixelToColorRef(GetSurfacePixel(picture->bitmap, 0, 0));
    TransparentBlt(dc, 0, 0, w, h, picture->dc, 0, 0, picture->width, picture->height, key);
  } else {
    StretchBlt(dc, 0, 0, w, h, picture->dc, 0, 0, picture->width, picture->height);
  }
  int width = picture->width;
  DeleteDrawWindow(picture);
  return width;
}

ColorRef KeyFrom16(uint16_t keyColour) {
  // Read as a signed 16-bit number: 0xFFFF (-1) is white, 0 black.
  return static_cast<int16_t>(keyColour) == -1 ? 0xFFFFFF : PixelToColorRef(keyColour);
}

// ---- popup trigger ---------------------------------------------------------------------------
void PaintTrigger(PopupCtl* p, HWND hwnd, Dc* dc) {
  Rect client = GetClientRect(hwnd);
  FillRect(dc, client, GetBackBrush());
  int pictureWidth = 0;
  if (p->bitmapId != 0) {
    if (p->open) {
      DrawWindow* picture = LoadBitmapWindow16(p->bitmapId);
      if (picture != nullptr) pictureWidth = picture->width;
      DeleteDrawWindow(picture);
    } else {
      pictureWidth = DrawPicture(dc, p->bitmapId, p->transparent != 0, KeyFrom16(p->keyColour));
    }
  }
  p->textX = static_cast<int16_t>(pictureWidth > 0 ? pictureWidth + 2 : 0);
  int textLeft = ScaleX(p->textX);
  if (p->open && p->arrowMark && !NightOn() && p->textX > 1) {
    // The arrow area is marked while the list is open.
    Rect arrow{0, 0, ScaleX(p->textX - 1), client.bottom};
    InvertRect(dc, arrow);
  }
  Rect text{textLeft, 0, client.right, client.bottom};
  bool selected = p->selection >= 0;
  ColorRef back = GetBackColor(), fore = GetForeColor();
  if (selected && GetFocus() == hwnd) {
    back = GetSelBackColor();
    fore = GetSelTextColor();
  }
  if (selected) FillRectColor(dc, text, back);
  SetTextColor(dc, fore);
  // A row drawing function may write its text opaque: on the trigger's own
  // background, never on the context's default white.
  SetBkColor(dc, selected ? back : GetBackColor());
  SetBkMode(dc, BkMode::Transparent);
  const unsigned format = kDtLeft | kDtVCenter | kDtSingleLine;
  if (p->label[0] != '\0') {
    DrawText(dc, p->label, -1, &text, format);
  } else if (p->drawFunc != nullptr) {
    TemporaryTarget target(hwnd, dc);
    Rectangle area{text.left, text.top, RectWidth(text), RectHeight(text)};
    p->drawFunc(static_cast<int16_t>(selected ? p->selection : -1), &area, 0);
  } else if (selected) {
    char entry[32];
    ListViewGetItemText(p->list, p->selection, entry, sizeof entry);
    DrawText(dc, entry, -1, &text, format);
  }
}

// Row painter of a popup or list with an item drawing function.
void PopupRowPainter(HWND list, Dc* dc, int index, const Rect& rect, bool selected, intptr_t user) {
  ListItemDrawFunc drawFunc = reinterpret_cast<ListItemDrawFunc>(user);
  FillRectColor(dc, rect, selected ? GetSelBackColor() : GetBackColor());
  SetTextColor(dc, selected ? GetSelTextColor() : GetForeColor());
  SetBkColor(dc, selected ? GetSelBackColor() : GetBackColor());
  SetBkMode(dc, BkMode::Transparent);
  TemporaryTarget target(list, dc);
  Rectangle bounds{rect.left, rect.top, RectWidth(rect), RectHeight(rect)};
  drawFunc(static_cast<int16_t>(index), &bounds, selected ? 1 : 0);
}

int ListRowAt(HWND list, int y) { return ListViewHitTest(list, Point{ScaleX(5), y}); }

bool InScrollBar(HWND list, int x) {
  int count = ListViewGetItemCount(list);
  if (count <= ListViewGetCountPerPage(list)) return false;
  return x >= RectWidth(GetClientRect(list)) - GetSystemMetrics(SM_CXVSCROLL);
}

// What a dropped-down list covers of its form, kept while it is open and put
// back the moment it closes: whatever the form draws after the choice (a page,
// a part of it, nothing), no row of the list stays behind.
class CoveredArea {
 public:
  CoveredArea(HWND form, HWND list) : form_(form) {
    Rect r = GetWindowRect(list);
    Point topLeft = ScreenToClient(form, Point{r.left, r.top});
    area_ = Rect{topLeft.x, topLeft.y, topLeft.x + RectWidth(r), topLeft.y + RectHeight(r)};
    if (RectEmpty(area_)) return;
    surface_ = CreateSurface(RectWidth(area_), RectHeight(area_), true);
    Dc* formDc = GetDC(form);
    if (surface_ == nullptr || formDc == nullptr) {
      if (formDc) ReleaseDC(form, formDc);
      return;
    }
    copy_ = CreateDc(surface_);
    BitBlt(copy_, 0, 0, RectWidth(area_), RectHeight(area_), formDc, area_.left, area_.top);
    ReleaseDC(form, formDc);
  }
  ~CoveredArea() {
    if (copy_) DeleteDc(copy_);
    DestroySurface(surface_);
  }
  CoveredArea(const CoveredArea&) = delete;
  CoveredArea& operator=(const CoveredArea&) = delete;
  void PutBack() {
    if (copy_ == nullptr || !IsWindow(form_)) return;
    if (Dc* formDc = GetDC(form_)) {
      BitBlt(formDc, area_.left, area_.top, RectWidth(area_), RectHeight(area_), copy_, 0, 0);
      ReleaseDC(form_, formDc);
    }
  }

 private:
  HWND form_;
  Rect area_{};
  Surface* surface_ = nullptr;
  Dc* copy_ = nullptr;
};

void ClosePopupList(PopupCtl* p, CoveredArea* covered = nullptr) {
  ShowWindow(p->list, SW_HIDE);
  if (covered) covered->PutBack();
  p->open = 0;
  InvalidateRect(p->trigger, nullptr, true);
  FlushPenEvents();
  if (IsWindow(p->form)) SetFocus(p->form);
}

void MoveSelection(PopupCtl* p, int delta) {
  int count = ListViewGetItemCount(p->list);
  int next = p->selection + delta;
  if (next < 0) next = 0;
  if (next > count - 1) next = count - 1;
  if (next < 0) return;
  p->selection = static_cast<int16_t>(next);
  SelectListItem(p->list, next);
  ListViewEnsureVisible(p->list, next, false);
  InvalidateRect(p->trigger, nullptr, true);
}

// The drop-down: the list's own loop until a choice or a tap outside it.
void RunPopup(PopupCtl* p) {
  HWND list = p->list, trigger = p->trigger;
  if (p->selection >= 0) {
    SelectListItem(list, p->selection);
    ListViewEnsureVisible(list, p->selection, false);
  }
  // A list that would run past the foot of its window opens higher, whole
  // on it (never above the window's top).
  if (HWND parent = GetParent(list); parent != nullptr) {
    const Rect r = GetWindowRect(list), f = GetWindowRect(parent);
    if (r.bottom > f.bottom) {
      const int up = std::min(r.bottom - f.bottom, std::max(0, r.top - f.top));
      const Point at = ScreenToClient(parent, Point{r.left, r.top - up});
      MoveWindow(list, at.x, at.y, RectWidth(r), RectHeight(r), false);
    }
  }
  CoveredArea covered(p->form, list);
  ShowWindow(list, SW_SHOW);
  BringWindowToTop(list);
  SetFocus(list);
  p->pressed = 0;
  p->open = 1;
  FlushPenEvents();
  InvalidateRect(trigger, nullptr, true);
  bool penDownInList = false;
  TypeAhead typed;
  // Escape closes the list on the value it opened with, whatever row the
  // keys or the letters typed went to meanwhile.
  const int16_t openedOn = p->selection;
  // The chosen row closes the list and goes to the form as the trigger's command.
  auto choose = [&](int row) {
    p->selection = static_cast<int16_t>(row);
    SelectListItem(list, row);
    p->label[0] = '\0';
    ShowWindow(list, SW_HIDE);
    covered.PutBack();
    p->open = 0;
    InvalidateRect(trigger, nullptr, true);
    UpdateWindow(trigger);
    PostMessage(p->form, WM_COMMAND, MakeWParam(p->triggerId, p->listId), 0);
    FlushPenEvents();
    SetFocus(p->form);
  };
  MSG msg;
  for (;;) {
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      if (msg.message == WM_QUIT) PostQuitMessage(static_cast<int>(msg.wParam));
      if (IsWindow(list)) ClosePopupList(p, &covered);
      return;
    }
    if (!IsWindow(list) || !IsWindow(trigger)) return;
    if (TranslateAccelerator(trigger, accelTable, accelTableCount, &msg)) continue;
    TranslateMessage(&msg);
    bool inList = msg.hwnd == list || IsChild(list, msg.hwnd);
    switch (msg.message) {
      case WM_PAINT:
        // Every window keeps painting (an unpainted window would be asked again).
        DispatchMessage(&msg);
        break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: {
        if (!inList) {
          ClosePopupList(p, &covered);
          InvalidateRect(list, nullptr, true);
          return;
        }
        int x = GetXLParam(msg.lParam), y = GetYLParam(msg.lParam);
        if (InScrollBar(list, x)) {
          DispatchMessage(&msg);
          break;
        }
        int row = ListRowAt(list, y);
        if (row >= 0) {
          p->selection = static_cast<int16_t>(row);
          SelectListItem(list, row);
          InvalidateRect(trigger, nullptr, true);
        }
        p->pressed = 1;
        penDownInList = true;
        break;
      }
      case WM_MOUSEMOVE:
        if (inList && penDownInList) {
          int row = ListRowAt(list, GetYLParam(msg.lParam));
          if (row >= 0 && row != p->selection) {
            p->selection = static_cast<int16_t>(row);
            SelectListItem(list, row);
            p->label[0] = '\0';
            InvalidateRect(trigger, nullptr, true);
          }
        } else if (inList) {
          DispatchMessage(&msg);  // scroll-bar drags
        }
        break;
      case WM_LBUTTONUP:
        if (inList && penDownInList) {
          Rect c = GetClientRect(list);
          int x = GetXLParam(msg.lParam), y = GetYLParam(msg.lParam);
          int row = PointInRect(c, x, y) ? ListRowAt(list, y) : -1;
          if (row >= 0) {
            choose(row);
            return;
          }
        } else if (inList) {
          DispatchMessage(&msg);
        }
        break;
      case WM_COMMAND:
        // A stop of the program (the window closed, SIGTERM) closes the list
        // and goes on to the main window.
        if (!inList && static_cast<int>(LoWord(msg.wParam)) == cmdQuit) {
          ClosePopupList(p, &covered);
          PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
          return;
        }
        break;
      case WM_KEYDOWN:
        if (msg.wParam == VK_UP) MoveSelection(p, -1);
        if (msg.wParam == VK_DOWN) MoveSelection(p, 1);
        if (msg.wParam == VK_PRIOR || msg.wParam == VK_NEXT) {
          int page = std::max(1, ListViewGetCountPerPage(list) - 1);
          MoveSelection(p, msg.wParam == VK_PRIOR ? -page : page);
        }
        if (msg.wParam == VK_HOME) MoveSelection(p, -p->selection - 1);
        if (msg.wParam == VK_END) MoveSelection(p, ListViewGetItemCount(list));
        if (msg.wParam == VK_RETURN && p->selection >= 0) {
          choose(p->selection);
          return;
        }
        if (msg.wParam == VK_ESCAPE) {
          p->selection = openedOn;
          if (openedOn >= 0) SelectListItem(list, openedOn);
          ClosePopupList(p, &covered);
          return;
        }
        break;
      case WM_CHAR: {
        // Letters typed go to the first row that starts with them.
        if (!typed.Add(static_cast<unsigned char>(msg.wParam & 0xFF))) break;
        int row = FindRowByPrefix(ListViewGetItemCount(list), p->selection, typed,
                                  [&](int i) { return ListViewGetTypingText(list, i); });
        if (row >= 0 && row != p->selection) MoveSelection(p, row - p->selection);
        break;
      }
      case WM_MOUSEWHEEL:
        if (inList) DispatchMessage(&msg);
        break;
      default:
        if (inList && msg.message != WM_TIMER && !(msg.message >= WM_KEYDOWN && msg.message <= WM_KEYLAST))
          DefWindowProc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
        break;
    }
  }
}

void PlaceList(PopupCtl* p) {
  HWND form = p->form;
  Dc* dc = GetDC(form);
  int textHeight = dc ? GetTextExtent(dc, "Ap", 2).cy : DefaultFontHeight();
  if (dc) ReleaseDC(form, dc);
  int rowHeight = textHeight + static_cast<int>(screenScaleX);
  int listHeight = p->visibleRows * rowHeight;
  Rect formClient = GetClientRect(form);
  Rect t = GetWindowRect(p->trigger), l = GetWindowRect(p->list);
  Point triggerTopLeft = ScreenToClient(form, Point{t.left, t.top});
  int top = triggerTopLeft.y;
  if (top + listHeight > formClient.bottom) {
    top = formClient.bottom - ScaleY(22) - listHeight;
    if (top < 0) top = 0;
  }
  int width = RectWidth(l);
  int left = triggerTopLeft.x;
  if (left + width > formClient.right) left -= left + width - formClient.right;
  if (left < 0) left = 0;
  MoveWindow(p->list, left, top, width, listHeight, false);
}

void SetUpListLook(HWND list, bool lessScrollBar) {
  SendMessage(list, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(GetSysColor(kColorMenu)));
  SendMessage(list, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(GetSysColor(kColorMenu)));
  SendMessage(list, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(GetForeColor()));
  int width = RectWidth(GetClientRect(list)) - 4;
  if (lessScrollBar) width -= GetSystemMetrics(SM_CXVSCROLL);
  if (SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0) <= 0) {
    LvColumn column;
    column.cx = width;
    SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
  }
  SendMessage(list, LVM_SETCOLUMNWIDTH, 0, width);
  SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
}

PopupCtl* TriggerRecord(HWND form, int triggerId) {
  HWND trigger = form ? GetDlgItem(form, triggerId) : nullptr;
  if (trigger == nullptr) return nullptr;
  WndProc proc = GetWindowProc(trigger);
  if (proc != PopupTriggerProc && proc != PopupPaintProc) return nullptr;
  return RecordOf<PopupCtl>(trigger);
}

BitmapButtonCtl* ButtonRecord(HWND form, int buttonId) {
  HWND button = form ? GetDlgItem(form, buttonId) : nullptr;
  if (button == nullptr || GetWindowProc(button) != BitmapButtonProc) return nullptr;
  return RecordOf<BitmapButtonCtl>(button);
}

// Sizes a picture button to its picture times the display factors. -> false
// when the picture is missing.
bool SizeToPicture(HWND button, int bitmapId) {
  DrawWindow* picture = LoadBitmapWindow16(bitmapId);
  if (picture == nullptr) return false;
  Rect r = GetWindowRect(button);
  Point topLeft = ScreenToClient(GetParent(button), Point{r.left, r.top});
  MoveWindow(button, topLeft.x, topLeft.y, ScaleX(picture->width), ScaleY(picture->height), false);
  DeleteDrawWindow(picture);
  return true;
}

Dc* keptFormDc = nullptr;
HWND keptFormDcOwner = nullptr;

void MakeTitle(HWND form, int titleId, const char* text) {
  HWND title = GetDlgItem(form, titleId);
  RegisterControlId(titleId);
  if (title == nullptr) return;
  TitleCtl* t = static_cast<TitleCtl*>(calloc(1, sizeof(TitleCtl)));
  if (t == nullptr) return;
  t->form = form;
  t->id = static_cast<uint16_t>(titleId);
  t->active = 1;
  snprintf(t->text, sizeof t->text, "%s", text ? text : "");
  SetWindowText(title, t->text);
  t->oldProc = SubclassWindow(title, TitleProc);
  SetWindowLongPtr(title, GWL_USERDATA, reinterpret_cast<intptr_t>(t));
  int width = 0;
  if (Dc* dc = GetDC(title)) {
    Font* bold = BoldFontOf(dc);
    SelectFont(dc, bold);
    width = GetTextExtent(dc, t->text, static_cast<int>(strlen(t->text))).cx;
    SelectFont(dc, nullptr);
    ReleaseDC(title, dc);
  }
  t->width = static_cast<uint16_t>(width + ScaleX(12));
  MoveWindow(title, 0, 0, t->width, ScaleY(24), false);
  InvalidateRect(title, nullptr, true);
  UpdateWindow(title);
}

void TitleUnderlineOnTarget() {
  Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  FillRect(dc, Rect{0, ScaleY(24) - ScaleY(2), dc->width, ScaleY(24)}, GetSelBackBrush());
}

}  // namespace

// ---- set-up -------------------------------------------------------------------------------
void InitPopup(HWND form, int triggerId, int listId, int count, int visibleRows, int selection) {
  RegisterControlId(triggerId);
  HWND trigger = form ? GetDlgItem(form, triggerId) : nullptr;
  HWND list = form ? GetDlgItem(form, listId) : nullptr;
  if (trigger == nullptr || list == nullptr) return;
  PopupCtl* p = static_cast<PopupCtl*>(calloc(1, sizeof(PopupCtl)));
  if (p == nullptr) return;
  if (count < 0) count = ListViewGetItemCount(list);
  p->form = form;
  p->trigger = trigger;
  p->list = list;
  p->oldListProc = GetWindowProc(list);
  p->bitmapId = static_cast<uint16_t>(NightOn() ? kPopupArrowNightBitmap : kPopupArrowBitmap);
  p->triggerId = static_cast<int16_t>(triggerId);
  p->listId = static_cast<int16_t>(listId);
  p->count = static_cast<int16_t>(count);
  p->visibleRows = static_cast<int16_t>(visibleRows <= 0 ? count + 1 : visibleRows);
  p->selection = static_cast<int16_t>(selection);
  p->arrowMark = 1;
  p->oldTriggerProc = SubclassWindow(trigger, PopupTriggerProc);
  SetWindowLongPtr(trigger, GWL_USERDATA, reinterpret_cast<intptr_t>(p));
  SetWindowLongPtr(list, GWL_USERDATA, reinterpret_cast<intptr_t>(p));
  ListViewSetItemCount(list, count);
  SetUpListLook(list, visibleRows > 0);
  HWND saved = activeFormPtr;
  activeFormPtr = form;
  SetListSelection(listId, selection);
  activeFormPtr = saved;
  PlaceList(p);
}

void InitList(HWND form, int listId, int count, int selection, int hasScrollbar) {
  RegisterControlId(listId);
  HWND list = form ? GetDlgItem(form, listId) : nullptr;
  if (list == nullptr) return;
  ListCtl* l = static_cast<ListCtl*>(calloc(1, sizeof(ListCtl)));
  if (l == nullptr) return;
  if (count < 0) count = ListViewGetItemCount(list);
  l->form = form;
  l->list = list;
  l->listId = static_cast<int16_t>(listId);
  l->count = static_cast<int16_t>(count);
  l->selection = static_cast<int16_t>(selection);
  AttachRecord(list, l, ListCtlProc);
  ListViewSetItemCount(list, count);
  SetUpListLook(list, hasScrollbar != 0);
  if (selection >= 0) {
    ListViewSetSelectionMark(list, selection);
    ListViewSetItemState(list, selection, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
}

void FitListToRows(HWND form, int listId) {
  HWND list = form ? GetDlgItem(form, listId) : nullptr;
  if (list == nullptr) return;
  const Rect r = GetWindowRect(list);
  const int below = ScaleY(24) - ScreenToClient(form, Point{r.left, r.top}).y;
  if (below > 0) MoveObject(form, listId, 0, below, 0, -below);
  const int row = static_cast<int>(SendMessage(list, LVM_GETROWHEIGHT, 0, 0));
  const int rest = row > 0 ? RectHeight(GetClientRect(list)) % row : 0;
  if (rest > 0) MoveObject(form, listId, 0, 0, 0, -rest);
}

void InitButton(HWND form, int buttonId, int bitmapId, int style, int32_t value) {
  RegisterControlId(buttonId);
  HWND button = form ? GetDlgItem(form, buttonId) : nullptr;
  if (button == nullptr) return;
  BitmapButtonCtl* b = static_cast<BitmapButtonCtl*>(calloc(1, sizeof(BitmapButtonCtl)));
  if (b == nullptr) return;
  b->form = form;
  b->id = static_cast<uint16_t>(buttonId);
  b->bitmapId = static_cast<int16_t>(bitmapId);
  b->bitmapIdCopy = static_cast<uint16_t>(bitmapId);
  b->style = static_cast<uint8_t>(style);
  b->value = value;
  AttachRecord(button, b, BitmapButtonProc);
  if (bitmapId >= 1) SizeToPicture(button, bitmapId);
}

void SetButtonIcon(HWND form, int buttonId, int bitmapId, int style, int32_t value) {
  BitmapButtonCtl* b = ButtonRecord(form, buttonId);
  if (b == nullptr) {
    snprintf(txtBuffer, sizeof txtBuffer, "SetButtonIcon\nCan't find %d", buttonId);
    ReportInternal(txtBuffer, "");
    return;
  }
  b->bitmapId = static_cast<int16_t>(bitmapId);
  b->bitmapIdCopy = static_cast<uint16_t>(bitmapId);
  b->style = static_cast<uint8_t>(style);
  b->value = value;
  b->pressed = 0;
  b->tracking = 0;
  if (bitmapId >= 1 && !SizeToPicture(GetDlgItem(form, buttonId), bitmapId)) {
    snprintf(txtBuffer, sizeof txtBuffer, "SetButtonIcon\nCan't find bitmap %d for button %d", bitmapId, buttonId);
    ReportInternal(txtBuffer, "");
  }
}

void SetButtonRepeat(HWND form, int buttonId, int flag) {
  if (BitmapButtonCtl* b = ButtonRecord(form, buttonId)) b->repeat = static_cast<uint8_t>(flag != 0);
}

void InitTitle(HWND form, int titleId, const char* text) {
  if (currentFormWnd != nullptr) {
    ReportInternal("InitTitle Close Dialog", "");
    DestroyOpenForm();
  }
  currentFormWnd = form;
  SetActiveForm(form);
  SetTitleUnderlineDrawer(TitleUnderlineOnTarget);
  static bool busyIndicatorInstalled = false;
  if (!busyIndicatorInstalled) {
    InstallBusyIndicator();
    busyIndicatorInstalled = true;
  }
  if (titleId < 0) {
    BindFormAsDrawTarget(form);
  } else {
    MakeTitle(form, titleId, text);
  }
  SetFocus(form);
}

void InitDialogTitle(HWND dialog, int titleId, const char* text) {
  SetFocus(dialog);
  if (titleId < 0) return;
  MakeTitle(dialog, titleId, text);
}

void InitLabel(HWND form, int labelId, int value) {
  RegisterControlId(labelId);
  HWND label = form ? GetDlgItem(form, labelId) : nullptr;
  if (label == nullptr) return;
  LabelCtl* l = static_cast<LabelCtl*>(calloc(1, sizeof(LabelCtl)));
  if (l == nullptr) return;
  l->form = form;
  l->id = static_cast<uint16_t>(labelId);
  l->value = static_cast<uint16_t>(value);
  AttachRecord(label, l, LabelProc);
}

void InitFontLabel(HWND form, int labelId) {
  HWND label = form ? GetDlgItem(form, labelId) : nullptr;
  if (label == nullptr) return;
  RegisterControlId(labelId);
  FontLabelCtl* l = static_cast<FontLabelCtl*>(calloc(1, sizeof(FontLabelCtl)));
  if (l == nullptr) return;
  l->id = static_cast<uint16_t>(labelId);
  AttachRecord(label, l, FontLabelProc);
}

// ---- popups ----------------------------------------------------------------------------------
void SetPopupBitmap(HWND form, int triggerId, int bitmapId, int transparent, uint32_t keyColour) {
  if (PopupCtl* p = TriggerRecord(form, triggerId)) {
    p->bitmapId = static_cast<uint16_t>(bitmapId);
    p->transparent = static_cast<uint16_t>(transparent != 0);
    p->keyColour = static_cast<uint16_t>(keyColour & 0xFFFF);
  }
}

void FitPopupToPicture(HWND form, int triggerId) {
  PopupCtl* p = TriggerRecord(form, triggerId);
  if (p == nullptr || p->bitmapId == 0) return;
  DrawWindow* picture = LoadBitmapWindow16(p->bitmapId);
  if (picture == nullptr) return;
  const Rect r = GetWindowRect(p->trigger);
  const Point topLeft = ScreenToClient(GetParent(p->trigger), Point{r.left, r.top});
  MoveWindow(p->trigger, topLeft.x, topLeft.y, ScaleX(picture->width), RectHeight(r), true);
  DeleteDrawWindow(picture);
}

void SetPopupDrawFunc(HWND form, int triggerId, ListItemDrawFunc drawFunc) {
  PopupCtl* p = TriggerRecord(form, triggerId);
  if (p == nullptr) return;
  p->drawFunc = drawFunc;
  if (drawFunc != nullptr)
    ListViewSetDrawFunc(p->list, PopupRowPainter, reinterpret_cast<intptr_t>(drawFunc));
  else
    ListViewSetDrawFunc(p->list, nullptr, 0);
}

void SetPopupFlag(HWND form, int triggerId, int flag) {
  if (PopupCtl* p = TriggerRecord(form, triggerId)) p->arrowMark = static_cast<int16_t>(flag);
}

void SetPopupPaintOnly(HWND form, int triggerId) {
  HWND trigger = form ? GetDlgItem(form, triggerId) : nullptr;
  if (trigger != nullptr && TriggerRecord(form, triggerId) != nullptr) SubclassWindow(trigger, PopupPaintProc);
}

void SetPopupActive(HWND form, int triggerId) {
  HWND trigger = form ? GetDlgItem(form, triggerId) : nullptr;
  if (trigger != nullptr && TriggerRecord(form, triggerId) != nullptr) SubclassWindow(trigger, PopupTriggerProc);
}

void SetPopupList(int triggerId, int listId, int index) {
  if (activeFormPtr == nullptr) return;
  HWND trigger = GetDlgItem(activeFormPtr, triggerId);
  PopupCtl* p = TriggerRecord(activeFormPtr, triggerId);
  if (trigger == nullptr || p == nullptr) {
    // After the stop began the form under a modal box may be gone: no fault.
    if (ProgramStopping()) return;
    snprintf(txtBuffer, sizeof txtBuffer, "%d", triggerId);
    ReportInternal("SetPopupList:\nNULL popup window", txtBuffer);
    return;
  }
  p->label[0] = '\0';
  p->selection = static_cast<int16_t>(index);
  InvalidateRect(trigger, nullptr, true);
  if (index == -1)
    snprintf(p->label, sizeof p->label, " ");
  else
    SetListSelection(listId, index);
}

void SetPopupLabel(int triggerId, const char* text) {
  if (activeFormPtr == nullptr) return;
  HWND trigger = GetDlgItem(activeFormPtr, triggerId);
  PopupCtl* p = TriggerRecord(activeFormPtr, triggerId);
  if (trigger == nullptr || p == nullptr) {
    // After the stop began the form under a modal box may be gone: no fault.
    if (ProgramStopping()) return;
    snprintf(txtBuffer, sizeof txtBuffer, "%d", triggerId);
    ReportInternal("SetPopupLabel:\nNULL popup window", txtBuffer);
    return;
  }
  if (text == nullptr)
    p->label[0] = '\0';
  else if (text[0] == '\0')
    snprintf(p->label, sizeof p->label, " ");
  else
    snprintf(p->label, sizeof p->label, "%s", text);
  InvalidateRect(trigger, nullptr, true);
  UpdateWindow(trigger);
}

PopupCtl* GetPopupCtl(HWND form, int triggerId) { return TriggerRecord(form, triggerId); }

void RedrawObject(HWND form, int ctlId) {
  HWND ctl = form ? GetDlgItem(form, ctlId) : nullptr;
  if (ctl == nullptr) return;
  InvalidateRect(ctl, nullptr, true);
  UpdateWindow(ctl);
}

bool UnderlineOpenForm(HWND form) {
  if (!IsWindow(form) || currentFormWnd != form) return false;
  BindFormAsDrawTarget(form);
  if (Dc* dc = GetDrawDC()) DrawTitleUnderline(form, dc);
  return true;
}

void BindFormAsDrawTarget(HWND form) {
  Dc* previous = keptFormDc;
  keptFormDc = form ? GetDC(form) : nullptr;
  keptFormDcOwner = form;
  if (keptFormDc != nullptr)
    SetDrawWindowDC(form, keptFormDc);
  else if (previous != nullptr && GetDrawDC() == previous)
    ReleaseDrawWindow();
  if (previous != nullptr) ReleaseDC(nullptr, previous);
}

// ---- registry ---------------------------------------------------------------------------------
void ReleaseControl(HWND form, int ctlId) {
  if (form == nullptr || GetDlgItem(form, ctlId) == nullptr) return;
  for (int i = 0; i < controlRegistry.count; ++i) {
    if (controlRegistry.items[i] != ctlId) continue;
    controlRegistry.items[i] = controlRegistry.items[controlRegistry.count - 1];
    --controlRegistry.count;
    return;
  }
}

void DestroyOpenForm() {
  if (currentFormWnd != nullptr) {
    HWND form = currentFormWnd;
    if (keptFormDcOwner == form) BindFormAsDrawTarget(nullptr);
    DestroyWindow(form);
    currentFormWnd = nullptr;
  }
  if (controlRegistry.count > 0) {
    txtBuffer[0] = '\0';
    size_t used = 0;
    for (int i = 0; i < controlRegistry.count; ++i) {
      char one[16];
      int n = snprintf(one, sizeof one, "%d ", controlRegistry.items[i]);
      if (n < 0 || used + static_cast<size_t>(n) > 255) break;
      memcpy(txtBuffer + used, one, static_cast<size_t>(n) + 1);
      used += static_cast<size_t>(n);
    }
    controlRegistry.count = 0;
    ReportInternal("Controls left registered:", txtBuffer);
  }
}

// ---- window procedures -------------------------------------------------------------------------
// The title's underline runs over the whole width of the form right of the
// title, over the controls that reach into it: a control painted again on its
// own draws the piece of the line across it again, or the line shows a gap
// (a button a row into it, a trigger under it).
void TitleUnderlineOver(HWND ctl, HWND form) {
  if (!IsWindow(form) || !IsWindow(ctl)) return;
  HWND children[128];
  const int count = std::min(GetChildren(form, children, 128), 128);
  HWND title = nullptr;
  for (int i = 0; i < count && title == nullptr; ++i)
    if (GetWindowProc(children[i]) == TitleProc && IsWindowVisible(children[i])) title = children[i];
  if (title == nullptr) return;
  const Rect r = GetWindowRect(ctl), t = GetWindowRect(title);
  const Point topLeft = ScreenToClient(form, Point{r.left, r.top});
  const Point titleRight = ScreenToClient(form, Point{t.right, t.top});
  const Rect band{std::max(topLeft.x, static_cast<int>(titleRight.x)), std::max(topLeft.y, ScaleY(24) - ScaleY(2)),
                  topLeft.x + RectWidth(r), std::min(topLeft.y + RectHeight(r), ScaleY(24))};
  if (band.left >= band.right || band.top >= band.bottom) return;
  if (Dc* dc = GetDC(form)) {
    FillRect(dc, band, GetSelBackBrush());
    ReleaseDC(form, dc);
  }
}

LRESULT PopupTriggerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  PopupCtl* p = RecordOf<PopupCtl>(hwnd);
  if (p == nullptr) return 1;
  switch (msg) {
    case WM_PAINT:
      PaintWindow(hwnd, [&](Dc* dc) { PaintTrigger(p, hwnd, dc); });
      TitleUnderlineOver(hwnd, p->form);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_KEYDOWN:
      switch (static_cast<int>(wParam)) {
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT: {
          // A row for the arrows, a page of the dropped list for the page keys.
          const int step = (wParam == VK_UP || wParam == VK_DOWN)
                               ? 1
                               : std::max(1, ListViewGetCountPerPage(p->list) - 1);
          MoveSelection(p, (wParam == VK_UP || wParam == VK_PRIOR) ? -step : step);
          FlushKeyEvents();
          UpdateWindow(hwnd);
          return 0;
        }
        default:
          return 1;
      }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (InsideClient(hwnd, lParam) && ListViewGetItemCount(p->list) >= 1) RunPopup(p);
      return 0;
    case WM_DESTROY: {
      WndProc old = p->oldTriggerProc;
      SetWindowLongPtr(hwnd, GWL_USERDATA, 0);
      if (IsWindow(p->list)) SetWindowLongPtr(p->list, GWL_USERDATA, 0);
      free(p);
      return CallWindowProc(old, hwnd, msg, wParam, lParam);
    }
    default:
      return CallWindowProc(p->oldTriggerProc, hwnd, msg, wParam, lParam);
  }
}

LRESULT PopupPaintProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  PopupCtl* p = RecordOf<PopupCtl>(hwnd);
  if (p == nullptr) return 0;
  if (msg == WM_PAINT) {
    PaintWindow(hwnd, [&](Dc* dc) { PaintTrigger(p, hwnd, dc); });
    return 0;
  }
  if (msg == WM_DESTROY) return PopupTriggerProc(hwnd, msg, wParam, lParam);
  return 0;
}

LRESULT ListCtlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListCtl* l = RecordOf<ListCtl>(hwnd);
  if (l == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_KEYDOWN:
      if (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_HOME ||
          wParam == VK_END) {
        // The list's own procedure moves the selection (a row, a page, to an end).
        CallWindowProc(l->oldProc, hwnd, msg, wParam, lParam);
        int mark = ListViewGetNextItem(hwnd, -1, LVNI_SELECTED);
        if (mark < 0 && wParam == VK_UP) mark = 0;
        if (mark >= 0) {
          l->selection = static_cast<int16_t>(mark);
          ListViewSetSelectionMark(hwnd, mark);
        }
        SendMessage(l->form, WM_COMMAND, static_cast<WPARAM>(l->listId), 0);
        FlushKeyEvents();
        return 1;
      }
      CallWindowProc(l->oldProc, hwnd, msg, wParam, lParam);
      return 1;
    case WM_CHAR: {
      // Letters typed pick a row as the arrows do: the form hears of the new row.
      CallWindowProc(l->oldProc, hwnd, msg, wParam, lParam);
      int mark = ListViewGetNextItem(hwnd, -1, LVNI_SELECTED);
      if (mark >= 0 && mark != l->selection) {
        l->selection = static_cast<int16_t>(mark);
        ListViewSetSelectionMark(hwnd, mark);
        SendMessage(l->form, WM_COMMAND, static_cast<WPARAM>(l->listId), 0);
      }
      return 1;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      LRESULT r = CallWindowProc(l->oldProc, hwnd, msg, wParam, lParam);
      if (!IsWindow(hwnd)) return r;
      int x = GetXLParam(lParam), y = GetYLParam(lParam);
      int row = ListViewHitTest(hwnd, Point{x, y});
      if (row >= 0) {
        l->selection = static_cast<int16_t>(row);
        ListViewSetSelectionMark(hwnd, row);
        SendMessage(l->form, WM_COMMAND, static_cast<WPARAM>(l->listId), 0);
      }
      return r;
    }
    case WM_DESTROY:
      return FreeRecordAndChain(hwnd, l, msg, wParam, lParam);
    default:
      return CallWindowProc(l->oldProc, hwnd, msg, wParam, lParam);
  }
}

namespace {
void PaintButton(BitmapButtonCtl* b, HWND hwnd, Dc* dc) {
  Rect client = GetClientRect(hwnd);
  if (b->bitmapId >= 0) {
    FillRect(dc, client, GetBackBrush());
    DrawPicture(dc, b->bitmapId, b->style != 0, static_cast<ColorRef>(b->value) & 0xFFFFFF);
    if (b->pressed) DrawFocusRect(dc, client);
    return;
  }
  FillRect(dc, client, GetBackBrush());
  int corner = RectHeight(client) * 10 / 32;
  Brush* brush = CreateSolidBrush(GetSelBackColor());
  Pen* pen = CreatePen(PenStyle::Solid, 1, GetSelBackColor());
  Brush* oldBrush = SelectBrush(dc, brush);
  Pen* oldPen = SelectPen(dc, pen);
  RoundRect(dc, client.left, client.top, client.right, client.bottom, corner, corner);
  SelectBrush(dc, oldBrush);
  SelectPen(dc, oldPen);
  DeleteBrush(brush);
  DeletePen(pen);
  char text[64];
  GetWindowText(hwnd, text, sizeof text);
  Font* bold = BoldFontOf(dc);
  Font* oldFont = SelectFont(dc, bold);
  SetTextColor(dc, GetSelTextColor());
  SetBkMode(dc, BkMode::Transparent);
  Rect area{client.left + corner / 3, client.top - corner / 2, client.right, client.bottom - corner / 2};
  // A word too wide for the room right of the corner is centred on the whole
  // button, so that neither of its ends is cut.
  if (GetTextExtent(dc, text, static_cast<int>(strlen(text))).cx > RectWidth(area) - 2 * std::max(1, ScaleX(1)))
    area.left = client.left;
  DrawText(dc, text, -1, &area, kDtCenter | kDtVCenter | kDtSingleLine);
  SelectFont(dc, oldFont);
  if (GetFocus() == hwnd) DrawFocusRect(dc, client);
}
}  // namespace

LRESULT BitmapButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  BitmapButtonCtl* b = RecordOf<BitmapButtonCtl>(hwnd);
  if (b == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      b->pressed = 1;
      b->tracking = 1;
      if (lastPressedButton != nullptr && IsWindow(lastPressedButton))
        InvalidateRect(lastPressedButton, nullptr, true);
      InvalidateRect(hwnd, nullptr, true);
      lastPressedButton = hwnd;
      if (b->repeat) {
        HWND form = b->form;
        WPARAM id = b->id;
        do {
          SendMessage(form, WM_COMMAND, id, 0);
          if (!IsWindow(hwnd)) return 0;
          SleepMs(kRepeatIntervalMs);
        } while (GetAsyncKeyState(VK_LBUTTON) & 0x8000);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (b->tracking) {
        uint8_t inside = InsideClient(hwnd, lParam) ? 1 : 0;
        if (inside != b->pressed) {
          b->pressed = inside;
          InvalidateRect(hwnd, nullptr, true);
        }
      }
      return 0;
    case WM_LBUTTONUP: {
      lastPressedButton = nullptr;
      bool inside = InsideClient(hwnd, lParam);
      bool tracked = b->tracking != 0;
      b->pressed = 0;
      b->tracking = 0;
      InvalidateRect(hwnd, nullptr, true);
      // A repeating button sent its commands while it was held.
      if (tracked && inside && !b->repeat) PostMessage(b->form, WM_COMMAND, b->id, 0);
      return 0;
    }
    case WM_TIMER:
    case WM_ERASEBKGND:
      return 0;
    case WM_PAINT:
      PaintWindow(hwnd, [&](Dc* dc) { PaintButton(b, hwnd, dc); });
      TitleUnderlineOver(hwnd, b->form);
      return 0;
    case WM_DESTROY:
      if (lastPressedButton == hwnd) lastPressedButton = nullptr;
      return FreeRecordAndChain(hwnd, b, msg, wParam, lParam);
    default:
      return CallWindowProc(b->oldProc, hwnd, msg, wParam, lParam);
  }
}

LRESULT TitleProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TitleCtl* t = RecordOf<TitleCtl>(hwnd);
  if (t == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (t->active && InsideClient(hwnd, lParam)) {
        PostMessage(t->form, WM_COMMAND, 1, 0);
        return 0;
      }
      return 1;
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PaintWindow(hwnd, [&](Dc* dc) {
        Rect c = GetClientRect(hwnd);
        FillRect(dc, c, GetBackBrush());
        int corner = RectHeight(c) * 2 / 3;
        Pen* oldPen = SelectPen(dc, GetSelTextPen());
        Brush* oldBrush = SelectBrush(dc, GetSelBackBrush());
        RoundRect(dc, c.left, c.top, c.right, c.bottom, corner, corner);
        SelectPen(dc, oldPen);
        SelectBrush(dc, oldBrush);
        FillRect(dc, Rect{c.left, c.top + corner / 2, c.right, c.bottom}, GetSelBackBrush());
        Font* bold = BoldFontOf(dc);
        Font* oldFont = SelectFont(dc, bold);
        ColorRef oldText = SetTextColor(dc, GetSelTextColor());
        BkMode oldMode = SetBkMode(dc, BkMode::Transparent);
        DrawText(dc, t->text, -1, &c, kDtCenter | kDtVCenter | kDtSingleLine);
        SetTextColor(dc, oldText);
        SetBkMode(dc, oldMode);
        SelectFont(dc, oldFont);
      });
      // The form's title underline is drawn again beside the title (asking
      // the form to repaint it would repaint the title in turn, forever).
      if (IsWindow(t->form)) {
        if (Dc* formDc = GetDC(t->form)) {
          Rect band{0, ScaleY(24) - ScaleY(2), RectWidth(GetClientRect(t->form)), ScaleY(24)};
          Rect title = GetWindowRect(hwnd);
          Point right = ScreenToClient(t->form, Point{title.right, title.top});
          band.left = right.x;
          FillRect(formDc, band, GetSelBackBrush());
          ReleaseDC(t->form, formDc);
        }
      }
      return 0;
    }
    case WM_KILLFOCUS:
      InvalidateRect(hwnd, nullptr, true);
      return t->active ? DefWindowProc(hwnd, msg, wParam, lParam) : 1;
    case WM_DESTROY:
      return FreeRecordAndChain(hwnd, t, msg, wParam, lParam);
    default:
      return t->active ? DefWindowProc(hwnd, msg, wParam, lParam) : 1;
  }
}

namespace {

// The label's text broken into the lines it is drawn on, as the text boxes
// break it: at a line end, at the space before a word that would pass the
// right edge, and between the characters of a word longer than the line.
std::vector<std::string> LabelLines(Dc* dc, const char* text, int width) {
  std::vector<std::string> lines;
  auto widthOf = [&](const std::string& s) { return GetTextExtent(dc, s.data(), static_cast<int>(s.size())).cx; };
  const std::string all(text);
  size_t pos = 0;
  while (pos <= all.size()) {
    size_t end = all.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = all.size();
    size_t start = pos;
    while (true) {
      size_t stop = start, lastSpace = std::string::npos;
      while (stop < end && (stop == start || widthOf(all.substr(start, stop + 1 - start)) <= width)) {
        if (all[stop] == ' ') lastSpace = stop;
        ++stop;
      }
      if (stop < end && all[stop] != ' ' && lastSpace != std::string::npos && lastSpace > start) stop = lastSpace;
      size_t cut = stop;
      while (cut > start && all[cut - 1] == ' ') --cut;
      lines.push_back(all.substr(start, cut - start));
      start = stop;
      while (start < end && all[start] == ' ') ++start;
      if (start >= end) break;
    }
    if (end >= all.size()) break;
    pos = end + 1;
    if (all[end] == '\r' && pos < all.size() && all[pos] == '\n') ++pos;
  }
  return lines;
}

}  // namespace

// A label is ruled like a form to fill in: each line of it is a row of text,
// a blank pixel row and a dashed rule, so no rule runs through a line of text
// below it. The label shows the lines it holds whole; when its text has more,
// the last line shown ends in "..." rather than in a part of the text that
// reads as the whole.
LRESULT LabelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LabelCtl* l = RecordOf<LabelCtl>(hwnd);
  if (l == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT: {
      PaintWindow(hwnd, [&](Dc* dc) {
        Rect c = GetClientRect(hwnd);
        FillRect(dc, c, GetBackBrush());
        char text[512];
        GetWindowText(hwnd, text, sizeof text);
        SetTextColor(dc, GetForeColor());
        SetBkColor(dc, GetBackColor());
        SetBkMode(dc, BkMode::Opaque);
        const int cell = std::max(1, GetTextMetrics(dc).height);
        const int pitch = cell + 2;
        // The rows the label holds whole; one at least.
        const int rows = std::max(1, (RectHeight(c) - pitch) / pitch + 1);
        std::vector<std::string> lines = LabelLines(dc, text, RectWidth(c));
        if (static_cast<int>(lines.size()) > rows) {
          std::string& last = lines[static_cast<size_t>(rows - 1)];
          last += "...";
          while (last.size() > 3 && GetTextExtent(dc, last.data(), static_cast<int>(last.size())).cx > RectWidth(c))
            last.erase(last.size() - 4, 1);
          lines.resize(static_cast<size_t>(rows));
        }
        for (size_t i = 0; i < lines.size(); ++i) {
          Rect line{c.left, c.top + static_cast<int>(i) * pitch, c.right, c.top + static_cast<int>(i) * pitch + cell};
          DrawText(dc, lines[i].c_str(), -1, &line, kDtLeft | kDtSingleLine);
        }
        Pen* pen = CreatePen(PenStyle::Dash, 1, GetForeColor());
        Pen* oldPen = SelectPen(dc, pen);
        for (int i = 0; i < rows; ++i) {
          const int y = c.top + i * pitch + cell + 1;
          MoveTo(dc, c.left, y);
          LineTo(dc, c.right, y);
        }
        SelectPen(dc, oldPen);
        DeletePen(pen);
      });
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (l->value == 0) {
        SendMessage(l->form, msgLabelTap, l->id, 0);
        return 0;
      }
      return CallWindowProc(l->oldProc, hwnd, msg, wParam, lParam);
    case WM_DESTROY:
      return FreeRecordAndChain(hwnd, l, msg, wParam, lParam);
    default:
      return CallWindowProc(l->oldProc, hwnd, msg, wParam, lParam);
  }
}

LRESULT FontLabelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  FontLabelCtl* l = RecordOf<FontLabelCtl>(hwnd);
  if (l == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT: {
      PaintWindow(hwnd, [&](Dc* dc) {
        Rect c = GetClientRect(hwnd);
        FillRect(dc, c, GetBackBrush());
        char text[64];
        GetWindowText(hwnd, text, sizeof text);
        Font* bold = BoldFontOf(dc);
        Font* oldFont = SelectFont(dc, bold);
        SetTextColor(dc, GetForeColor());
        SetBkColor(dc, GetBackColor());
        SetBkMode(dc, BkMode::Opaque);
        DrawText(dc, text, -1, &c, kDtLeft | kDtVCenter | kDtSingleLine);
        SelectFont(dc, oldFont);
      });
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_DESTROY:
      return FreeRecordAndChain(hwnd, l, msg, wParam, lParam);
    default:
      return CallWindowProc(l->oldProc, hwnd, msg, wParam, lParam);
  }
}
