// The program's current moment as the forms take it when they open, and how
// their feet say whether the moment they show is now.
#pragma once

// The program's moment, local date and time: with the clock's time (the
// automatic time of the preferences) the device clock's now, which becomes
// the program's date and time; with a time set by hand, that time (the
// clock's when none was set yet).
void ProgramMoment(int* year, int* month, int* day, int* hour, int* minute, int* second);

// True while the program's time is the clock's: its moment is now.
bool ProgramMomentIsNow();

// A form's local time as its foot shows it: "21:30 LT" when the moment is
// now (the device clock's minute, or the one before or after), "21:30 set"
// when it is not (a date set by hand; local time all the same), in the room
// of the one.
void FormatFootTime(char* out, int size, int year, int month, int day, int hour, int minute);
