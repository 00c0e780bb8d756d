/*
 * Runs the small modal boxes that open over the current form: the text entry box, the position
 * input box and the night mode box, plus a plain message box, a generic modal runner and the field
 * help alerts. Each entry function registers the templates on first use, copies its inputs into
 * file-level buffers, runs DialogBoxFromTemplate, and copies the buffers back only when the box's
 * procedure marked an OK. The templates are laid out for a 240-pixel design width; on
 * WM_INITDIALOG each box takes the full screen width and shifts or widens controls by the surplus.
 * The position and night mode boxes make themselves the active form and restore the previous one
 * when they close.
 */
#include "app/dialogs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "state/globals.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "drawing/colors.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/helpers_draw.h"
#include "app/startup.h"
#include "app/widgets.h"
#include "astro/constellation.h"
#include "catalog/tables.h"
#include "platform/win/controls.h"
#include "platform/win/dialog.h"

using namespace platform;

// Set to 0 when the text or position box finishes its setup and to 1 on the path that ends it with
// its own buttons.
int dialogClosing = 0;
// Holds the field's text going into the text box and the edited text coming out; editMaxLength
// bounds every read into it and stays within 1..500.
char editText[500] = {};
int editMaxLength = 500;
// Row of the type list picked in the position box; it is reset to 0 on each opening, and a
// negative row is stored as 0.
int posDlgType = 0;
// Becomes 1 only when the position box is closed through its Ok path; PositionInputDialog copies
// its results back only then.
int posDlgOk = 0;
// 0 relabels the position box's two coordinate fields as Az and Alt.
int posDlgEquatorial = 1;
// Indexed by prefs.nightMode; UpdateNightModeText maps any value outside 0..3 to "Normal".
const char* const nightModeNames[4] = {"Normal", "Dark", "Medium", "Bright"};

