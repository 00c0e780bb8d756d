/*
 * Runs the Moon map form. The lit-Moon picture from DrawMoonImage (320 pixels at zoom 1, a
 * 960-pixel map at zoom 2) is copied through a scrolled view into the area between the heading
 * band and the bottom band of controls. Pen drags and the Page Up/Page Down and up/down arrow keys
 * scroll the view. Left/right arrows move the map's own time by an hour and remake the picture. A
 * tap is mapped back to 960-unit coordinates to select the nearest feature, which is then circled
 * and labelled with its diameter. MoonMapFormInit makes the picture and the feature index before
 * MoonMapRefresh sets the view's geometry and draws; most handlers then finish with PaintCycleEnd,
 * which repaints the shown controls and keeps the screen.
 */
#include "solarsys/ui/moon_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "state/alert.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/datetime.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formlayout.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/getters.h"
#include "app/helpers_draw.h"
#include "app/widgets.h"
#include "astro/calendar.h"
#include "astro/numtext.h"
#include "catalog/database.h"
#include "ephem/moon_seleno.h"
#include "platform/gfx/surface.h"
#include "platform/win/controls.h"
#include "solarsys/moon_features.h"
#include "solarsys/ui/moon_assistant.h"
#include "solarsys/ui/moon_image.h"
#include "app/form_moment.h"

using namespace platform;

// 1 selects the whole-Moon picture and 2 the 960-pixel map; the value is passed to DrawMoonImage
// as its mode.
int moonMapZoom = 1;
// An index into kFlips. It is -1 until the form first opens, when it becomes 0.
int moonMapOrientation = -1;
int moonMapFlipX = 0, moonMapFlipY = 0;
// The top left of the shown part of the picture, in picture pixels; ClampViewX and ClampViewY keep
// it within the picture.
int moonMapScrollX = -1, moonMapScrollY = -1;
// -12345 marks a map never drawn: MoonMapRefresh then sets the starting scroll and replaces it
// with -1. Otherwise it holds the last pen point, which ScrollMoonMap subtracts from the next one.
int moonMapLastPenX = -12345, moonMapLastPenY = -1;
// moonMapTop is the height above the view, so the view is moonMapHeight - moonMapTop tall.
int moonMapWidth = 0, moonMapHeight = 0, moonMapTop = 0;
// The offset at which the picture is drawn inside the map area. It is nonzero only when the
// 320-pixel picture is centred.
int moonMapDestX = 0, moonMapDestY = 0;
Rectangle moonMapView{0, 0, 0, 0};
// The map's own local date and time, for which the picture is lit.
int moonMapYear = 2000, moonMapMonth = 1, moonMapDay = 1, moonMapHour = 0, moonMapMinute = 0;

