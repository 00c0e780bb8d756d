// The date and time form: state, drawing of the month calendar with its Moon
// phases, the command handler and the modal entry points.
#include "app/datetime.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "state/moment.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/dialogs.h"
#include "drawing/colors.h"
#include "drawing/formlayout.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/helpers_draw.h"
#include "app/startup.h"
#include "astro/calendar.h"
#include "catalog/criteria.h"
#include "ephem/moon_phase.h"
#include "platform/win/controls.h"
#include "platform/win/dialog.h"

using namespace platform;

// The form's working date and time, in UT when dateTimeFormUT is set and in local time otherwise;
// every drawing, the Julian date and the copy back to the caller read these.
int dateTimeFormYear = 2000, dateTimeFormMonth = 1, dateTimeFormDay = 1;
int dateTimeFormHour = 0, dateTimeFormMinute = 0, dateTimeFormSecond = 0;
// The values the form opened with, already shifted to the form's mode; Cancel restores them.
int dateTimeFormOrigDate[3] = {2000, 1, 1};
int dateTimeFormOrigTime[3] = {0, 0, 0};
int dateTimeFormUT = 0;
int dateTimeFormModal = 0;
// One phase index per day of the shown month, filled by MonthMoonPhases and read by the calendar
// and the day list's rows.
int dateTimeFormMoonPhase[31] = {};
// Design-pixel defaults; DateFormInit scales the calendar's rectangle with SX and SY on each
// opening.
Rectangle dateTimeCalendarRect{0, 46, 212, 216};
Rectangle dateTimeDayRect{0, 0, 25, 24};
// The saved pixels under the selected day's frame, taken before the frame is drawn, so that a tap
// on another day can put the unframed day back.
DrawWindow* dateTimeCalendarBitmap = nullptr;
RgbColor dateTimeFrameColor{0, 255, 0, 0};
RgbColor dateTimeNightDayColor{0, 255, 255, 255};
// Set again whenever the controls are released, so the form is fully drawn on its next opening.
int dateTimeRedrawPending = 1;

