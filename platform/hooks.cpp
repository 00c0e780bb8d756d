/*
 * Holds the process-wide state behind the platform hooks: message boxes, busy indicator, stop
 * request, clock, date order and sounds each keep file-local variables that a setter replaces and
 * a query or test accessor reads back. A call goes to the installed function pointer when one is
 * set and otherwise falls to a built-in default: boxes recorded with scripted answers, busy steps
 * only counted, the real system clock, the locale's date format. None of this state is guarded by
 * a lock. Installing a clock source also restarts the wrap count that MonotonicMs keeps.
 */
#include "platform/hooks.h"

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <langinfo.h>
#include <thread>

#include "platform/text.h"

namespace platform {

// ---- message boxes -------------------------------------------------------
namespace {
// Every box handled while no handler is installed, in order; only ClearRecordedBoxes empties it.
std::vector<RecordedBox> recordedBoxes;
// Answers are taken first in, first out, and only by Yes/No boxes; an Ok box leaves the queue as
// it is.
std::deque<BoxAnswer> scriptedAnswers;
bool boxEcho = true;
MessageBoxHandler boxHandler = nullptr;
ForegroundQuery foregroundQuery = nullptr;
OwnerlessBoxHandler ownerlessBoxHandler = nullptr;

// An Ok box always answers Ok. A Yes/No box takes the front queued answer, or Yes when none is
// queued: with [No, Yes] queued, three Yes/No boxes answer No, Yes, then Yes.
BoxAnswer HeadlessBox(const char* title, const char* text, BoxButtons buttons) {
  BoxAnswer answer = BoxAnswer::Ok;
  if (buttons == BoxButtons::YesNo) {
    answer = BoxAnswer::Yes;
    if (!scriptedAnswers.empty()) {
      answer = scriptedAnswers.front();
      scriptedAnswers.pop_front();
    }
  }
  // Null title or text is recorded as an empty string; the record keeps the program's Windows-1252
  // bytes, and only the stderr line is converted.
  recordedBoxes.push_back({title ? title : "", text ? text : "", buttons, answer});
  if (boxEcho) {
    std::string line = Cp1252ToUtf8(text ? text : "");
    // Line breaks become spaces so each box is exactly one line on standard error.
    for (char& c : line)
      if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "[%s] %s\n", Cp1252ToUtf8(title ? title : "").c_str(), line.c_str());
  }
  return answer;
}
}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) { boxHandler = handler; }
BoxAnswer RunMessageBox(const char* title, const char* text, BoxButtons buttons) {
  // With a handler installed nothing is recorded or echoed, and queued answers are not consumed.
  return boxHandler ? boxHandler(title, text, buttons) : HeadlessBox(title, text, buttons);
}
void SetForegroundQuery(ForegroundQuery query) { foregroundQuery = query; }
// Without a query an owner window is assumed to exist.
bool HasForegroundWindow() { return foregroundQuery ? foregroundQuery() : true; }
void SetOwnerlessBoxHandler(OwnerlessBoxHandler handler) { ownerlessBoxHandler = handler; }
bool RunOwnerlessBox(const char* title, const char* text) {
  // Without a handler the result is false and nothing is shown; null texts reach the handler as
  // "".
  return ownerlessBoxHandler != nullptr && ownerlessBoxHandler(title ? title : "", text ? text : "");
}
const std::vector<RecordedBox>& RecordedBoxes() { return recordedBoxes; }
// Queued answers go too, so answers left over by one test cannot answer the next test's boxes.
void ClearRecordedBoxes() {
  recordedBoxes.clear();
  scriptedAnswers.clear();
}
void QueueBoxAnswer(BoxAnswer answer) { scriptedAnswers.push_back(answer); }
void SetBoxEcho(bool echo) { boxEcho = echo; }
// Mirrors HeadlessBox: only the headless path with echo on writes to stderr.
bool BoxesSaidOnStderr() { return boxHandler == nullptr && boxEcho; }

// ---- busy indicator ------------------------------------------------------
namespace {
// Each hook is checked on its own, so a front end may set only some of them.
BusyHooks busyHooks;
int busyShowCount = 0, busyHideCount = 0;
bool busyShown = false;
}  // namespace

void SetBusyHooks(BusyHooks hooks) { busyHooks = hooks; }
// The counter and flag change even without a hook, so tests can observe the steps.
void BusyShow(int frame) {
  ++busyShowCount;
  busyShown = true;
  if (busyHooks.show) busyHooks.show(frame);
}
namespace {
bool stopRequested = false;
}  // namespace
// The flag stays set until ClearStopRequest; nothing here clears it on its own.
void NoteStopRequest() { stopRequested = true; }
bool StopRequested() { return stopRequested; }
void ClearStopRequest() { stopRequested = false; }

