// The built-in controls: push button and check box ("BUTTON"), static text
// ("STATIC"), single-line edit ("EDIT") and the list view ("SysListView32",
// report style with one column, single selection, owner-drawn or owner-data
// virtual rows, a vertical scroll bar usable with the pen).
//
// Controls notify their parent with WM_COMMAND (buttons, statics, edits) or
// WM_NOTIFY (list views), sent at once. Colours come from the system colours:
// buttons kColorBtnFace/kColorBtnText, statics and dialogs kColorStatic/
// kColorStaticText, edits and lists kColorWindow/kColorWindowText, selected
// rows kColorHighlight/kColorHighlightText.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gfx/dc.h"
#include "platform/win/win.h"

namespace platform {

inline constexpr const char* kButtonClass = "BUTTON";
inline constexpr const char* kStaticClass = "STATIC";
inline constexpr const char* kEditClass = "EDIT";
inline constexpr const char* kListViewClass = "SysListView32";
inline constexpr const char* kDialogClass = "#32770";

// ---- buttons --------------------------------------------------------------------------
constexpr uint32_t BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1, BS_CHECKBOX = 0x2, BS_AUTOCHECKBOX = 0x3,
                   BS_RADIOBUTTON = 0x4, BS_AUTORADIOBUTTON = 0x9, BS_OWNERDRAW = 0xB, BS_TYPEMASK = 0xF;
constexpr UINT BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1, BM_GETSTATE = 0x00F2, BM_SETSTATE = 0x00F3,
               BM_CLICK = 0x00F5;
constexpr unsigned BST_UNCHECKED = 0, BST_CHECKED = 1, BST_PUSHED = 4, BST_FOCUS = 8;
constexpr unsigned BN_CLICKED = 0;

// ---- statics --------------------------------------------------------------------------
constexpr uint32_t SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_NOTIFY = 0x100;
constexpr unsigned STN_CLICKED = 0;

// ---- edits ----------------------------------------------------------------------------
constexpr uint32_t ES_LEFT = 0x0, ES_AUTOHSCROLL = 0x80, ES_READONLY = 0x800, ES_NUMBER = 0x2000;
constexpr UINT EM_GETSEL = 0x00B0;     // -> start | end << 16
constexpr UINT EM_SETSEL = 0x00B1;     // wParam start, lParam end (-1: to the end); start -1 clears
constexpr UINT EM_LIMITTEXT = 0x00C5;  // wParam: the most bytes (0: 30000)
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
constexpr unsigned EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_MAXTEXT = 0x0501;

// ---- list views -------------------------------------------------------------------------
constexpr uint32_t LVS_REPORT = 0x0001, LVS_SINGLESEL = 0x0004, LVS_SHOWSELALWAYS = 0x0008,
                   LVS_OWNERDRAWFIXED = 0x0400, LVS_OWNERDATA = 0x1000, LVS_NOSCROLL = 0x2000,
                   LVS_NOCOLUMNHEADER = 0x4000;
constexpr uint32_t LVS_EX_FULLROWSELECT = 0x0020;

constexpr unsigned LVIF_TEXT = 0x1, LVIF_IMAGE = 0x2, LVIF_PARAM = 0x4, LVIF_STATE = 0x8;
constexpr unsigned LVIS_FOCUSED = 0x1, LVIS_SELECTED = 0x2;
constexpr unsigned LVNI_ALL = 0x0, LVNI_FOCUSED = 0x1, LVNI_SELECTED = 0x2;
constexpr unsigned LVHT_NOWHERE = 0x1, LVHT_ONITEM = 0xE;
// Item text given as this pointer is asked of the parent (LVN_GETDISPINFO).
inline char* const LPSTR_TEXTCALLBACK = reinterpret_cast<char*>(static_cast<intptr_t>(-1));

struct LvItem {
  unsigned mask = 0;
  int iItem = 0;
  int iSubItem = 0;
  unsigned state = 0;
  unsigned stateMask = 0;
  char* pszText = nullptr;
  int cchTextMax = 0;
  int iImage = 0;
  LPARAM lParam = 0;
};
struct LvColumn {
  unsigned mask = 0;
  int fmt = 0;
  int cx = 0;
  char* pszText = nullptr;
  int cchTextMax = 0;
  int iSubItem = 0;
};
struct LvHitTestInfo {
  Point pt;  // client coordinates of the list
  unsigned flags = 0;
  int iItem = -1;
  int iSubItem = 0;
};

constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETBKCOLOR = 0x1000, LVM_SETBKCOLOR = 0x1001, LVM_GETITEMCOUNT = 0x1004,
               LVM_GETITEM = 0x1005, LVM_SETITEM = 0x1006, LVM_INSERTITEM = 0x1007, LVM_DELETEITEM = 0x1008,
               LVM_DELETEALLITEMS = 0x1009, LVM_GETNEXTITEM = 0x100C, LVM_GETITEMRECT = 0x100E,
               LVM_HITTEST = 0x1012, LVM_ENSUREVISIBLE = 0x1013, LVM_SCROLL = 0x1014,
               LVM_REDRAWITEMS = 0x1015, LVM_INSERTCOLUMN = 0x101B, LVM_GETCOLUMNWIDTH = 0x101D,
               LVM_SETCOLUMNWIDTH = 0x101E, LVM_SETTEXTCOLOR = 0x1024, LVM_SETTEXTBKCOLOR = 0x1026,
               LVM_GETTOPINDEX = 0x1027, LVM_GETCOUNTPERPAGE = 0x1028, LVM_SETITEMSTATE = 0x102B,
               LVM_GETITEMSTATE = 0x102C, LVM_GETITEMTEXT = 0x102D, LVM_SETITEMTEXT = 0x102E,
               LVM_SETITEMCOUNT = 0x102F, LVM_SETEXTENDEDLISTVIEWSTYLE = 0x1036,
               LVM_GETEXTENDEDLISTVIEWSTYLE = 0x1037, LVM_GETSELECTIONMARK = 0x1042,
               LVM_SETSELECTIONMARK = 0x1043;
// Our own: wParam ListDrawFunc, lParam its user value (0 / 0 removes it).
constexpr UINT LVM_SETDRAWFUNC = 0x10F0;
// Our own: -> the row height in pixels.
constexpr UINT LVM_GETROWHEIGHT = 0x10F1;
// Our own: wParam the row, lParam std::string* -> the row's text as typing
// finds it: its item text, or for a row drawn by a painter or the parent the
// first text that drawing writes. -> 1, 0 for no such row.
constexpr UINT LVM_GETTYPINGTEXT = 0x10F2;

struct NmHdr {
  HWND hwndFrom = nullptr;
  uintptr_t idFrom = 0;
  int code = 0;
};
struct NmListView {
  NmHdr hdr;
  int iItem = -1;
  int iSubItem = 0;
  unsigned uNewState = 0;
  unsigned uOldState = 0;
  unsigned uChanged = 0;
  Point ptAction;
  LPARAM lParam = 0;
};
struct NmLvDispInfo {
  NmHdr hdr;
  LvItem item;
};
constexpr int NM_CLICK = -2, NM_DBLCLK = -3, LVN_ITEMCHANGED = -101, LVN_GETDISPINFO = -150;

// WM_DRAWITEM for owner-drawn rows and buttons.
constexpr unsigned ODT_BUTTON = 4, ODT_LISTVIEW = 102;
constexpr unsigned ODA_DRAWENTIRE = 0x1;
constexpr unsigned ODS_SELECTED = 0x1, ODS_FOCUS = 0x10;
struct DrawItemStruct {
  unsigned CtlType = 0;
  unsigned CtlID = 0;
  unsigned itemID = 0;
  unsigned itemAction = 0;
  unsigned itemState = 0;
  HWND hwndItem = nullptr;
  Dc* hDC = nullptr;
  Rect rcItem;
  uintptr_t itemData = 0;
};

// WM_MEASUREITEM: an LVS_OWNERDRAWFIXED list asks its parent once, when it is
// created, for the height of its rows; itemHeight comes in as the default
// height, and a parent that answers non-zero with a positive itemHeight sets it.
struct MeasureItemStruct {
  unsigned CtlType = 0;
  unsigned CtlID = 0;
  unsigned itemID = 0;
  unsigned itemWidth = 0;
  unsigned itemHeight = 0;
  uintptr_t itemData = 0;
};

// A row painter bound to one list: draws row index into rect of dc (the list's
// own context); selected tells whether the row is the selected one.
using ListDrawFunc = void (*)(HWND list, Dc* dc, int index, const Rect& rect, bool selected, intptr_t user);

// Row drawing, in this order of preference: the bound ListDrawFunc; with
// LVS_OWNERDRAWFIXED WM_DRAWITEM to the parent; else the item's text (asked of
// the parent with LVN_GETDISPINFO for owner-data lists and callback texts).
// Row height: what the parent measured (WM_MEASUREITEM, owner-drawn lists), else
// the default font's cell + dots per inch / 96 (at least 1) pixels.

// Helpers over the list messages.
int ListViewGetItemCount(HWND list);
bool ListViewSetItemCount(HWND list, int count);  // owner-data: the number of virtual rows
int ListViewInsertItem(HWND list, int index, const char* text);  // -> the new index, -1 on failure
bool ListViewDeleteAllItems(HWND list);
bool ListViewSetItemText(HWND list, int index, const char* text);
int ListViewGetItemText(HWND list, int index, char* buffer, int size);
int ListViewGetSelectionMark(HWND list);
int ListViewSetSelectionMark(HWND list, int index);  // -> the previous mark
// index -1 applies to every row.
bool ListViewSetItemState(HWND list, int index, unsigned state, unsigned mask);
unsigned ListViewGetItemState(HWND list, int index, unsigned mask);
int ListViewGetNextItem(HWND list, int start, unsigned flags);
bool ListViewEnsureVisible(HWND list, int index, bool partialOk);
int ListViewGetTopIndex(HWND list);
int ListViewGetCountPerPage(HWND list);
int ListViewHitTest(HWND list, Point client);  // -> the row, -1 for none
bool ListViewGetItemRect(HWND list, int index, Rect* rect);
bool ListViewSetDrawFunc(HWND list, ListDrawFunc func, intptr_t user);
bool ListViewRedrawItems(HWND list, int first, int last);
// The text of a row as typing in the list finds it (LVM_GETTYPINGTEXT).
std::string ListViewGetTypingText(HWND list, int index);

// Typing in a list: the letters typed in a row (a pause of kTypeAheadPauseMs
// starts again) pick the next row whose text starts with them, case folded.
constexpr uint32_t kTypeAheadPauseMs = 1000;
struct TypeAhead {
  std::string prefix;
  uint32_t at = 0;
  bool repeated = false;  // the one letter typed again: the next row with it
  bool Add(unsigned char c);  // false for a control byte
};
// The row to go to from current (-1: none chosen) given rowText of each row; -1 when none fits.
// A row's text may hold several names separated by tabs: the row fits when one of them does.
int FindRowByPrefix(int count, int current, const TypeAhead& typed, const std::function<std::string(int)>& rowText);

// Internal: registers the built-in classes (done by the window system itself).
void RegisterBuiltinControls();

}  // namespace platform
