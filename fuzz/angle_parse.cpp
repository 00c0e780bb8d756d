// Angle and time texts typed by the user or sent back by a telescope: the
// parsers must take any bytes, and their results printed again in every form
// must stay inside the printers' buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "state/angleprefs.h"
#include "state/prefs.h"
#include "platform/hooks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    platform::SetBoxEcho(false);
    return true;
  }();
  (void)quiet;

  // The parsers take NUL-terminated text; bytes after an embedded NUL are unused.
  char text[512];
  size_t n = size < sizeof text - 1 ? size : sizeof text - 1;
  std::memcpy(text, data, n);
  text[n] = '\0';

  int a = 0, b = 0, c = 0;
  ParseSexagesimal(text, ':', &a, &b, &c);
  ParseSexagesimal(text, ':', nullptr, nullptr, nullptr);
  double hours = HMSStrToHours(text);
  double fromHours = HMSStrToDeg(text);
  double degrees = DMSStrToDeg(text);

  for (int format = -1; format <= 4; ++format) {
    prefs.raFormat = format;
    prefs.decFormat = format;
    char out[kAngleTextSize + 1];
    out[kAngleTextSize] = '\x7f';  // must survive every call
    HMSToStr(out, hours);
    DegToStr(out, degrees);
    DegToHMSStr(out, fromHours);
    HmsFixToStr(out, static_cast<FixAngle>(a));
    DegFixToStr(out, static_cast<FixAngle>(b - c));
    if (out[kAngleTextSize] != '\x7f' || std::strlen(out) >= kAngleTextSize) std::abort();
  }
  platform::ClearRecordedBoxes();
  return 0;
}
