// Printers and parsers of angle and time texts.
#include "astro/angletext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "astro/numtext.h"

namespace {

constexpr int64_t kFixUnits = 292818;  // FixAngle units to the hour or degree in these texts

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Hours, minutes and seconds (or degrees, minutes, seconds) in the texts that
// the hour and degree printers share.
void PrintHourFields(char* out, std::size_t outSize, int format, int h, int m, int s) {
  switch (format) {
    case 1:
      std::snprintf(out, outSize, "%02d:%02d:%02d", h, m, s);
      break;
    case 3:
      std::snprintf(out, outSize, "%02dh%02d.%1d", h, m, 10 * s / 60);
      break;
    default:
      std::snprintf(out, outSize, "%02dh%02dm%02d", h, m, s);
      break;
  }
}

void PrintDegreeFields(char* out, std::size_t outSize, int format, bool negative, int d, int m, int s) {
  const char* sign = negative ? "-" : "";
  switch (format) {
    case 2:
      std::snprintf(out, outSize, "%s%02d\xB0%02d'%02d", sign, d, m, s);
      break;
    case 3:
      std::snprintf(out, outSize, "%s%02d\xB0%02d.%1d", sign, d, m, 10 * s / 60);
      break;
    default:
      std::snprintf(out, outSize, "%s%02d:%02d:%02d", sign, d, m, s);
      break;
  }
}

// A non-negative value's whole units, minutes and seconds, rounded at the
// precision the format shows: the nearest second, or in format 3 the nearest
// tenth of a minute (its seconds then a multiple of six, so that the printers'
// digit 10 s / 60 is the tenth). 59.99" carries into the next minute and on.
void SplitRounded(double x, int format, int* whole, int* minutes, int* seconds) {
  if (format == 3) {
    const int64_t tenths = static_cast<int64_t>(std::floor(x * 600.0 + 0.5));
    *whole = static_cast<int>(tenths / 600);
    *minutes = static_cast<int>(tenths / 10 % 60);
    *seconds = static_cast<int>(tenths % 10 * 6);
    return;
  }
  const int64_t total = static_cast<int64_t>(std::floor(x * 3600.0 + 0.5));
  *whole = static_cast<int>(total / 3600);
  *minutes = static_cast<int>(total / 60 % 60);
  *seconds = static_cast<int>(total % 60);
}

// The same for a non-negative fixed-point value, to the nearest tenth of a minute.
void SplitFixTenths(int64_t units, int64_t* whole, int64_t* minutes, int64_t* seconds) {
  const int64_t tenths = (units * 600 + kFixUnits / 2) / kFixUnits;
  *whole = tenths / 600;
  *minutes = tenths / 10 % 60;
  *seconds = tenths % 10 * 6;
}

bool Writable(char* out, std::size_t outSize) { return out != nullptr && outSize > 0; }

int UnknownFormat(int format) { return format < 0 || format > 3 ? 1 : 0; }

}  // namespace

int HMSToStr(char* out, std::size_t outSize, double hours, int format) {
  if (!Writable(out, outSize)) return 0;
  double x = std::isfinite(hours) ? std::fmod(hours, 24.0) : 0.0;
  while (x < 0.0) x += 24.0;
  while (x > 24.0) x -= 24.0;
  if (format == 0) {
    FormatDouble(out, outSize, x, 4);
    return 0;
  }
  int h = 0, m = 0, s = 0;
  SplitRounded(x, format, &h, &m, &s);
  if (h >= 24) h -= 24;
  PrintHourFields(out, outSize, format, h, m, s);
  return UnknownFormat(format);
}

int DegToStr(char* out, std::size_t outSize, double degrees, int format) {
  if (!Writable(out, outSize)) return 0;
  if (format == 0) {
    FormatDouble(out, outSize, std::isfinite(degrees) ? degrees : 0.0, 4);
    return 0;
  }
  if (!std::isfinite(degrees)) degrees = 0.0;
  bool negative = degrees < 0.0;
  double x = std::fabs(degrees);
  if (x >= 360.0) x = std::fmod(x, 360.0);  // whole turns off first (exact), so no field overflows
  int d = 0, m = 0, s = 0;
  SplitRounded(x, format, &d, &m, &s);
  if (d >= 360) d -= 360;
  PrintDegreeFields(out, outSize, format, negative, d, m, s);
  return UnknownFormat(format);
}

int HmsFixToStr(char* out, std::size_t outSize, FixAngle hours, int format) {
  if (!Writable(out, outSize)) return 0;
  int64_t u = static_cast<int64_t>(hours) + 50;
  int64_t h = u / kFixUnits;
  int64_t r = u - kFixUnits * h;
  int64_t m = 60 * r / kFixUnits;
  int64_t s = 60 * (60 * r - kFixUnits * m) / kFixUnits;
  if (format == 3) SplitFixTenths(hours, &h, &m, &s);
  if (format == 0) {
    std::snprintf(out, outSize, "%02d.%03d", static_cast<int>(h), static_cast<int>(1000 * r / kFixUnits));
    return 0;
  }
  PrintHourFields(out, outSize, format, static_cast<int>(h), static_cast<int>(m), static_cast<int>(s));
  return UnknownFormat(format);
}

