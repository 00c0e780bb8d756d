// Printers and parsers of angle and time texts.
#include "astro/angletext.h"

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
  double hf = std::floor(x);
  double m1 = (x - hf) * 60.0;
  double mf = std::floor(m1);
  int h = static_cast<int>(hf);
  int m = static_cast<int>(mf);
  int s = static_cast<int>((m1 - mf) * 60.0 + 0.5);
  if (format == 3) s += 5;
  if (s >= 60) {
    s -= 60;
    ++m;
  }
  if (m >= 60) {
    m -= 60;
    ++h;
  }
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
  double x = std::fabs(degrees) + 1.0 / 7200.0;
  if (x >= 360.0) x = std::fmod(x, 360.0);  // whole turns off first (exact), so no field overflows
  int d = static_cast<int>(std::floor(x));
  int m = static_cast<int>(std::fmod(60.0 * x, 60.0));
  int s = static_cast<int>(std::fmod(3600.0 * x, 60.0));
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
  if (format == 3) s += 5;
  if (s >= 60) {
    m += s / 60;
    s %= 60;
  }
  if (m >= 60) {
    d += m / 60;
    m %= 60;
  }
  if (d >= 360) d %= 360;
  if (format == 0) {
    std::snprintf(out, outSize, "%s%02d.%03d", negative ? "-" : "", static_cast<int>(d),
                  static_cast<int>(1000 * r / kFixUnits));
    return 0;
  }
  PrintDegreeFields(out, outSize, format, negative, static_cast<int>(d), static_cast<int>(m), static_cast<int>(s));
  return UnknownFormat(format);
}

char* DegToHMSStr(char* out, std::size_t outSize, double degrees) {
  if (!Writable(out, outSize)) return out;
  double x = std::isfinite(degrees) ? std::fmod(degrees, 360.0) : 0.0;
  while (x < 0.0) x += 360.0;
  while (x >= 360.0) x -= 360.0;  // a tiny negative angle can come back as 360
  double H = x / 15.0;
  double m1 = std::fmod(H, 1.0) * 60.0;
  int h = static_cast<int>(std::floor(H));
  int m = static_cast<int>(std::floor(m1));
  int s = static_cast<int>(std::floor(std::fmod(m1, 1.0) * 60.0));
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
