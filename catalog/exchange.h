// Exchange text lines: ';'-separated fields, one record a line. A parser gets
// the rest of a whole text, reads the line at its start and returns the offset
// of the next line, or a negative number when the line is rejected. Offsets
// never pass the text's terminating NUL: a parser reads nothing behind it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "catalog/records.h"
#include "catalog/selection_record.h"

// Why the last Parse...Line call refused its line: a short text for the user
// ("too few fields", "no date", ...); "" after an accepted line.
const char* ExchangeLineFault();

// Copies the field at the start of text into out (maxLength + 1 bytes, always
// terminated). The field ends at ';', the end of the text, a CR or LF when
// stopAtLineEnd is set, or after maxLength characters (the next character is
// then skipped too). Returns the offset of the next field: the characters
// examined plus one, then past a run of CRs and a run of LFs. At the end of the
// text the result is the text length plus one (nothing behind the NUL is read).
int32_t GetLineField(const char* text, char* out, int32_t maxLength, int32_t stopAtLineEnd);

// Offset of the next line, -1 when limit characters pass before a line end.
int32_t SkipLine(const char* text, int32_t limit);

// A field of at most 29 characters (stopping at the line end) as a number.
int32_t GetLineFloat(const char* text, float* value);
int32_t GetLineInt(const char* text, int32_t* value);

// Eyepiece line: brand;code;name;focal mm;apparent field degrees
int32_t ParseEyepieceLine(const char* text, EyepieceRecord* out);
// Appends "brand;code;name;focal;field\n". 1, or 0 when it does not fit (out unchanged).
int FormatEyepieceLine(char* out, size_t outSize, const EyepieceRecord* rec);

// Location line: country;code;town;longitude (west positive);latitude;UT offset hours
// The record gets the longitude east positive. A value that is no number is
// rejected; exactly 0 (the equator, the prime meridian) is accepted. An
// offset outside -12 to +14 hours (the clocks of the Earth) rejects the line.
int32_t ParseLocationLine(const char* text, LocationRecord* out);
int FormatLocationLine(char* out, size_t outSize, const LocationRecord* rec);

// User-object line of 12 fields: prefix;number;name;kind;class;ra;dec;mag;size1;size2;extra;distance
// A line is refused, with its reason, when its place is not on the sky (right
// ascension 0 to 24 h, declination -90 to +90 degrees, minutes and seconds
// below 60), a number field holds no number or a size is neither 0 nor at
// least kObjectSizeFloorArcmin: the program never writes a record its own
// reader would call damaged.
int32_t ParseUserObjectLine(const char* text, ObjectRecord* out);

// The field checks of a user-object line, shared by the import and the
// console tool so that both refuse the same lines for the same reasons.
// A place field: blanks, an optional sign, a digit, then digits, points,
// blanks and the marks : h m s ' " and the degree sign (0xB0), in at most three
// numbers of which the second and third are below 60.
bool UserObjectPlaceText(const char* field);
// A number field: blank, or one number within low..high (no exponent).
bool UserObjectNumberText(const char* field, double low, double high);
// A number field without a fraction that fits 32 bits (or blank).
bool UserObjectIntegerText(const char* field);
// The magnitudes the program's reader takes (ObjectRecordInRange).
constexpr double kUserObjectMagnitudeMin = -30.0;
constexpr double kUserObjectMagnitudeMax = 100.0;
// Checks a user object's fields in the order of the line; the reason of the
// first that fails ("no valid right ascension", ...), or nullptr. ra and dec
// are the values the caller read from raText and decText (hours, degrees).
struct UserObjectFields {
  const char* number;
  const char* raText;
  double ra;
  const char* decText;
  double dec;
  const char* magnitude;
  const char* size1;
  const char* size2;
  const char* extra;
};
const char* UserObjectFieldFault(const UserObjectFields& f);
// Appends the 12 fields of a selection entry (the same the parser reads) and a line feed.
int FormatUserObjectLine(char* out, size_t outSize, const SelectionRecord* entry);

// Observer-log line of 20 fields in the order of the header line
// "Date;Time;Object;RA;Dec;Type;Obj Mag;Const;Moon;Sun;Vis. Mag;Transparency;Seeing;Scope;Location;Filter;Log"
// followed by the log form's three choice values, ended by ";" and a line
// feed. The log text alone may run across line ends up to the next ";". A date
// with a zero part, or a visual limit outside kObserverLogVisualLimitMax,
// rejects the line (negative result).
// A visual limit beyond this many magnitudes either way (the Sun is -27) is no
// sky's limit: the line is refused.
constexpr double kObserverLogVisualLimitMax = 30.0;
extern const char kObserverLogHeader[];
// The first line of each export part: this title, a blank and the part's number.
extern const char kObserverLogPartTitle[];
// True for a heading line of an export part (its title or kObserverLogHeader):
// the import passes over them, so an export comes back whole.
bool IsObserverLogHeading(const char* text);
// The export writes the time as "21:07 LT" (the place's local time, which the
// import takes with or without the " LT"), and transparency and seeing as the
// log form shows them: "Excellent", "Good", "Poor", or "None" for no choice.
// The import reads those words or the popup positions 0 (Excellent) to 2, -1.
int32_t ParseObserverLogLine(const char* text, ObserverLogRecord* out);
// Appends the line; 1, or 0 when it does not fit (out unchanged).
int FormatObserverLogLine(char* out, size_t outSize, const ObserverLogRecord* log);
