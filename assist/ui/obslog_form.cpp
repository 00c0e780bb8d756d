// The observer log form.
#include "assist/ui/obslog_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "state/alert.h"
#include "state/arrays.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/datetime.h"
#include "app/dialogs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formlayout.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/helpers_draw.h"
#include "app/services.h"
#include "assist/obslog.h"
#include "astro/angletext.h"
#include "astro/numtext.h"
#include "catalog/exchange.h"
#include "catalog/eyepieces.h"
#include "catalog/images.h"
#include "catalog/object.h"
#include "chart/helpers.h"
#include "platform/win/controls.h"

using namespace platform;

// The form's mode: 0 and 1 show the list of logs, 2 edits a new log, 3 edits the log loaded from
// the list. ObsLogFillForm, Save and NewDateTime tell new from loaded by 2 against 3, and
// ObsLogSetMode raises an alert for any other value.
int obsLogMode = 0;
// Set by ObsLogOpenNew so that Cancel and Save return to the form that asked for a new log rather
// than to the list; the form's closing hook clears it.
int obsLogReturnBack = 0;
// The working moment of the log being edited: device time when the form is drawn, replaced by the
// date/time dialog or the clock button, and overwritten from the record in mode 3.
ObsLogMoment obsLogDateTime{};

namespace {

// Set when the form's controls are released; handed to the form description as its redraw flag.
int obsLogRedraw = 0;
// Set when the Finder is opened from a log: the log takes the object chosen there.
bool obsLogFromFinder = false;
ShellActivateInfo obsLogActivate;

// Folder index passed both to GetObjectImage and to the picture viewer, so a shot is looked up and
// shown from the same place.
constexpr int kShotsFolder = 1;

// SS_NOTIFY lets a tap on these static fields reach ObsLogLabelTap, which opens the entry box for
// the field.
constexpr uint32_t kModeField = SS_NOTIFY | WS_BORDER;
// Owner-data and owner-draw: the control stores only a row count, and ObsLogListDrawRow draws each
// row from obsLogFileList.
constexpr uint32_t kRowListStyle = kListStyle | LVS_OWNERDRAWFIXED | LVS_OWNERDATA;

// List-mode and log-mode controls share the area under the title, and ObsLogSetMode shows one
// group at a time. Cancel sits where Close is and Save where Delete is, and each popup list lies
// over its trigger.
const DialogItem kObsLogItems[] = {
    {kButtonClass, "ObserverLog", kObsLogTitle, kVis, 0, 0, 52, 10},
    {kButtonClass, "", kObsLogInfo, kVis, 126, 0, 11, 10},
    // List mode.
    {kListViewClass, "", kObsLogList, kRowListStyle, 2, 16, 134, 165},
    {kButtonClass, "", kObsLogClose, 0, 2, 184, 14, 12},
    {kButtonClass, "", kObsLogNew, 0, 20, 184, 14, 12},
    {kButtonClass, "Memo", kObsLogMemo, 0, 74, 184, 26, 12},
    {kButtonClass, "", kObsLogEdit, 0, 104, 184, 14, 12},
    {kButtonClass, "", kObsLogDelete, 0, 122, 184, 14, 12},
    // New and edit modes, under the title's band.
    {kStaticClass, "Date&Time", kObsLogDateLabel, 0, 2, 17, 45, 10},
    {kStaticClass, "", kObsLogDate, kModeField, 47, 16, 37, 10},
    {kStaticClass, "", kObsLogTime, kModeField, 86, 16, 28, 10},
    {kButtonClass, "", kObsLogNow, 0, 117, 17, 10, 10},
    {kStaticClass, "Location", kObsLogLocationLabel, 0, 2, 30, 45, 10},
    {kStaticClass, "", kObsLogLocation, kModeField, 47, 29, 60, 10},
    {kStaticClass, "Transparency", kObsLogTransparencyLabel, 0, 2, 43, 45, 10},
    {kButtonClass, "", kObsLogTransparencyTrigger, 0, 47, 42, 44, 10},
    {kListViewClass, "", kObsLogTransparencyList, kListStyle, 47, 42, 44, 36},
    {kStaticClass, "Seeing", kObsLogSeeingLabel, 0, 2, 56, 45, 10},
    {kButtonClass, "", kObsLogSeeingTrigger, 0, 47, 55, 44, 10},
    {kListViewClass, "", kObsLogSeeingList, kListStyle, 47, 55, 44, 36},
    {kStaticClass, "Visual Limit", kObsLogVisualLimitLabel, 0, 2, 69, 45, 10},
    {kStaticClass, "", kObsLogVisualLimit, kModeField, 47, 68, 30, 10},
    {kStaticClass, "Filter", kObsLogFilterLabel, 0, 2, 82, 45, 10},
    {kStaticClass, "", kObsLogFilter, kModeField, 47, 81, 60, 10},
    {kStaticClass, "Scope", kObsLogScopeLabel, 0, 2, 95, 45, 10},
    {kStaticClass, "", kObsLogScope, kModeField, 47, 94, 37, 10},
    {kButtonClass, "", kObsLogEyepieceTrigger, 0, 86, 94, 50, 10},
    {kListViewClass, "", kObsLogEyepieceList, kListStyle | LVS_OWNERDRAWFIXED, 38, 94, 98, 60},
    {kStaticClass, "Object/Event", kObsLogObjectLabel, 0, 2, 108, 45, 10},
    {kStaticClass, "", kObsLogObject, kModeField, 47, 107, 60, 10},
    {kButtonClass, "", kObsLogFinder, 0, 110, 106, 12, 12},
    {kStaticClass, "Comments", kObsLogCommentsLabel, 0, 2, 122, 36, 10},
    {kButtonClass, "", kObsLogShots, 0, 40, 120, 12, 12},
    {kButtonClass, "", kObsLogDifficultyTrigger, 0, 54, 121, 40, 10},
    {kListViewClass, "", kObsLogDifficultyList, kListStyle, 54, 121, 40, 36},
    {kButtonClass, "", kObsLogBrightnessTrigger, 0, 98, 121, 38, 10},
    {kListViewClass, "", kObsLogBrightnessList, kListStyle, 98, 121, 38, 26},
    {kStaticClass, "", kObsLogComments, kModeField, 2, 134, 134, 46},
    {kButtonClass, "", kObsLogCancel, 0, 2, 184, 14, 12},
    {kButtonClass, "", kObsLogSave, 0, 122, 184, 14, 12},
};
// A 138 by 180 form; ObsLogLayout moves and stretches controls when the window is larger.
const DialogTemplate kObsLogTemplate{kObserverLogFormId, 0, 0, 0, 138, 180, "ObserverLog", kObsLogItems,
                                     static_cast<int>(sizeof kObsLogItems / sizeof kObsLogItems[0])};

// Shown in modes 0 and 1, hidden in 2 and 3.
const int kListModeIds[] = {kObsLogList, kObsLogClose, kObsLogNew, kObsLogEdit, kObsLogDelete, kObsLogMemo};
// Shown in modes 2 and 3. The popup lists are not in this list, so they stay hidden until their
// trigger opens them.
const int kLogModeIds[] = {
    kObsLogDateLabel,      kObsLogDate,          kObsLogTime,         kObsLogNow,
    kObsLogLocationLabel,  kObsLogLocation,      kObsLogTransparencyLabel, kObsLogTransparencyTrigger,
    kObsLogSeeingLabel,    kObsLogSeeingTrigger, kObsLogVisualLimitLabel,  kObsLogVisualLimit,
    kObsLogFilterLabel,    kObsLogFilter,        kObsLogScopeLabel,   kObsLogScope,
    kObsLogEyepieceTrigger, kObsLogObjectLabel,  kObsLogObject,       kObsLogFinder,
    kObsLogCommentsLabel,  kObsLogShots,         kObsLogDifficultyTrigger, kObsLogBrightnessTrigger,
    kObsLogComments,       kObsLogCancel,        kObsLogSave};
// The tappable text fields, set up as labels in ObsLogSetUp and released together in
// ObsLogRelease.
const int kFieldIds[] = {kObsLogDate,   kObsLogTime,   kObsLogLocation, kObsLogVisualLimit,
                         kObsLogFilter, kObsLogScope, kObsLogObject,   kObsLogComments};

// Null when no form window is current; every caller checks the result or the control lookup made
// with it.
HWND Form() { return currentFormWnd; }

// A popup's stored position: 0 .. rows - 1, else -1 (none).
int InRange(int value, int rows) { return value >= 0 && value < rows ? value : -1; }

// snprintf always ends out with a NUL inside size, and a null text gives an empty string.
void CopyField(char* out, std::size_t size, const char* text) { std::snprintf(out, size, "%s", text ? text : ""); }

// Clears the area below the title, so that drawing left by the other mode, such as the Moon and
// Sun values, does not stay behind the controls.
void EraseForm() {
  BindFormAsDrawTarget(Form());
  Dc* dc = GetDrawDC();
  if (dc != nullptr) EraseBelowTitle(dc);
}

// For example 21 hours and 5 minutes show as "21:05 LT". ReadSaveFields later parses the time back
// up to the colon-separated numbers.
void ShowDateTimeFields(const ObsLogMoment& t) {
  char text[kDateTextSize];
  FormatDate(text, sizeof text, t.day, t.month, t.year);
  SetField(kObsLogDate, text);
  // A log's time is the place's local time, and says so.
  std::snprintf(text, sizeof text, "%02d:%02d LT", t.hour, t.minute);
  SetField(kObsLogTime, text);
}

// The seconds are filled as well, although the log keeps only hours and minutes.
void DeviceDateTime(ObsLogMoment* t) {
  GetLocalDateTime(&t->year, &t->month, &t->day, &t->hour, &t->minute, &t->second);
}

// The list shows the files again and no row is chosen.
void ShowListRows() {
  // No list window means the form is not open, so there is nothing to show.
  HWND list = GetDlgItem(Form(), kObsLogList);
  if (list == nullptr) return;
  // An empty list has one row: the reason it is empty.
  SetListChoices(list, nullptr, std::max(obsLogFileList.count, 1));
  // The selection is cleared both in the form's list state and in the list view's mark, so Edit
  // and Delete see -1 until a row is tapped.
  SetListSelection(kObsLogList, -1);
  ListViewSetSelectionMark(list, -1);
}

// The count is set to 0 before obsLogFileList is rebuilt, so the owner-data list never asks for
// rows of the old file list.
void RefreshList() {
  HWND list = GetDlgItem(Form(), kObsLogList);
  if (list != nullptr) SetListChoices(list, nullptr, 0);
  ObsLogListFiles();
  ShowListRows();
}

// Draws the Moon phase bitmap with the Moon's percent and the Sun's altitude from the record, to
// the right of the fields. It saves and restores the font and colours it changes, and skips the
// bitmap when GetMoonBitmap returns 0 or less.
void DrawSkyValues(const ObsLogMoment& t, const ObserverLogRecord& r) {
  BindFormAsDrawTarget(Form());
  const int moon = GetMoonBitmap(t.year, t.month, t.day, t.hour);
  if (moon > 0) DrawResBitmap(moon, SX(193), SY(65));
  const int oldFont = SetDrawFont(fontSmall);
  const ColorRef oldText = SetTextColorRef(GetForeColor());
  const ColorRef oldBack = SetBackColor(GetBackColor());
  char text[24];
  std::snprintf(text, sizeof text, "%d%%", r.moonPercent);
  DrawChars(text, static_cast<int>(std::strlen(text)), SX(215), SY(65));
  DrawIcon(0, 0, SX(200), SY(90));
  std::snprintf(text, sizeof text, "%d\xB0", r.sunAltitude);
  DrawChars(text, static_cast<int>(std::strlen(text)), SX(215), SY(85));
  SetBackColor(oldBack);
  SetTextColorRef(oldText);
  SetDrawFont(oldFont);
}

// A popup on its stored position; -1 shows no entry and reads back as -1.
void ShowPopup(int trigger, int list, int value) {
  // A valid value selects its row and lets the trigger take that row's label.
  if (value >= 0) {
    SetPopupList(trigger, list, value);
    SetPopupLabel(trigger, nullptr);
    return;
  }
  // With -1 both selection marks are cleared and the trigger gets an empty label, so
  // ReadSaveFields reads -1 back instead of a stale row.
  SetListSelection(list, -1);
  HWND listWnd = GetDlgItem(Form(), list);
  if (listWnd != nullptr) ListViewSetSelectionMark(listWnd, -1);
  SetPopupLabel(trigger, "");
}

// The working date and time after the date/time dialog or the clock button.
void NewDateTime(const ObsLogMoment& t) {
  // The working moment is updated first, because ObsLogFillForm shows obsLogDateTime in mode 2.
  obsLogDateTime = t;
  ShowDateTimeFields(t);
  // In mode 3 ObsLogFillForm copies the record's time over obsLogDateTime, so the loaded record
  // must take the new moment first; otherwise the change would be reverted on the redraw below.
  if (obsLogMode == 3 && obsLogRecord) {
    obsLogRecord->year = t.year;
    obsLogRecord->month = t.month;
    obsLogRecord->day = t.day;
    obsLogRecord->hour = t.hour;
    obsLogRecord->minute = t.minute;
  }
  // Redraws the whole mode, so the Moon and Sun values follow the new moment.
  ObsLogSetMode();
}

// A text field whole into out, which has the room of the record field it
// goes to: the entry box takes no more than that (ObsLogLabelTap).
void ReadTextField(int id, char* out, std::size_t size) {
  // out stays empty when there is no active form or no such field.
  out[0] = '\0';
  HWND field = activeFormPtr != nullptr ? GetDlgItem(activeFormPtr, id) : nullptr;
  if (field != nullptr) GetWindowText(field, out, static_cast<int>(size));
}

// A visual limit the record holds (tenths of a magnitude); false after a
// message for a value no sky has.
bool ReadVisualLimit(int32_t* tenths) {
  char text[64];
  GetField(kObsLogVisualLimit, text, sizeof text);
  // The typed text is parsed as a number and checked before anything in the record changes.
  const double limit = StrToDouble(text);
  // Written as a negated comparison so that a NaN also fails, not only magnitudes whose absolute
  // value exceeds kObserverLogVisualLimitMax.
  if (!(std::fabs(limit) <= kObserverLogVisualLimitMax)) {
    char range[80];
    std::snprintf(range, sizeof range, "Please type a magnitude from -%g to %g.", kObserverLogVisualLimitMax,
                  kObserverLogVisualLimitMax);
    ShowAlert("The visual limit is out of range.", range);
    return false;
  }
  *tenths = static_cast<int32_t>(limit * 10.0);
  return true;
}

// Fills *obsLogRecord from the fields, and returns false, leaving the record untouched, only when
// the visual limit is refused.
bool ReadSaveFields() {
  ObserverLogRecord& r = *obsLogRecord;
  int32_t visualLimit = 0;
  // Read first so that an out-of-range limit aborts before any field is copied into the record.
  if (!ReadVisualLimit(&visualLimit)) return false;
  char text[64];
  GetField(kObsLogDate, text, sizeof text);
  int day = 0, month = 0, year = 0;
  ParseDate(text, &day, &month, &year);
  r.day = day;
  r.month = month;
  r.year = year;
  GetField(kObsLogTime, text, sizeof text);
  int hour = 0, minute = 0;
  ParseSexagesimal(text, ':', &hour, &minute, nullptr);
  r.hour = hour;
  r.minute = minute;
  // The chosen transparency, seeing, filter, visual limit and eyepiece also go to the obsLogLast
  // globals. A popup left empty is stored as -1.
  r.transparency = obsLogLastTransparency = GetListSelection(kObsLogTransparencyList);
  r.seeing = obsLogLastSeeing = GetListSelection(kObsLogSeeingList);
  ReadTextField(kObsLogScope, r.telescope, sizeof r.telescope);
  ReadTextField(kObsLogFilter, r.filter, sizeof r.filter);
  CopyField(obsLogLastFilter, sizeof obsLogLastFilter, r.filter);
  ReadTextField(kObsLogComments, r.logText, sizeof r.logText);
  ReadTextField(kObsLogObject, r.objectName, sizeof r.objectName);
  ReadTextField(kObsLogLocation, r.location, sizeof r.location);
  r.visualLimit = obsLogLastVisualLimit = visualLimit;
  // An eyepiece popup with no selection is stored as row 0, while the difficulty and brightness
  // popups keep -1.
  r.choices[0] = obsLogLastEyepiece = std::max(0, GetListSelection(kObsLogEyepieceList));
  r.choices[1] = GetListSelection(kObsLogDifficultyList);
  r.choices[2] = GetListSelection(kObsLogBrightnessList);
  return true;
}

// Back to the form before, or to the list.
void LeaveLog() {
  // Mode 0 in both branches, so the next opening of the form starts on the list.
  obsLogMode = 0;
  // For a log opened through ObsLogOpenNew.
  if (obsLogReturnBack) {
    GoBackForm();
    return;
  }
  ObsLogSetMode();
}

// Nothing is left or lost on failure: an empty record, a refused field or a failed ObsLogSave
// keeps the form and its typed values.
void Save() {
  if (!obsLogRecord) return;
  if (!ReadSaveFields()) return;
  // Mode 3 writes back to the loaded log's list index; a new log passes -1.
  if (!ObsLogSave(obsLogMode == 3 ? obsLogRecord->listIndex : -1)) return;
  LeaveLog();
}

// Builds the shot's name from the date field and the object field, shows the picture if one
// exists, and otherwise tells the user the file name to store.
void ShotsLink() {
  char text[40];
  GetField(kObsLogDate, text, sizeof text);
  int day = 0, month = 0, year = 0;
  ParseDate(text, &day, &month, &year);
  // Only the first 29 characters of the object name reach the shot name.
  char object[30];
  GetField(kObsLogObject, object, sizeof object);
  char name[64];
  ObsLogShotName(name, sizeof name, year, month, day, object);
  if (name[0] == '\0') {
    ShowAlert("You should type an object (or event) name", "");
    return;
  }
  if (GetObjectImage(name, kShotsFolder, 0)) {
    // The viewer is shown only when that service is installed.
    if (formServices.showObjectImage) formServices.showObjectImage(name, 0, 0, 160, 160, 1, kShotsFolder, 0);
    // Restores the form after the viewer.
    ObsLogSetMode();
    return;
  }
  char line[80];
  std::snprintf(line, sizeof line, "%s.jpg", name);
  ShowAlert(line, "file should be stored in shots/ folder to be linked to this observation log.");
}

// The second line depends on the mode: the list modes explain the list, and the log modes explain
// shots.
void ShowHint() {
  ShowAlert("\x95 Use this assistant to take notes during your observation session.\n",
            obsLogMode < 2 ? "\x95 You can create, edit or delete your observation logs."
                           : "\x95 You can add your own shots to each note. Just press on the binocular to get the "
                             "name and the location the file to follow.");
}

// The form's draw hook. When the record cannot be allocated it only raises an alert, and no mode
// is shown.
void ObsLogFormInit() {
  if (!ObsLogAllocRecord()) {
    ShowAlert("Can't allocated ObserverLog data.", "");
    return;
  }
  // The working moment starts at device time; in mode 3 ObsLogFillForm replaces it with the loaded
  // log's time.
  DeviceDateTime(&obsLogDateTime);
  PushFormHistory(kObserverLogFormId);
  ObsLogSetMode();
}

// Rows are drawn alike whether selected or not.
void ObsLogListDrawRow(int16_t row, const Rectangle* rect, int /*selected*/) {
  // An empty file list still has one row (ShowListRows), drawn as the hint text.
  if (rect != nullptr && row == 0 && obsLogFileList.count == 0) {
    static const char kNone[] = "No log yet: tap + to start one.";
    DrawChars(kNone, static_cast<int>(sizeof kNone - 1), rect->x + SX(2), rect->y);
    return;
  }
  // Any other row outside the file list draws nothing.
  if (rect == nullptr || row < 0 || row >= obsLogFileList.count) return;
  const char* name = NameListAt(&obsLogFileList, row);
  DrawChars(name, static_cast<int>(std::strlen(name)), rect->x + SX(2), rect->y);
}

// Draws nothing when the eyepiece drawing service is not installed.
void EyepieceRow(int16_t row, const Rectangle* rect, int selected) {
  if (formServices.eyepieceListDrawRow) formServices.eyepieceListDrawRow(row, rect, selected);
}

// GetLayoutDelta gives how much the window exceeds the template, and returns false when there is
// nothing to move.
void ObsLogLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return;
  // The info button follows the right edge, and the bottom buttons follow the bottom edge, those
  // on the right moving right as well.
  MoveObject(form, kObsLogInfo, dx, 0, 0, 0);
  for (int id : {kObsLogClose, kObsLogNew, kObsLogCancel}) MoveObject(form, id, 0, dy, 0, 0);
  for (int id : {kObsLogEdit, kObsLogDelete, kObsLogSave, kObsLogMemo}) MoveObject(form, id, dx, dy, 0, 0);
  // The list and the comments box take all the extra width and height.
  MoveObject(form, kObsLogList, 0, 0, dx, dy);
  MoveObject(form, kObsLogComments, 0, 0, dx, dy);
}