namespace {

// The years every body is worked out for: the planets' theory holds from
// 1694-08-08 to 2296, Pluto's series from 1885 to 2099. The year list's row
// is the year less the first.
constexpr int kFirstYear = 1885;
constexpr int kLastYear = 2099;
// 215 rows, for 1885 to 2099.
constexpr int kYearRows = kLastYear - kFirstYear + 1;
constexpr double kFirstJd = 2409542.5;  // 1885-01-01 0h
constexpr double kEndJd = 2488069.5;    // 2100-01-01 0h

// The open form's window, or null; FormList and the drawing helpers do nothing through a null
// form.
HWND dateTimeForm = nullptr;
HWND rememberedForm = nullptr;  // the active form under the modal dialog
int dateTimeFormCancelled = 0;  // the modal dialog ended by Cancel
int dateTimeFormTookNow = 0;    // the modal dialog was accepted on Now's moment
double dateTimeNowJd = 0.0;     // the moment Now put into the form (Julian date, UT); 0 none
ShellActivateInfo dateTimeActivateInfo;

const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kWeekLettersSunday[7] = {"S", "M", "T", "W", "T", "F", "S"};
const char* const kWeekLettersMonday[7] = {"M", "T", "W", "T", "F", "S", "S"};

// Owner-data lists hold no rows of their own: their count is set with ListViewSetItemCount, and
// the popups' draw functions paint each row from its index.
constexpr uint32_t kVirtualList = kListStyle | LVS_OWNERDATA;

const DialogItem kDateTimeItems[] = {
    {kStaticClass, "DateTime", dtTitle, kVis, 0, 0, 56, 10},
    {kButtonClass, "", dtModeTrigger, kVis, 55, 2, 60, 11},
    {kListViewClass, "", dtModeList, kListStyle, 64, 2, 60, 10},
    {kButtonClass, "Inf", dtInfo, kVis, 124, 1, 10, 10},
    {kButtonClass, "", dtYearTrigger, kVis, 2, 15, 28, 10},
    {kListViewClass, "", dtYearList, kVirtualList, 2, 24, 30, 10},
    {kButtonClass, "", dtMonthTrigger, kVis, 30, 15, 23, 10},
    {kListViewClass, "", dtMonthList, kListStyle, 32, 23, 20, 10},
    {kButtonClass, "", dtDayTrigger, kVis, 55, 15, 35, 10},
    {kListViewClass, "", dtDayList, kVirtualList, 55, 22, 36, 10},
    {kEditClass, "", dtHourField, kVis | ES_READONLY, 96, 15, 10, 12},
    {kListViewClass, "", dtHourAmList, kListStyle | LVS_NOSCROLL, 88, 28, 15, 109},
    {kListViewClass, "", dtHourPmList, kListStyle | LVS_NOSCROLL, 103, 28, 15, 109},
    {kStaticClass, "h", -1, kVis, 107, 15, 5, 11},
    {kEditClass, "", dtMinuteField, kVis, 114, 15, 9, 12},
    {kListViewClass, "", dtMinuteList, kListStyle | LVS_NOSCROLL, 118, 28, 16, 109},
    {kStaticClass, ":", -1, kVis, 123, 15, 3, 11},
    {kEditClass, "", dtSecondField, kVis, 127, 15, 9, 12},
    // The Julian date under the calendar's sixth row (a month over six weeks),
    // wide enough for its fourteen characters; Ok, Now and Cancel on the
    // bottom row.
    {kEditClass, "", dtJdField, 0, 1, 127, 63, 12},
    {kButtonClass, "JD", dtJdButton, 0, 66, 127, 20, 11},
    {kButtonClass, "Ok", dtOkButton, 0, 2, 184, 26, 11},
    {kButtonClass, "Now", dtNowButton, 0, 30, 184, 26, 11},
    {kButtonClass, "Cancel", dtCancelButton, 0, 58, 184, 26, 11},
};
// The form is 138 by 181 design units, and its items are laid out in that space.
const DialogTemplate kDateTimeTemplate{kDateTimeDialogId,
                                       0,
                                       0,
                                       0,
                                       138,
                                       181,
                                       "DateTime",
                                       kDateTimeItems,
                                       static_cast<int>(sizeof kDateTimeItems / sizeof kDateTimeItems[0])};

// These are the 17 ids that DateTimeSetUp registers in controlRegistry, and each must be released
// on every way out, or DestroyOpenForm reports it.
const int kReleasedIds[] = {dtTitle,       dtModeTrigger,  dtInfo,       dtYearTrigger, dtMonthTrigger,
                            dtDayTrigger,  dtHourAmList,   dtHourPmList, dtMinuteList,  dtHourField,
                            dtMinuteField, dtSecondField,  dtJdField,    dtJdButton,    dtOkButton,
                            dtNowButton,   dtCancelButton};

// The controls that lie over the calendar's rectangle.
const int kCalendarOverlapIds[] = {dtHourAmList, dtHourPmList, dtMinuteList, dtJdField,
                                   dtJdButton,   dtOkButton,   dtNowButton,  dtCancelButton};

// Pads to at least two digits, so 7 shows as "07"; larger values are shown whole.
void SetFieldNumber(int ctlId, int value) {
  char text[16];
  snprintf(text, sizeof text, "%02d", value);
  SetField(ctlId, text);
}

// Keeps the day inside a month whose length changed; for example, 31 in a switch to a non-leap
// February becomes 28.
void ClampDay() {
  const int last = DaysInMonth(dateTimeFormYear, dateTimeFormMonth);
  if (dateTimeFormDay > last) dateTimeFormDay = last;
}

// A signed count of minutes; AddMinutes carries across hours, days, months and years, which is how
// a mode switch moves the date as well.
void ShiftState(int minutes) {
  AddMinutes(&dateTimeFormYear, &dateTimeFormMonth, &dateTimeFormDay, &dateTimeFormHour, &dateTimeFormMinute,
             minutes);
}

// Scrolls a list so that row `top` is its first visible row.
void ScrollListTo(HWND list, int top) {
  if (list == nullptr) return;
  const int count = ListViewGetItemCount(list);
  if (count <= 0) return;
  if (top < 0) top = 0;
  if (top >= count) top = count - 1;
  // Scrolling to the end first and then back to top leaves top as the first visible row, not
  // merely somewhere on screen.
  ListViewEnsureVisible(list, count - 1, false);
  ListViewEnsureVisible(list, top, false);
}

HWND FormList(int listId) { return dateTimeForm ? GetDlgItem(dateTimeForm, listId) : nullptr; }

void DrawDayNumber(int day, int x, int y) {
  char text[8];
  snprintf(text, sizeof text, "%02d", day);
  DrawTextPlain(text, static_cast<int>(strlen(text)), x, y);
}

// The bold day number and the frame of the selected day, at dateTimeDayRect.
void DrawSelectedDay() {
  SetDrawFont(fontBold);
  SetTextColorRef(GetForeColor());
  SetBackColor(GetBackColor());
  const int previousTransparent = SetTransparentText(0);
  DrawDayNumber(dateTimeFormDay, dateTimeDayRect.x + SX(6), dateTimeDayRect.y + SY(4));
  SetTransparentText(previousTransparent);
  SetDrawFont(fontStd);
  SetForeColor(RgbToColorRef(&dateTimeFrameColor));
  DrawRectangleFrame(0, &dateTimeDayRect);
  if (prefs.nightMode != 0) SetBackColor(0);
}

// Column steps are 21 pixels and row steps 24, with the frame 25 wide, so neighbouring frames
// overlap; for row 2 and column 3 at scale 1 it is x = cal.x + 64, y = cal.y + 60.
void SetDayRect(int row, int column) {
  dateTimeDayRect = Rectangle{dateTimeCalendarRect.x + SX(1) + SX(21) * column,
                              dateTimeCalendarRect.y + SY(12) + SY(24) * row, SX(25), SY(24)};
}

void SaveDayRect() {
  int error = 0;
  // Any earlier capture is deleted before a new one is taken, so only one capture is held at a
  // time.
  if (dateTimeCalendarBitmap != nullptr) DeleteDrawWindow(dateTimeCalendarBitmap);
  dateTimeCalendarBitmap = SaveRectangle(&dateTimeDayRect, &error);
}

// The Julian date (UT) of the moment the form shows, in its mode.
double FormMomentJd() {
  // In UT mode the values already are UT; otherwise the location's offset is passed so that
  // DateTimeToJD returns UT.
  const int zone = dateTimeFormUT ? 0 : currentLocation.gmtOffset;
  return DateTimeToJD(dateTimeFormYear, dateTimeFormMonth, dateTimeFormDay, dateTimeFormHour, dateTimeFormMinute,
                      dateTimeFormSecond, zone);
}

// Leaves the form. accept: the values count (UT state goes back to local
// time once); otherwise the state already holds the entry values in local time.
void CloseDateTimeForm(HWND form, bool accept) {
  if (!accept) dateTimeFormCancelled = 1;
  // Now gives the clock back its say to a caller that sets the program's
  // time; a moment changed after it and accepted is a time set by hand.
  dateTimeFormTookNow = accept && dateTimeNowJd != 0.0 && std::fabs(FormMomentJd() - dateTimeNowJd) <= 0.5 / 86400.0;
  // Cleared on every close, so a Now from this opening never counts for the next one.
  dateTimeNowJd = 0.0;
  if (accept && dateTimeFormUT) ShiftState(currentLocation.gmtOffset);
  // In the modal case the calendar capture and the registered controls are freed, and the asking
  // form is made active again, before EndDialog ends the loop.
  if (dateTimeFormModal) {
    DateTimeFormFreeCalendar();
    DateTimeReleaseControls(form);
    SetActiveForm(rememberedForm);
    dateTimeForm = nullptr;
    EndDialog(form, 0);
    return;
  }
  // Ok, Cancel and Done of the ordinary form all go back: closing it alone
  // would leave the bare main window.
  GoBackForm();
}

// A row picked in the year, month or day list sets that part of the date
// (row + offset) and shows the month again; no row picked changes nothing.
void TakeDateListRow(int listId, int* part, int offset) {
  // For example, year row 115 with offset kFirstYear gives 2000; month and day rows use offset 1.
  const int row = GetListSelection(listId);
  if (row < 0) return;
  *part = row + offset;
  ClampDay();
  DateTimeFormDraw();
}

bool TimeFieldsValid(int hour, int minute, int second) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

}  // namespace

