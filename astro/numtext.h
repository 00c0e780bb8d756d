// Number texts: the decimal reader and the fixed-point printer that every
// layer uses for typed, stored and shown numbers.
#pragma once

#include <cstddef>

// Optional '-', then optional '+', then decimal digits up to the first
// non-digit; 0 for null or no digit. Saturates at the int range.
int StrToInt(const char* text);

// Leading blanks, optional '-' or '+', integer digits, then '.' or ',' and
// fraction digits. No exponent; 0 for null. The integer part saturates.
double StrToDouble(const char* text);

// Buffer that FormatDouble needs for any value: '-', up to 19 integer digits,
// '.', up to 8 decimals and the NUL.
constexpr std::size_t kFormatDoubleSize = 32;

// Fixed-point text: optional '-', the integer part, and for decimals > 0 a '.'
// and exactly that many digits, rounded half up. decimals < 0 mean 6, > 6 mean
// 8. The first form writes at most kFormatDoubleSize bytes; the second at most
// outSize (cut text, always terminated when outSize > 0).
void FormatDouble(char* out, double value, int decimals);
void FormatDouble(char* out, std::size_t outSize, double value, int decimals);