void AddRows(HWND form, int list, std::initializer_list<const char*> rows) {
  for (const char* row : rows) AddListItem(form, list, row);
}

// Each popup's rows are added in the order of the values stored in the log: transparency and
// seeing 0 to 2, difficulty 0 to 2, brightness 0 to 1. ObsLogFillForm checks loaded values against
// exactly those counts.
void ObsLogSetUp(HWND form) {
  InitButton(form, kObsLogInfo, 5076, 0, 0);
  InitButton(form, kObsLogClose, 5074, 0, 0);
  InitButton(form, kObsLogNew, 2253, 0, 0);
  InitButton(form, kObsLogEdit, 2255, 0, 0);
  InitButton(form, kObsLogDelete, 1975, 0, 0);
  InitButton(form, kObsLogMemo, -1, 0, 0);
  InitButton(form, kObsLogNow, 120, 0, 0);
  InitButton(form, kObsLogFinder, prefs.nightMode ? 5134 : 5124, 0, 0);
  InitButton(form, kObsLogShots, 1941, 0, 0);
  InitButton(form, kObsLogCancel, 5074, 0, 0);
  InitButton(form, kObsLogSave, 5148, 0, 0);
  for (int id : kFieldIds) InitLabel(form, id, 0);
  AddRows(form, kObsLogTransparencyList, {"Poor", "Good", "Excellent"});
  InitPopup(form, kObsLogTransparencyTrigger, kObsLogTransparencyList, -1, 3, 0);
  AddRows(form, kObsLogSeeingList, {"Poor", "Good", "Excellent"});
  InitPopup(form, kObsLogSeeingTrigger, kObsLogSeeingList, -1, 3, 0);
  AddRows(form, kObsLogDifficultyList, {"Difficult", "Easy", "Evident"});
  InitPopup(form, kObsLogDifficultyTrigger, kObsLogDifficultyList, -1, 3, 0);
  AddRows(form, kObsLogBrightnessList, {"Faint", "Bright"});
  InitPopup(form, kObsLogBrightnessTrigger, kObsLogBrightnessList, -1, 2, 0);
  // Eyepieces are added from last to first, then "None", so this list has eyepieces + 1 rows;
  // ObsLogFillForm accepts indices 0 to eyepieces.
  const int eyepieces = CountEyepieces();
  for (int i = eyepieces - 1; i >= 0; --i) {
    char label[64];
    float field = 0, focal = 0;
    GetEyepiece(i, &field, &focal, label, sizeof label);
    AddListItem(form, kObsLogEyepieceList, label);
  }
  AddListItem(form, kObsLogEyepieceList, "None");
  InitPopup(form, kObsLogEyepieceTrigger, kObsLogEyepieceList, -1, 8, 0);
  SetPopupDrawFunc(form, kObsLogEyepieceTrigger, EyepieceRow);
  InitList(form, kObsLogList, 0, -1, 1);
}