namespace {

// The text box's label text; when it is empty, the label is hidden and the entry field takes over
// its column.
char editTitle[64] = {};
// Each of these is filled and read with a limit of 16 bytes, which is 15 characters and the NUL,
// the same as kPositionTextSize.
char posDlgName[26] = {}, posDlgRA[26] = {}, posDlgDec[26] = {};
// Reset from firstActivateInfo each time a box is created or opened.
ShellActivateInfo dialogActivateInfo;
// The form that was active before the position or night mode box made itself active; each box
// restores it when it closes.
HWND boxPreviousForm = nullptr;

// Design pixel to screen pixel, truncated; for example, 70 at a scale of 1.5 gives 105.
int ScaleX(int v) { return static_cast<int>(v * screenScaleX); }
int ScaleY(int v) { return static_cast<int>(v * screenScaleY); }

// Design pixels (96 dpi) to dialog units of the template rule.
constexpr int Dx(int px) { return (px * 4 + 3) / 7; }
// Like Dx, this rounds to the nearest unit: Dy(113) = (904 + 6) / 13 = 70, and Dx(240) = 963 / 7 =
// 137.
constexpr int Dy(int px) { return (px * 8 + 6) / 13; }

// Label 136 and edit 137 sit on one row with OK and Cancel below; WM_INITDIALOG widens the row to
// the screen.
const DialogItem kTextInputItems[] = {
    {kStaticClass, "", 136, kVis, Dx(4), Dy(8), Dx(66), Dy(16)},
    {kEditClass, "", 137, kVis | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, Dx(74), Dy(6), Dx(162), Dy(20)},
    {kButtonClass, "OK", IDOK, kVis | WS_TABSTOP | BS_DEFPUSHBUTTON, Dx(4), Dy(34), Dx(56), Dy(20)},
    {kButtonClass, "Cancel", IDCANCEL, kVis | WS_TABSTOP, Dx(180), Dy(34), Dx(56), Dy(20)},
};
const DialogTemplate kTextInputTemplate{TextInputDialogId, 0, 0, 0, Dx(240), Dy(113), "",
                                        kTextInputItems, 4};

// The button 2958 and the list 2959 share one origin: the button shows the chosen type and opens
// the list as its popup.
const DialogItem kPositionItems[] = {
    {kStaticClass, "", 8016, kVis, 0, 0, Dx(120), Dy(24)},
    {kEditClass, "", 2957, kVis | WS_TABSTOP | ES_AUTOHSCROLL, Dx(4), Dy(32), Dx(112), Dy(18)},
    {kStaticClass, "RA", 2951, kVis, Dx(4), Dy(60), Dx(26), Dy(16)},
    {kEditClass, "", 2952, kVis | WS_TABSTOP | ES_AUTOHSCROLL, Dx(32), Dy(58), Dx(84), Dy(18)},
    {kStaticClass, "Dec", 2953, kVis, Dx(122), Dy(60), Dx(26), Dy(16)},
    {kEditClass, "", 2954, kVis | WS_TABSTOP | ES_AUTOHSCROLL, Dx(150), Dy(58), Dx(86), Dy(18)},
    {kButtonClass, "", 2958, kVis, Dx(122), Dy(32), Dx(114), Dy(18)},
    {kListViewClass, "", 2959, kListStyle, Dx(122), Dy(32), Dx(114), Dy(80)},
    {kButtonClass, "Ok", 2955, kVis | WS_TABSTOP, Dx(4), Dy(92), Dx(56), Dy(20)},
    {kButtonClass, "Cancel", 2956, kVis | WS_TABSTOP, Dx(66), Dy(92), Dx(56), Dy(20)},
};
// The item count (10) must match the length of kPositionItems.
const DialogTemplate kPositionTemplate{PositionInputDialogId, 0, 0, 0, Dx(240), Dy(120), "",
                                       kPositionItems, 10};

// The IDCANCEL button is labelled "Off" and does not close the box; 138..140 pick the mode levels
// and 142/143 apply colour presets.
const DialogItem kNightModeItems[] = {
    {kStaticClass, "", 141, kVis, 0, 0, Dx(130), Dy(24)},
    {kStaticClass, "", 136, kVis, Dx(4), Dy(28), Dx(232), Dy(16)},
    {kButtonClass, "Off", IDCANCEL, kVis, Dx(4), Dy(47), Dx(40), Dy(18)},
    {kButtonClass, "OK", IDOK, kVis, Dx(48), Dy(47), Dx(36), Dy(18)},
    {kButtonClass, "1", 138, kVis, Dx(150), Dy(47), Dx(26), Dy(18)},
    {kButtonClass, "2", 139, kVis, Dx(180), Dy(47), Dx(26), Dy(18)},
    {kButtonClass, "3", 140, kVis, Dx(210), Dy(47), Dx(26), Dy(18)},
    {kStaticClass, "Default Windows Colors:", -1, kVis, Dx(4), Dy(69), Dx(154), Dy(16)},
    {kButtonClass, "2003", 142, kVis, Dx(160), Dy(67), Dx(36), Dy(18)},
    {kButtonClass, "2005", 143, kVis, Dx(200), Dy(67), Dx(36), Dy(18)},
};
const DialogTemplate kNightModeTemplate{NightModeDialogId, 0, 0, 0, Dx(240), Dy(88), "", kNightModeItems, 10};

// Shifts a control right by dx and widens it by dw, converting its screen rectangle into the box's
// client coordinates first; a missing control is ignored, and no repaint is asked for.
void MoveControlBy(HWND box, int id, int dx, int dw) {
  HWND ctl = GetDlgItem(box, id);
  if (ctl == nullptr) return;
  Rect r = GetWindowRect(ctl);
  Point p = ScreenToClient(box, Point{r.left, r.top});
  MoveWindow(ctl, p.x + dx, p.y, RectWidth(r) + dw, RectHeight(r), false);
}

// Paints the title band line of the control titleId during WM_PAINT.
void PaintBand(HWND box, int titleId) {
  PaintWindow(box, [&](Dc* dc) { DrawTitleBandLine(box, dc, titleId); });
}

// The first steps of an input box: the shell's activation state is reset and
// the box takes the full screen; the screen's size places the box.
DisplayMetrics OpenInputBox(HWND box) {
  dialogActivateInfo = firstActivateInfo;
  ShellFullScreen(box, 0x25);
  return GetDisplayMetrics();
}

// wParam carries the Dc to erase; returning 1 reports the background as handled even when no Dc
// came, so nothing else erases over the box.
LRESULT EraseWithBackBrush(WPARAM wParam) {
  Dc* dc = reinterpret_cast<Dc*>(wParam);
  if (dc != nullptr) EraseControl(dc);
  return 1;
}

// A null text is written as empty; snprintf truncates to size - 1 characters and always
// terminates.
void CopyBounded(char* out, std::size_t size, const char* text) { snprintf(out, size, "%s", text ? text : ""); }

// For example, a stored mode of 5 shows "Current Mode: <Normal> mode".
void UpdateNightModeText(HWND box) {
  int mode = prefs.nightMode >= 0 && prefs.nightMode <= 3 ? prefs.nightMode : 0;
  char text[64];
  snprintf(text, sizeof text, "Current Mode: <%s> mode", nightModeNames[mode]);
  SetDlgItemText(box, 136, text);
}

}  // namespace

