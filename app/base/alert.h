// The program's two-line "Information" box, the Yes/No question and the busy
// indicator. They go through platform hooks, so they work headless too.
#pragma once

// Shows the box, or queues the alert while one is open (at most 5 wait; more are
// dropped). Returns non-zero when a window can own the box.
int ShowAlert(const char* line1, const char* line2);

// Shows the box like ShowAlert, or, while no window can own a box (early in
// the start), keeps it for ShowHeldAlerts (at most 20 are kept).
void ShowAlertOrHold(const char* line1, const char* line2);
// Shows the kept alerts, in the order they came, when a window can own them.
void ShowHeldAlerts();

// Asks a Yes/No question. Returns true when the answer is No, so callers go on
// with their action when the result is false.
bool AskYesNo(const char* line1, const char* line2);

// Busy indicator: ShowWaitCursor(1) once per step of long work; HideWaitCursor
// ends any number of steps. On 0 ShowWaitCursor does nothing.
void SetWaitCursorMode(int useSystemCursor);
void ShowWaitCursor(int on);
void HideWaitCursor(int reserved);
