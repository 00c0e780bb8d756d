// Alerts and the modal boxes that run over the current form: the text entry
// box (dialog 135), the position input box (2950), the night mode box (1999),
// any dialog with its own procedure (ShowModalDialog), and the help texts of
// the object information page's fields. ShowAlert and AskYesNo themselves
// live in state/alert.h.
#pragma once

#include <cstddef>

#include "state/alert.h"
#include "catalog/records.h"
#include "platform/win/win.h"

constexpr int TextInputDialogId = 135;
constexpr int NightModeDialogId = 1999;
constexpr int PositionInputDialogId = 2950;

// Clearly named forms of AskYesNo (which answers true for "No").
bool ConfirmYes(const char* line1, const char* line2);   // true when the user said Yes
bool AnsweredNo(const char* line1, const char* line2);   // true when the user said No

// An OK box on the active window. -> 1, or 0 when there is no active window.
int MessageBoxText(const char* text, const char* title);

// Runs dialog resource dialogId modally over the active form and makes that
// form active and the drawing target again. -> 1.
int ShowModalDialog(int dialogId, platform::DlgProc dialogProc, platform::LPARAM initParam = 0);

// Edits the text of control fieldId of form in the full-screen text entry box
// (at most maxLength - 1 characters kept). Cancel leaves the field unchanged.
void EditFieldInDialog(platform::HWND form, int fieldId, const char* title, int maxLength);

// Name, right ascension (or azimuth) and declination (or altitude) texts, at
// most 15 characters each plus the NUL.
constexpr std::size_t kPositionTextSize = 16;
// -> 1 when closed with Ok (the three texts and *typeOut are then set), else 0.
// typeOut is the row of the type list counted from the top (0 "None").
int PositionInputDialog(platform::HWND form, int equatorial, char name[kPositionTextSize],
                        char ra[kPositionTextSize], char dec[kPositionTextSize], int* typeOut);

// Runs the night mode box and rebuilds the active form in the new colours.
void NightModeDialog();

// The help alert of one field (0..18) of the object information page.
void ShowObjectFieldHelp(int fieldIndex, const ObjectRecord* object);

// State of the boxes (tests and the boxes' own procedures read it).
extern int dialogClosing;
extern char editText[500];
extern int editMaxLength;
extern int posDlgType;
extern int posDlgOk;
extern int posDlgEquatorial;
extern const char* const nightModeNames[4];

// The box procedures.
platform::LRESULT TextInputDlgProc(platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM);
platform::LRESULT PositionInputDlgProc(platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM);
platform::LRESULT NightModeDlgProc(platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM);
// Registers the templates of the three boxes (done on first use; idempotent).
void RegisterBoxTemplates();