// Each template is looked up before it is registered, so repeated calls register each one once.
void RegisterBoxTemplates() {
  if (FindDialogTemplate(TextInputDialogId) == nullptr) RegisterDialogTemplate(&kTextInputTemplate);
  if (FindDialogTemplate(PositionInputDialogId) == nullptr) RegisterDialogTemplate(&kPositionTemplate);
  if (FindDialogTemplate(NightModeDialogId) == nullptr) RegisterDialogTemplate(&kNightModeTemplate);
}

// AskYesNo answers true for No, so ConfirmYes inverts it and AnsweredNo passes it through.
bool ConfirmYes(const char* line1, const char* line2) { return !AskYesNo(line1, line2); }
bool AnsweredNo(const char* line1, const char* line2) { return AskYesNo(line1, line2); }

// After the box closes, focus goes back to the window that was active, if that window still
// exists.
int MessageBoxText(const char* text, const char* title) {
  HWND active = GetActiveWindow();
  if (active == nullptr) return 0;
  MessageBox(active, text ? text : "", title ? title : "", MB_OK);
  if (IsWindow(active)) SetFocus(active);
  return 1;
}

// The active form is remembered before the dialog runs and made active again afterwards; if that
// form was destroyed while the dialog ran, rebinding, refitting, erasing and focusing are skipped.
int ShowModalDialog(int dialogId, DlgProc dialogProc, LPARAM initParam) {
  HWND form = GetActiveForm();
  DialogBoxFromTemplate(dialogId, form, dialogProc, initParam);
  SetActiveForm(form);
  if (form != nullptr && IsWindow(form)) {
    BindFormAsDrawTarget(form);
    FormFitScreen(form);
    EraseControl(GetDrawDC());
    SetFocus(form);
  }
  return 1;
}

// ---- text entry box -------------------------------------------------------------------------
void EditFieldInDialog(HWND form, int fieldId, const char* title, int maxLength) {
  RegisterBoxTemplates();
  // The limit is set to the full buffer before the field is read, so up to 499 characters of the
  // current text are read whatever the caller's limit is.
  editMaxLength = 500;
  SaveScreen();
  HWND field = form ? GetDlgItem(form, fieldId) : nullptr;
  editText[0] = '\0';
  if (field != nullptr) GetWindowText(field, editText, editMaxLength);
  CopyBounded(editTitle, sizeof editTitle, title);
  // The caller's limit is clamped: 0 becomes 1 and 800 becomes 500.
  editMaxLength = maxLength < 1 ? 1 : (maxLength > 500 ? 500 : maxLength);
  ShellFullScreen(form, 0x26);
  DialogBoxFromTemplate(TextInputDialogId, form, TextInputDlgProc, 0);
  ShellFullScreen(form, kFullScreenHide);
  if (form != nullptr) InvalidateRect(form, nullptr, true);
  // Cancel leaves editText as it was read, so writing it back leaves the field unchanged; OK
  // writes the edited text.
  if (field != nullptr) SetWindowText(field, editText);
}