namespace {

int moonMapDragStartX = 0, moonMapDragStartY = 0;
// moonMapDragged tells a tap from a drag between pen down and pen up.
uint8_t moonMapPenIsDown = 0, moonMapDragged = 0;
// The form description's redraw field points here; set-up and release set it to 1 again.
int moonMapFirstPaint = 0;
ShellActivateInfo moonMapActivate;
// The map's time is the program's moment until the user moves it here.
bool moonMapTimeFollows = true;

// Report-mode lists with one selection, no header and a border, for the popup triggers. The drawn
// style adds owner-drawn rows and owner data, so the list keeps only a row count and the functions
// in kMapRows paint each row.
constexpr uint32_t kPopupListStyle = LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_BORDER;
constexpr uint32_t kDrawnListStyle = kPopupListStyle | LVS_OWNERDRAWFIXED | LVS_OWNERDATA;

// Zoom-out and zoom-in share one place and start hidden, as does the picture button.
// MakeMoonMapImage shows one zoom button at a time, and DrawMoonMapView shows the picture button
// only for a feature that has a picture.
const DialogItem kMapItems[] = {
    {kButtonClass, "", kMoonMapTitle, kVis, 0, 0, 45, 10},
    {kButtonClass, "", kMoonMapTypeTrigger, kVis, 52, 2, 60, 11},
    {kListViewClass, "", kMoonMapTypeList, kPopupListStyle, 52, 2, 60, 10},
    {kButtonClass, "", kMoonMapHelpButton, kVis, 124, 1, 10, 10},
    {kButtonClass, "", kMoonMapBackButton, kVis, 2, 184, 10, 10},
    {kButtonClass, "", kMoonMapOrientTrigger, kVis, 14, 184, 12, 11},
    {kListViewClass, "", kMoonMapOrientList, kDrawnListStyle, 14, 184, 20, 10},
    {kButtonClass, "", kMoonMapPictureButton, 0, 27, 184, 10, 10},
    {kButtonClass, "", kMoonMapInfoButton, kVis, 40, 184, 10, 10},
    {kButtonClass, "", kMoonMapFeatureTrigger, kVis, 52, 184, 60, 11},
    {kListViewClass, "", kMoonMapFeatureList, kDrawnListStyle, 52, 184, 60, 10},
    {kButtonClass, "-", kMoonMapZoomOut, 0, 115, 185, 10, 10},
    {kButtonClass, "+", kMoonMapZoomIn, 0, 115, 185, 10, 10},
    {kButtonClass, "", kMoonMapDateButton, kVis, 126, 184, 10, 10},
};
const DialogTemplate kMapTemplate{kMoonMapFormId, 0, 0, 0, 138, 180, "MoonMap", kMapItems,
                                  static_cast<int>(sizeof kMapItems / sizeof kMapItems[0])};

void OrientationRowDraw(int16_t row, const Rectangle* bounds, int) { DrawListIcon(row, bounds); }

// The type filter's rows, in the order moonTypeFilter counts them; row 0 shows all features.
const char* const kTypeNames[] = {"All", "Catena", "Crater", "Lacus", "Mare", "Mons", "Oceanus"};
// Per orientation row, {flipX, flipY}: row 1 flips only vertically, row 3 only horizontally, and
// row 2 both ways.
constexpr int kFlips[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

HWND Form() { return currentFormWnd; }

CivilTime MapMoment() { return CivilTime{moonMapYear, moonMapMonth, moonMapDay, moonMapHour, moonMapMinute, 0}; }

void SetMapMoment(const CivilTime& m) {
  moonMapYear = m.year, moonMapMonth = m.month, moonMapDay = m.day, moonMapHour = m.hour, moonMapMinute = m.minute;
}

// After a change of the program's moment, place or preferences the map's
// time is the program's moment again; without one a time the user set here
// stays.
void MoonMapRefreshMoment(bool changed) {
  if (changed) moonMapTimeFollows = true;
  if (moonMapTimeFollows) SetMapMoment(ProgramMoment());
}

void DrawHeading() { DrawMoonPhaseInfo(SY(24), MapMoment()); }

// The map area lies between the heading band, SY(24), and the bottom band, SY(22). On a
// 320-pixel-high screen at scale 1 that is 320 - 22 - 24 = 274 pixels.
Rectangle MapArea() { return {0, SY(24), moonMapWidth, moonMapHeight - SY(22) - SY(24)}; }
bool InMapArea(int x, int y) {
  const Rectangle a = MapArea();
  return x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height;
}

void ShowIds(std::initializer_list<int> ids) {
  if (Form() == nullptr) return;
  for (int id : ids) ShowObject(Form(), id);
}

// Picture coordinates of a map point.
void PicturePoint(const MoonFeatureRecord& rec, int* x, int* y) {
  // Feature points are in a 960-unit map space. Flips mirror them there before scaling, so mapX
  // 300 flipped becomes 660, and on the 320-pixel picture 660 * 320 / 960 = 220.
  const int mx = moonMapFlipX ? 960 - rec.mapX : rec.mapX;
  const int my = moonMapFlipY ? 960 - rec.mapY : rec.mapY;
  *x = mx * moonImageSize / 960;
  *y = my * moonImageSize / 960;
}

// When the picture is narrower than the screen the upper bound is negative, and the scroll stays
// 0.
int ClampViewX(int x) { return std::max(0, std::min(x, moonImageSize - moonMapWidth)); }
// The upper bound is the picture's side less the view's height (moonMapHeight - moonMapTop). The
// 960 map on a 320-pixel display with top 22 gives 960 - 298 = 662.
int ClampViewY(int y) { return std::max(0, std::min(y, moonMapTop - moonMapHeight + moonImageSize)); }

void CopyView() {
  if (moonImageWindow == nullptr) return;
  moonMapView.x = moonMapScrollX;
  moonMapView.y = moonMapScrollY;
  // The bottom band keeps its buttons: the copy stops at the map area.
  const Rectangle area = MapArea();
  Rectangle shown = moonMapView;
  // Example: with the area ending at 298 and the picture drawn from 24, at most 274 rows are
  // copied, however tall the view rectangle is.
  shown.height = std::min(shown.height, area.y + area.height - (moonMapDestY + SY(24)));
  if (shown.height <= 0) return;
  StretchRectangle(moonImageWindow, GetDrawWindow(), &shown, moonMapDestX, moonMapDestY + SY(24), 0, 1.0f);
}

int MakeMoonMapImage() {
  // A new picture ends any pen gesture, so a pen lifted afterwards is not read as a tap.
  moonMapPenIsDown = 0;
  if (Form() != nullptr) {
    if (moonMapZoom == 1) {
      HideObject(Form(), kMoonMapZoomOut);
      ShowObject(Form(), kMoonMapZoomIn);
    } else {
      // Also on a double-density screen, which opens on the large map: the
      // whole Moon stays one tap away.
      ShowObject(Form(), kMoonMapZoomOut);
      HideObject(Form(), kMoonMapZoomIn);
    }
  }
  // Returns 1 when DrawMoonImage made a picture, and 0 when it failed after showing its alert.
  return DrawMoonImage(moonMapZoom, moonMapYear, moonMapMonth, moonMapDay, moonMapHour, moonMapMinute, moonMapFlipX,
                       moonMapFlipY) != nullptr;
}

void DrawMoonMapView(int position) {
  const Rectangle area = MapArea();
  // At zoom 1 the 320-pixel picture may not fill the area, so the area is painted black first.
  if (moonMapZoom == 1) {
    const ColorRef old = SetForeColor(MakeColorRef(0, 0, 0));
    FillRectangle(&area, 0);
    SetForeColor(old);
  }
  MoonFeatureRecord rec;
  const int n = NumMoonFeatures();
  // Positions up to the feature count are rows of the feature index; larger positions are record
  // numbers read through GetMoonRecord. A negative position means no selection.
  const bool found = position >= 0 && (position <= n ? GetIndexedMoonFeature(position, &rec) : GetMoonRecord(position, &rec));
  if (!found) {
    if (Form() != nullptr) HideObject(Form(), kMoonMapPictureButton);
    CopyView();
    DrawHeading();
    return;
  }
  int X = 0, Y = 0;
  PicturePoint(rec, &X, &Y);
  // The view is scrolled so the feature sits SX(160) right of and below its top left, then clamped
  // to the picture's edges.
  moonMapScrollX = ClampViewX(X - SX(160));
  moonMapScrollY = ClampViewY(Y - SX(160));
  // The record's name field need not end in a zero byte, so it is copied into a buffer one byte
  // longer.
  char name[sizeof rec.name + 1] = {};
  std::memcpy(name, rec.name, sizeof rec.name);
  SetPopupLabel(kMoonMapFeatureTrigger, name);
  // A position past the index is folded back into the list's range: with 50 features, position 120
  // selects row 20.
  const int selected = n > 0 && position > n ? position % n : position;
  SetPopupList(kMoonMapFeatureTrigger, kMoonMapFeatureList, selected);
  SetPopupLabel(kMoonMapFeatureTrigger, name);
  // The picture button only for a feature with a picture (hiding it clears
  // its place in the bottom band).
  if (Form() != nullptr) {
    if (MoonFeatureHasPicture(rec)) ShowObject(Form(), kMoonMapPictureButton);
    else HideObject(Form(), kMoonMapPictureButton);
  }
  CopyView();
  DrawHeading();
  // The circle and its label are clipped to the map area so they cannot draw over either band;
  // ClipToWindow lifts the clip afterwards.
  ClipRectangle(&area);
  // A picture point becomes a screen point by taking off the scroll, adding the drawing offset and
  // adding the heading band.
  const int cx = X - moonMapScrollX + moonMapDestX, cy = Y + SY(24) - moonMapScrollY + moonMapDestY;
  // Example: radius 30 gives 34, halved to 17 on the whole-Moon picture; radius 3 gives 7, which
  // the minimum raises to 10.
  int radius = rec.radius + 4;
  if (moonMapZoom == 1) radius /= 2;
  radius = std::max(radius, 10);
  const ColorRef old = SetForeColor(MakeColorRef(255, 255, 0));
  DrawCircle(cx, cy, radius, 0);
  SetForeColor(old);
  char km[24];
  std::snprintf(km, sizeof km, "%dkm", static_cast<int>(rec.diameter));
  const int w = CharsWidth(km, static_cast<int>(std::strlen(km)));
  const ColorRef oldText = SetTextColorRef(prefs.nightMode ? MakeColorRef(255, 255, 0) : MakeColorRef(0, 0, 0));
  Dc* dc = GetDrawDC();
  // The background is transparent while the diameter is drawn so the map shows through, then
  // opaque again for later text.
  if (dc != nullptr) SetBkMode(dc, BkMode::Transparent);
  DrawChars(km, static_cast<int>(std::strlen(km)), cx - w / 2, cy + radius + 4);
  if (dc != nullptr) SetBkMode(dc, BkMode::Opaque);
  SetTextColorRef(oldText);
  ClipToWindow();
  ShowIds({kMoonMapInfoButton, kMoonMapDateButton});
}

void MoonMapRefresh() {
  if (Form() != nullptr) {
    HWND list = GetDlgItem(Form(), kMoonMapFeatureList);
    // The feature list holds owner data, so only its row count is set here. The popup's count
    // comes from the filtered index.
    SetListChoices(list, nullptr, NumMoonFeatures());
    if (PopupCtl* p = GetPopupCtl(Form(), kMoonMapFeatureTrigger)) p->count = static_cast<int16_t>(moonIndexCount);
    if (moonFeatureSel >= 0) {
      SelectListItem(list, moonFeatureSel);
      EnsureListItemVisible(list, moonFeatureSel);
    }
  }
  // Off scale 1, the top is placed so that the view is SY(320) high. On the 960 map, or when that
  // would put the top inside the title band, the top sits below both bands.
  if (GetScreenScale() != 1) {
    moonMapTop = moonMapHeight - SY(320);
    if (moonImageSize == 960 || moonMapTop <= SY(22)) moonMapTop = SY(24) + SY(22);
  }
  moonMapView.width = moonMapWidth;
  moonMapView.height = moonMapHeight - moonMapTop;
  if (moonImageSize == 320) {
    // The whole-Moon picture is drawn pixel for pixel: centred by its own
    // size, which a double-density screen leaves room around.
    moonMapDestX = std::max(0, (moonMapWidth - moonImageSize) / 2);
    // Example at scale 2 on a 640 by 640 display: x = (640 - 320) / 2 = 160 and y = (640 - 320 -
    // 44 - 48) / 2 = 114.
    moonMapDestY = std::max(0, (moonMapHeight - moonImageSize - SY(22) - SY(24)) / 2);
  } else {
    moonMapDestX = moonMapDestY = 0;
  }
  // On the first drawing only, zoom 2 starts SX(320) in, which at scale 1 is the map's middle
  // column of tiles. The sentinel then becomes -1, so later refreshes keep the scroll.
  if (moonMapLastPenX == -12345) {
    moonMapScrollX = moonMapZoom == 1 ? 0 : SX(320);
    moonMapScrollY = 0;
    moonMapLastPenX = -1;
  }
  moonMapScrollX = ClampViewX(moonMapScrollX);
  moonMapScrollY = ClampViewY(moonMapScrollY);
  DrawMoonMapView(moonFeatureSel);
}

void ScrollMoonMap(int x, int y) {
  // A drag is declared after a move of more than 5 pixels from the drag start, or more than 10
  // upwards since the last point. Smaller moves still scroll the view.
  if (std::abs(x - moonMapDragStartX) > 5 || std::abs(y - moonMapDragStartY) > 5 || moonMapLastPenY - y > 10)
    moonMapDragged = 1;
  // The view moves opposite to the pen so the picture follows it: a pen moving from x 100 to 90
  // raises the scroll by 10.
  moonMapScrollX = ClampViewX(moonMapScrollX + (moonMapLastPenX - x));
  moonMapScrollY = ClampViewY(moonMapScrollY + (moonMapLastPenY - y));
  moonMapLastPenX = x;
  moonMapLastPenY = y;
  CopyView();
}

void ReopenOrLeave() {
  // Zoom 2 falls back to zoom 1 and reopens the map form; at zoom 1 the Moon assistant is opened
  // instead.
  if (moonMapZoom == 2) {
    moonMapZoom = 1;
    SwitchToForm(kMoonMapFormId);
  } else {
    SwitchToForm(kMoonAssistantFormId);
  }
}

void MoonMapFormInit() {
  moonMapTop = SY(22);
  if (prefs.nightMode) SetNightSystemColors(prefs.nightMode);
  PushFormHistory(kMoonMapFormId);
  GetDisplayExtent(&moonMapWidth, &moonMapHeight);
  if (moonMapOrientation < 0) moonMapOrientation = 0;
  // & 3 keeps the index within kFlips' four rows.
  moonMapFlipX = kFlips[moonMapOrientation & 3][0];
  moonMapFlipY = kFlips[moonMapOrientation & 3][1];
  // Every opening on a double-density screen starts at zoom 2.
  if (static_cast<int>(screenScaleX) == 2) moonMapZoom = 2;
  if (!MakeMoonMapImage()) {
    ReopenOrLeave();
    return;
  }
  SetListSelection(kMoonMapOrientList, moonMapOrientation);
  // The orientation trigger has a night set and a day set of pictures, offset by the orientation
  // row.
  if (Form() != nullptr)
    SetPopupBitmap(Form(), kMoonMapOrientTrigger, (prefs.nightMode ? 2008 : 1682) + moonMapOrientation, 1, 0xFFFF);
  const Rectangle area = MapArea();
  EraseRectangle(&area, 0);
  ShowIds({kMoonMapBackButton, kMoonMapOrientTrigger, kMoonMapInfoButton, kMoonMapFeatureTrigger, kMoonMapDateButton});
  // The feature index is built before MoonMapRefresh, which reads its counts and the selection.
  BuildMoonFeatureIndex();
  SetPopupList(kMoonMapTypeTrigger, kMoonMapTypeList, moonTypeFilter);
  MoonMapRefresh();
}

void MoonMapSetUp(HWND form) {
  InitButton(form, kMoonMapBackButton, 5074, 1, 0);
  InitButton(form, kMoonMapHelpButton, 5076, 1, 0);
  InitButton(form, kMoonMapInfoButton, 5125, 1, 0);
  InitButton(form, kMoonMapDateButton, 120, 1, 0);
  InitButton(form, kMoonMapPictureButton, 1941, 1, 0);
  // The zoom buttons get no picture (-1) and show their "-" and "+" text.
  InitButton(form, kMoonMapZoomOut, -1, 0, 0);
  InitButton(form, kMoonMapZoomIn, -1, 0, 0);
  InitPopup(form, kMoonMapOrientTrigger, kMoonMapOrientList, 4, -1, 0);
  SetPopupBitmap(form, kMoonMapOrientTrigger, prefs.nightMode ? 2008 : 1682, 1, 0xFFFF);
  SetPopupDrawFunc(form, kMoonMapOrientTrigger, OrientationRowDraw);
  SetListChoices(GetDlgItem(form, kMoonMapTypeList), kTypeNames, 7);
  InitPopup(form, kMoonMapTypeTrigger, kMoonMapTypeList, -1, -1, 0);
  InitPopup(form, kMoonMapFeatureTrigger, kMoonMapFeatureList, 110, 19, 0);
  SetPopupDrawFunc(form, kMoonMapFeatureTrigger, DrawMoonFeatureIndexRow);
  // Set so the form draws in full on its first paint.
  moonMapFirstPaint = 1;
}

void MoonMapLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  // Acts only when the form's size changed: the bottom-left controls move down by dy, help moves
  // right by dx, and the bottom-right controls move both ways.
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return;
  for (int id : {kMoonMapBackButton, kMoonMapFeatureTrigger, kMoonMapOrientTrigger, kMoonMapInfoButton,
                 kMoonMapPictureButton})
    MoveObject(form, id, 0, dy, 0, 0);
  MoveObject(form, kMoonMapHelpButton, dx, 0, 0, 0);
  for (int id : {kMoonMapDateButton, kMoonMapZoomOut, kMoonMapZoomIn}) MoveObject(form, id, dx, dy, 0, 0);
}

void MoonMapReleaseControls(HWND form) {
  // The next opening paints in full again.
  moonMapFirstPaint = 1;
  for (int id : {kMoonMapTitle, kMoonMapHelpButton, kMoonMapBackButton, kMoonMapInfoButton, kMoonMapDateButton,
                 kMoonMapPictureButton, kMoonMapOrientTrigger, kMoonMapFeatureTrigger, kMoonMapTypeTrigger,
                 kMoonMapZoomOut, kMoonMapZoomIn})
    ReleaseControl(form, id);
}

// The map area reaches down over the bottom row of controls: the shown ones
// are drawn again over the map before the screen is kept (and so are those
// of the title band, which a restored screen may have covered).
void PaintCycleEnd(HWND form) {
  // Nothing is painted when the form is gone or another form became current during the handler.
  if (!IsWindow(form) || currentFormWnd != form) return;
  for (int id : {kMoonMapTitle, kMoonMapTypeTrigger, kMoonMapHelpButton, kMoonMapBackButton, kMoonMapOrientTrigger,
                 kMoonMapPictureButton, kMoonMapInfoButton, kMoonMapFeatureTrigger, kMoonMapZoomOut, kMoonMapZoomIn,
                 kMoonMapDateButton})
    if (HWND ctl = GetDlgItem(form, id); ctl != nullptr && IsWindowVisible(ctl)) RedrawObject(form, id);
  // The controls painted through their own contexts: the screen is kept from
  // the form's.
  BindFormAsDrawTarget(form);
  SaveScreen();
}

bool MoonMapCommand(HWND form, int id, int listId, LRESULT* result) {
  *result = 1;
  // A tap on the title acts as the Back button.
  if (id == cmdTitleTap) id = kMoonMapBackButton;
  switch (id) {
    case kMoonMapOrientTrigger:
    case kMoonMapFeatureTrigger:
      // A trigger's command without a list row is not handled here.
      if (listId == 0) return false;
      BindFormAsDrawTarget(form);
      MoonMapHandleControl(listId);
      // Only while the form is still current are the bottom band cleared and the title's underline
      // drawn again, before the controls are repainted.
      if (IsWindow(form) && currentFormWnd == form) {
        EraseBottomBand(GetDrawDC());
        if (Dc* dc = GetDrawDC()) DrawTitleUnderline(form, dc);
      }
      PaintCycleEnd(form);
      // The orientation trigger is repainted last so that its new picture shows.
      if (id == kMoonMapOrientTrigger && IsWindow(form)) RedrawObject(form, kMoonMapOrientTrigger);
      return true;
    // A type choice only updates the lists, and no repaint cycle follows.
    case kMoonMapTypeTrigger:
      if (listId == 0) return false;
      BindFormAsDrawTarget(form);
      MoonMapHandleControl(listId);
      return true;
    case kMoonMapZoomOut:
    case kMoonMapZoomIn:
    case kMoonMapDateButton:
      BindFormAsDrawTarget(form);
      MoonMapHandleControl(id);
      PaintCycleEnd(form);
      return true;
    // These show something over the form or leave it, so no repaint cycle follows.
    case kMoonMapInfoButton:
    case kMoonMapBackButton:
    case kMoonMapPictureButton:
    case kMoonMapHelpButton:
      BindFormAsDrawTarget(form);
      MoonMapHandleControl(id);
      return true;
    default: return false;
  }
}

bool MoonMapMessage(HWND form, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (msg) {
    case WM_LBUTTONDOWN:
      MoonMapPenDown(GetXLParam(lParam), GetYLParam(lParam));
      *result = 0;
      return true;
    case WM_MOUSEMOVE:
      // Moves count only while the left button is held (the high bit of GetAsyncKeyState). A move
      // that scrolled ends with a repaint cycle.
      if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) {
        BindFormAsDrawTarget(form);
        if (MoonMapPenDrag(GetXLParam(lParam), GetYLParam(lParam))) PaintCycleEnd(form);
      }
      *result = 0;
      return true;
    case WM_LBUTTONUP:
      BindFormAsDrawTarget(form);
      MoonMapPenUp(GetXLParam(lParam), GetYLParam(lParam));
      PaintCycleEnd(form);
      *result = 0;
      return true;
    // These are Win32 virtual-key codes: 33 and 34 are Page Up and Page Down, and 37 to 40 are the
    // arrow keys.
    case WM_KEYDOWN:
      // Other keys (Escape) are the frame's.
      if (wParam != 33 && wParam != 34 && (wParam < 37 || wParam > 40)) return false;
      BindFormAsDrawTarget(form);
      MoonMapHandleKey(static_cast<int>(wParam));
      PaintCycleEnd(form);
      *result = 1;
      return true;
    default: return false;
  }
}

