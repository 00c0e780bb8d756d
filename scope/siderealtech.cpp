#include "scope/siderealtech.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "astro/altaz.h"
#include "astro/sidereal.h"
#include "scope/serial.h"

long siderealTechAltRes = 0;
long siderealTechAzRes = 0;

namespace {

constexpr int kReplyMax = 132;
constexpr double kGotoSpeedFactor = 0.27963816350913123;
constexpr double kSpeedUnit = 0.09321272116971041;
constexpr long kFarTarget = 1073741824;  // 2^30 ticks

// Commands go out from txtBuffer.
int Send(const char* text) {
  std::snprintf(txtBuffer, sizeof txtBuffer, "%s", text);
  return WriteSerial(txtBuffer);
}

int SendAxis(char axis, const char* what, long value) {
  std::snprintf(txtBuffer, sizeof txtBuffer, "%c%s%ld\r", axis, what, value);
  return WriteSerial(txtBuffer);
}

int SendSlew(char axis, long target, long speed) {
  std::snprintf(txtBuffer, sizeof txtBuffer, "%c%ldS%ld\r", axis, target, speed);
  return WriteSerial(txtBuffer);
}

// Reads one reply into txtBuffer; 1 with its number.
int ReadNumber(long* value) {
  uint8_t reply[kReplyMax];
  int n = ReadSerial(reply, kReplyMax);
  std::memcpy(txtBuffer, reply, static_cast<size_t>(n));
  txtBuffer[n] = 0;
  return SiderealTechParseReply(reply, n, value);
}

long TruncToLong(double v) {
  if (!(v == v)) return 0;
  if (v > 2147483647.0) return 2147483647L;
  if (v < -2147483647.0) return -2147483647L;
  return static_cast<long>(std::trunc(v));
}

}  // namespace

void SiderealTechReset() {
  siderealTechAltRes = 0;
  siderealTechAzRes = 0;
}

int SiderealTechParseReply(const uint8_t* reply, int length, long* value) {
  if (!reply || length < 2) return 0;
  int i = 1;
  bool negative = false;
  if (reply[i] == '-' || reply[i] == '+') {
    negative = reply[i] == '-';
    ++i;
  }
  long long v = 0;
  int digits = 0;
  for (; i < length && reply[i] >= '0' && reply[i] <= '9'; ++i, ++digits) {
    if (digits >= 10) return 0;  // no axis counts that far
    v = v * 10 + (reply[i] - '0');
  }
  if (digits == 0 || v > 2147483647LL) return 0;
  if (value) *value = static_cast<long>(negative ? -v : v);
  return 1;
}

int SiderealTechConnect() {
  if (IsSerialPortOpen()) return 1;
  if (!OpenSerialPort(prefs.scopePort, 19200)) {
    SayFailedSerialConnection();
    return 0;
  }
  if (siderealTechAltRes != 0 && siderealTechAzRes != 0) return 1;

  if (!Send("Q\r")) return 0;
  uint8_t ignored[kReplyMax];
  ReadSerial(ignored, kReplyMax);

  char value[24];
  long res = 0;
  if (!Send("XXU<E>\r")) return 0;
  if (!ReadNumber(&res)) res = 0;
  siderealTechAltRes = res >= 1 ? res : 0;
  if (res < 1) {
    std::snprintf(value, sizeof value, "%ld", res);
    ShowAlert("Wrong Al resolution.\nPlease check the SiderealTech configuration.", value);
  }

  res = 0;
  if (!Send("XXV<E>\r")) return 0;
  if (!ReadNumber(&res)) res = 0;
  siderealTechAzRes = res >= 1 ? res : 0;
  if (res < 1) {
    std::snprintf(value, sizeof value, "%ld", res);
    ShowAlert("Wrong Az resolution.\nPlease check the SiderealTech configuration.", value);
  }

  if (siderealTechAltRes != 0 && siderealTechAzRes != 0) return 1;
  ShowAlert("Fail to open SiderealTech connection", nullptr);
  SetSerialKeepOpen(0);
  CloseSerialPort();
  return 0;
}

int SiderealTechDisconnect() {
  CloseSerialPort();
  return 1;
}

int SiderealTechReadAxes(double* first, double* second) {
  if (first) *first = 0;
  if (second) *second = 0;
  if (siderealTechAltRes <= 0 || siderealTechAzRes <= 0) return 0;
  long ticks = 0;
  if (!Send("X\r") || !ReadNumber(&ticks)) return 0;
  double x = static_cast<double>(ticks) / static_cast<double>(siderealTechAltRes) * 360.0;
  if (!Send("Y\r") || !ReadNumber(&ticks)) return 0;
  double y = static_cast<double>(ticks) / static_cast<double>(siderealTechAzRes) * 360.0;
  y = std::fmod(y, 360.0);
  if (y < 0.0) y += 360.0;
  if (second) *second = x;
  if (first) *first = y;
  return 1;
}

int SiderealTechQueryEQ(double* raHours, double* decDeg) {
  double first = 0, second = 0;
  int ok = SiderealTechReadAxes(&first, &second);
  if (raHours) *raHours = first / 15.0;
  if (decDeg) *decDeg = second;
  return ok;
}

int SiderealTechGotoEQ(double raHours, double decDeg) {
  long speedY = TruncToLong(static_cast<double>(siderealTechAzRes) * kGotoSpeedFactor);
  long speedX = TruncToLong(static_cast<double>(siderealTechAltRes) * kGotoSpeedFactor);
  double first, second;
  if (prefs.mountType != 0 && prefs.alignMethod != 0) {
    int y, mo, d, h, mi;
    GetLocalDateTime(&y, &mo, &d, &h, &mi, nullptr);
    double lst = LocalSiderealTime(y, mo, d, h, mi, 0, currentLocation.longitude, currentLocation.gmtOffset);
    first = AzimuthFromEQ(lst, raHours, decDeg, currentLocation.latitude);
    second = AltitudeFromEQ(lst, raHours, decDeg, currentLocation.latitude);
  } else {
    double ra = std::fmod(raHours, 24.0);
    if (ra < 0.0) ra += 24.0;
    first = ra * 15.0;
    second = decDeg;
  }
  if (!SendSlew('Y', TruncToLong(first / 360.0 * static_cast<double>(siderealTechAzRes)), speedY))
    return 0;
  return SendSlew('X', TruncToLong(static_cast<double>(siderealTechAltRes) * second / 360.0), speedX);
}

int SiderealTechSetSpeed(int speed) {
  static const double kFactors[4] = {3.0, 0.5, 1.0 / 60.0, 1.0 / 120.0};
  double f = (speed >= 0 && speed < 4) ? kFactors[speed] : 1.0;
  double k = f * kSpeedUnit;
  if (!SendAxis('X', "S", TruncToLong(static_cast<double>(siderealTechAltRes) * k))) return 0;
  return SendAxis('Y', "S", TruncToLong(static_cast<double>(siderealTechAzRes) * k));
}

int SiderealTechMove(int direction) {
  switch (direction) {
    case 0: return SendAxis('X', "", kFarTarget);
    case 1: return SendAxis('X', "", -kFarTarget);
    case 2: return SendAxis('Y', "", kFarTarget);
    case 3: return SendAxis('Y', "", -kFarTarget);
    default: return 0;
  }
}

int SiderealTechStop(int) { return SiderealTechStopAll(); }

int SiderealTechStopAll() {
  if (!Send("XN\r")) return 0;
  return Send("YN\r");
}