// ---- the form ----------------------------------------------------------------------------------
namespace {

void DateTimeSetUp(HWND form) {
  if (dateTimeFormModal) {
    InitDialogTitle(form, dtTitle, "DateTime");
    SetActiveForm(form);
    BindFormAsDrawTarget(form);
  } else {
    InitTitle(form, dtTitle, "DateTime");
  }
  // The lists' items go in last first: each one is inserted at the top.
  AddListItem(form, dtModeList, "UT Time");
  AddListItem(form, dtModeList, "Local Time");
  // Count -1 and 0 visible rows are passed as they stand, for InitPopup to use the list's own
  // items.
  InitPopup(form, dtModeTrigger, dtModeList, -1, 0, 0);
  InitButton(form, dtInfo, 5076, 0, 0);
  InitButton(form, dtJdButton, -1, 0, 0);
  InitButton(form, dtNowButton, -1, 0, 0);
  InitButton(form, dtOkButton, -1, 0, 0);
  InitButton(form, dtCancelButton, -1, 0, 0);
  // The year and day popups take their row counts from kYearRows and 31, because their owner-data
  // lists hold no items to count.
  InitPopup(form, dtYearTrigger, dtYearList, kYearRows, 13, -1);
  SetPopupDrawFunc(form, dtYearTrigger, DrawYearListRow);
  InitPopup(form, dtDayTrigger, dtDayList, 31, 13, -1);
  SetPopupDrawFunc(form, dtDayTrigger, DrawDayListRow);
  char text[8];
  // Descending loops with top insertion give ascending rows: AM row h is hour h, PM row r is hour
  // r + 12.
  for (int h = 11; h >= 0; --h) {
    snprintf(text, sizeof text, "%2d", h);
    AddListItem(form, dtHourAmList, text);
  }
  for (int h = 23; h >= 12; --h) {
    snprintf(text, sizeof text, "%02d", h);
    AddListItem(form, dtHourPmList, text);
  }
  // Minute rows 0 to 11 stand for 0, 5, ... 55, so row = minute / 5.
  for (int m = 55; m >= 0; m -= 5) {
    snprintf(text, sizeof text, "%02d", m);
    AddListItem(form, dtMinuteList, text);
  }
  InitList(form, dtHourAmList, -1, -1, 0);
  InitList(form, dtHourPmList, -1, -1, 0);
  InitList(form, dtMinuteList, -1, -1, 0);
  for (int m = 11; m >= 0; --m) AddListItem(form, dtMonthList, kMonthNames[m]);
  InitPopup(form, dtMonthTrigger, dtMonthList, -1, 12, -1);
  InitLabel(form, dtHourField, 0);
  InitLabel(form, dtMinuteField, 0);
  InitLabel(form, dtSecondField, 0);
  // The fields become tappable labels: a tap sends msgLabelTap, which reaches DateTimeLabelTap.
  InitLabel(form, dtJdField, 0);
}

// A minute or second typed into its field: a valid one is the form's at once,
// so the minute list and the Julian date show it; another is left in the
// field for Ok to refuse.
void TakeTypedTime(int fieldId) {
  char text[16];
  GetField(fieldId, text, sizeof text);
  const int value = StrToInt(text);
  // An empty field is refused here rather than read as a number; a refused value stays in the
  // field, where Ok's own check rejects it.
  if (text[0] == '\0' || value < 0 || value > 59) return;
  if (fieldId == dtMinuteField) {
    dateTimeFormMinute = value;
    // The list shows the five-minute step below the typed value: 37 selects row 7 (35).
    SetListSelection(dtMinuteList, value / 5);
  } else {
    dateTimeFormSecond = value;
  }
  DateTimeFormShowJD();
}

void DateTimeLabelTap(HWND form, int id) {
  if (id == dtMinuteField) {
    EditFieldInDialog(form, dtMinuteField, "Minutes :", 3);
    TakeTypedTime(dtMinuteField);
  } else if (id == dtSecondField) {
    EditFieldInDialog(form, dtSecondField, "Seconds :", 3);
    TakeTypedTime(dtSecondField);
  } else if (id == dtJdField) {
    // The typed Julian date is only stored in the field; it is applied when the JD button is
    // pressed.
    EditFieldInDialog(form, dtJdField, "JD :", 16);
  }
}

bool DateTimeCommand(HWND form, int id, int listId, LRESULT* result) {
  *result = 1;
  switch (id) {
    case cmdTitleTap:
      CloseDateTimeForm(form, true);
      return true;
    case dtInfo:
    case dtHourAmList:
    case dtHourPmList:
    case dtMinuteList:
      DateFormHandleControl(id);
      return true;
    case dtOkButton:
      // Ok closes only when the fields passed its check; a refused time leaves the form open with
      // its alert.
      if (DateFormHandleControl(id) == 1) CloseDateTimeForm(form, true);
      return true;
    case dtCancelButton:
      DateFormHandleControl(id);
      CloseDateTimeForm(form, false);
      return true;
    case dtNowButton:
    case dtJdButton:
      // The handler redraws the whole form, so the form is bound as the drawing target first; the
      // title underline is then drawn again over it, and the screen is saved.
      BindFormAsDrawTarget(form);
      DateFormHandleControl(id);
      DrawTitleBandLine(form, GetDrawDC(), dtTitle);
      SaveScreen();
      return true;
    case dtYearTrigger:
    case dtMonthTrigger:
    case dtDayTrigger:
    case dtModeTrigger:
      // A trigger command with no list id in its high word carries no choice and is left
      // unhandled; with one, the list's id is what DateFormHandleControl acts on.
      if (listId == 0) return false;
      BindFormAsDrawTarget(form);
      EraseControl(GetDrawDC());
      DateFormHandleControl(listId);
      DrawTitleBandLine(form, GetDrawDC(), dtTitle);
      SaveScreen();
      return true;
    default:
      return false;
  }
}

void DateTimeRelease(HWND form) {
  DateTimeFormFreeCalendar();
  DateTimeReleaseControls(form);
}

bool DateTimeMessage(HWND form, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (msg) {
    case WM_COMMAND:
      // The modal dialog ends through its own Ok and Cancel, never the switcher.
      if (static_cast<int>(LoWord(wParam)) != cmdCloseForm || !dateTimeFormModal) return false;
      *result = 1;
      return true;
    case WM_LBUTTONDOWN:
      BindFormAsDrawTarget(form);
      // The screen is saved only when the tap landed on a day and changed the drawing.
      if (DateTimeCalendarTap(GetXLParam(lParam), GetYLParam(lParam)) == 1) SaveScreen();
      *result = 0;
      return true;
    case WM_DESTROY:
      // A dialog ended from outside (its loop stopped) is released here.
      DateTimeRelease(form);
      // The window is forgotten only if it still is this form, so that a later form's handle is
      // not cleared.
      if (dateTimeForm == form) dateTimeForm = nullptr;
      *result = 0;
      return true;
    default:
      return false;
  }
}

const FormDesc kDateTimeForm{
    .formId = kDateTimeFormId,
    .dialog = &kDateTimeTemplate,
    .window = &dateTimeForm,
    .redraw = &dateTimeRedrawPending,
    .activate = &dateTimeActivateInfo,
    .setUp = DateTimeSetUp,
    .layout = [](HWND form, int width, int height) { DateTimeFormResize(form, width, height); },
    .draw = DateFormInit,
    .bottomMargin = 22,
    .underlineTitle = true,
    .ownBackground = true,
    .done = FormDone::kCommand,
    .command = DateTimeCommand,
    .labelTap = DateTimeLabelTap,
    .message = DateTimeMessage,
    .release = DateTimeRelease,
    // A turned screen cancels the box: it opens again from where it was asked for.
    .rotated = [](HWND form) { SendMessage(form, WM_COMMAND, static_cast<WPARAM>(dtCancelButton), 0); },
    .shows = kShowsMoment | kShowsPlace,
};

}  // namespace

