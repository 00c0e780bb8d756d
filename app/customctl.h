// The program's own controls, made at WM_INITDIALOG from the plain buttons,
// statics and list views of a form's dialog resource: popup triggers with a
// drop-down list, lists that notify their form, bitmap and text buttons (with
// a repeat mode), the title band whose tap means "Done", tappable labels and
// bold labels. Each replaces the control's window procedure and keeps a small
// record in the control's user data, freed when the control is destroyed.
//
// Messages to the form: a popup choice posts WM_COMMAND (triggerId | listId <<
// 16); a list tap or up/down key sends WM_COMMAND listId; a button posts (a
// repeating one sends) WM_COMMAND buttonId; a title tap posts WM_COMMAND 1; a
// label tap sends msgLabelTap with wParam = labelId.
//
// controlRegistry holds the ids of the custom controls of the open form; each
// form releases them with ReleaseControl, and DestroyOpenForm reports any left.
#pragma once

#include <cstdint>

#include "drawing/draw.h"
#include "drawing/formlayout.h"
#include "platform/win/win.h"

constexpr platform::UINT msgLabelTap = 9500;
constexpr int kPopupArrowBitmap = 124;
constexpr int kPopupArrowNightBitmap = 126;

struct PopupCtl {
  platform::HWND form;
  platform::HWND trigger;
  platform::HWND list;
  platform::WndProc oldListProc;
  platform::WndProc oldTriggerProc;
  ListItemDrawFunc drawFunc;  // null: the list's own item text
  char label[64];             // shown instead of the entry; empty = the entry
  uint16_t bitmapId;          // 124 arrow, 126 night arrow, 0 none
  uint16_t transparent;
  uint16_t keyColour;
  int16_t textX;              // design pixels
  int16_t triggerId, listId;
  int16_t count;
  int16_t visibleRows;
  int16_t selection;
  int16_t pressed;
  int16_t arrowMark;
  int16_t open;               // the list is dropped down
};

struct ListCtl {
  platform::HWND form;
  platform::HWND list;
  platform::WndProc oldProc;
  int16_t listId;
  int16_t count;
  int16_t selection;
};

struct BitmapButtonCtl {
  platform::HWND form;
  uint16_t id;
  int16_t bitmapId;  // below 0: a text button
  uint16_t bitmapIdCopy;
  uint8_t style;     // non-zero: the picture is keyed with value
  uint8_t pressed;
  uint8_t repeat;
  uint8_t tracking;
  int32_t value;
  platform::WndProc oldProc;
};

struct TitleCtl {
  platform::HWND form;
  uint16_t id;
  uint16_t active;
  uint16_t width;
  uint8_t reserved1;
  uint8_t reserved2;
  char text[64];
  platform::WndProc oldProc;
};

struct LabelCtl {
  platform::HWND form;
  uint16_t id;
  uint16_t value;  // 0: a tap notifies the form
  platform::WndProc oldProc;
};

struct FontLabelCtl {
  void* unused;
  uint16_t id;
  platform::WndProc oldProc;
};

extern platform::HWND lastPressedButton;

// ---- set-up (each registers the id in controlRegistry) ---------------------------------
void InitPopup(platform::HWND form, int triggerId, int listId, int count, int visibleRows, int selection);
void InitList(platform::HWND form, int listId, int count, int selection, int hasScrollbar);
// A form's list starts below the title's band (the title and its underline
// are painted over what reaches into them) and ends on its last whole row.
void FitListToRows(platform::HWND form, int listId);
void InitButton(platform::HWND form, int buttonId, int bitmapId, int style, int32_t value);
void SetButtonIcon(platform::HWND form, int buttonId, int bitmapId, int style, int32_t value);
void SetButtonRepeat(platform::HWND form, int buttonId, int flag);
void InitTitle(platform::HWND form, int titleId, const char* text);
void InitDialogTitle(platform::HWND dialog, int titleId, const char* text);
void InitLabel(platform::HWND form, int labelId, int value);
void InitFontLabel(platform::HWND form, int labelId);

// ---- popups ----------------------------------------------------------------------------
void SetPopupBitmap(platform::HWND form, int triggerId, int bitmapId, int transparent, uint32_t keyColour);
// Narrows a picture trigger to its picture (times the display factors), so
// that it shows the picture alone and no piece of its entry's text.
void FitPopupToPicture(platform::HWND form, int triggerId);
void SetPopupDrawFunc(platform::HWND form, int triggerId, ListItemDrawFunc drawFunc);
void SetPopupFlag(platform::HWND form, int triggerId, int flag);
void SetPopupPaintOnly(platform::HWND form, int triggerId);
void SetPopupActive(platform::HWND form, int triggerId);
// On the active form; index -1 shows a blank trigger.
void SetPopupList(int triggerId, int listId, int index);
// On the active form; "" shows a blank, null clears the label.
void SetPopupLabel(int triggerId, const char* text);
// The record of a made trigger (null when none), for the forms' own reads.
PopupCtl* GetPopupCtl(platform::HWND form, int triggerId);
void RedrawObject(platform::HWND form, int ctlId);

// Makes form the drawing target through a device context of its own that
// stays valid until the next call (or until the form is destroyed).
void BindFormAsDrawTarget(platform::HWND form);
// The end of a drawing of the open form: binds it as the drawing target and
// draws its title underline again. -> false (and nothing done) when form is
// not the open form; the caller then keeps the screen as it wants it.
bool UnderlineOpenForm(platform::HWND form);

// ---- registry ----------------------------------------------------------------------------
void ReleaseControl(platform::HWND form, int ctlId);
// Destroys currentFormWnd and reports ids still registered ("%d " each).
void DestroyOpenForm();

// The window procedures (forms may compare against them).
platform::LRESULT PopupTriggerProc(platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM);
platform::LRESULT PopupPaintProc(platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM);
platform::LRESULT ListCtlProc(platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM);
platform::LRESULT BitmapButtonProc(platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM);
platform::LRESULT TitleProc(platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM);
platform::LRESULT LabelProc(platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM);
platform::LRESULT FontLabelProc(platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM);