const FormListRows kMapRows[] = {{kMoonMapOrientList, OrientationRowDraw},
                                 {kMoonMapFeatureList, DrawMoonFeatureIndexRow}};

// Ties the handlers together: draw runs MoonMapFormInit on opening, closing frees the picture, and
// refresh takes the program's moment again.
const FormDesc kMoonMapForm{
    .formId = kMoonMapFormId,
    .dialog = &kMapTemplate,
    .titleId = kMoonMapTitle,
    .title = "MoonMap",
    .redraw = &moonMapFirstPaint,
    .activate = &moonMapActivate,
    .setUp = MoonMapSetUp,
    .layout = MoonMapLayout,
    .draw = MoonMapFormInit,
    .bottomMargin = 22,
    .underlineTitle = true,
    .done = FormDone::kCommand,
    .command = MoonMapCommand,
    .listRows = kMapRows,
    .message = MoonMapMessage,
    .release = MoonMapReleaseControls,
    .closing = [](HWND) { FreeMoonImage(); },
    .shows = kShowsProgramState,
    .refresh = MoonMapRefreshMoment,
};

}  // namespace

// The inverse of PicturePoint and the view's placement: a screen point goes to 960-unit map space,
// and flips are undone after scaling. With scroll 320 and offset 0, x 100 on the 960 map gives
// 420; on the 320 picture with scroll 0, x 100 gives 300. The floor of 1 on the size keeps the
// division defined.
void MoonMapTapPoint(int x, int y, int* mx, int* my) {
  const int size = std::max(moonImageSize, 1);
  *mx = (moonMapScrollX - moonMapDestX + x) * 960 / size;
  *my = (moonMapScrollY - SY(24) - moonMapDestY + y) * 960 / size;
  if (moonMapFlipX) *mx = 960 - *mx;
  if (moonMapFlipY) *my = 960 - *my;
}