// Releases every button, trigger, list and text field set up in ObsLogSetUp, then marks the form
// for redrawing.
void ObsLogRelease(HWND form) {
  for (int id : {kObsLogTitle, kObsLogInfo, kObsLogClose, kObsLogNew, kObsLogEdit, kObsLogDelete, kObsLogMemo,
                 kObsLogNow, kObsLogFinder, kObsLogShots, kObsLogCancel, kObsLogSave, kObsLogList,
                 kObsLogTransparencyTrigger, kObsLogSeeingTrigger, kObsLogDifficultyTrigger, kObsLogBrightnessTrigger,
                 kObsLogEyepieceTrigger})
    ReleaseControl(form, id);
  for (int id : kFieldIds) ReleaseControl(form, id);
  obsLogRedraw = 1;
}

// The screen is saved only when UnderlineOpenForm reports true.
void PaintCycleEnd(HWND form) {
  if (UnderlineOpenForm(form)) SaveScreen();
}

// Returns true when the command was handled, with *result always set to 1.
bool ObsLogCommand(HWND form, int id, int listId, LRESULT* result) {
  *result = 1;
  // A tap on the title acts as Close.
  if (id == cmdTitleTap) id = kObsLogClose;
  // A notification from a list is consumed only when it comes from one of the five popup triggers.
  if (listId != 0) return id == kObsLogTransparencyTrigger || id == kObsLogSeeingTrigger ||
                          id == kObsLogEyepieceTrigger || id == kObsLogDifficultyTrigger ||
                          id == kObsLogBrightnessTrigger;
  BindFormAsDrawTarget(form);
  // These commands change what the form shows, so the paint cycle is ended after they run.
  const bool redraw = id == kObsLogEdit || id == kObsLogNew || id == kObsLogList || id == kObsLogNow;
  if (!ObsLogHandleControl(id)) return false;
  if (redraw) PaintCycleEnd(form);
  return true;
}

