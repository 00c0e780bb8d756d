#include "app/controls.h"

#include "app/startup.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/globals.h"
#include "drawing/colors.h"
#include "app/forms.h"
#include "platform/win/dialog.h"

using namespace platform;

namespace {

HWND ControlOf(HWND form, int ctlId) { return form != nullptr ? GetDlgItem(form, ctlId) : nullptr; }

// A control looked up on a form that does not have it is the program's own
// fault, not the user's: said to the developers, never in a user's box. Once
// the program's stop began, the form a modal box returned to may be gone: what
// its code still writes goes nowhere, and that is no fault.
void ReportMissing(const char* line1, int id) {
  if (ProgramStopping()) return;
  char text[16];
  snprintf(text, sizeof text, "%d", id);
  ReportInternal(line1, text);
}

int Scaled(double factor, int designPixels) { return static_cast<int>(designPixels * factor); }

}  // namespace

// ---- fields and objects ------------------------------------------------------------
int SetField(int ctlId, const char* text) {
  if (activeFormPtr == nullptr) return 0;
  HWND ctl = GetDlgItem(activeFormPtr, ctlId);
  if (ctl == nullptr) {
    ReportMissing("SetField: NULL Obj pointer", ctlId);
    return 1;
  }
  char bounded[512];
  snprintf(bounded, sizeof bounded, "%s", text ? text : "");
  SetWindowText(ctl, bounded);
  return 1;
}

int GetField(int ctlId, char* buffer, int maxLength) {
  if (activeFormPtr == nullptr || buffer == nullptr) return 0;
  if (maxLength > 256) maxLength = 256;
  if (maxLength < 1) return 1;
  buffer[0] = '\0';
  HWND ctl = GetDlgItem(activeFormPtr, ctlId);
  if (ctl == nullptr) {
    ReportMissing("GetField; Bad id", ctlId);
    return 1;
  }
  GetWindowText(ctl, buffer, maxLength);
  return 1;
}

int Show(HWND form, int ctlId, int show) {
  if (form == nullptr) return 0;
  HWND ctl = GetDlgItem(form, ctlId);
  if (ctl == nullptr) {
    ReportMissing("Show: NULL Obj pointer", ctlId);
    return 0;
  }
  ShowWindow(ctl, show ? SW_SHOW : SW_HIDE);
  return 0;
}

void ShowObject(HWND form, int ctlId) {
  if (HWND ctl = ControlOf(form, ctlId)) ShowWindow(ctl, SW_SHOW);
}

void HideObject(HWND form, int ctlId) {
  HWND ctl = ControlOf(form, ctlId);
  if (ctl == nullptr) return;
  ShowWindow(ctl, SW_HIDE);
  // The hidden control's own context draws nothing, so the area it covered
  // is cleared through the form's context instead.
  Rect r = GetWindowRect(ctl);
  Point topLeft = ScreenToClient(form, Point{r.left, r.top});
  Dc* dc = GetDC(form);
  if (dc != nullptr) {
    FillRect(dc, Rect{topLeft.x, topLeft.y, topLeft.x + RectWidth(r), topLeft.y + RectHeight(r)}, GetBackBrush());
    ReleaseDC(form, dc);
  }
  ValidateRect(ctl, nullptr);
}

int GetControlIndex(HWND, int ctlId) { return ctlId; }