void MoonMapTapFeature(int x, int y) {
  int mx = 0, my = 0;
  MoonMapTapPoint(x, y, &mx, &my);
  MoonFeatureRecord rec;
  // A negative result means nothing was found, and only a result of 1 leads to a selection.
  const int found = FindMoonFeatureNear(mx, my, &rec);
  if (found < 0) {
    ShowAlert("Can't find moon record", "");
    return;
  }
  // The filter is set back to All before the position is looked up, so the lookup runs in the
  // unfiltered index.
  if (moonTypeFilter != 0) {
    SetPopupList(kMoonMapTypeTrigger, kMoonMapTypeList, 0);
    ApplyMoonTypeFilter(0);
  }
  moonFeatureSel = found == 1 ? FindMoonFeaturePosition(&rec) : -1;
  DrawMoonMapView(moonFeatureSel);
}

int MoonMapPenDown(int x, int y) {
  if (!InMapArea(x, y)) {
    moonMapPenIsDown = 0;
    return 0;
  }
  moonMapLastPenX = moonMapDragStartX = x;
  moonMapLastPenY = moonMapDragStartY = y;
  moonMapPenIsDown = 1;
  moonMapDragged = 0;
  return 1;
}

int MoonMapPenDrag(int x, int y) {
  if (!moonMapPenIsDown) return 0;
  // Moves under SX(4) on both axes are ignored, so a redraw happens only after a step of at least
  // that size.
  if (std::abs(x - moonMapLastPenX) < SX(4) && std::abs(y - moonMapLastPenY) < SX(4)) return 0;
  ScrollMoonMap(x, y);
  DrawHeading();
  return 1;
}