// Date and time open one shared date/time dialog; each text field opens an entry box sized to the
// record field it fills.
void ObsLogLabelTap(HWND form, int id) {
  switch (id) {
    case kObsLogDate:
    case kObsLogTime: {
      ObsLogMoment t = obsLogDateTime;
      // Seconds are zeroed, as a log keeps only hours and minutes.
      t.second = 0;
      DateTimeDialog(&t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second);
      // The dialog is modal and the form may have closed or been replaced meanwhile; then nothing
      // is redrawn or changed.
      if (!IsWindow(form) || currentFormWnd != form) return;
      EraseForm();
      NewDateTime(t);
      break;
    }
    // Each box takes what the log's field holds, its NUL included.
    case kObsLogLocation: EditFieldInDialog(form, id, "Location", sizeof(ObserverLogRecord::location)); break;
    case kObsLogVisualLimit: EditFieldInDialog(form, id, "Visual Limit", 71); break;
    case kObsLogFilter: EditFieldInDialog(form, id, "Filter", sizeof(ObserverLogRecord::filter)); break;
    case kObsLogScope: EditFieldInDialog(form, id, "Scope", sizeof(ObserverLogRecord::telescope)); break;
    case kObsLogObject: EditFieldInDialog(form, id, "Object/Event", sizeof(ObserverLogRecord::objectName)); break;
    case kObsLogComments: EditFieldInDialog(form, id, "", sizeof(ObserverLogRecord::logText)); break;
    default: break;
  }
  // Runs after any tap, including those on labels that open nothing.
  PaintCycleEnd(form);
}