LRESULT TextInputDlgProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      dialogActivateInfo = firstActivateInfo;
      return 0;
    case WM_INITDIALOG: {
      DisplayMetrics m = OpenInputBox(box);
      // Full screen width, with the top at the screen height minus ScaleX(136).
      MoveWindow(box, 0, m.height - ScaleX(136), m.width, m.height - ScaleX(207), false);
      // The width beyond the 240-pixel design; for example, a screen 480 pixels wide at scale 1
      // gives 240.
      int extra = m.width - ScaleX(240);
      if (editTitle[0] != '\0') {
        SetDlgItemText(box, 136, editTitle);
        // A label wider than its column ("Object/Event") takes the room it
        // needs from the entry field.
        int wider = 0;
        if (HWND label = GetDlgItem(box, 136); label != nullptr) {
          if (Dc* dc = GetDC(label); dc != nullptr) {
            SelectFont(dc, reinterpret_cast<Font*>(SendMessage(label, WM_GETFONT, 0, 0)));
            const int width = GetTextExtent(dc, editTitle, static_cast<int>(std::strlen(editTitle))).cx;
            ReleaseDC(label, dc);
            // For example, a title 90 pixels wide in a 66-pixel label gives wider = 90 + 2 - 66 =
            // 26, so the field moves 26 to the right and grows by extra - 26.
            wider = std::max(0, width + ScaleX(2) - RectWidth(GetWindowRect(label)));
          }
        }
        MoveControlBy(box, 136, 0, wider);
        MoveControlBy(box, 137, wider, extra - wider);
      } else {
        ShowWindow(GetDlgItem(box, 136), SW_HIDE);
        // With no title, the field moves 70 to the left into the label's column and grows by 70
        // plus the surplus width.
        MoveControlBy(box, 137, -ScaleX(70), ScaleX(70) + extra);
      }
      // Keeps Cancel at the right edge of the widened box.
      MoveControlBy(box, IDCANCEL, extra, 0);
      HWND edit = GetDlgItem(box, 137);
      // The limit is one below the buffer size, so that the text read at OK fits with its NUL; a
      // limit of 1 stays 1.
      SendMessage(edit, EM_LIMITTEXT, static_cast<WPARAM>(editMaxLength > 1 ? editMaxLength - 1 : 1), 0);
      SetWindowText(edit, editText);
      SetFocus(edit);
      dialogClosing = 0;
      return 0;
    }
    case WM_ERASEBKGND:
      return EraseWithBackBrush(wParam);
    case WM_COMMAND:
      if (LoWord(wParam) == IDOK) {
        // Only OK copies the field into editText before the box ends with 1; Cancel ends with 2
        // and copies nothing.
        GetDlgItemText(box, 137, editText, editMaxLength);
        dialogClosing = 1;
        EndDialog(box, 1);
        return 1;
      }
      if (LoWord(wParam) == IDCANCEL) {
        dialogClosing = 1;
        EndDialog(box, 2);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

// ---- position input box -------------------------------------------------------------------------
int PositionInputDialog(HWND form, int equatorial, char name[kPositionTextSize], char ra[kPositionTextSize],
                        char dec[kPositionTextSize], int* typeOut) {
  RegisterBoxTemplates();
  // Inputs longer than 15 characters are cut to 15; null inputs start empty.
  snprintf(posDlgName, 16, "%s", name ? name : "");
  snprintf(posDlgRA, 16, "%s", ra ? ra : "");
  snprintf(posDlgDec, 16, "%s", dec ? dec : "");
  // Resetting these here makes a box that closes by any other path report 0 and leave the caller's
  // buffers alone.
  posDlgOk = 0;
  posDlgType = 0;
  posDlgEquatorial = equatorial;
  SaveScreen();
  DialogBoxFromTemplate(PositionInputDialogId, form, PositionInputDlgProc, 0);
  ShellFullScreen(form, kFullScreenHide);
  SetActiveForm(form);
  if (form != nullptr && IsWindow(form)) BindFormAsDrawTarget(form);
  // The outputs are written only after Ok, and each null output pointer is skipped.
  if (posDlgOk) {
    if (name) snprintf(name, kPositionTextSize, "%s", posDlgName);
    if (ra) snprintf(ra, kPositionTextSize, "%s", posDlgRA);
    if (dec) snprintf(dec, kPositionTextSize, "%s", posDlgDec);
    if (typeOut) *typeOut = posDlgType;
  }
  return posDlgOk;
}

namespace {
// The fields are read before the controls are released and the box ends, because they are no
// longer there afterwards.
void ClosePositionBox(HWND box, int ok) {
  if (ok) {
    GetDlgItemText(box, 2957, posDlgName, 16);
    GetDlgItemText(box, 2952, posDlgRA, 16);
    GetDlgItemText(box, 2954, posDlgDec, 16);
    posDlgOk = 1;
  }
  SetActiveForm(boxPreviousForm);
  dialogClosing = 1;
  for (int id : {8016, 2957, 2952, 2954, 2958}) ReleaseControl(box, id);
  EndDialog(box, ok ? 1 : 2);
}
}  // namespace

LRESULT PositionInputDlgProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      dialogActivateInfo = firstActivateInfo;
      return 0;
    case WM_INITDIALOG: {
      DisplayMetrics m = OpenInputBox(box);
      // Placed at the top of the screen, full width and ScaleX(120) tall.
      MoveWindow(box, 0, 0, m.width, ScaleX(120), false);
      InitDialogTitle(box, 8016, "Position input");
      for (int id : {2957, 2952, 2954}) InitLabel(box, id, 1);
      // posDlgType is the row of the picked entry in the order added here.
      for (const char* type : {"Star", "Nebula", "Galaxy", "Asteroid", "Comet", "Open Cluster", "Globular Cluster",
                               "None"})
        AddListItem(box, 2959, type);
      // SwapActiveForm returns the form it replaces; ClosePositionBox makes that form active
      // again.
      boxPreviousForm = SwapActiveForm(box);
      InitPopup(box, 2958, 2959, -1, -1, 0);
      if (!posDlgEquatorial) {
        SetDlgItemText(box, 2951, "Az");
        SetDlgItemText(box, 2953, "Alt");
      }
      SetDlgItemText(box, 2957, posDlgName);
      SetDlgItemText(box, 2952, posDlgRA);
      SetDlgItemText(box, 2954, posDlgDec);
      SetFocus(box);
      dialogClosing = 0;
      return 0;
    }
    case WM_ERASEBKGND:
      return EraseWithBackBrush(wParam);
    case WM_PAINT:
      PaintBand(box, 8016);
      return 1;
    case WM_DESTROY:
      // A box ended by neither of its buttons (a stop from outside closes the
      // form under it, or its loop stopped) lets its controls go too: the
      // form's closing must not find them registered.
      for (int id : {8016, 2957, 2952, 2954, 2958}) ReleaseControl(box, id);
      return 0;
    case WM_COMMAND: {
      unsigned id = LoWord(wParam);
      // A row picked from the popup arrives as a command from 2958 with the list id 2959 in the
      // high word.
      if (id == 2958 && HiWord(wParam) == 2959) {
        int row = GetListSelection(2959);
        posDlgType = row < 0 ? 0 : row;
        SetPopupList(2958, 2959, row);
        return 1;
      }
      // An id of 1 is IDOK, which is the id the dialog sends for Return, so Return works the same
      // as Ok.
      if (id == 2955 || id == 1) {
        ClosePositionBox(box, 1);
        return 1;
      }
      // IDCANCEL arrives for Escape, so Escape works the same as Cancel.
      if (id == 2956 || id == IDCANCEL) {
        ClosePositionBox(box, 0);
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}

// ---- night mode box ----------------------------------------------------------------------------------
void NightModeDialog() {
  RegisterBoxTemplates();
  HWND form = GetActiveForm();
  DialogBoxFromTemplate(NightModeDialogId, form, NightModeDlgProc, 0);
  // After the box, the icon strips are freed and the active form is switched to again, so the form
  // is rebuilt in the new colours.
  FreeIconStrips();
  SetActiveForm(form);
  if (form != nullptr) {
    ShellFullScreen(form, kFullScreenHide);
    SwitchToForm(GetActiveFormId());
  }
}

LRESULT NightModeDlgProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
  static const int kButtons[] = {IDOK, IDCANCEL, 138, 139, 140, 142, 143};
  switch (msg) {
    case WM_INITDIALOG: {
      ShellFullScreen(box, kFullScreenHide);
      DisplayMetrics m = GetDisplayMetrics();
      // Placed at the top of the screen, full width and ScaleY(88) tall.
      MoveWindow(box, 0, 0, m.width, ScaleY(88), false);
      InitDialogTitle(box, 141, "NightMode Settings");
      boxPreviousForm = SwapActiveForm(box);
      for (int id : kButtons) InitButton(box, id, -1, 0, 0);
      UpdateNightModeText(box);
      int extra = m.width - ScaleX(240);
      // The three level buttons shift by the surplus width so they stay at the right edge.
      for (int id : {138, 139, 140}) MoveControlBy(box, id, extra, 0);
      return 0;
    }
    case WM_ERASEBKGND:
      return EraseWithBackBrush(wParam);
    case WM_PAINT:
      PaintBand(box, 141);
      return 1;
    case WM_KEYDOWN:
      // The mode chosen holds from its button on: Escape and Return both
      // close the box as its OK does (its Cancel button is "Off").
      if (wParam == static_cast<WPARAM>(VK_ESCAPE) || wParam == static_cast<WPARAM>(VK_RETURN)) {
        SendMessage(box, WM_COMMAND, IDOK, 0);
        return 1;
      }
      return 0;
    case WM_COMMAND: {
      int id = static_cast<int>(LoWord(wParam));
      switch (id) {
        case 138:
        case 139:
        case 140:
          // The buttons map to levels in order: 138 gives 1, 139 gives 2 and 140 gives 3.
          prefs.nightMode = id - 137;
          break;
        case IDCANCEL:
          // "Off" only sets mode 0; the box stays open until OK.
          prefs.nightMode = 0;
          break;
        case 142:
        case 143:
          // The preset is applied, and night mode is then turned off.
          ApplyColorPreset(id == 142 ? 2003 : 2005);
          prefs.nightMode = 0;
          break;
        case IDOK:
          // Closing releases every control and makes the previous form active again before the box
          // ends.
          for (int released : {141, IDOK, IDCANCEL, 138, 139, 140, 142, 143}) ReleaseControl(box, released);
          SetActiveForm(boxPreviousForm);
          EndDialog(box, 1);
          return 1;
        default:
          return 0;
      }
      // Each change is shown at once: the text and the system colours follow the new mode while
      // the box is still open.
      UpdateNightModeText(box);
      SetNightSystemColors(prefs.nightMode);
      return 1;
    }
    case WM_DESTROY:
      // A box ended otherwise than by OK (its loop stopped) lets its
      // controls go too: the form closed later must not find them registered.
      for (int released : {141, IDOK, IDCANCEL, 138, 139, 140, 142, 143}) ReleaseControl(box, released);
      return 0;
    default:
      return 0;
  }
}

// ---- field help ------------------------------------------------------------------------------------------
void ShowObjectFieldHelp(int fieldIndex, const ObjectRecord* object) {
  // Rows 0 and 1 are empty because the constellation and the object kind are written from the
  // object itself below.
  static const char* const kSimple[19][2] = {
      {nullptr, nullptr},
      {nullptr, nullptr},
      {"Rise Time", ""},
      {"Transit Time", ""},
      {"Set Time", ""},
      {"Rise Day", ""},
      {"Transit Day", ""},
      {"Set Day", ""},
      {"Rise Elevation:", "Elevation of the object above the horizon at Rise considering Horizon Preference."},
      {"Transit Elevation:", "Provides the maximum altitude (highest elevation) of the object at transit."},
      {"Set Elevation:", "Elevation of the object above the horizon at Set considering Horizon Preference."},
      {"Magnitude:", "The larger the value, the fainter the object."},
      {"Right Ascension", ""},
      {"Declination", ""},
      {"Azimuth", ""},
      {"Altitude:\nA positive value means object is above horizon.", ""},
      {"Best Eyepiece computed to observe the object considering:\n\x95 Object Magnitude\n\x95 Object Dimensions",
       "\x95 Sky Brightness\n\x95 Scope Diameter\n\x95 Scope Focal Length"},
      {"Object size in arc minutes.", ""},
      {"NType", ""},
  };
  // An index outside 0..18 shows nothing.
  if (fieldIndex < 0 || fieldIndex > 18) return;
  if (fieldIndex == 0) {
    // A null object or a constellation index out of range shows the title with an empty
    // abbreviation and an empty name.
    int c = object ? object->constellation : -1;
    bool known = c >= 0 && c < kConstellationCount;
    char line1[64];
    snprintf(line1, sizeof line1, "Constellation (%s)", known ? constellationTable[c].abbr : "");
    ShowAlert(line1, known ? constellationTable[c].name : "");
    return;
  }
  if (fieldIndex == 1) {
    int k = object ? object->kind : 0;
    const char* kind = k >= 0 && k < kObjectKindCount ? objectKindTable[k].name : "";
    char first = static_cast<char>(std::tolower(static_cast<unsigned char>(kind[0])));
    // The check for '\0' is needed because strchr finds the terminator; an empty kind takes "a",
    // and "Asteroid" takes "an".
    bool vowel = first != '\0' && strchr("aeiou", first) != nullptr;
    ShowAlert(vowel ? "The current object is an" : "The current object is a", kind);
    return;
  }
  ShowAlert(kSimple[fieldIndex][0], kSimple[fieldIndex][1]);
}