int MoonMapPenUp(int x, int y) {
  // The heading is drawn even when the pen comes up outside the map.
  DrawHeading();
  if (!InMapArea(x, y)) return 0;
  // A press and release without a drag selects the feature under the pen. After a drag, the info
  // and date buttons are shown again.
  if (moonMapPenIsDown && !moonMapDragged) MoonMapTapFeature(x, y);
  else if (moonMapDragged) ShowIds({kMoonMapInfoButton, kMoonMapDateButton});
  moonMapPenIsDown = 0;
  moonMapDragged = 0;
  return 1;
}

int MoonMapHandleKey(int key) {
  int steps = 0;
  // The step repeats while the key stays held, up to 10000 times.
  do {
    switch (key) {
      // Page Up and the down arrow move the view up one pixel. The pen is put at the scroll point
      // and moved one lower, so scrollY + (last - (last + 1)) falls by 1, and the move stays under
      // both drag thresholds.
      case 33:
      case 40:
        moonMapLastPenX = moonMapScrollX;
        moonMapLastPenY = moonMapScrollY;
        moonMapDragStartX = moonMapLastPenX;
        moonMapDragStartY = moonMapLastPenY;
        ScrollMoonMap(moonMapLastPenX, moonMapLastPenY + 1);
        break;
      // Page Down and the up arrow: the pen moves one higher, so scrollY rises by 1.
      case 34:
      case 38:
        moonMapLastPenX = moonMapScrollX;
        moonMapLastPenY = moonMapScrollY;
        moonMapDragStartX = moonMapLastPenX;
        moonMapDragStartY = moonMapLastPenY;
        ScrollMoonMap(moonMapLastPenX, moonMapLastPenY - 1);
        break;
      // Left and right arrows step the map's time by an hour. The selection is dropped and the
      // time stops following the program's moment.
      case 37:
      case 39: {
        moonFeatureSel = -1;
        AddMinutes(&moonMapYear, &moonMapMonth, &moonMapDay, &moonMapHour, &moonMapMinute, key == 39 ? 60 : -60);
        moonMapTimeFollows = false;
        // On failure the form is reopened instead of refreshed.
        if (!MakeMoonMapImage()) {
          SwitchToForm(kMoonMapFormId);
          return 1;
        }
        MoonMapRefresh();
        break;
      }
      default: return 0;
    }
  } while (IsKeyDown(key) && ++steps < 10000);
  return 1;
}