const FormListRows kObsLogRows[] = {{kObsLogList, ObsLogListDrawRow}};

// Drawing runs ObsLogFormInit, commands go to ObsLogCommand and label taps to ObsLogLabelTap.
// Closing clears obsLogReturnBack, so an opening from elsewhere returns to the list.
const FormDesc kObserverLogForm{
    .formId = kObserverLogFormId,
    .dialog = &kObsLogTemplate,
    .titleId = kObsLogTitle,
    .title = "ObserverLog",
    .redraw = &obsLogRedraw,
    .activate = &obsLogActivate,
    .setUp = ObsLogSetUp,
    .layout = ObsLogLayout,
    .draw = ObsLogFormInit,
    .bottomMargin = 22,
    .underlineTitle = true,
    .done = FormDone::kCommand,
    .command = ObsLogCommand,
    .labelTap = ObsLogLabelTap,
    .listRows = kObsLogRows,
    .release = ObsLogRelease,
    .closing = [](HWND) { obsLogReturnBack = 0; },
    // A log's date and time are its own.
    .shows = kShowsNothing,
};

}  // namespace

// Installed as formServices.openNewObserverLog: opens straight into new-log mode, and makes Cancel
// and Save return to the caller.
void ObsLogOpenNew() {
  obsLogMode = 2;
  obsLogReturnBack = 1;
  SwitchToForm(kObserverLogFormId);
}

