// Platform hooks that the program's code calls for user interaction and time:
// message boxes, the busy indicator, the clock and sounds.
//
// Until a front end installs its own handlers, the headless defaults apply:
// message boxes are recorded (tests read them) and printed to standard error,
// questions take scripted answers (Yes when none is queued), the busy
// indicator only counts, and the clock is the real one unless a test fixes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// ---- message boxes -------------------------------------------------------
enum class BoxButtons { Ok, YesNo };
enum class BoxAnswer { Ok, Yes, No };

struct RecordedBox {
  std::string title;  // Windows-1252 text as the program wrote it
  std::string text;
  BoxButtons buttons;
  BoxAnswer answer;
};

// Shows a modal box and returns the answer. The front end replaces the handler.
using MessageBoxHandler = BoxAnswer (*)(const char* title, const char* text, BoxButtons buttons);
void SetMessageBoxHandler(MessageBoxHandler handler);  // nullptr restores the headless default
BoxAnswer RunMessageBox(const char* title, const char* text, BoxButtons buttons);

// Whether a window exists that can own a box. Headless: true.
using ForegroundQuery = bool (*)();
void SetForegroundQuery(ForegroundQuery query);
bool HasForegroundWindow();

// A box that needs no owner window, for what must be said before any window
// exists: the desktop front end installs one while its display is open.
// -> false when no such box could be shown (headless, no display).
using OwnerlessBoxHandler = bool (*)(const char* title, const char* text);
void SetOwnerlessBoxHandler(OwnerlessBoxHandler handler);  // nullptr: none
bool RunOwnerlessBox(const char* title, const char* text);

// Headless record of every box shown, and scripted answers for Yes/No boxes.
const std::vector<RecordedBox>& RecordedBoxes();
void ClearRecordedBoxes();
void QueueBoxAnswer(BoxAnswer answer);
void SetBoxEcho(bool echoToStderr);  // default on; tests may silence it
// Whether a box shown now is written to standard error (the headless boxes
// while their echo is on): what goes there too is then not written again.
bool BoxesSaidOnStderr();

// ---- busy indicator ------------------------------------------------------
struct BusyHooks {
  void (*show)(int frame) = nullptr;  // called once per ShowWaitCursor step
  void (*hide)() = nullptr;
  // A download's progress (bytes so far, announced length or 0): the front
  // shows it and keeps the screen up; true when the user asked to cancel.
  bool (*progress)(uint64_t received, uint64_t total) = nullptr;
};
void SetBusyHooks(BusyHooks hooks);
void BusyShow(int frame);
void BusyHide();
// Hands a download's progress to the hook; false (go on) without one.
bool BusyProgress(uint64_t received, uint64_t total);
int BusyShowCount();  // steps since the last reset (observable by tests)
int BusyHideCount();
bool BusyShown();
void ResetBusyCounters();

// ---- stop request -----------------------------------------------------------
// The front end notes a stop asked for from outside (the window closed,
// SIGTERM) when it passes it on as the program's Quit, so that long work
// running meanwhile (a download) ends instead of holding the stop back.
// Cleared when a program starts.
void NoteStopRequest();
bool StopRequested();
void ClearStopRequest();

// ---- clock ---------------------------------------------------------------
// A date and time of the system clock, in Universal Time. The program makes
// the site's local time from it with the location's zone offset: a desktop's
// own zone says nothing about the place being observed.
struct UtcDateTime {
  int year, month, day, hour, minute, second;
};

// The one clock the program reads. Tests fix it; the default is the system's.
struct ClockSource {
  UtcDateTime (*utcNow)() = nullptr;
  uint32_t (*ticksMs)() = nullptr;
  void (*sleepMs)(uint32_t ms) = nullptr;
};
void SetClockSource(ClockSource source);  // fields left null keep the real ones
ClockSource CurrentClockSource();          // so a test can wrap one of its functions
void ResetClock();
UtcDateTime UtcNow();
uint32_t TickCountMs();
// Milliseconds of the same tick clock that never wrap: the 32-bit ticks with
// their wraps counted (read it at least once every 49 days).
uint64_t MonotonicMs();
void SleepMs(uint32_t ms);

// A manual clock for tests: fixed Universal Time, ticks advanced by sleeps.
void UseManualClock(UtcDateTime now, uint32_t ticks = 0);
void AdvanceManualClock(uint32_t ms);

// The device's short date order: true when the month comes first.
using DateOrderQuery = bool (*)();
void SetDateOrderQuery(DateOrderQuery query);
bool LocaleMonthFirst();

// ---- sound ---------------------------------------------------------------
void PlayNamedSound(const char* name);
const std::vector<std::string>& PlayedSounds();
void ClearPlayedSounds();

}  // namespace platform
