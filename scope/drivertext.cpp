#include "scope/drivertext.h"

#include "state/alert.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "scope/serial.h"

bool IsDecimalText(const char* text) {
  const char* p = text;
  while (*p == ' ') ++p;
  if (*p == '+' || *p == '-') ++p;
  int digits = 0, points = 0;
  for (; *p; ++p) {
    if (*p >= '0' && *p <= '9') {
      ++digits;
    } else if (*p == '.' && points == 0) {
      ++points;
    } else {
      return false;
    }
  }
  return digits > 0;
}

int ParseDecimalPlace(const char* ra, const char* dec, double* raHours, double* decDeg) {
  if (!IsDecimalText(ra) || !IsDecimalText(dec)) return 0;
  double r = StrToDouble(ra), d = StrToDouble(dec);
  if (r < 0.0 || r > 24.0 || d < -90.0 || d > 90.0) return 0;
  if (raHours) *raHours = r;
  if (decDeg) *decDeg = d;
  return 1;
}

int OpenScopePortWaiting(int baud) {
  if (IsSerialPortOpen()) return 1;
  ShowWaitCursor(1);
  int ok = OpenSerialPort(prefs.scopePort, baud);
  HideWaitCursor(0);
  if (!ok) {
    SayFailedSerialConnection();
    return 0;
  }
  return 1;
}