int DegFixToStr(char* out, std::size_t outSize, FixAngle degrees, int format) {
  if (!Writable(out, outSize)) return 0;
  bool negative = degrees < 0;
  int64_t u = (negative ? -static_cast<int64_t>(degrees) : static_cast<int64_t>(degrees)) + 50;
  int64_t d = u / kFixUnits;
  int64_t r = u - kFixUnits * d;
  int64_t m = 60 * r / kFixUnits;
  int64_t s = 60 * (60 * r - kFixUnits * m) / kFixUnits;
  if (format == 3) SplitFixTenths(negative ? -static_cast<int64_t>(degrees) : degrees, &d, &m, &s);
  if (d >= 360) d %= 360;
  if (format == 0) {
    std::snprintf(out, outSize, "%s%02d.%03d", negative ? "-" : "", static_cast<int>(d),
                  static_cast<int>(1000 * r / kFixUnits));
    return 0;
  }
  PrintDegreeFields(out, outSize, format, negative, static_cast<int>(d), static_cast<int>(m), static_cast<int>(s));
  return UnknownFormat(format);
}

void HoursToClockMinute(double hours, int* hour, int* minute) {
  long minutes = std::lround(hours * 60.0) % 1440;
  if (minutes < 0) minutes += 1440;
  *hour = static_cast<int>(minutes / 60);
  *minute = static_cast<int>(minutes % 60);
}

void ArcMinutesToStr(char* out, std::size_t outSize, double arcminutes) {
  if (!Writable(out, outSize)) return;
  const double x = std::isfinite(arcminutes) && arcminutes > 0.0 ? std::min(arcminutes, 1e9) : 0.0;
  const int64_t seconds = static_cast<int64_t>(std::floor(x * 60.0 + 0.5));
  std::snprintf(out, outSize, "%lld'%02d", static_cast<long long>(seconds / 60), static_cast<int>(seconds % 60));
}

char* DegToHMSStr(char* out, std::size_t outSize, double degrees) {
  if (!Writable(out, outSize)) return out;
  double x = std::isfinite(degrees) ? std::fmod(degrees, 360.0) : 0.0;
  while (x < 0.0) x += 360.0;
  while (x >= 360.0) x -= 360.0;  // a tiny negative angle can come back as 360
  int h = 0, m = 0, s = 0;
  SplitRounded(x / 15.0, 1, &h, &m, &s);
  if (h >= 24) h -= 24;
  std::snprintf(out, outSize, "%02d:%02d:%02d", h, m, s);
  return out;
}

char* DegToHMSStr(char* out, double degrees) { return DegToHMSStr(out, kAngleTextSize, degrees); }

int ParseSexagesimal(const char* text, int separator, int* first, int* second, int* third) {
  if (first) *first = 0;
  if (second) *second = 0;
  if (third) *third = 0;
  if (text == nullptr || *text == '\0') return 0;

  int a = StrToInt(text);
  if (first) *first = a;
  const char* p = text;
  if (*p == '+' || *p == '-') ++p;
  while (IsDigit(*p)) ++p;
  if (*p == '.') return 0;  // a decimal number

  while (*p != '\0' && !IsDigit(*p)) ++p;
  int b = StrToInt(p);
  if (second) *second = b;
  while (IsDigit(*p)) ++p;

  int c = 0;
  if (*p == '.') {
    // A fraction of a minute: "30.5" is 30 min 30 s. Up to nine digits count;
    // the seconds are truncated.
    ++p;
    int64_t n = 0;
    int64_t scale = 1;
    for (int k = 0; k < 9 && IsDigit(*p); ++k, ++p) {
      n = n * 10 + (*p - '0');
      scale *= 10;
    }
    c = static_cast<int>(60 * n / scale);
  } else {
    while (*p != '\0' && !IsDigit(*p)) ++p;
    c = StrToInt(p);
  }
  if (third) *third = c;
  return 1;
}

double HMSStrToHours(const char* text) {
  int a = 0, b = 0, c = 0;
  if (!ParseSexagesimal(text, ':', &a, &b, &c)) return StrToDouble(text);
  double rest = (c * (1.0 / 60.0) + b) * (1.0 / 60.0);
  if (text[0] == '-') return -(std::fabs(static_cast<double>(a)) + rest);
  return rest + a;
}

double HMSStrToDeg(const char* text) {
  int a = 0, b = 0, c = 0;
  if (!ParseSexagesimal(text, ':', &a, &b, &c)) return 15.0 * StrToDouble(text);
  return 15.0 * ((c * (1.0 / 60.0) + b) * (1.0 / 60.0) + a);
}

double DMSStrToDeg(const char* text) {
  int a = 0, b = 0, c = 0;
  if (!ParseSexagesimal(text, ':', &a, &b, &c)) return StrToDouble(text);
  double v = std::fabs(static_cast<double>(a)) + static_cast<double>(60 * static_cast<int64_t>(b) + c) * (1.0 / 3600.0);
  return text[0] == '-' ? -v : v;
}