void MoonMapFeatureInfo(char* out, int outSize) {
  out[0] = '\0';
  MoonFeatureRecord rec;
  // The output stays empty when nothing is selected or the row cannot be read.
  if (moonFeatureSel < 0 || !GetIndexedMoonFeature(moonFeatureSel, &rec)) return;
  const char* type = "";
  // The record's type codes are not in the filter list's order; any other code gets no prefix.
  switch (rec.type) {
    case 1: type = "Mons "; break;
    case 2: type = "Crater "; break;
    case 6: type = "Catena "; break;
    case 10: type = "Oceanus "; break;
    case 11: type = "Lacus "; break;
    case 12: type = "Mare "; break;
    default: break;
  }
  char name[sizeof rec.name + 1] = {};
  std::memcpy(name, rec.name, sizeof rec.name);
  char lat[24], lon[24], diam[24];
  // The record's latitude is negated here and in both Sun searches.
  FormatDouble(lat, sizeof lat, -rec.latitude, 1);
  FormatDouble(lon, sizeof lon, rec.longitude, 1);
  FormatDouble(diam, sizeof diam, rec.diameter, 0);
  const double jd =
      DateTimeToJD(moonMapYear, moonMapMonth, moonMapDay, moonMapHour, moonMapMinute, 0, currentLocation.gmtOffset);
  const double rise = MoonFeatureSunrise(jd, rec.longitude, -rec.latitude);
  // The sunset search starts 0.05 day (72 minutes) after the sunrise.
  const double set = MoonFeatureSunset(rise + 0.05, rec.longitude, -rec.latitude);
  char riseText[48], setText[48];
  for (auto [when, text] : {std::pair<double, char*>{rise, riseText}, {set, setText}}) {
    int y, m, d, h, mi, s;
    // Julian dates shifted by the GMT offset (minutes / 1440 of a day) print as local dates.
    JDToDate(when + currentLocation.gmtOffset / 1440.0, &y, &m, &d, &h, &mi, &s);
    char date[32];
    FormatDate(date, sizeof date, d, m, y);
    std::snprintf(text, 48, "%s %02d:%02d", date, h, mi);
  }
  std::snprintf(out, static_cast<size_t>(outSize),
                "%s %s\n\x95 Lat:     %s\xB0\n\x95 Lon:     %s\xB0\n\x95 Diam: %skm\n\nDates of best visibility\n\x95 "
                "Rise :%s\n\x95 Set :%s",
                type, name, lat, lon, diam, riseText, setText);
}