// ---- entry points ---------------------------------------------------------------------------
void RegisterDateTimeTemplate() {
  // The template is registered once: a lookup that already returns this template skips the call.
  if (FindDialogTemplate(kDateTimeDialogId) != &kDateTimeTemplate) RegisterDialogTemplate(&kDateTimeTemplate);
}

void RegisterDateTimeForm() { RegisterForm(kDateTimeForm); }

void DateTimeFormSetUT() { dateTimeFormUT = 1; }
void DateTimeFormSetLocal() { dateTimeFormUT = 0; }
int DateTimeFormIsModal() { return dateTimeFormModal; }

int DateTimeFormCopyBack(int* year, int* month, int* day, int* hour, int* minute, int* second) {
  bool changed = false;
  if (year && month && day)
    changed = *year != dateTimeFormYear || *month != dateTimeFormMonth || *day != dateTimeFormDay;
  if (hour && minute && second)
    changed = changed || *hour != dateTimeFormHour || *minute != dateTimeFormMinute || *second != dateTimeFormSecond;
  if (!changed) return 0;
  if (year) *year = dateTimeFormYear;
  if (month) *month = dateTimeFormMonth;
  if (day) *day = dateTimeFormDay;
  if (hour) *hour = dateTimeFormHour;
  if (minute) *minute = dateTimeFormMinute;
  if (second) *second = dateTimeFormSecond;
  ComputeLimitingMagnitudes();
  return 1;
}

