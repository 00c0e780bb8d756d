// Calendar dates, clock times and Julian dates.
//
// Julian dates count days from noon, so 0 h of a date ends in .5. Years are
// astronomical (0 is 1 BC). Dates are Julian-calendar dates up to 4 October
// 1582 and Gregorian ones from 15 October 1582 (JD 2299160.5) in both
// directions; the ten days between do not exist and count as Julian dates.
// Out-of-range months, days and times are not checked; they shift the result.
#pragma once

// Julian date at 0 h of the date.
double JulianDay(int year, int month, int day);

// Julian date of a local instant; zoneMinutes is local time minus UT
// (0 when the time is already UT).
double DateTimeToJD(int year, int month, int day, int hour, int minute, int second, int zoneMinutes);

// Julian date to date and time, rounding down; the second is rounded to the
// nearest whole second and not carried, so 60 can come out.
void JDToDate(double jd, int* year, int* month, int* day, int* hour, int* minute, int* second);

// Julian date to date and time with the rounded second carried into the
// minute, hour and, past 23:59:59, into the next day (month and year roll over).
void JDToDateCarry(double jd, int* year, int* month, int* day, int* hour, int* minute, int* second);

// Decimal year: year + (day of year + fraction of the day) / days in the year,
// with 1 January 0 h giving year + 1/365 (or 1/366).
double DateToYearFraction(int year, int month, int day, int hour, int minute, int second);

// Gregorian rule after 1582, every fourth year before (0 and -4 are leap years).
bool IsLeapYear(int year);