int MoonMapHandleControl(int id) {
  switch (id) {
    case kMoonMapOrientList: {
      const int row = GetListSelection(kMoonMapOrientList);
      if (row < 0 || row > 3) return 0;
      // The current picture is mirrored by the old flips and then by the new ones, which turns it
      // to the new orientation without a new DrawMoonImage.
      if (moonImageWindow != nullptr) moonImageWindow = MirrorBitmapWindow(moonImageWindow, moonMapFlipX, moonMapFlipY);
      moonMapOrientation = row;
      moonMapFlipX = kFlips[row][0];
      moonMapFlipY = kFlips[row][1];
      if (moonImageWindow != nullptr) moonImageWindow = MirrorBitmapWindow(moonImageWindow, moonMapFlipX, moonMapFlipY);
      if (Form() != nullptr) SetPopupBitmap(Form(), kMoonMapOrientTrigger, (prefs.nightMode ? 2008 : 1682) + row, 1, 0xFFFF);
      // The feature index is rebuilt before the refresh, which reads its counts.
      BuildMoonFeatureIndex();
      MoonMapRefresh();
      return 0;
    }
    case kMoonMapInfoButton: {
      if (moonFeatureSel < 0) {
        ShowAlert("Please select first a feature by clicking on the map.", "");
        return 0;
      }
      char box[512];
      MoonMapFeatureInfo(box, sizeof box);
      if (box[0] != '\0') ShowAlert(box, "");
      return 0;
    }
    case kMoonMapPictureButton: {
      MoonFeatureRecord rec;
      if (GetIndexedMoonFeature(moonFeatureSel, &rec)) ShowMoonFeaturePicture(rec, 160, 160);
      return 0;
    }
    case kMoonMapBackButton: GoBackForm(); return 0;
    case kMoonMapZoomOut:
      // Acts only from zoom 2. The scroll restarts at 0, and the pen is set to -1 rather than the
      // first-drawing sentinel, so MoonMapRefresh keeps that scroll.
      if (moonMapZoom >= 2) {
        --moonMapZoom;
        const Rectangle r{0, 0, moonMapWidth, moonMapHeight - moonMapTop};
        EraseRectangle(&r, 0);
        moonMapLastPenX = moonMapLastPenY = -1;
        moonMapScrollX = moonMapScrollY = 0;
        if (!MakeMoonMapImage()) {
          SwitchToForm(kMoonMapFormId);
          return 0;
        }
        MoonMapRefresh();
      }
      return 0;
    case kMoonMapZoomIn:
      // The old scroll is kept and clamped by MoonMapRefresh for the 960 map, and the top goes
      // back below the title band.
      if (moonMapZoom == 1) {
        moonMapZoom = 2;
        moonMapTop = SY(22);
        moonMapLastPenX = moonMapLastPenY = -1;
        if (!MakeMoonMapImage()) {
          SwitchToForm(kMoonMapFormId);
          return 0;
        }
        MoonMapRefresh();
      }
      return 0;
    case kMoonMapDateButton: {
      // The map's own time; the form opens again on it.
      const CivilTime before = MapMoment();
      int second = 0;
      // A 0 from the dialog changes nothing. Otherwise FollowsAfterDateBox uses the old and new
      // map times to decide whether the map keeps following the program, and the reopened form
      // draws for the new time.
      if (DateTimeDialog(&moonMapYear, &moonMapMonth, &moonMapDay, &moonMapHour, &moonMapMinute, &second) == 0)
        return 0;
      moonMapTimeFollows = FollowsAfterDateBox(moonMapTimeFollows, before, MapMoment());
      SwitchToForm(kMoonMapFormId);
      return 0;
    }
    case kMoonMapFeatureList: {
      const int row = GetListSelection(kMoonMapFeatureList);
      // A new row is drawn. Choosing the same row only restores the kept screen below the title
      // band and resets the trigger's label.
      if (row != moonFeatureSel) {
        moonFeatureSel = row;
        DrawMoonMapView(moonFeatureSel);
      } else {
        // Nothing new to draw: the kept screen comes back over the closed
        // list.
        RestoreSavedScreen(SY(22));
        MoonFeatureRecord rec;
        if (GetIndexedMoonFeature(row, &rec)) {
          char name[sizeof rec.name + 1] = {};
          std::memcpy(name, rec.name, sizeof rec.name);
          SetPopupLabel(kMoonMapFeatureTrigger, name);
        }
      }
      return 0;
    }
    case kMoonMapTypeList: {
      const int row = GetListSelection(kMoonMapTypeList);
      // A new filter selects the first row of the filtered index; the feature popup's count is
      // then set from moonIndexCount.
      if (row >= 0 && row != moonTypeFilter) {
        ApplyMoonTypeFilter(row);
        moonFeatureSel = 0;
      }
      SetPopupList(kMoonMapTypeTrigger, kMoonMapTypeList, moonTypeFilter);
      if (Form() != nullptr)
        if (PopupCtl* p = GetPopupCtl(Form(), kMoonMapFeatureTrigger)) p->count = static_cast<int16_t>(moonIndexCount);
      SetPopupList(kMoonMapFeatureTrigger, kMoonMapFeatureList, moonFeatureSel);
      return 0;
    }
    case kMoonMapHelpButton:
      ShowAlert("\x95 This assistant displays the map of the moon.",
                "\x95 Tap on the map to identify features.\n\x95 Use your PDA Keys to increase or decrease the current "
                "time.");
      return 0;
    default: return 0;
  }
}

void RegisterMoonMapForm() { RegisterForm(kMoonMapForm); }