namespace {
int RunModal(int* year, int* month, int* day, int* hour, int* minute, int* second) {
  RegisterDateTimeTemplate();
  rememberedForm = GetActiveForm();
  dateTimeFormYear = *year;
  dateTimeFormMonth = *month;
  dateTimeFormDay = *day;
  dateTimeFormHour = *hour;
  dateTimeFormMinute = *minute;
  dateTimeFormSecond = *second;
  dateTimeFormModal = 1;
  dateTimeFormCancelled = 0;
  dateTimeFormTookNow = 0;
  // The caller's values are in local time; in UT mode they are shifted before being stored as the
  // originals, so Cancel and Ok can shift them back.
  if (dateTimeFormUT) ShiftState(-currentLocation.gmtOffset);
  dateTimeFormOrigDate[0] = dateTimeFormYear;
  dateTimeFormOrigDate[1] = dateTimeFormMonth;
  dateTimeFormOrigDate[2] = dateTimeFormDay;
  dateTimeFormOrigTime[0] = dateTimeFormHour;
  dateTimeFormOrigTime[1] = dateTimeFormMinute;
  dateTimeFormOrigTime[2] = dateTimeFormSecond;
  dateTimeRedrawPending = 1;
  // The asking window's form is recorded, so a window that has come to hold another form by the
  // time the box ends is recognised.
  const FormDesc* askedFrom = rememberedForm != nullptr ? FormOf(rememberedForm) : nullptr;
  ShowModalDialog(kDateTimeDialogId, FormProc, FormParam(kDateTimeForm));
  dateTimeFormModal = 0;
  // A dialog that ended without its own close (the loop was stopped) leaves
  // nothing behind.
  DateTimeFormFreeCalendar();
  // Cleared even after a normal close, in case the loop stopped without one.
  dateTimeForm = nullptr;
  // The form that asked may have been closed while the box was up (another
  // form opened under it): there is nothing to write the answer into, and
  // the form open now is the active one.
  if (rememberedForm != nullptr && (!IsWindow(rememberedForm) || FormOf(rememberedForm) != askedFrom)) {
    SetActiveForm(currentFormWnd);
    if (currentFormWnd != nullptr && IsWindow(currentFormWnd)) BindFormAsDrawTarget(currentFormWnd);
    return 0;
  }
  // The caller's values change only when the form's values differ from them.
  DateTimeFormCopyBack(year, month, day, hour, minute, second);
  SetActiveForm(rememberedForm);
  // The box drew on itself: the form it was asked from is the drawing target
  // again before that form draws its answer.
  if (rememberedForm != nullptr && IsWindow(rememberedForm)) BindFormAsDrawTarget(rememberedForm);
  return 1;
}
}  // namespace

int DateTimeDialogCancelled() { return dateTimeFormCancelled; }
int DateTimeDialogTookNow() { return dateTimeFormTookNow; }

int DateTimeDialog(int* year, int* month, int* day, int* hour, int* minute, int* second) {
  // With any null pointer the box is not opened, and 1 is returned.
  if (!year || !month || !day || !hour || !minute || !second) return 1;
  return RunModal(year, month, day, hour, minute, second);
}

// ---- first paint and drawing ---------------------------------------------------------------------
void DateFormInit() {
  // The calendar's rectangle is scaled anew on each opening, so a changed display factor is taken
  // into account.
  dateTimeCalendarRect = Rectangle{0, SY(46), SX(212), SY(216)};
  dateTimeNowJd = 0.0;
  // Only the ordinary form enters the history; the modal box returns to its caller instead.
  if (!dateTimeFormModal) PushFormHistory(kDateTimeDialogId);
  if (prefs.nightMode < 1) {
    dateTimeFrameColor = RgbColor{0, 255, 0, 0};
    dateTimeNightDayColor = RgbColor{0, 255, 255, 255};
  } else {
    dateTimeFrameColor = RgbColor{0, static_cast<uint8_t>(GetNightRedLevel()), 0, 0};
    dateTimeNightDayColor = RgbColor{0, 0, 0, 0};
  }
  if (!dateTimeFormModal) {
    // The ordinary form starts from the program's moment; the modal one was filled by RunModal.
    ProgramMoment(&dateTimeFormYear, &dateTimeFormMonth, &dateTimeFormDay, &dateTimeFormHour, &dateTimeFormMinute,
                  &dateTimeFormSecond);
    if (dateTimeFormUT) ShiftState(-currentLocation.gmtOffset);
    dateTimeFormOrigDate[0] = dateTimeFormYear;
    dateTimeFormOrigDate[1] = dateTimeFormMonth;
    dateTimeFormOrigDate[2] = dateTimeFormDay;
    dateTimeFormOrigTime[0] = dateTimeFormHour;
    dateTimeFormOrigTime[1] = dateTimeFormMinute;
    dateTimeFormOrigTime[2] = dateTimeFormSecond;
  }
  // A year outside 1885 to 2099 cannot be shown in the year list, so the whole date and time is
  // taken from the local clock.
  if (dateTimeFormYear < kFirstYear || dateTimeFormYear > kLastYear)
    GetLocalDateTime(&dateTimeFormYear, &dateTimeFormMonth, &dateTimeFormDay, &dateTimeFormHour,
                     &dateTimeFormMinute, &dateTimeFormSecond);
  if (dateTimeFormMonth < 1 || dateTimeFormMonth > 12) dateTimeFormMonth = 1;
  if (dateTimeFormDay < 1) dateTimeFormDay = 1;
  ClampDay();
  txtBuffer[0] = '\0';
  const int shown[] = {dtOkButton, dtNowButton, dtCancelButton, dtJdField, dtJdButton,
                       dtMinuteList, dtHourPmList, dtHourAmList};
  for (int id : shown) ShowObject(dateTimeForm, id);
  DateTimeFormDraw();
}

int DateTimeCalendarColumn(int year, int month, int day) {
  const int dow = DayOfWeek(year, month, day);
  // With a Monday start the column is shifted by one: (dow + 6) % 7 sends DayOfWeek's 0 (the
  // Sunday letter's index) to column 6 and 1 to column 0.
  return weekStartsSunday ? dow : (dow + 6) % 7;
}

