// The control layer: the calls forms use on their controls in the style of a
// handheld form library. Fields, objects and lists are the child windows of
// the form's dialog resource, addressed by control id. The text and list calls
// without a form argument work on the active form (activeFormPtr); the others
// take the form. Texts are 8-bit Windows-1252 strings.
#pragma once

#include <cstdint>

#include "drawing/draw.h"
#include "drawing/formlayout.h"
#include "platform/win/controls.h"
#include "platform/win/win.h"

// ---- fields and objects ---------------------------------------------------------
// Sets the window text of control ctlId of the active form (at most 511
// characters). -> 1 when there is an active form, else 0. A missing control
// is reported to the developers (ReportInternal: "SetField: NULL Obj ptr" and
// the id), never in a box.
int SetField(int ctlId, const char* text);
// Copies the control's text (at most maxLength - 1 characters and the NUL,
// maxLength at most 256) into buffer, which starts empty. -> 1 when there is an
// active form and a buffer, else 0. A missing control: reported to the
// developers ("GetField; Bad id" and the id) and an empty buffer.
int GetField(int ctlId, char* buffer, int maxLength);
// Shows (non-zero) or hides the control; a missing one is reported to the
// developers ("Show: NULL Obj ptr"). -> 0.
int Show(platform::HWND form, int ctlId, int show);
void ShowObject(platform::HWND form, int ctlId);
// Hides the control and fills its area with the background brush.
void HideObject(platform::HWND form, int ctlId);
int GetControlIndex(platform::HWND form, int ctlId);  // -> ctlId
void SetCheck(platform::HWND form, int ctlId, int on);
bool GetCheck(platform::HWND form, int ctlId);  // state exactly 1

// ---- lists (list views of one column) ----------------------------------------------------
// The selection mark of list listId of the active form, -1 for none or a missing list.
int GetListSelection(int listId);
// Index -1 clears every selected and focused state; another new index becomes
// the selection mark, selected and scrolled into view. -> the previous mark for
// a new non-negative index, otherwise index.
int SetListSelection(int listId, int index);
// Inserts text (at most 63 characters) at the top of the list: items show
// newest first, so callers add from the last to the first.
void AddListItem(platform::HWND form, int listId, const char* text);
// items non-null: the list becomes exactly those count texts in order;
// items null: the list's row count becomes count (rows drawn by its painter).
void SetListChoices(platform::HWND list, const char* const* items, int count);
int16_t GetListCount(platform::HWND list);
int GetListItemCount(int ctlId);  // of the active form; 0 when missing
void SelectListItem(platform::HWND list, int index);
void EnsureListItemVisible(platform::HWND list, int index);
void RedrawList(platform::HWND list);
// Height rows x 15 pixels (not scaled), same left, top and width.
void SetListHeight(int listId, int rows);
// No action: the painter is bound by InitPopup / SetPopupDrawFunc. -> list.
platform::HWND SetListDrawFuncStub(platform::HWND list, ListItemDrawFunc drawFunc);
// Answers LVN_GETDISPINFO with "Item %d" (or "Item %d,%d" for a sub-item). -> 0.
int ListDefaultItemText(platform::HWND form, platform::NmLvDispInfo* info);

// ---- pen and keys --------------------------------------------------------------------
// down = false when the pen is not held. Otherwise takes the next message of
// the queue without dispatching it; x, y = a pen move's position, else the
// cursor position (screen coordinates); down = true (false at WM_QUIT or when
// no more input can come).
void GetPenState(short* x, short* y, bool* down);
bool IsArrowKeyDown();
int IsKeyDown(int virtualKey);
void FlushKeyEvents();
void FlushPenEvents();
// Takes messages until a pen up or any key message; other pen messages are
// discarded. Also returns when no more input can come.
void WaitPenUpOrKey();
// rect.x <= x < rect.x + width and rect.y <= y < rect.y + height.
bool PtInRectangle(int x, int y, const Rectangle* rect);

// ---- messages and title bands ------------------------------------------------------------
int ShowMessage(int reserved, const char* line1, const char* line2);  // ShowAlert; -> 0
// The last system error as "Error %d: %s" in a box titled "Error".
void ShowLastError();
// The 2-pixel line under a form's 24-pixel title band, in the selection brush.
void DrawTitleUnderline(platform::HWND form, platform::Dc* dc);
// The same line under a dialog's own title control ctlId.
void DrawTitleBandLine(platform::HWND form, platform::Dc* dc, int ctlId);
void IdleStub();
