// The program's moment and place: one owner, and a count of their changes.
//
// The moment is a local date and time at the program's place. While the time
// is the clock's (the "automatic" time of the preferences) it is now: the
// device clock's Universal Time read in the place's zone. After a time set by
// hand it is that time. Reading it changes nothing.
//
// Only these change it, and each says so to the change count:
//   SetProgramMoment         a time the user sets: Date & Time, the home
//                            form's date fields, the sky chart's time step
//   SetProgramMomentToClock  Now: the clock's time again
//   FollowProgramClock       the clock's tick: the kept copy (curYear ..
//                            curSecond) is the clock's now while the time is
//                            the clock's
//   ProgramPlaceChanged      the place forms, after they stored a new place
//   StartProgramMoment       the start, from the moment saved at the last stop
// A form's own choice (a pass, an event, an eclipse, a day of its calendar)
// stays in the form and never becomes the program's moment; work for another
// moment takes an Instant as a value (state/observer.h).
//
// The change count moves with every change of the moment, the place (its zone
// and DayLight included) and every preference a computed result depends on:
// the setters above move it, and a reading of the count that finds the place
// or the preference block other than at the last reading moves it too, so no
// preference page or place form can forget to (the words the program keeps in
// the block for itself, as the last form or the saved moment, do not count).
// The clock running on does not move it: a form that shows the program's moment takes the clock's
// now again whenever it is drawn anew. The form framework compares the count
// a form last drew with at each activation and has the form take the program's
// state again (app/forms.h, FormDesc::refresh).
#pragma once

#include <cstdint>

#include "astro/observer.h"

// ---- reading ---------------------------------------------------------------------

// The program's moment, local date and time at the program's place.
CivilTime ProgramMoment();
void ProgramMoment(int* year, int* month, int* day, int* hour, int* minute, int* second);

// True while the program's time is the clock's: its moment is now.
bool ProgramMomentIsNow();

// The count of the changes of the moment, the place and the preferences that
// computed results depend on.
uint32_t ProgramStateChanges();

// ---- changing ----------------------------------------------------------------------

// A time the user set by hand: the program's time stops following the clock.
void SetProgramMoment(const CivilTime& moment);
void SetProgramMoment(int year, int month, int day, int hour, int minute, int second);

// Now: the program's time follows the clock again.
void SetProgramMomentToClock();

// The clock's tick: while the time is the clock's, the kept copy of the
// moment (curYear .. curSecond and the list's criteria) becomes the clock's
// now. A time set by hand stays.
void FollowProgramClock();

// The place forms stored a new place (currentLocation), previousZone being the
// zone (minutes east of UT, DayLight included) the moment was read in before.
// While the time is the clock's (automatic, or a time set by hand that no
// one moved from the clock's by more than 3 minutes) the instant stays and
// reads in the new zone; a time set by hand to another moment keeps its local
// reading.
void ProgramPlaceChanged(int previousZone);

// The start: the moment saved at the last stop (year, month, day, hour,
// minute; a year of 0 or a date that is none: the clock's), kept while the
// time is set by hand; the clock's now while it is the clock's.
void StartProgramMoment(const int32_t saved[5]);

// ---- telling --------------------------------------------------------------------------

// A foot or an info line that shows a moment: its time "21:30 LT" when the
// moment is now (the clock's minute, or the one before or after), "21:30 set"
// when it is not; with withDate the date before it ("14/12/2026 21:30 LT", in
// the device's order). The whole text always fits a buffer of
// kFootTimeSize; it is never cut.
constexpr int kFootTimeSize = 32;
void FormatFootTime(char* out, int size, int year, int month, int day, int hour, int minute, bool withDate = false);
void FormatFootTime(char* out, int size, const CivilTime& moment, bool withDate = false);
// True when that local moment at the program's place is now (within the
// clock's minute either side).
bool MomentIsNow(const CivilTime& moment);
