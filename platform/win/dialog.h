// Dialogs made from our own templates, modal dialog loops and message boxes.
//
// A template is a table compiled into the program: the dialog's size and every
// control (class, text, id, style, rectangle in dialog units). Templates are
// registered by id and found again by id.
//
// Dialog units become pixels by one rule: the program's dialog font has base
// units of 7 x 13 pixels at 96 dpi (average character width x cell height), and
// as on the handheld a horizontal unit is a quarter of the base width and a
// vertical unit an eighth of the base height, scaled by the display's dots per
// inch:
//     pixels x = round(units * 7 * dpiX / (4 * 96))
//     pixels y = round(units * 13 * dpiY / (8 * 96))
// rounded to the nearest pixel, halves away from zero. Each of x, y, width and
// height is converted on its own. A 138 x 180 unit form is thus 242 x 293
// pixels at 96 dpi (the 240 x 320 screen less the 26-pixel menu bar), 483 x 585
// at 192 dpi and 121 x 146 at 48 dpi.
#pragma once

#include <cstdint>

#include "platform/hooks.h"
#include "platform/win/win.h"

namespace platform {

struct DialogItem {
  const char* className;  // "BUTTON", "STATIC", "EDIT", "SysListView32" or a registered class
  const char* text;
  int id;
  uint32_t style;  // WS_CHILD is implied; a control is shown only with WS_VISIBLE
  int x, y, cx, cy;  // dialog units
};

struct DialogTemplate {
  int id;
  uint32_t style;  // WS_VISIBLE: a modeless dialog is shown once WM_INITDIALOG returns
  int x, y, cx, cy;  // dialog units, x and y from the owner's top-left
  const char* title;
  const DialogItem* items;
  int itemCount;
};

// Keeps the pointer (templates are static tables). A later template with the
// same id replaces the earlier one. False for null or an item count below 0.
bool RegisterDialogTemplate(const DialogTemplate* dialogTemplate);
// Forgets the template when it is the one registered under its id.
void UnregisterDialogTemplate(const DialogTemplate* dialogTemplate);
const DialogTemplate* FindDialogTemplate(int id);  // null when none has that id

int DialogUnitsToPixelsX(int units);
int DialogUnitsToPixelsY(int units);
// Converts a rectangle given as left, top, right, bottom in dialog units.
void MapDialogRect(Rect* rect);

// A modeless dialog: the dialog window (class "#32770", top-level, owned by
// owner), its controls, then WM_INITDIALOG (lParam = initParam) to proc; when
// proc answers non-zero the first control with WS_TABSTOP (else the dialog)
// gets the focus. Null when the template id is unknown or creation fails.
HWND CreateDialogFromTemplate(int templateId, HWND owner, DlgProc proc, LPARAM initParam);
HWND CreateDialogIndirect(const DialogTemplate* dialogTemplate, HWND owner, DlgProc proc, LPARAM initParam);
// A modal dialog: created as above and shown; the owner is disabled while its
// own message loop runs; the loop ends with EndDialog (or when the message
// loop ends: WM_QUIT is posted again and the result is IDCANCEL). The dialog is
// destroyed, the owner enabled and activated again. -> the EndDialog result, -1
// when the dialog could not be made.
intptr_t DialogBoxFromTemplate(int templateId, HWND owner, DlgProc proc, LPARAM initParam);
intptr_t DialogBoxIndirect(const DialogTemplate* dialogTemplate, HWND owner, DlgProc proc, LPARAM initParam);
// Ends a modal dialog with result; a modeless dialog is hidden.
bool EndDialog(HWND dialog, intptr_t result);
// The dialog's default handling (what happens when its procedure answers 0).
LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

bool SetDlgItemText(HWND dialog, int id, const char* text);
int GetDlgItemText(HWND dialog, int id, char* buffer, int size);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
bool CheckDlgButton(HWND dialog, int id, unsigned check);
unsigned IsDlgButtonChecked(HWND dialog, int id);

// Command ids of the standard buttons and the answers of message boxes.
constexpr int IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;
constexpr unsigned MB_OK = 0x0, MB_YESNO = 0x4;

// The program's message box call: the text (lines broken at '\n') with its
// title and OK or Yes/No buttons. It goes through the message-box hook of
// platform/hooks.h, so headless runs record it and take scripted answers.
// -> IDOK, IDYES or IDNO.
int MessageBox(HWND owner, const char* text, const char* title, unsigned type);

// The real box: a modal window over the active window with its own message
// loop; OK (or Return) answers Ok, Yes/No buttons answer Yes or No (Return is
// Yes, Escape is No or Ok). When the loop ends without an answer (WM_QUIT, or
// no more headless input) the box answers Ok, or No for a question.
BoxAnswer WindowedMessageBox(const char* title, const char* text, BoxButtons buttons);
// Makes every message box of the program (ShowAlert, AskYesNo, MessageBox) a
// real one; UseWindowedMessageBoxes(false) restores the hook's default.
void UseWindowedMessageBoxes(bool on);
// The box window while one is open (null otherwise), for tests and front ends.
HWND OpenMessageBoxWindow();
// The real box for what no window of the program can own (said before its
// first window, or more alerts than the open box keeps): the same box, on
// the screen over whatever is there, owned by the active window when there
// is one. Never one inside another: false while such a box is open (the
// caller has said it elsewhere). A front end that shows the program's screen
// uses it as its ownerless box (platform/hooks.h).
bool ScreenMessageBox(const char* title, const char* text);

}  // namespace platform