// Does nothing when the form is not open. The order is hide, erase, show, so nothing of the old
// group remains on screen.
void ObsLogSetMode() {
  HWND form = Form();
  if (form == nullptr) return;
  switch (obsLogMode) {
    case 0:
    case 1:
      Show(form, kObsLogList, 1);
      for (int id : kLogModeIds) Show(form, id, 0);
      EraseForm();
      for (int id : kListModeIds) Show(form, id, 1);
      // Files are listed again each time the list is shown, so a log just saved appears.
      RefreshList();
      return;
    case 2:
    case 3:
      for (int id : kListModeIds) Show(form, id, 0);
      EraseForm();
      for (int id : kLogModeIds) Show(form, id, 1);
      ObsLogFillForm();
      return;
    default: ShowAlert("ObsLog Unknown action", ""); return;
  }
}

// Shows the record in the log-mode fields, after ObsLogFillRecord has filled it for the working
// moment.
void ObsLogFillForm() {
  if (!obsLogRecord) return;
  ObserverLogRecord& r = *obsLogRecord;
  const int eyepieces = CountEyepieces();
  ObsLogMoment& t = obsLogDateTime;
  // A loaded log shows its own moment; a new log keeps the working moment.
  if (obsLogMode == 3) {
    t.year = r.year;
    t.month = r.month;
    t.day = r.day;
    t.hour = r.hour;
    t.minute = r.minute;
  }
  ShowDateTimeFields(t);
  // ObsLogFillRecord is told whether the log is new and whether the Finder supplied the object.
  // The Finder flag is cleared right after, so it holds for one fill only.
  ObsLogFillRecord(&r, t, obsLogMode == 2, obsLogFromFinder);
  obsLogFromFinder = false;
  // Values read from a file may lie outside their popups.
  r.transparency = InRange(r.transparency, 3);
  r.seeing = InRange(r.seeing, 3);
  r.choices[1] = InRange(r.choices[1], 3);
  r.choices[2] = InRange(r.choices[2], 2);
  // Out-of-range eyepiece indices fall back to row 0 rather than -1, matching ReadSaveFields.
  if (r.choices[0] < 0 || r.choices[0] > eyepieces) r.choices[0] = 0;

  SetField(kObsLogLocation, r.location);
  ShowPopup(kObsLogTransparencyTrigger, kObsLogTransparencyList, r.transparency);
  ShowPopup(kObsLogSeeingTrigger, kObsLogSeeingList, r.seeing);
  if (formServices.setEyepiecePopup)
    formServices.setEyepiecePopup(r.choices[0], kObsLogEyepieceTrigger, kObsLogEyepieceList, "None");
  ShowPopup(kObsLogDifficultyTrigger, kObsLogDifficultyList, r.choices[1]);
  ShowPopup(kObsLogBrightnessTrigger, kObsLogBrightnessList, r.choices[2]);
  DrawSkyValues(t, r);
  char text[kFormatDoubleSize];
  // Tenths back to one decimal: 63 shows as 6.3.
  FormatDouble(text, sizeof text, r.visualLimit * 0.1, 1);
  SetField(kObsLogVisualLimit, text);
  SetField(kObsLogFilter, r.filter);
  SetField(kObsLogScope, r.telescope);
  SetField(kObsLogObject, r.objectName);
  SetField(kObsLogComments, r.logText);
}

