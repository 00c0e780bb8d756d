/*
 * Places and measures a form's controls and paints owner-drawn list items through the drawing
 * layer. DrawListItem fills the item's background in selection or menu colours, binds the item's
 * context so drawFunc can use the drawing primitives, then binds the list window back.
 */
#include "drawing/formlayout.h"

#include "drawing/colors.h"

// Gives screen coordinates as x, y, width, height; out is left unchanged when the control is
// missing.
void GetObjectBounds(platform::HWND form, int ctlId, Rectangle* out) {
  platform::HWND ctl = platform::GetDlgItem(form, ctlId);
  if (ctl == nullptr || out == nullptr) return;
  platform::Rect r = platform::GetWindowRect(ctl);
  RectFromWinRect(&r, out);
}

void MoveObject(platform::HWND form, int ctlId, int dx, int dy, int dw, int dh) {
  platform::HWND ctl = platform::GetDlgItem(form, ctlId);
  if (ctl == nullptr) return;
  platform::Rect r = platform::GetWindowRect(ctl);
  // Children are placed in their form's client coordinates.
  platform::Point at = platform::ScreenToClient(form, platform::Point{r.left, r.top});
  // dw and dh grow the size: a 100 by 20 control with dw 10 becomes 110 wide.
  platform::MoveWindow(ctl, at.x + dx, at.y + dy, platform::RectWidth(r) + dw, platform::RectHeight(r) + dh, true);
}

void DrawListItem(platform::HWND window, const platform::DrawItemStruct* item, ListItemDrawFunc drawFunc) {
  if (item == nullptr || item->hDC == nullptr) return;
  bool selected = (item->itemState & platform::ODS_SELECTED) != 0;
  platform::ColorRef text = selected ? GetSelTextColor() : GetForeColor();
  const platform::Brush* brush = selected ? GetSelBackBrush() : platform::GetSysColorBrush(platform::kColorMenu);
  platform::SetTextColor(item->hDC, text);
  if (brush != nullptr) {
    platform::SetBkColor(item->hDC, brush->color);
    platform::FillRect(item->hDC, item->rcItem, brush);
  }
  // Binding frees the foreground pen and brush, so drawFunc must set its own colours; the text
  // colour set above stays.
  SetDrawWindowDC(item->hwndItem, item->hDC);
  Rectangle bounds;
  RectFromWinRect(&item->rcItem, &bounds);
  if (drawFunc != nullptr) drawFunc(static_cast<int16_t>(item->itemID), &bounds, selected ? 1 : 0);
  // The item's context belongs to the list that sent WM_DRAWITEM, which releases it.
  SetDrawWindowDC(window, item->hDC);
}
