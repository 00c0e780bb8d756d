// Number and date parsing of typed and imported text: StrToInt, StrToDouble,
// ParseDate, and the printers and date arithmetic fed with what they return.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "state/helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);  // cut at the first NUL by the parsers

  int i = StrToInt(text.c_str());
  double d = StrToDouble(text.c_str());
  if (std::isnan(d) || std::isinf(d)) std::abort();

  // The printer stays inside its documented buffer for any value and decimals.
  char out[kFormatDoubleSize + 8];
  std::memset(out, 0x7F, sizeof out);
  int decimals = size ? static_cast<int8_t>(data[0]) : 2;
  FormatDouble(out, d, decimals);
  FormatDouble(out, static_cast<double>(i) * 1e15, decimals);
  for (size_t k = kFormatDoubleSize; k < sizeof out; ++k)
    if (out[k] != 0x7F) std::abort();
  if (std::strlen(out) >= kFormatDoubleSize) std::abort();

  // A round trip of the printed text reads back close to the value.
  FormatDouble(out, d, 4);
  double back = StrToDouble(out);
  if (std::fabs(d) < 1e9 && std::fabs(back - d) > 1e-4) std::abort();

  int day = 0, month = 0, year = 0;
  ParseDate(text.c_str(), &day, &month, &year);
  char date[kDateTextSize];
  FormatDate(date, day, month, year);
  FormatDateShort(date, day, month, year);

  // Date arithmetic on whatever was read, with a bounded move.
  int hour = i % 24, minute = i % 60;
  AddMinutes(&year, &month, &day, &hour, &minute, i % 10000000);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) std::abort();
  if (std::abs(year) < 1000000) {
    int wd = DayOfWeek(year, month, day);
    if (wd < 0 || wd > 6) std::abort();
  }

  int dd, mm, ss;
  DegToDms(d, &dd, &mm, &ss);
  return 0;
}