// Gives the four-digit year, two-digit month and day, then the object name up to its first comma;
// for example "M31, galaxy" becomes the date digits followed by "M31". The result is empty for an
// empty or null object, and snprintf cuts it to outSize.
void ObsLogShotName(char* out, int outSize, int year, int month, int day, const char* object) {
  if (outSize <= 0) return;
  out[0] = '\0';
  if (object == nullptr || object[0] == '\0') return;
  std::snprintf(out, static_cast<std::size_t>(outSize), "%04d%02d%02d%s", year, month, day, object);
  char* comma = std::strchr(out, ',');
  if (comma) *comma = '\0';
}

// Returns 1 for this form's controls and 0 for any other id, so that ObsLogCommand reports the
// command as not handled.
int ObsLogHandleControl(int controlId) {
  switch (controlId) {
    case kObsLogInfo: ShowHint(); return 1;
    case kObsLogClose: GoBackForm(); return 1;
    case kObsLogNew:
      obsLogMode = 2;
      ObsLogSetMode();
      return 1;
    case kObsLogEdit:
      // The mode changes only when the selected log loads.
      if (ObsLogLoad(GetListSelection(kObsLogList))) {
        obsLogMode = 3;
        ObsLogSetMode();
      }
      return 1;
    case kObsLogDelete: {
      // A log is gone for good: the user says Yes to its name first.
      const int row = GetListSelection(kObsLogList);
      const std::string name = ObsLogListedName(row);
      if (!name.empty() && !ConfirmYes("Delete this observer log?", name.c_str())) return 1;
      ObsLogDelete(row);
      // Clears the selection and updates the row count, including the one-row empty state.
      ShowListRows();
      return 1;
    }
    case kObsLogMemo: ObsLogExport(); return 1;
    case kObsLogList:
      // The row of an empty list is its reason, not a log to choose.
      SetListSelection(kObsLogList, obsLogFileList.count > 0 ? GetListSelection(kObsLogList) : -1);
      return 1;
    case kObsLogNow: {
      // Now is the device's local time, like the start of a new log.
      ObsLogMoment t{};
      DeviceDateTime(&t);
      NewDateTime(t);
      return 1;
    }
    case kObsLogFinder:
      // The Finder is opened only when it is not already the active form; the flag makes the next
      // fill take the object chosen there.
      if (GetActiveFormId() != kFinderAssistantFormId) {
        obsLogFromFinder = true;
        OpenFinder(kObserverLogFormId, -1);
      }
      return 1;
    case kObsLogShots: ShotsLink(); return 1;
    case kObsLogCancel: LeaveLog(); return 1;
    case kObsLogSave: Save(); return 1;
    default: return 0;
  }
}

// Registers the form and publishes the record-freeing and open-new hooks through formServices.
void InstallObserverLog() {
  RegisterForm(kObserverLogForm);
  formServices.obsLogFreeRecord = ObsLogFreeRecord;
  formServices.openNewObserverLog = ObsLogOpenNew;
}