void DateTimeFormDraw() {
  HWND yearList = FormList(dtYearList);
  HWND dayList = FormList(dtDayList);
  const int days = DaysInMonth(dateTimeFormYear, dateTimeFormMonth);
  // Year and day lists: virtual rows.
  const int yearRow = dateTimeFormYear - kFirstYear;
  // The selected year is placed seventh from the top: 2000 is row 115, so the list starts at row
  // 109.
  ScrollListTo(yearList, yearRow < 6 ? 0 : yearRow - 6);
  SetPopupList(dtYearTrigger, dtYearList, yearRow);
  // Both the owner-data list and the popup's record take the month's length, so a dropped day list
  // has no rows past its last day.
  if (dayList) ListViewSetItemCount(dayList, days);
  if (PopupCtl* p = GetPopupCtl(dateTimeForm, dtDayTrigger)) p->count = static_cast<int16_t>(days);
  ScrollListTo(dayList, dateTimeFormDay < 7 ? dateTimeFormDay : dateTimeFormDay - 7);
  SetPopupList(dtDayTrigger, dtDayList, dateTimeFormDay - 1);
  SetPopupList(dtModeTrigger, dtModeList, dateTimeFormUT);
  MonthMoonPhases();

  // The erase clears the whole calendar, including the parts under the controls that are drawn
  // again at the end.
  EraseRectangle(&dateTimeCalendarRect, 0);
  const int cx = dateTimeCalendarRect.x, cy = dateTimeCalendarRect.y;
  const int previousFont = SetDrawFont(fontMediumBold);
  const ColorRef previousText = SetTextColorRef(GetForeColor());
  SetBackColor(GetBackColor());
  const char* const* letters = weekStartsSunday ? kWeekLettersSunday : kWeekLettersMonday;
  for (int c = 0; c < 7; ++c) DrawTextPlain(letters[c], 1, cx + SX(13) + SX(21) * c, cy - SY(3));
  SetDrawFont(previousFont);

  int row = 0;
  for (int day = 1; day <= days; ++day) {
    const int column = DateTimeCalendarColumn(dateTimeFormYear, dateTimeFormMonth, day);
    // A new week row starts each time a day after the 1st falls in column 0.
    if (day > 1 && column == 0) ++row;
    if (day == dateTimeFormDay) SetDayRect(row, column);
    const int phase = dateTimeFormMoonPhase[day - 1];
    DrawIconScaled(6080 + phase, cx + SX(21) * column, cy + SY(10) + SY(24) * row, 0);
    // By day the number has a rim of the background's colour: it stays
    // readable over the dark part of a disc.
    if (prefs.nightMode == 0) {
      SetTextColorRef(GetBackColor());
      // Four copies, one pixel left, right, up and down, in the background colour, make the rim
      // under the number drawn next.
      for (const int d : {-1, 1}) {
        DrawDayNumber(day, cx + SX(7) + SX(21) * column + d, cy + SY(16) + SY(24) * row);
        DrawDayNumber(day, cx + SX(7) + SX(21) * column, cy + SY(16) + SY(24) * row + d);
      }
    }
    // At night, phases 4 to 10 take dateTimeNightDayColor for their number; every other case takes
    // the foreground colour.
    if (prefs.nightMode != 0 && phase >= 4 && phase <= 10)
      SetTextColorRef(RgbToColorRef(&dateTimeNightDayColor));
    else
      SetTextColorRef(GetForeColor());
    DrawDayNumber(day, cx + SX(7) + SX(21) * column, cy + SY(16) + SY(24) * row);
  }
  SetTextColorRef(GetForeColor());
  // The capture is taken after all days are drawn and before the frame, so it holds the unframed
  // selected day.
  SaveDayRect();
  DrawSelectedDay();
  SetTextColorRef(previousText);

  char text[16];
  snprintf(text, sizeof text, "%04d", dateTimeFormYear);
  SetPopupLabel(dtYearTrigger, text);
  SetPopupList(dtMonthTrigger, dtMonthList, dateTimeFormMonth - 1);
  snprintf(text, sizeof text, "%02d", dateTimeFormDay);
  SetPopupLabel(dtDayTrigger, text);
  SetListSelection(dtYearList, dateTimeFormYear - kFirstYear);
  if (dateTimeFormMonth - 1 >= 0) SetListSelection(dtMonthList, dateTimeFormMonth - 1);
  if (dateTimeFormDay - 1 >= 0) SetListSelection(dtDayList, dateTimeFormDay - 1);

  SetFieldNumber(dtHourField, dateTimeFormHour);
  // Exactly one of the two hour columns shows a selection; the other is cleared with -1.
  if (dateTimeFormHour < 12) {
    SetListSelection(dtHourAmList, dateTimeFormHour);
    SetListSelection(dtHourPmList, -1);
  } else {
    SetListSelection(dtHourAmList, -1);
    SetListSelection(dtHourPmList, dateTimeFormHour - 12);
  }
  if (dateTimeFormMinute < 0 || dateTimeFormMinute > 59) dateTimeFormMinute = 0;
  SetFieldNumber(dtMinuteField, dateTimeFormMinute);
  SetListSelection(dtMinuteList, dateTimeFormMinute / 5);
  if (dateTimeFormSecond < 0 || dateTimeFormSecond > 59) dateTimeFormSecond = 0;
  SetFieldNumber(dtSecondField, dateTimeFormSecond);
  DateTimeFormShowJD();
  // The calendar's erase also wiped the controls lying over its rectangle
  // (the hour and minute columns, the Julian date, Ok, Now and Cancel): they
  // are drawn again on top of it.
  for (int id : kCalendarOverlapIds)
    if (dateTimeForm != nullptr && IsWindowVisible(GetDlgItem(dateTimeForm, id))) RedrawObject(dateTimeForm, id);
}

void DateTimeFormShowJD() {
  const int zone = dateTimeFormUT ? 0 : currentLocation.gmtOffset;
  const double jd = DateTimeToJD(dateTimeFormYear, dateTimeFormMonth, dateTimeFormDay, dateTimeFormHour,
                                 dateTimeFormMinute, dateTimeFormSecond, zone);
  // Fifteen bytes hold fourteen characters and the terminator, for example "2451545.000000" with
  // the six decimals asked for.
  char text[15];
  FormatDouble(text, sizeof text, jd, 6);
  SetField(dtJdField, text);
}

