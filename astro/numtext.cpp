// Number texts.
#include "astro/numtext.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace {
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
}  // namespace

int StrToInt(const char* text) {
  if (!text) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  bool negative = false;
  // Blanks are not skipped here, unlike StrToDouble: " 5" reaches the digit test on the blank and
  // gives 0.
  if (*p == '-') {
    negative = true;
    ++p;
  }
  if (*p == '+') ++p;
  if (!IsDigit(*p)) return 0;
  // Accumulate in 64 bits and stop growing just past the int range.
  constexpr long long kCap = 2147483648LL;
  long long v = 0;
  while (IsDigit(*p)) {
    // Once v reaches 2^31 it stops growing, so a run of digits of any length stays far below the
    // 64-bit limit while the remaining digits are still consumed.
    if (v < kCap) v = v * 10 + (*p - '0');
    ++p;
  }
  // 2^31 is exactly the magnitude of INT_MIN: "-2147483648" gives INT_MIN, while "2147483648" and
  // anything longer give INT_MAX.
  if (negative) return v >= kCap ? INT_MIN : static_cast<int>(-v);
  return v >= kCap ? INT_MAX : static_cast<int>(v);
}

double StrToDouble(const char* text) {
  if (!text) return 0.0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  } else if (*p == '+') {
    ++p;
  }
  // Integer part: 64-bit accumulation, saturated.
  long long whole = 0;
  while (IsDigit(*p)) {
    int digit = *p - '0';
    // True exactly when whole * 10 + digit would pass LLONG_MAX; once saturated the test stays
    // true, so whole stays at LLONG_MAX.
    if (whole > (LLONG_MAX - digit) / 10) whole = LLONG_MAX;
    else whole = whole * 10 + digit;
    ++p;
  }
  double result = static_cast<double>(whole);
  if (*p == '.' || *p == ',') {
    ++p;
    // Up to 18 fraction digits are exact in 64 bits; later ones are read and
    // dropped.
    long long frac = 0;
    double scale = 1.0;
    int digits = 0;
    while (IsDigit(*p)) {
      // Capping at 18 digits keeps frac below 10^18, inside long long; for "3,25" frac is 25 and
      // scale 100, giving 3.25.
      if (digits < 18) {
        frac = frac * 10 + (*p - '0');
        scale *= 10.0;
        ++digits;
      }
      ++p;
    }
    result += static_cast<double>(frac) / scale;
  }
  return negative ? -result : result;
}

void FormatDouble(char* out, std::size_t outSize, double value, int decimals) {
  if (!out || outSize == 0) return;
  if (decimals < 0) decimals = 6;
  else if (decimals > 6) decimals = 8;
  bool negative = value < 0.0;
  double a = std::fabs(value);
  // NaN is not below zero, so it prints as "0" with no sign; an infinity is capped at the next
  // step.
  if (std::isnan(a)) a = 0.0;
  constexpr double kMaxWhole = 9.0e18;  // 19 digits at most
  if (a > kMaxWhole) a = kMaxWhole;
  unsigned long long whole = static_cast<unsigned long long>(a);
  double frac = a - static_cast<double>(whole);
  unsigned long long pow10 = 1;
  for (int i = 0; i < decimals; ++i) pow10 *= 10;
  unsigned long long scale = pow10 * 10;  // one digit more, for rounding
  // Taking one digit past the shown ones and adding 5 rounds half up: 0.125 with 2 decimals gives
  // 125 + 5 = 130 and shows 13.
  unsigned long long f = static_cast<unsigned long long>(frac * static_cast<double>(scale)) + 5;
  // A carry out of the fraction bumps the integer part: 0.99609375 with 2 decimals gives 996 + 5 =
  // 1001, so whole becomes 1 and shown is 0, printing "1.00".
  if (f >= scale) ++whole;
  unsigned long long shown = (f / 10) % pow10;
  if (decimals > 0)
    std::snprintf(out, outSize, "%s%llu.%0*llu", negative ? "-" : "", whole, decimals, shown);
  else
    std::snprintf(out, outSize, "%s%llu", negative ? "-" : "", whole);
}

void FormatDouble(char* out, double value, int decimals) { FormatDouble(out, kFormatDoubleSize, value, decimals); }