bool BusyProgress(uint64_t received, uint64_t total) {
  // Without a progress hook the answer is false: the download goes on.
  return busyHooks.progress != nullptr && busyHooks.progress(received, total);
}
void BusyHide() {
  ++busyHideCount;
  busyShown = false;
  if (busyHooks.hide) busyHooks.hide();
}
int BusyShowCount() { return busyShowCount; }
int BusyHideCount() { return busyHideCount; }
bool BusyShown() { return busyShown; }
void ResetBusyCounters() {
  busyShowCount = busyHideCount = 0;
  busyShown = false;
}

// ---- clock ---------------------------------------------------------------
namespace {
// tm_year counts from 1900 and tm_mon from 0, so both are shifted to a calendar year and a 1-based
// month.
UtcDateTime RealUtcNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}
// Cutting the milliseconds to 32 bits wraps about every 49.7 days; MonotonicMs counts those wraps.
uint32_t RealTicks() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
void RealSleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

ClockSource clockSource{RealUtcNow, RealTicks, RealSleep};

// ManualSleep adds to the ticks instead of blocking, so a test's waits pass at once.
UtcDateTime manualNow{2000, 1, 1, 0, 0, 0};
uint32_t manualTicks = 0;
UtcDateTime ManualUtcNow() { return manualNow; }
uint32_t ManualTicks() { return manualTicks; }
void ManualSleep(uint32_t ms) { manualTicks += ms; }

DateOrderQuery dateOrderQuery = nullptr;

// The wraps seen by MonotonicMs; a new clock source starts them again.
uint32_t monotonicLast = 0;
uint64_t monotonicWraps = 0;
}  // namespace

// The wrap state restarts because ticks of the new source bear no relation to the last one seen;
// each null field falls back to its real function.
void SetClockSource(ClockSource source) {
  monotonicLast = 0;
  monotonicWraps = 0;
  clockSource.utcNow = source.utcNow ? source.utcNow : RealUtcNow;
  clockSource.ticksMs = source.ticksMs ? source.ticksMs : RealTicks;
  clockSource.sleepMs = source.sleepMs ? source.sleepMs : RealSleep;
}
ClockSource CurrentClockSource() { return clockSource; }
// An empty ClockSource has only null fields, so every function becomes the real one.
void ResetClock() { SetClockSource({}); }
UtcDateTime UtcNow() { return clockSource.utcNow(); }
uint32_t TickCountMs() { return clockSource.ticksMs(); }
// A reading below the last one counts as one wrap and adds 2^32: last 0xFFFFFF00, now 0x100 gives
// 2^32 + 256. A manual clock set back is counted as a wrap too, and two wraps between reads count
// as one.
uint64_t MonotonicMs() {
  const uint32_t now = TickCountMs();
  if (now < monotonicLast) monotonicWraps += uint64_t{1} << 32;
  monotonicLast = now;
  return monotonicWraps + now;
}
void SleepMs(uint32_t ms) { clockSource.sleepMs(ms); }

// The values are stored before the source is installed; SetClockSource also resets the monotonic
// counters.
void UseManualClock(UtcDateTime now, uint32_t ticks) {
  manualNow = now;
  manualTicks = ticks;
  SetClockSource({ManualUtcNow, ManualTicks, ManualSleep});
}
// Only the ticks move; UtcNow stays at the time UseManualClock was given.
void AdvanceManualClock(uint32_t ms) { manualTicks += ms; }

void SetDateOrderQuery(DateOrderQuery query) { dateOrderQuery = query; }
bool LocaleMonthFirst() {
  // An installed query is asked on every call and its answer is never cached.
  if (dateOrderQuery) return dateOrderQuery();
  // The locale's date format ("%m/%d/%y" in the US, "%d.%m.%Y" in Germany):
  // the month comes first when %m (or %b) appears before %d (or %e).
  static int cached = -1;
  // Without a query the locale is read once; a later change of locale is not seen.
  if (cached < 0) {
    std::setlocale(LC_TIME, "");
    const char* fmt = nl_langinfo(D_FMT);
    // strpbrk finds the first of the letters anywhere in the format: for "%d.%m.%Y", d is at index
    // 1 and m at 4, so the month is not first.
    const char* m = fmt ? std::strpbrk(fmt, "mbB") : nullptr;
    const char* d = fmt ? std::strpbrk(fmt, "de") : nullptr;
    // A format lacking either letter counts as day first.
    cached = (m && d && m < d) ? 1 : 0;
    std::setlocale(LC_TIME, "C");
  }
  return cached == 1;
}

// ---- sound ---------------------------------------------------------------
namespace {
std::vector<std::string> playedSounds;
}
// Only the name is recorded, with null kept as "".
void PlayNamedSound(const char* name) { playedSounds.emplace_back(name ? name : ""); }
const std::vector<std::string>& PlayedSounds() { return playedSounds; }
void ClearPlayedSounds() { playedSounds.clear(); }

}  // namespace platform