void MonthMoonPhases() {
  int age = 0;
  // One call gives the age for the 1st; each later day adds one and wraps at 29.
  MoonPhase(dateTimeFormYear, dateTimeFormMonth, 1, 12.0, &age);
  // Each age maps onto 13 steps, 0 to 12: an age of 5 on day 1 gives (7 % 29) * 13 / 29 = 3, and
  // 28 gives 12.
  for (int i = 0; i < 31; ++i) dateTimeFormMoonPhase[i] = ((age + 2 + i) % 29) * 13 / 29;
}

int DateTimeCalendarTap(int x, int y) {
  const Rectangle& cal = dateTimeCalendarRect;
  if (!PtInRectangle(x, y, &cal)) return 0;
  // Rows are counted from 12 pixels above the calendar's top, less one; at scale 1, y = cal.y + 40
  // gives (40 + 12) / 24 - 1 = 1.
  const int row = (y - cal.y + SY(12)) / SY(24) - 1;
  const int column = (x - cal.x - SX(2)) / SX(21);
  const int first = DateTimeCalendarColumn(dateTimeFormYear, dateTimeFormMonth, 1);
  // The day is found from the grid position and the 1st's column: with the 1st in column 3, row 1
  // and column 2 give 7 + 2 - 3 + 1 = 7.
  const int day = 7 * row + column - first + 1;
  if (row < 0 || column > 6 || x - cal.x - SX(2) < 0) return 0;
  // Taps on empty cells before the 1st or after the last day change nothing and return 0.
  if (day < 1 || day > DaysInMonth(dateTimeFormYear, dateTimeFormMonth)) return 0;

  // The old selection's unframed pixels go back first; the pointer is then cleared so SaveDayRect
  // does not delete it when it takes the new capture.
  RestoreRectangle(dateTimeCalendarBitmap, dateTimeDayRect.x, dateTimeDayRect.y);
  dateTimeCalendarBitmap = nullptr;
  SetDayRect(row, column);
  SaveDayRect();
  dateTimeFormDay = day;
  DrawSelectedDay();

  char text[8];
  snprintf(text, sizeof text, "%02d", day);
  SetPopupList(dtDayTrigger, dtDayList, day - 1);
  SetPopupLabel(dtDayTrigger, text);
  ScrollListTo(FormList(dtDayList), day - 7 < 0 ? 0 : day - 7);
  SetListSelection(dtDayList, day - 1);
  SetForeColor(GetForeColor());
  DateTimeFormShowJD();
  return 1;
}

