// Small services every module uses: ticks and sleeping, the device's local time
// and the program's current date and time, date texts in the device's order,
// date arithmetic, number parsing and formatting, and a few empty operations
// that callers bracket their work with.
#pragma once

#include <cstddef>
#include <cstdint>

#include "astro/numtext.h"

// ---- time ----------------------------------------------------------------

uint32_t GetTicks();        // milliseconds of the tick clock
uint32_t GetSeconds();      // GetTicks() / 1000
uint32_t TicksPerSecond();  // 1000
void TaskDelay(int ms);     // sleeps; a negative time sleeps 0
void ResetIdleTimer();      // keeps the device awake during long work

// The site's local date and time now: the system clock's Universal Time plus
// the current location's zone offset; each null pointer is skipped.
void GetLocalDateTime(int* year, int* month, int* day, int* hour, int* minute, int* second);


// ---- dates ---------------------------------------------------------------

// -1 until computed; 2 when the device shows the month first, 5 otherwise.
// Tests may set it back to -1 to make the next call ask the device again.
extern int dateOrderCache;

// flag non-zero: 0. Otherwise the device's date order (2 month first, 5 day first).
int GetDateFormatOrder(int flag);

// True when the device shows the month before the day.
bool MonthFirst();

// Buffer that FormatDate and FormatDateShort need for any int arguments
// ("dd/mm/yyyy" for real dates needs 11 bytes).
constexpr std::size_t kDateTextSize = 36;

// "%02d/%02d/%04d" with day, month, year, or month, day, year on a month-first
// device. The first form writes at most kDateTextSize bytes; the second at most
// outSize bytes (cut text, always terminated when outSize > 0).
void FormatDate(char* out, int day, int month, int year);
void FormatDate(char* out, std::size_t outSize, int day, int month, int year);

// "%02d/%02d/%02d" with the year modulo 100, in the same order.
void FormatDateShort(char* out, int day, int month, int year);
void FormatDateShort(char* out, std::size_t outSize, int day, int month, int year);

// Reads three '/'-separated numbers in the device's order. Returns 1 when
// parsed, 0 for an empty text (outputs set to 0) or a decimal number.
int ParseDate(const char* text, int* day, int* month, int* year);

int DayOfWeek(int year, int month, int day);  // 0 Sunday .. 6 Saturday
int DaysInMonth(int year, int month);         // 0 for a month outside 1..12

// Adds minutes (negative allowed) with carries through hours, days, months
// and years. Returns 1 when the final year is a leap year.
int AddMinutes(int* year, int* month, int* day, int* hour, int* minute, int delta);

// Adds whole days (negative allowed). Returns 1 when the final year is a leap year.
int AddDays(int* year, int* month, int* day, int delta);

// ---- numbers -------------------------------------------------------------

// StrToInt, StrToDouble and FormatDouble: astro/numtext.h.

// Degrees (or hours) to whole degrees, minutes and seconds, rounded to the
// nearest half second by adding 1/7200 first.
void DegToDms(double value, int* d, int* m, int* s);

// ---- text drawing switch -------------------------------------------------

extern int transparentText;  // initially 1
int SetTransparentText(int flag);  // returns the previous value

// ---- empty operations ------------------------------------------------------
// They do nothing; callers keep calling them at these points.
void NopRedraw(int flag);
void NopBeforeGoBack();
void NopRelease();
void NopShowControl(int ctlId, int otherId);
void NopFormReset();
int NopKeyTest(int event);  // 0
void NopBeginWait();
void NopEndWait();
void NopWaitFlag(int flag);
