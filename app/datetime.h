// The date and time form (id 5200, "DateTime"): popups for the year, month
// and day, a month calendar with the Moon's phase on every day, lists for the
// hour and the minute in steps of five, fields for the hour, minute and
// second, and the Julian date of the shown moment. Values are entered as
// local time or as UT, or by typing a Julian date.
//
// It runs modally on six variables of its caller (DateTimeDialog); the values
// handed in and out are always local time of the current location. It sets
// nothing of the program's own: a caller whose variables are the program's
// moment (the home form, the sky chart) hands the answer to the moment's
// owner (state/moment.h). The form switcher can also open it as an ordinary
// form, which starts from the program's moment and applies nothing.
#pragma once

#include "drawing/draw.h"
#include "platform/win/win.h"

constexpr int kDateTimeDialogId = 5200;

// Control ids of dialog 5200.
enum DateTimeCtl : int {
  dtTitle = 8026,
  dtModeTrigger = 5233,
  dtModeList = 5234,
  dtInfo = 5201,
  dtYearTrigger = 5227,
  dtYearList = 5202,
  dtMonthTrigger = 5228,
  dtMonthList = 5203,
  dtDayTrigger = 5229,
  dtDayList = 5204,
  dtHourField = 5215,
  dtHourAmList = 5205,
  dtHourPmList = 5230,
  dtMinuteField = 5216,
  dtMinuteList = 5206,
  dtSecondField = 5238,
  dtJdField = 5235,
  dtJdButton = 5236,
  dtOkButton = 5207,
  dtNowButton = 5217,
  dtCancelButton = 5232,
};

// ---- the form's program-wide state (kept between openings) ---------------------------
extern int dateTimeFormYear, dateTimeFormMonth, dateTimeFormDay;
extern int dateTimeFormHour, dateTimeFormMinute, dateTimeFormSecond;
extern int dateTimeFormOrigDate[3];  // year, month, day as received
extern int dateTimeFormOrigTime[3];  // hour, minute, second as received
extern int dateTimeFormUT;     // 1 UT, 0 local time
extern int dateTimeFormModal;  // 1 while running as a modal dialog
extern int dateTimeFormMoonPhase[31];  // phase picture index 0..12 per day of the shown month
extern Rectangle dateTimeCalendarRect;
extern Rectangle dateTimeDayRect;
extern DrawWindow* dateTimeCalendarBitmap;  // pixels under dateTimeDayRect
extern RgbColor dateTimeFrameColor;
extern RgbColor dateTimeNightDayColor;
extern int dateTimeRedrawPending;  // the form's first-paint flag

// ---- operations -------------------------------------------------------------------------
// Runs the form modally on the six local values. -> 1. Afterwards the
// variables hold the accepted date and time (unchanged after Cancel). -> 0,
// the variables unchanged, when the form that asked was closed while the box
// was up: its fields are gone, and the caller writes nothing.
int DateTimeDialog(int* year, int* month, int* day, int* hour, int* minute, int* second);
// 1 when the last modal date dialog ended by Cancel, for a caller that stops
// there.
int DateTimeDialogCancelled();
// 1 when the last modal date dialog was accepted on the moment its Now gave
// (nothing moved after Now): a caller that sets the program's time gives it
// back to the clock (SetProgramMomentToClock). The dialog itself never changes
// the program's time: what it returns is the caller's.
int DateTimeDialogTookNow();
void DateTimeFormSetUT();
void DateTimeFormSetLocal();
int DateTimeFormIsModal();
// Copies the form's values into the variables when any of them differs
// (a null year, month or day leaves the date out).
// -> 1 when something changed, else 0.
int DateTimeFormCopyBack(int* year, int* month, int* day, int* hour, int* minute, int* second);

void DateFormInit();
void DateTimeFormDraw();
// The command handler: 1 handled, 0 any other id.
int DateFormHandleControl(int id);
// x, y in form pixels. -> 1 when a day was chosen.
int DateTimeCalendarTap(int x, int y);
void DateTimeFormShowJD();
void MonthMoonPhases();
void DrawYearListRow(int16_t index, const Rectangle* bounds, int selected);
void DrawDayListRow(int16_t index, const Rectangle* bounds, int selected);
int DateTimeFormResize(platform::HWND form, int width, int height);
void DateTimeReleaseControls(platform::HWND form);
void DateTimeFormFreeCalendar();
// Registers dialog template 5200 (idempotent).
void RegisterDateTimeTemplate();
// Registers the ordinary form and its template with the switcher (the frame's install does).
void RegisterDateTimeForm();
// The column of a day in the calendar: 0 Sunday, or 0 Monday when weeks
// start on Monday (weekStartsSunday 0).
int DateTimeCalendarColumn(int year, int month, int day);