int DateFormHandleControl(int id) {
  // Any id outside 5201 to 5236 returns 0 at once, without reaching the switch.
  if (id < 5201 || id > 5236) return 0;
  switch (id) {
    case dtInfo:
      ShowAlert(
          "\x95 This assistant lets you set the date and time.",
          "\x95 Local time or Universal Time (UT) can be entered as well as Julian Date.\nIn this case please press "
          "JD button to update.");
      return 1;
    case dtYearList:
      TakeDateListRow(dtYearList, &dateTimeFormYear, kFirstYear);
      return 1;
    case dtMonthList:
      TakeDateListRow(dtMonthList, &dateTimeFormMonth, 1);
      return 1;
    case dtDayList:
      TakeDateListRow(dtDayList, &dateTimeFormDay, 1);
      return 1;
    case dtHourAmList:
    case dtHourPmList: {
      const int row = GetListSelection(id);
      if (row < 0) return 1;
      // AM row r is hour r; PM row r is hour r + 12, so 3 in the PM list is 15.
      dateTimeFormHour = id == dtHourAmList ? row : row + 12;
      SetListSelection(id == dtHourAmList ? dtHourPmList : dtHourAmList, -1);
      SetFieldNumber(dtHourField, dateTimeFormHour);
      DateTimeFormShowJD();
      return 1;
    }
    case dtMinuteList: {
      const int row = GetListSelection(dtMinuteList);
      if (row < 0) return 1;
      dateTimeFormMinute = row * 5;
      // A minute picked from the list starts the minute: the seconds are zeroed with it.
      dateTimeFormSecond = 0;
      SetFieldNumber(dtMinuteField, dateTimeFormMinute);
      SetFieldNumber(dtSecondField, dateTimeFormSecond);
      DateTimeFormShowJD();
      return 1;
    }
    case dtModeList: {
      const int row = GetListSelection(dtModeList);
      if (row < 0 || row == dateTimeFormUT) return 1;
      // Row 0 (local) adds the offset to the UT values, and row 1 (UT) subtracts it; the same row
      // as now changes nothing.
      ShiftState(row == 0 ? currentLocation.gmtOffset : -currentLocation.gmtOffset);
      dateTimeFormUT = row;
      DateTimeFormDraw();
      return 1;
    }
    case dtNowButton:
      // Now reads the local clock, moves it to UT in UT mode, and records the resulting moment for
      // CloseDateTimeForm to compare against.
      GetLocalDateTime(&dateTimeFormYear, &dateTimeFormMonth, &dateTimeFormDay, &dateTimeFormHour,
                       &dateTimeFormMinute, &dateTimeFormSecond);
      if (dateTimeFormUT) ShiftState(-currentLocation.gmtOffset);
      dateTimeNowJd = FormMomentJd();
      DateTimeFormDraw();
      return 1;
    case dtJdButton: {
      char text[15];
      GetField(dtJdField, text, sizeof text);
      const double jd = StrToDouble(text);
      const int kept[] = {dateTimeFormYear, dateTimeFormMonth,  dateTimeFormDay,
                          dateTimeFormHour, dateTimeFormMinute, dateTimeFormSecond};
      // The range is widened by a day at each end, so that a moment whose shift into local time
      // brings it into 1885 to 2099 is still taken; the year check below refuses the rest.
      if (jd >= kFirstJd - 1.0 && jd < kEndJd + 1.0) {
        JDToDateCarry(jd, &dateTimeFormYear, &dateTimeFormMonth, &dateTimeFormDay, &dateTimeFormHour,
                      &dateTimeFormMinute, &dateTimeFormSecond);
        // JDToDateCarry gives UT values, so local mode adds the zone offset.
        if (!dateTimeFormUT) ShiftState(currentLocation.gmtOffset);
      }
      // The date as the form shows it (local or UT) must be one of its years.
      if (!(jd >= kFirstJd - 1.0 && jd < kEndJd + 1.0) || dateTimeFormYear < kFirstYear ||
          dateTimeFormYear > kLastYear) {
        // A refused date restores all six values as they were before the button was pressed.
        dateTimeFormYear = kept[0], dateTimeFormMonth = kept[1], dateTimeFormDay = kept[2];
        dateTimeFormHour = kept[3], dateTimeFormMinute = kept[4], dateTimeFormSecond = kept[5];
        ShowAlert("Invalid JD date", "The dates go from 1885 to 2099, the years every planet and Pluto are "
                                     "worked out for.");
        return 1;
      }
      DateTimeFormDraw();
      return 1;
    }
    case dtOkButton: {
      char text[16];
      GetField(dtHourField, text, sizeof text);
      const int hour = StrToInt(text);
      GetField(dtMinuteField, text, sizeof text);
      const int minute = StrToInt(text);
      GetField(dtSecondField, text, sizeof text);
      const int second = StrToInt(text);
      // The typed fields are checked rather than the state, since TakeTypedTime leaves
      // out-of-range text in the fields.
      if (!TimeFieldsValid(hour, minute, second)) {
        ShowAlert("Invalid time", "Hours go from 0 to 23, minutes and seconds from 0 to 59.");
        return 0;
      }
      // A list with no selection (-1) leaves that part of the date as it is.
      const int year = GetListSelection(dtYearList);
      const int month = GetListSelection(dtMonthList);
      const int day = GetListSelection(dtDayList);
      if (year >= 0) dateTimeFormYear = year + kFirstYear;
      if (month >= 0) dateTimeFormMonth = month + 1;
      if (day >= 0) dateTimeFormDay = day + 1;
      dateTimeFormHour = hour;
      dateTimeFormMinute = minute;
      dateTimeFormSecond = second;
      return 1;
    }
    case dtCancelButton:
      dateTimeFormYear = dateTimeFormOrigDate[0];
      dateTimeFormMonth = dateTimeFormOrigDate[1];
      dateTimeFormDay = dateTimeFormOrigDate[2];
      dateTimeFormHour = dateTimeFormOrigTime[0];
      dateTimeFormMinute = dateTimeFormOrigTime[1];
      dateTimeFormSecond = dateTimeFormOrigTime[2];
      // The originals are in the form's mode; in UT mode they are shifted back to local time,
      // which is what CloseDateTimeForm expects after a cancel.
      if (dateTimeFormUT) ShiftState(currentLocation.gmtOffset);
      return 1;
    default:
      return 0;
  }
}

void DrawYearListRow(int16_t index, const Rectangle* bounds, int /*selected*/) {
  if (bounds == nullptr) return;
  char text[8];
  // Row index plus 1885: row 0 shows 1885, row 214 shows 2099.
  snprintf(text, sizeof text, "%04d", static_cast<int>(index) + kFirstYear);
  DrawTextPlain(text, static_cast<int>(strlen(text)), bounds->x, bounds->y);
}

void DrawDayListRow(int16_t index, const Rectangle* bounds, int /*selected*/) {
  // Indices outside 0 to 30 would fall outside dateTimeFormMoonPhase, so those rows draw nothing.
  if (bounds == nullptr || index < 0 || index > 30) return;
  DrawIconScaled(6050 + dateTimeFormMoonPhase[index], bounds->x, bounds->y, 0);
  const int dow = DayOfWeek(dateTimeFormYear, dateTimeFormMonth, index + 1);
  // The Sunday-first letters are always used here, indexed by DayOfWeek, whatever the calendar's
  // first weekday.
  DrawTextPlain(kWeekLettersSunday[dow], 1, bounds->x + SX(16), bounds->y);
  char text[8];
  snprintf(text, sizeof text, "%02d", index + 1);
  DrawTextPlain(text, static_cast<int>(strlen(text)), bounds->x + SX(29), bounds->y);
}

int DateTimeFormResize(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  const int changed = GetLayoutDelta(form, width, height, &dx, &dy);
  // A width change moves the info button across by dx; a height change moves the three bottom
  // buttons down by dy.
  if (changed && dx != 0) MoveObject(form, dtInfo, dx, 0, 0, 0);
  if (changed && dy != 0)
    for (int id : {dtOkButton, dtNowButton, dtCancelButton}) MoveObject(form, id, 0, dy, 0, 0);
  return changed;
}

void DateTimeReleaseControls(HWND form) {
  for (int id : kReleasedIds) ReleaseControl(form, id);
  // Marks the form for a full redraw the next time it opens.
  dateTimeRedrawPending = 1;
}

void DateTimeFormFreeCalendar() {
  // May be called more than once, for example from both CloseDateTimeForm and WM_DESTROY: the
  // pointer is nulled, so a second call finds nothing to delete.
  if (dateTimeCalendarBitmap != nullptr) DeleteDrawWindow(dateTimeCalendarBitmap);
  dateTimeCalendarBitmap = nullptr;
}
