// Angle and time texts: printers in the user's chosen forms and the parsers
// that read typed or received texts back.
//
// AngleFormatId (the user chooses one for hour-like and one for degree-like
// values):
//   0 decimal "23.75" / "-70.75"
//   1 colon fields "23:45:00" / "-70:45:00"
//   2 letters or signs "23h45m00" / "-70\xB0" "45'00"
//   3 tenths of a minute "23h45.0" / "-70\xB0" "45.0"
// Texts are 8-bit (the degree sign is the byte 0xB0) and NUL-terminated.
#pragma once

#include <cstddef>

#include "astro/fixtrig.h"

// Buffer size that every printer below needs for any argument. The forms
// without a size write at most this many bytes; the sized forms write at most
// outSize bytes (cut text, always terminated when outSize > 0).
constexpr std::size_t kAngleTextSize = 32;

// The four printers write the value in the given AngleFormatId form (at
// most outSize bytes, cut, always terminated when outSize > 0). Status: 0,
// or +1 when format is outside 0..3; then the hour printers print form 2 and
// the degree printers form 1. The program's forms, in the user's chosen
// formats, are in state/angleprefs.h.

// Hours, reduced to [0, 24).
int HMSToStr(char* out, std::size_t outSize, double hours, int format);

// Signed degrees.
int DegToStr(char* out, std::size_t outSize, double degrees, int format);

// FixAngle hours (292818 units to the hour).
int HmsFixToStr(char* out, std::size_t outSize, FixAngle hours, int format);

// FixAngle degrees (292818 units to the degree).
int DegFixToStr(char* out, std::size_t outSize, FixAngle degrees, int format);

// Minutes of arc as "m'ss", to the nearest second (8.8" is "0'09", 59.99"
// "1'00"); a negative value prints as 0.
void ArcMinutesToStr(char* out, std::size_t outSize, double arcminutes);

// A time of day in hours (rise, transit, set, ...) as whole hours and minutes,
// rounded to the nearest minute (21.7539 h is 21 h 45; 23.9999 h is 0 h 00):
// every clock time the program prints of an event rounds so.
void HoursToClockMinute(double hours, int* hour, int* minute);

// The angle as hours, always "hh:mm:ss", to the nearest second.
char* DegToHMSStr(char* out, double degrees);
char* DegToHMSStr(char* out, std::size_t outSize, double degrees);

// Reads up to three integer fields separated by any non-digits ("12:30:00",
// "-70\xB0" "45'00", "12h30.5" where the digit after the point counts tenths
// of a minute). Each output may be null and is set to 0 first. Returns 1 when
// read as fields, 0 for an empty or null text or a decimal number such as
// "12.5" (first still receives its integer part). The separator is not used.
int ParseSexagesimal(const char* text, int separator, int* first, int* second, int* third);

// Hours from a field text or, failing that, a decimal number. A leading "-"
// negates the whole value ("-0:30:00" is -0.5).
double HMSStrToHours(const char* text);

// Degrees from an hour text (15 times the hours); the first field keeps its
// own sign.
double HMSStrToDeg(const char* text);

// Degrees from a degree text; a leading "-" negates the whole value.
double DMSStrToDeg(const char* text);