void SetCheck(HWND form, int ctlId, int on) {
  if (HWND ctl = ControlOf(form, ctlId)) SendMessage(ctl, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool GetCheck(HWND form, int ctlId) {
  HWND ctl = ControlOf(form, ctlId);
  return ctl != nullptr && SendMessage(ctl, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// ---- lists --------------------------------------------------------------------------------
int GetListSelection(int listId) {
  HWND list = ControlOf(activeFormPtr, listId);
  if (list == nullptr) {
    ReportMissing("Get: NULL List pointer", listId);
    return -1;
  }
  return ListViewGetSelectionMark(list);
}

int SetListSelection(int listId, int index) {
  HWND list = ControlOf(activeFormPtr, listId);
  if (list == nullptr) {
    ReportMissing("Set: NULL List pointer", listId);
    return index;
  }
  int mark = ListViewGetSelectionMark(list);
  if (index == mark) return index;
  if (index == -1) {
    ListViewSetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    return index;
  }
  if (index < 0) return index;
  int previous = ListViewSetSelectionMark(list, index);
  ListViewSetItemState(list, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListViewEnsureVisible(list, index, false);
  UpdateWindow(list);
  return previous;
}

void AddListItem(HWND form, int listId, const char* text) {
  HWND list = ControlOf(form, listId);
  if (list == nullptr || text == nullptr) return;
  char bounded[64];
  snprintf(bounded, sizeof bounded, "%s", text);
  ListViewInsertItem(list, 0, bounded);
}

void SetListChoices(HWND list, const char* const* items, int count) {
  if (list == nullptr) return;
  if (items == nullptr) {
    ListViewSetItemCount(list, count);
    return;
  }
  ListViewDeleteAllItems(list);
  for (int i = 0; i < count; ++i) ListViewInsertItem(list, ListViewGetItemCount(list), items[i] ? items[i] : "");
}

int16_t GetListCount(HWND list) { return static_cast<int16_t>(ListViewGetItemCount(list)); }

int GetListItemCount(int ctlId) {
  HWND list = ControlOf(activeFormPtr, ctlId);
  return list != nullptr ? ListViewGetItemCount(list) : 0;
}

void SelectListItem(HWND list, int index) {
  if (list == nullptr) return;
  ListViewSetSelectionMark(list, index);
  ListViewSetItemState(list, index, LVIS_SELECTED, LVIS_SELECTED);
}

void EnsureListItemVisible(HWND list, int index) {
  if (list != nullptr) ListViewEnsureVisible(list, index, false);
}

void RedrawList(HWND list) {
  if (list == nullptr) return;
  ListViewRedrawItems(list, 0, ListViewGetItemCount(list));
  UpdateWindow(list);
}

void SetListHeight(int listId, int rows) {
  HWND list = ControlOf(activeFormPtr, listId);
  if (list == nullptr) return;
  Rect r = GetWindowRect(list);
  Point topLeft = ScreenToClient(GetParent(list), Point{r.left, r.top});
  MoveWindow(list, topLeft.x, topLeft.y, RectWidth(r), rows * 15, false);
}

HWND SetListDrawFuncStub(HWND list, ListItemDrawFunc) { return list; }

int ListDefaultItemText(HWND, NmLvDispInfo* info) {
  if (info == nullptr || info->hdr.code != LVN_GETDISPINFO) return 0;
  LvItem& item = info->item;
  if (item.iSubItem == 0) {
    if ((item.mask & LVIF_TEXT) && item.pszText != nullptr && item.cchTextMax > 0)
      snprintf(item.pszText, static_cast<size_t>(item.cchTextMax), "Item %d", item.iItem);
    if (item.mask & LVIF_IMAGE) item.iImage = 0;
  } else if ((item.mask & LVIF_TEXT) && item.pszText != nullptr && item.cchTextMax > 0) {
    snprintf(item.pszText, static_cast<size_t>(item.cchTextMax), "Item %d,%d", item.iItem, item.iSubItem);
  }
  return 0;
}

// ---- pen and keys ---------------------------------------------------------------------------
void GetPenState(short* x, short* y, bool* down) {
  if (down) *down = false;
  if (!(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
  MSG msg;
  if (!GetMessage(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_QUIT) PostQuitMessage(static_cast<int>(msg.wParam));
    return;
  }
  Point p;
  if (msg.message == WM_MOUSEMOVE && msg.hwnd != nullptr)
    p = ClientToScreen(msg.hwnd, Point{GetXLParam(msg.lParam), GetYLParam(msg.lParam)});
  else
    p = GetCursorPos();
  if (x) *x = static_cast<short>(p.x);
  if (y) *y = static_cast<short>(p.y);
  if (down) *down = true;
}

bool IsArrowKeyDown() {
  for (int vk : {VK_NEXT, VK_DOWN, VK_PRIOR, VK_UP, VK_LEFT, VK_RIGHT})
    if (GetAsyncKeyState(vk) & 0x8000) return true;
  return false;
}

int IsKeyDown(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0 ? 1 : 0; }

void FlushKeyEvents() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYLAST, PM_REMOVE)) {
  }
}

void FlushPenEvents() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
}

void WaitPenUpOrKey() {
  MSG msg;
  for (;;) {
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      if (msg.message == WM_QUIT) PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (msg.message == WM_LBUTTONUP) return;
    if (msg.message >= WM_KEYDOWN && msg.message <= WM_KEYLAST) return;
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) continue;
    DispatchMessage(&msg);
  }
}

bool PtInRectangle(int x, int y, const Rectangle* rect) {
  return rect != nullptr && x >= rect->x && x < rect->x + rect->width && y >= rect->y &&
         y < rect->y + rect->height;
}

// ---- messages and title bands -------------------------------------------------------------
int ShowMessage(int, const char* line1, const char* line2) {
  ShowAlert(line1, line2);
  return 0;
}

void ShowLastError() {
  int error = errno;
  char text[300];
  snprintf(text, sizeof text, "Error %d: %s", error, strerror(error));
  MessageBox(nullptr, text, "Error", MB_OK);
}

void DrawTitleUnderline(HWND form, Dc* dc) {
  if (form == nullptr || dc == nullptr) return;
  Rect w = GetWindowRect(form);
  int top = w.top + Scaled(screenScaleY, 24) - Scaled(screenScaleY, 2);
  FillRect(dc, Rect{0, top, RectWidth(w), Scaled(screenScaleY, 24)}, GetSelBackBrush());
}

void DrawTitleBandLine(HWND form, Dc* dc, int ctlId) {
  HWND ctl = ControlOf(form, ctlId);
  if (ctl == nullptr || dc == nullptr) return;
  Rect w = GetWindowRect(form);
  Rect c = GetWindowRect(ctl);
  int bottom = c.bottom - w.top;
  FillRect(dc, Rect{0, bottom - Scaled(screenScaleY, 2), RectWidth(w), bottom}, GetSelBackBrush());
}

void IdleStub() {}
