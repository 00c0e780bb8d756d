// The program's two-line "Information" box, the Yes/No question and the busy
// indicator. They go through platform hooks, so they work headless too.
#pragma once

// Shows the box, or queues the alert while one is open (at most 5 wait).
// Returns non-zero when a window can own the box. An alert no box can show
// (no window to own it, or a sixth one waiting) is never dropped: it is
// written to standard error as "noctivane: line1 line2", and shown in a box of
// the front end's own when one can be opened without a window.
int ShowAlert(const char* line1, const char* line2);

// Says it as ShowAlert says what no box can show (standard error, and a box
// of the front end's own), for the stop, when the program's windows are
// going and none may own a box any more.
void SayWithoutWindow(const char* line1, const char* line2);

// A save that failed, in the box; a save of the program's stop is also
// written to standard error as "noctivane: line1 line2", once, since a stop
// that came from a signal may end before its boxes are seen.
void ShowSaveFailure(const char* line1, const char* line2, bool atStop);

// Shows the box like ShowAlert, or, while no window can own a box (early in
// the start), keeps it for ShowHeldAlerts (at most 20 are kept; more are said
// as ShowAlert says what it cannot show).
void ShowAlertOrHold(const char* line1, const char* line2);
// Shows the kept alerts, in the order they came, when a window can own them.
void ShowHeldAlerts();
// A start that ends before its first form: the kept alerts, in the order they
// came, shown or said through ShowAlert now, so none is lost.
void SayHeldAlerts();

// A form being built: alerts asked for meanwhile wait until the outermost
// build has ended, then show in the order they came (a box's own message loop
// would paint and refresh a form whose controls are not all made yet).
void BeginFormBuild();
void EndFormBuild();

// A message for the program's developers (a control looked up on a form that
// does not have it, controls a form left registered): written to standard
// error as "noctivane: internal: line1 line2", never shown in a box.
void ReportInternal(const char* line1, const char* line2);
// How many ReportInternal made since the start of the process.
int InternalReportCount();

// Asks a Yes/No question. Returns true when the answer is No, so callers go on
// with their action when the result is false.
bool AskYesNo(const char* line1, const char* line2);

// Busy indicator: ShowWaitCursor(1) once per step of long work; HideWaitCursor
// ends any number of steps. On 0 ShowWaitCursor does nothing.
void SetWaitCursorMode(int useSystemCursor);
void ShowWaitCursor(int on);
void HideWaitCursor(int reserved);
