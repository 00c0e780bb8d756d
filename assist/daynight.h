// The day and night map's own Sun model: the Greenwich hour angle of the Sun
// with the equation of time, its declination, and the latitude of the line
// between day and night. Self-contained and quick: a map redraw asks for it
// hundreds of times while a date key is held.
#pragma once

// The day number of a civil date: 693960 on 1 January 1900, 722450 on
// 1 January 1978.
long DayNightDayNumber(int day, int month, int year);

// The Sun's Greenwich hour angle in degrees, 0..360 (one 360 taken off at
// most), for a date and universal time in hours (any value: no date carry).
// At 12 h UT it is 360 plus the equation of time in degrees.
double DayNightSunGha(int day, int month, int year, double utHours);

// The Sun's declination in degrees.
double DayNightSunDeclination(int day, int month, int year, double utHours);

// The latitude in whole degrees (rounded half up, then truncated) of the day
// and night line at an hour angle from the sub-solar meridian, for the
// cotangent of the Sun's declination.
int TerminatorLatitude(int hourAngleDeg, double cotDec);

// The formatted equation of time: "-3m30s" for -3.5 minutes, "16m24s" for
// 16.41 (the sign kept when the whole minutes are 0).
void FormatEquationOfTime(char* out, int size, double minutes);
// A signed change in minutes: " -00m30s", " +01m30s".
void FormatMinutesChange(char* out, int size, double minutes);
// Hours as "%02dh%02dm" of the whole hours and minutes.
void FormatHoursMinutes(char* out, int size, double hours);
